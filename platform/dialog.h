// Dialogs: the in-memory dialog template and its records, the dialog styles,
// modal and modeless dialogs, the dialog procedure's default handling and the
// dialog manager's keyboard navigation. Implemented in
// resources/dialog_template.cpp (reading a template), window/dialog.cpp
// (creation, dialog units, DefDlgProcW, EndDialog, the modal loop),
// window/dialog_items.cpp (the dialog item helpers) and window/dialog_keys.cpp
// (IsDialogMessageW, tab and group order).
//
// THE TEMPLATE FORMAT. The resource compiler writes dialog templates in exactly
// this layout and DialogBoxIndirectParamW / CreateDialogIndirectParamW read it:
// the classic dialog template layout, little-endian, with every character a
// 4-byte WCHAR. Offsets and alignments count from the start of the template.
//
//   header: DLGTEMPLATE (18 bytes, packed)
//     DWORD style; DWORD dwExtendedStyle; WORD cdit (number of items);
//     short x, y, cx, cy (dialog units)
//   then, at the next 4-byte boundary, a run of WCHARs:
//     menu    0 = none | 0xFFFF, ordinal | a zero-terminated name (read and ignored:
//             this screen has no window menus)
//     class   0 = the dialog class | 0xFFFF, ordinal | a zero-terminated class name
//     title   a zero-terminated text
//     only when style has DS_SETFONT: point size (one WCHAR), then a
//             zero-terminated face name
//   then cdit items, each starting at a 4-byte boundary:
//     DLGITEMTEMPLATE (18 bytes, packed)
//       DWORD style; DWORD dwExtendedStyle; short x, y, cx, cy; WORD id
//     then, at the next 4-byte boundary, WCHARs:
//     class   0xFFFF, ordinal (DLG_CLASS_BUTTON ... DLG_CLASS_COMBOBOX) | a
//             zero-terminated class name such as "SysDateTimePick32"
//     title   0xFFFF, ordinal (a resource number, e.g. the icon of a static) | a
//             zero-terminated text
//     one WCHAR: the byte count n of creation data, followed by n bytes
//
// A control whose title is an ordinal receives as its window name the three
// characters 0xFFFF, ordinal, 0. A control with creation data receives a
// pointer to those n bytes as lpCreateParams of its CREATESTRUCTW (null when n
// is 0). Every control gets WS_CHILD and, after creation, WM_SETFONT with the
// dialog's font. The dialog calls read a template that came through the
// resource loader, which checks every dialog template of a bundle with
// platform::IsDialogTemplateValid before it accepts the bundle.
//
// DIALOG UNITS. Horizontal: the dialog font's average character width / 4;
// vertical: its character height / 8 (MapDialogRect); each of x, y, width and
// height is converted on its own, rounded to the nearest pixel. The width is
// measured over the 52 letters A-Z and a-z; a font that cannot be measured
// counts as 6 pixels wide and 13 high. The template's point size becomes a
// character height of size * 96 / 72 pixels (8 points: 11 pixels). A dialog's x and y count
// from the work area's top left (0, 26), or from the screen's with DS_ABSALIGN;
// DS_CENTER centres it between the navigation bar and the menu-bar band.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

// ---- Template records ------------------------------------------------------------------

#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};

struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18);
static_assert(sizeof(DLGITEMTEMPLATE) == 18);

using LPCDLGTEMPLATEW = const DLGTEMPLATE*;

// The ordinals of the predefined control classes in an item's class field.
inline constexpr WORD DLG_CLASS_BUTTON = 0x0080;
inline constexpr WORD DLG_CLASS_EDIT = 0x0081;
inline constexpr WORD DLG_CLASS_STATIC = 0x0082;
inline constexpr WORD DLG_CLASS_LISTBOX = 0x0083;
inline constexpr WORD DLG_CLASS_SCROLLBAR = 0x0084;
inline constexpr WORD DLG_CLASS_COMBOBOX = 0x0085;

// The marker before an ordinal in a template's character fields.
inline constexpr WCHAR DLG_ORDINAL_MARK = 0xFFFF;

// The class of dialog windows made from templates without a class of their own.
inline constexpr const WCHAR* WC_DIALOG = L"#32770";

// ---- Dialog styles ---------------------------------------------------------------------

inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_NOFAILCREATE = 0x0010;
inline constexpr DWORD DS_LOCALEDIT = 0x0020;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;
inline constexpr DWORD DS_CONTEXTHELP = 0x2000;

// ---- Dialog messages ----------------------------------------------------------------------

inline constexpr UINT DM_GETDEFID = WM_USER + 0;  // DC_HASDEFID in the high word, the id in the low
inline constexpr UINT DM_SETDEFID = WM_USER + 1;  // wParam: the new default push button's id
inline constexpr WORD DC_HASDEFID = 0x534B;

// ---- Running dialogs -------------------------------------------------------------------------

// Runs a modal dialog: creates it from the template, sends WM_INITDIALOG with
// param, disables the owner's top-level window, shows the dialog (when the
// template says WS_VISIBLE, or whenever it is not yet visible) and runs a
// message loop until EndDialog; then enables the owner, destroys the dialog and
// returns EndDialog's result. -1 when the dialog cannot be created. EndDialog
// during WM_INITDIALOG ends it before it is shown. A WM_QUIT taken by the loop
// is posted again for the loop outside.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC dialogProc,
                                LPARAM initParam);
inline INT_PTR DialogBoxIndirectW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC dialogProc)
{
  return DialogBoxIndirectParamW(instance, dialogTemplate, owner, dialogProc, 0);
}

// Creates a modeless dialog and sends WM_INITDIALOG; shows it when the template
// says WS_VISIBLE. The caller's loop should pass messages to IsDialogMessageW.
// Null when the template is malformed or a control cannot be created.
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC dialogProc,
                                LPARAM initParam);
inline HWND CreateDialogIndirectW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC dialogProc)
{
  return CreateDialogIndirectParamW(instance, dialogTemplate, owner, dialogProc, 0);
}

// Ends a modal dialog with result once its procedure returns. For a modeless
// dialog it only records the result; the dialog stays until DestroyWindow.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The window procedure of dialog windows. It offers each message to the dialog
// procedure first; when that returns FALSE it gives the default handling:
// WM_CLOSE becomes WM_COMMAND IDCANCEL, activation keeps and restores the focus
// among the controls, DM_GETDEFID / DM_SETDEFID, WM_GETFONT, the background.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog manager's keyboard: for a message meant for dialog or one of its
// controls, Tab and Shift+Tab move the focus between enabled visible
// WS_TABSTOP controls, arrow keys within a WS_GROUP group, Enter sends
// WM_COMMAND with the focused push button's id, else the default push button's,
// else IDOK, and Escape sends IDCANCEL — each unless the focused control claims
// the key through WM_GETDLGCODE. Other messages of the dialog are translated and
// dispatched. Returns TRUE when the message was for the dialog.
BOOL IsDialogMessageW(HWND dialog, MSG* message);

// The next (or, with previous, the preceding) enabled visible WS_TABSTOP control
// after control, wrapping around; control null starts at the first. Null when
// there is none.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The control's text as a decimal number; *translated tells whether it was one.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);

// Converts a rectangle in the dialog's units to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);

// The base units of the system font: the average character width in the low
// word, the character height in the high word.
LONG GetDialogBaseUnits();

namespace platform {

// TRUE when size bytes at data hold one whole, well-formed dialog template
// (for the resource loader, which refuses a bundle with a malformed one;
// implemented with the template reader in resources/dialog_template.cpp).
BOOL IsDialogTemplateValid(const void* data, size_t size);

}  // namespace platform
