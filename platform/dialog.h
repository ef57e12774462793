// Dialogs: modal and modeless dialogs made from in-memory templates, the
// dialog procedure's default handling and the dialog manager's keyboard
// navigation. Implemented in window/dialog.cpp (creation, dialog units,
// DefDlgProcW, EndDialog, the modal loop), window/dialog_items.cpp (the
// dialog item helpers) and window/dialog_keys.cpp (IsDialogMessageW, tab and
// group order). The template's layout, its records and the dialog styles are
// the resource format's (platform/resource.h, RT_DIALOG).
//
// DIALOG UNITS. Horizontal: the dialog font's average character width / 4;
// vertical: its character height / 8 (MapDialogRect); each of x, y, width and
// height is converted on its own, rounded to the nearest pixel. The width is
// measured over the 52 letters A-Z and a-z; a font that cannot be measured
// counts as 6 pixels wide and 13 high. The template's point size becomes a
// character height of size * 96 / 72 pixels (8 points: 11 pixels). A
// dialog's x and y count from the work area's top left (0, 26), or from the
// screen's with DS_ABSALIGN; DS_CENTER centres it between the navigation bar
// and the menu-bar band.
#pragma once

#include "platform/resource.h"
#include "platform/types.h"
#include "platform/window.h"

// The class of dialog windows made from templates without a class of their own.
inline constexpr const WCHAR* WC_DIALOG = L"#32770";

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
