// The resource compiler's built-in constant names (tools/rc/builtins.cpp)
// against the platform headers: every name both know has the same value, and
// every name of the compiler is either checked here or one the headers do not
// declare yet (a header that starts declaring it fails the test until the name
// is checked here).
#include "platform/commandbar.h"
#include "platform/controls.h"
#include "platform/datepicker.h"
#include "platform/dialog.h"
#include "platform/resource.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "tools/rc/builtins.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

// Builds one map entry, the name as text and its value. The # operator uses the argument as
// written, so the key is the name even if a header defines it as a macro. The cast brings signed
// and unsigned constants to one type: -2 becomes 0xFFFFFFFE. A name the headers lack does not
// compile here.
#define HEADER_VALUE(name)                    \
  {                                           \
#name, static_cast < std::uint32_t>(name) \
  }

// The built-in names the platform headers declare, with the headers' values.
const std::map<std::string, std::uint32_t>& HeaderValues()
{
  // Built on the first call and shared from then on. A name entered twice raises no error, since
  // the map keeps the first entry for a key.
  static const std::map<std::string, std::uint32_t> values = {
      HEADER_VALUE(WS_OVERLAPPED),
      HEADER_VALUE(WS_POPUP),
      HEADER_VALUE(WS_CHILD),
      HEADER_VALUE(WS_MINIMIZE),
      HEADER_VALUE(WS_VISIBLE),
      HEADER_VALUE(WS_DISABLED),
      HEADER_VALUE(WS_CLIPSIBLINGS),
      HEADER_VALUE(WS_CLIPCHILDREN),
      HEADER_VALUE(WS_MAXIMIZE),
      HEADER_VALUE(WS_CAPTION),
      HEADER_VALUE(WS_BORDER),
      HEADER_VALUE(WS_DLGFRAME),
      HEADER_VALUE(WS_VSCROLL),
      HEADER_VALUE(WS_HSCROLL),
      HEADER_VALUE(WS_SYSMENU),
      HEADER_VALUE(WS_THICKFRAME),
      HEADER_VALUE(WS_GROUP),
      HEADER_VALUE(WS_TABSTOP),
      HEADER_VALUE(WS_EX_DLGMODALFRAME),
      HEADER_VALUE(WS_EX_TOPMOST),
      HEADER_VALUE(WS_EX_WINDOWEDGE),
      HEADER_VALUE(WS_EX_CLIENTEDGE),
      HEADER_VALUE(WS_EX_CONTROLPARENT),
      HEADER_VALUE(WS_EX_STATICEDGE),
      HEADER_VALUE(WS_EX_NOACTIVATE),
      HEADER_VALUE(WS_EX_CAPTIONOKBTN),
      HEADER_VALUE(DS_ABSALIGN),
      HEADER_VALUE(DS_3DLOOK),
      HEADER_VALUE(DS_SETFONT),
      HEADER_VALUE(DS_MODALFRAME),
      HEADER_VALUE(DS_SETFOREGROUND),
      HEADER_VALUE(DS_CONTROL),
      HEADER_VALUE(DS_CENTER),
      HEADER_VALUE(SS_LEFT),
      HEADER_VALUE(SS_CENTER),
      HEADER_VALUE(SS_RIGHT),
      HEADER_VALUE(SS_ICON),
      HEADER_VALUE(SS_LEFTNOWORDWRAP),
      HEADER_VALUE(SS_NOPREFIX),
      HEADER_VALUE(SS_NOTIFY),
      HEADER_VALUE(SS_CENTERIMAGE),
      HEADER_VALUE(BS_PUSHBUTTON),
      HEADER_VALUE(BS_DEFPUSHBUTTON),
      HEADER_VALUE(BS_CHECKBOX),
      HEADER_VALUE(BS_AUTOCHECKBOX),
      HEADER_VALUE(BS_RADIOBUTTON),
      HEADER_VALUE(BS_GROUPBOX),
      HEADER_VALUE(BS_AUTORADIOBUTTON),
      HEADER_VALUE(BS_LEFTTEXT),
      HEADER_VALUE(BS_NOTIFY),
      HEADER_VALUE(ES_LEFT),
      HEADER_VALUE(ES_CENTER),
      HEADER_VALUE(ES_RIGHT),
      HEADER_VALUE(ES_MULTILINE),
      HEADER_VALUE(ES_UPPERCASE),
      HEADER_VALUE(ES_LOWERCASE),
      HEADER_VALUE(ES_PASSWORD),
      HEADER_VALUE(ES_AUTOVSCROLL),
      HEADER_VALUE(ES_AUTOHSCROLL),
      HEADER_VALUE(ES_NOHIDESEL),
      HEADER_VALUE(ES_READONLY),
      HEADER_VALUE(ES_WANTRETURN),
      HEADER_VALUE(ES_NUMBER),
      HEADER_VALUE(CBS_SIMPLE),
      HEADER_VALUE(CBS_DROPDOWN),
      HEADER_VALUE(CBS_DROPDOWNLIST),
      HEADER_VALUE(CBS_SORT),
      HEADER_VALUE(UDS_WRAP),
      HEADER_VALUE(UDS_SETBUDDYINT),
      HEADER_VALUE(UDS_ALIGNRIGHT),
      HEADER_VALUE(UDS_ALIGNLEFT),
      HEADER_VALUE(UDS_AUTOBUDDY),
      HEADER_VALUE(UDS_ARROWKEYS),
      HEADER_VALUE(UDS_HORZ),
      HEADER_VALUE(UDS_NOTHOUSANDS),
      HEADER_VALUE(DTS_SHORTDATEFORMAT),
      HEADER_VALUE(DTS_UPDOWN),
      HEADER_VALUE(DTS_SHOWNONE),
      HEADER_VALUE(DTS_LONGDATEFORMAT),
      HEADER_VALUE(DTS_APPCANPARSE),
      HEADER_VALUE(IDOK),
      HEADER_VALUE(IDCANCEL),
      HEADER_VALUE(VS_VERSION_INFO),
      HEADER_VALUE(VS_FF_DEBUG),
      HEADER_VALUE(VS_FF_PRERELEASE),
      HEADER_VALUE(VS_FFI_FILEFLAGSMASK),
      HEADER_VALUE(VOS_UNKNOWN),
      HEADER_VALUE(VOS__WINDOWS32),
      HEADER_VALUE(VFT_UNKNOWN),
      HEADER_VALUE(VFT_APP),
      HEADER_VALUE(VFT_DLL),
      HEADER_VALUE(TBSTATE_CHECKED),
      HEADER_VALUE(TBSTATE_PRESSED),
      HEADER_VALUE(TBSTATE_ENABLED),
      HEADER_VALUE(TBSTATE_HIDDEN),
      HEADER_VALUE(TBSTYLE_BUTTON),
      HEADER_VALUE(TBSTYLE_SEP),
      HEADER_VALUE(TBSTYLE_CHECK),
      HEADER_VALUE(TBSTYLE_GROUP),
      HEADER_VALUE(TBSTYLE_DROPDOWN),
      HEADER_VALUE(TBSTYLE_AUTOSIZE),
      HEADER_VALUE(I_IMAGENONE),
  };
  return values;
}

