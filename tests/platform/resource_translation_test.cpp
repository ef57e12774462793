// Every translation of the program's resources (resources/lirabel.*.rc, built
// into language modules) keeps in step with the program's own: the same
// strings exist, and menus, menu bars and dialogs differ in their texts only.
// And in every language each text fits where it is shown on the 240-pixel
// screen: labels, check boxes and buttons in their dialogs, list texts in their
// drop-down boxes, the menu-bar labels, menu items and tooltips.
#include "platform/base/utf8.h"
#include "platform/controls.h"
#include "platform/controls/painter.h"
#include "platform/gdi.h"
#include "platform/resource.h"
#include "resources/resource_ids.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> Bytes(HMODULE module, UINT id, LPCWSTR type)
{
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (found == nullptr) return {};
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  return std::vector<BYTE>(data, data + SizeofResource(module, found));
}

DWORD Dword(const std::vector<BYTE>& bytes, size_t offset)
{
  DWORD value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

void SkipText(const std::vector<BYTE>& bytes, size_t* offset)
{
  while (Dword(bytes, *offset) != 0)
    *offset += 4;
  *offset += 4;
}

// A number-or-text field: the number, or 0 after stepping over a text.
DWORD SkipField(const std::vector<BYTE>& bytes, size_t* offset, std::wstring* text)
{
  DWORD first = Dword(bytes, *offset);
  if (first == 0xFFFF) {
    *offset += 8;
    return Dword(bytes, *offset - 4);
  }
  for (; Dword(bytes, *offset) != 0; *offset += 4)
    text->push_back(static_cast<WCHAR>(Dword(bytes, *offset)));
  *offset += 4;
  return 0;
}

// A dialog template without its texts: the header and each item's style,
// position, size, id and class. The module's checks make the walk safe.
std::vector<std::string> DialogShape(const std::vector<BYTE>& bytes)
{
  std::vector<std::string> shape;
  if (bytes.size() < 20) return shape;
  shape.emplace_back(bytes.begin(), bytes.begin() + 18);
  size_t at = 20;
  std::wstring ignored;
  SkipField(bytes, &at, &ignored);  // menu
  SkipField(bytes, &at, &ignored);  // class
  SkipText(bytes, &at);             // title
  if (Dword(bytes, 0) & 0x40) {
    at += 4;
    SkipText(bytes, &at);
  }
  WORD items = static_cast<WORD>(bytes[8] | (bytes[9] << 8));
  for (WORD i = 0; i < items; ++i) {
    at = (at + 3) & ~size_t{3};
    std::string item(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + 18));
    at += 20;
    std::wstring className;
    DWORD classNumber = SkipField(bytes, &at, &className);
    item += std::to_string(classNumber) + platform::WideToUtf8(className);
    std::wstring title;
    DWORD titleNumber = SkipField(bytes, &at, &title);
    if (titleNumber != 0) item += "#" + std::to_string(titleNumber);  // an icon number is no text to translate
    at += 4 + Dword(bytes, at);
    shape.push_back(item);
  }
  return shape;
}

// A menu without its texts: each item's flags and command.
std::vector<DWORD> MenuShape(const std::vector<BYTE>& bytes)
{
  std::vector<DWORD> shape;
  for (size_t at = 8; at < bytes.size();) {
    DWORD flags = Dword(bytes, at);
    shape.push_back(flags);
    at += 4;
    if (!(flags & 0x10)) {
      shape.push_back(Dword(bytes, at));
      at += 4;
    }
    SkipText(bytes, &at);
  }
  return shape;
}

std::vector<std::filesystem::path> LanguageModules()
{
  std::vector<std::filesystem::path> modules;
  for (const auto& entry : std::filesystem::directory_iterator(LIRABEL_LANGUAGE_MODULES))
    if (entry.path().extension() == ".mui") modules.push_back(entry.path());
  return modules;
}

