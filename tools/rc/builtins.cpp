// The constants a resource script may use without defining them: window,
// dialog and control styles, the dialog ids, the version block's flags and the
// menu-bar button states and styles, with the values the handheld API
// documents. A test (tests/platform/resource_compiler_names_test.cpp) checks
// every one the platform headers also declare against the headers' value.
#include "builtins.h"

namespace rc {

// Gives the resource compiler one shared, read-only table from constant names to 32-bit values.
// The table is built on the first call and the same object is returned by reference afterwards, so
// callers may keep the reference until the program's static objects are destroyed. Lookup is by
// exact, case-sensitive spelling. Several names have the value 0, WS_OVERLAPPED and SS_LEFT among
// them, so a caller must test whether the name was found and not whether its value is nonzero.
const std::map<std::string, std::uint32_t>& BuiltinNames()
{
  // Values are unique only within a family: WS_GROUP and WS_EX_STATICEDGE are both 0x00020000, so
  // a value cannot be turned back into a name. Some entries are combinations: LBS_STANDARD
  // 0xA00003 is LBS_NOTIFY, LBS_SORT, WS_VSCROLL and WS_BORDER together. The button kinds from
  // BS_PUSHBUTTON to BS_OWNERDRAW are numbers, not flags: BS_CHECKBOX | BS_RADIOBUTTON is 0x6,
  // which is BS_AUTO3STATE. Negative constants are stored as their unsigned pattern, so
  // IDC_STATIC, -1, is 0xFFFFFFFF. If a name is entered twice, the map silently keeps the first
  // entry.
  static const std::map<std::string, std::uint32_t> names = {
      {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
      {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
      {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
      {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000},
      {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
      {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000},
      {"WS_EX_DLGMODALFRAME", 0x00000001}, {"WS_EX_TOPMOST", 0x00000008}, {"WS_EX_TRANSPARENT", 0x00000020},
      {"WS_EX_WINDOWEDGE", 0x00000100}, {"WS_EX_CLIENTEDGE", 0x00000200}, {"WS_EX_CONTROLPARENT", 0x00010000},
      {"WS_EX_STATICEDGE", 0x00020000}, {"WS_EX_NOACTIVATE", 0x08000000}, {"WS_EX_CAPTIONOKBTN", 0x80000000},
      {"DS_ABSALIGN", 0x01}, {"DS_3DLOOK", 0x04}, {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80},
      {"DS_SETFOREGROUND", 0x200}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
      {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3}, {"SS_LEFTNOWORDWRAP", 0xC},
      {"SS_BITMAP", 0xE}, {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100}, {"SS_CENTERIMAGE", 0x200},
      {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
      {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7},
      {"BS_AUTORADIOBUTTON", 0x9}, {"BS_OWNERDRAW", 0xB}, {"BS_LEFTTEXT", 0x20}, {"BS_LEFT", 0x100},
      {"BS_RIGHT", 0x200}, {"BS_CENTER", 0x300}, {"BS_TOP", 0x400}, {"BS_BOTTOM", 0x800},
      {"BS_VCENTER", 0xC00}, {"BS_MULTILINE", 0x2000}, {"BS_NOTIFY", 0x4000}, {"BS_FLAT", 0x8000},
      {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4}, {"ES_UPPERCASE", 0x8},
      {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80},
      {"ES_NOHIDESEL", 0x100}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000}, {"ES_NUMBER", 0x2000},
      {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3}, {"CBS_AUTOHSCROLL", 0x40},
      {"CBS_SORT", 0x100}, {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400},
      {"CBS_DISABLENOSCROLL", 0x800}, {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_NOINTEGRALHEIGHT", 0x100},
      {"LBS_STANDARD", 0xA00003}, {"UDS_WRAP", 0x1}, {"UDS_SETBUDDYINT", 0x2}, {"UDS_ALIGNRIGHT", 0x4},
      {"UDS_ALIGNLEFT", 0x8}, {"UDS_AUTOBUDDY", 0x10}, {"UDS_ARROWKEYS", 0x20}, {"UDS_HORZ", 0x40},
      {"UDS_NOTHOUSANDS", 0x80}, {"DTS_SHORTDATEFORMAT", 0x0}, {"DTS_UPDOWN", 0x1}, {"DTS_SHOWNONE", 0x2},
      {"DTS_LONGDATEFORMAT", 0x4}, {"DTS_APPCANPARSE", 0x10}, {"IDOK", 1}, {"IDCANCEL", 2}, {"IDC_STATIC", 0xFFFFFFFF},
      {"VS_VERSION_INFO", 1}, {"VS_FF_DEBUG", 0x1}, {"VS_FF_PRERELEASE", 0x2}, {"VS_FF_PATCHED", 0x4},
      {"VS_FFI_FILEFLAGSMASK", 0x3F}, {"VOS_UNKNOWN", 0x0}, {"VOS__WINDOWS32", 0x4}, {"VOS_NT_WINDOWS32", 0x40004},
      {"VFT_UNKNOWN", 0x0}, {"VFT_APP", 0x1}, {"VFT_DLL", 0x2}, {"VFT2_UNKNOWN", 0x0},
      {"TBSTATE_CHECKED", 0x1}, {"TBSTATE_PRESSED", 0x2}, {"TBSTATE_ENABLED", 0x4}, {"TBSTATE_HIDDEN", 0x8},
      {"TBSTYLE_BUTTON", 0x0}, {"TBSTYLE_SEP", 0x1}, {"TBSTYLE_CHECK", 0x2}, {"TBSTYLE_GROUP", 0x4},
      {"TBSTYLE_DROPDOWN", 0x8}, {"TBSTYLE_AUTOSIZE", 0x10}, {"I_IMAGENONE", 0xFFFFFFFE}, {"NOMENU", 65535},
  };
  // The reference stays valid after the return because the map is static; being const, it offers
  // no operator[], so a lookup cannot add a misspelt name.
  return names;
}

}  // namespace rc