// The built-in names no platform header declares (yet).
const std::set<std::string>& CompilerOnlyNames()
{
  // These are strings because the names cannot be used as identifiers: HEADER_VALUE would not
  // compile for them. Once a header declares one, it moves from here to HeaderValues, where its
  // value is compared as well.
  static const std::set<std::string> names = {
      "WS_EX_TRANSPARENT",
      "SS_BITMAP",
      "BS_3STATE",
      "BS_AUTO3STATE",
      "BS_OWNERDRAW",
      "BS_LEFT",
      "BS_RIGHT",
      "BS_CENTER",
      "BS_TOP",
      "BS_BOTTOM",
      "BS_VCENTER",
      "BS_MULTILINE",
      "BS_FLAT",
      "CBS_AUTOHSCROLL",
      "CBS_HASSTRINGS",
      "CBS_NOINTEGRALHEIGHT",
      "CBS_DISABLENOSCROLL",
      "LBS_NOTIFY",
      "LBS_SORT",
      "LBS_NOINTEGRALHEIGHT",
      "LBS_STANDARD",
      "IDC_STATIC",
      "VS_FF_PATCHED",
      "VOS_NT_WINDOWS32",
      "VFT2_UNKNOWN",
      "NOMENU",
  };
  return names;
}

// The text of every public platform header.
std::string PlatformHeaders()
{
  std::string text;
  // The iterator does not descend, so headers in subfolders such as platform/window are left out.
  // The order of the files is unspecified, which does no harm because the text is only searched.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(LIRABEL_SOURCE_DIR) + "/platform")) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream file(entry.path());
    text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  return text;
}

TEST(ResourceCompilerNames, AgreeWithThePlatformHeaders)
{
  // Each built-in name must be found in one of the two lists. A name with a header value is
  // compared with it, and any other must be listed as the compiler's own, so a name newly added to
  // the compiler fails until someone sorts it in.
  for (const auto& [name, value] : rc::BuiltinNames()) {
    auto header = HeaderValues().find(name);
    if (header != HeaderValues().end())
      EXPECT_EQ(value, header->second) << name;
    else
      EXPECT_EQ(CompilerOnlyNames().count(name), 1u) << name << " is neither checked nor listed as the compiler's own";
  }
  // The opposite direction: the loop above walks the compiler's names only, so an entry here that
  // the compiler no longer knows, or that is misspelt there, would otherwise go unnoticed.
  for (const auto& [name, value] : HeaderValues())
    EXPECT_EQ(rc::BuiltinNames().count(name), 1u) << name << " is checked but no built-in name";
}

TEST(ResourceCompilerNames, TheCompilersOwnAreInNoHeader)
{
  // The headers declare constants as "inline constexpr TYPE NAME = value;".
  auto declares = [](const std::string& headers, const std::string& name) {
    // The spaces and the equals sign make this a match of the whole name. Searching for "BS_LEFT"
    // alone would also hit BS_LEFTTEXT, while " BS_LEFT = " does not. It depends on the headers
    // keeping exactly one space on either side of the name.
    return headers.find(" " + name + " = ") != std::string::npos;
  };
  const std::string headers = PlatformHeaders();
  // A check of the search itself. If the folder held no headers, or their declarations were laid
  // out differently, nothing would be found and each EXPECT_FALSE below would pass without meaning
  // anything. A constant known to be declared has to be found first.
  ASSERT_TRUE(declares(headers, "WS_POPUP"));
  for (const std::string& name : CompilerOnlyNames())
    EXPECT_FALSE(declares(headers, name)) << name << " is declared by a platform header now: check it in HeaderValues";
}

}  // namespace