TEST(Translations, KeepInStepWithTheProgramsResources)
{
  HMODULE program = LoadLibraryW(platform::Utf8ToWide(LIRABEL_PROGRAM_BUNDLE).c_str());
  ASSERT_NE(program, nullptr);
  std::vector<std::filesystem::path> modules = LanguageModules();
  ASSERT_FALSE(modules.empty());
  for (const std::filesystem::path& path : modules) {
    SCOPED_TRACE(path.filename().string());
    HMODULE module = LoadLibraryW(platform::Utf8ToWide(path.string()).c_str());
    ASSERT_NE(module, nullptr) << "the module is well formed";
    for (UINT id = 0; id <= 0xFFFF; ++id)
      if (LoadStringW(program, id, nullptr, 0) != nullptr) {
        // Braced: an assertion is an if-else of its own.
        EXPECT_NE(LoadStringW(module, id, nullptr, 0), nullptr) << "string " << id;
      }
    EXPECT_STREQ(LoadStringW(module, 1, nullptr, 0), LoadStringW(program, 1, nullptr, 0))
        << "the title is the key by which a second launch finds the program";
    for (UINT id : {102u, 104u}) {
      EXPECT_EQ(MenuShape(Bytes(module, id, RT_MENU)), MenuShape(Bytes(program, id, RT_MENU))) << "menu " << id;
      EXPECT_EQ(Bytes(module, id, RT_RCDATA), Bytes(program, id, RT_RCDATA)) << "menu bar " << id;
    }
    for (UINT id : {107u, 108u, 109u, 112u, 113u, 114u, 123u, 130u}) {
      std::vector<std::string> expected = DialogShape(Bytes(program, id, RT_DIALOG));
      ASSERT_FALSE(expected.empty()) << "dialog " << id;
      EXPECT_EQ(DialogShape(Bytes(module, id, RT_DIALOG)), expected) << "dialog " << id;
    }
    FreeLibrary(module);
  }
  FreeLibrary(program);
}

// Where a text is shown: its font, the room it has and how it is laid out.
struct TextPlace {
  std::wstring text;
  HFONT font;
  int width;
  int height;  // 0: any height (a single line)
  bool wraps;
};

// The text's extent as DrawTextW lays it out in place.
SIZE Extent(const TextPlace& place)
{
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, place.font);
  RECT rect{0, 0, place.width, 0};
  UINT format = DT_CALCRECT | DT_NOPREFIX | (place.wraps ? DT_WORDBREAK : DT_SINGLELINE);
  DrawTextW(dc, place.text.c_str(), static_cast<int>(place.text.size()), &rect, format);
  SelectObject(dc, old);
  DeleteDC(dc);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void ExpectFits(const TextPlace& place, const std::string& where)
{
  SIZE extent = Extent(place);
  EXPECT_LE(extent.cx, place.width) << where << ": \"" << platform::WideToUtf8(place.text) << "\" is cut";
  if (place.height > 0) {
    // Braced: an assertion is an if-else of its own.
    EXPECT_LE(extent.cy, place.height) << where << ": \"" << platform::WideToUtf8(place.text) << "\" is cut";
  }
}

std::wstring WindowText(HWND window)
{
  WCHAR text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

std::wstring ClassOf(HWND window)
{
  WCHAR name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring StringOf(HMODULE module, UINT id)
{
  const WCHAR* text = LoadStringW(module, id, nullptr, 0);
  return text != nullptr ? text : L"";
}

// The room a control gives its text, by the controls' own painting rules.
TextPlace PlaceIn(HWND control, const std::wstring& text)
{
  RECT client{};
  GetClientRect(control, &client);
  auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  std::wstring className = ClassOf(control);
  if (className == L"BUTTON" && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX)
    return {text, font, client.right - platform::PAINTER_CHECK_SIZE - platform::PAINTER_CHECK_GAP, client.bottom,
            false};
  if (className == L"BUTTON") return {text, font, client.right - 4, client.bottom, false};  // inside the frame
  if (className == L"COMBOBOX") return {text, font, client.right - 20, 0, false};  // beside the arrow, inside the frame
  return {text, font, client.right, client.bottom, true};
}

// A module's dialog, made from its template with the controls whose classes
// this test program lacks left out, hidden, not yet full screen.
HWND CreateDialogOf(HMODULE module, UINT id)
{
  std::vector<BYTE> bytes = Bytes(module, id, RT_DIALOG);
  if (bytes.size() < 4) return nullptr;
  DWORD style = (Dword(bytes, 0) | DS_NOFAILCREATE) & ~WS_VISIBLE;
  std::memcpy(bytes.data(), &style, 4);
  auto procedure = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
  return CreateDialogIndirectParamW(module, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr, procedure, 0);
}

// The list texts the dialogs put into their drop-down boxes.
struct ListTexts {
  UINT dialog;
  int combo;
  std::vector<UINT> strings;
};
const ListTexts LIST_TEXTS[] = {
    {IDD_DAYENTRY,
     IDC_FLUID,
     {IDS_FLUID_DRY, IDS_FLUID_SLIGHT_BLEEDING, IDS_FLUID_NORMAL_BLEEDING, IDS_FLUID_HEAVY_BLEEDING,
      IDS_FLUID_INTERMENSTRUAL, IDS_FLUID_CLOUDY_STICKY, IDS_FLUID_STRETCHY_WHITE}},
    {IDD_DAYENTRY, IDC_TEMPERATURE, {IDS_NO_TEMPERATURE}},
    {IDD_PREFERENCES, IDC_GOAL, {IDS_GOAL_AVOID, IDS_GOAL_CONCEIVE, IDS_GOAL_GIRL, IDS_GOAL_BOY}},
    {IDD_PREFERENCES, IDC_TEMPERATURE_FORMAT, {IDS_CELSIUS, IDS_FAHRENHEIT}},
};

void ExpectDialogTextsFit(HMODULE module, UINT id)
{
  HWND dialog = CreateDialogOf(module, id);
  ASSERT_NE(dialog, nullptr) << "dialog " << id;
  for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
    std::string where = "dialog " + std::to_string(id) + " control " + std::to_string(GetDlgCtrlID(control));
    RECT onScreen{};
    GetWindowRect(control, &onScreen);
    EXPECT_LE(onScreen.right, 240) << where << " reaches past the screen";
    std::wstring className = ClassOf(control);
    std::wstring text = WindowText(control);
    if ((className == L"STATIC" || className == L"BUTTON") && !text.empty() && text[0] != DLG_ORDINAL_MARK)
      ExpectFits(PlaceIn(control, text), where);
  }
  for (const ListTexts& list : LIST_TEXTS)
    if (list.dialog == id)
      for (UINT string : list.strings)
        ExpectFits(PlaceIn(GetDlgItem(dialog, list.combo), StringOf(module, string)),
                   "dialog " + std::to_string(id) + " list " + std::to_string(list.combo));
  DestroyWindow(dialog);
}

// Menu-bar labels, tooltips and menu items are drawn in the system font on one
// line; a menu or tooltip is at most the screen's width less its frame.
void ExpectBarTextsFit(HMODULE module)
{
  auto font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  constexpr int MENU_BAR_BUTTON_PADDING = 16;  // each button's margins and drop-down mark, generously
  int barWidth = 0;
  for (UINT label : {IDS_VIEWMENU, IDS_MAINMENU})
    barWidth += Extent({StringOf(module, label), font, 240, 0, false}).cx + MENU_BAR_BUTTON_PADDING;
  EXPECT_LE(barWidth, 240) << "the menu bar's labels";
  for (UINT tip = IDS_TIP_CALENDAR; tip <= IDS_TIP_STARTCYCLE; ++tip)
    ExpectFits({StringOf(module, tip), font, 240 - 8, 0, false}, "tooltip " + std::to_string(tip));
  std::vector<BYTE> menu = Bytes(module, 102, RT_MENU);
  for (size_t at = 8; at < menu.size();) {
    DWORD flags = Dword(menu, at);
    at += (flags & 0x10) ? 4 : 8;
    std::wstring text;
    SkipField(menu, &at, &text);
    ExpectFits({text, font, 240 - 40, 0, false}, "menu item");  // less the frame, check and submenu marks
  }
}

class TranslationsFit : public window_test::WindowTest {};

TEST_F(TranslationsFit, EveryTextFitsItsPlaceInEveryLanguage)
{
  std::vector<std::filesystem::path> files = LanguageModules();
  files.insert(files.begin(), LIRABEL_PROGRAM_BUNDLE);
  for (const std::filesystem::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    HMODULE module = LoadLibraryW(platform::Utf8ToWide(path.string()).c_str());
    ASSERT_NE(module, nullptr);
    for (UINT id : {107u, 108u, 109u, 112u, 113u, 114u, 123u, 130u})
      ExpectDialogTextsFit(module, id);
    ExpectBarTextsFit(module);
    FreeLibrary(module);
  }
}

}  // namespace
