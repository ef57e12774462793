// The standard controls and the message box: the window classes "BUTTON",
// "STATIC", "EDIT", "COMBOBOX" and the up-down control, their styles, messages
// and notifications, the common-controls start-up call and MessageBoxW.
//
// The classes are registered by the layer itself the first time a window of one
// of them is asked for (InitCommonControlsEx does it too), so a program or a
// dialog template can name them without any set-up. Every control takes its
// font from WM_SETFONT and reports the user's actions to its parent with
// WM_COMMAND (control id in the low word of wParam, the notification code in
// the high word, the control's handle in lParam). Values set from code do not
// notify, with one exception the program relies on: a single-line edit box
// reports EN_CHANGE after WM_SETTEXT as well (see EN_CHANGE).
//
// The implementations: controls/button.cpp (push buttons, check boxes, radio
// buttons), controls/static.cpp, controls/edit.cpp, controls/combo.cpp,
// controls/updown.cpp, controls/messagebox.cpp, the date picker of
// platform/datepicker.h in controls/datepicker.cpp; shared drawing in controls/painter.cpp and the
// shared pressed/capture tracking in controls/button_tracker.cpp.
#pragma once

#include "platform/types.h"
#include "platform/window.h"  // IDOK, IDCANCEL, IDYES, IDNO

// ---- Class names ---------------------------------------------------------------------

inline constexpr const WCHAR* WC_BUTTONW = L"BUTTON";
inline constexpr const WCHAR* WC_STATICW = L"STATIC";
inline constexpr const WCHAR* WC_EDITW = L"EDIT";
inline constexpr const WCHAR* WC_COMBOBOXW = L"COMBOBOX";
inline constexpr const WCHAR* UPDOWN_CLASSW = L"msctls_updown32";

// ---- Common controls start-up --------------------------------------------------------

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;  // sizeof(INITCOMMONCONTROLSEX), 8
  DWORD dwICC;   // ICC_ flags; every class is registered whatever they say
};

inline constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
inline constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
inline constexpr DWORD ICC_DATE_CLASSES = 0x00000100;

// Registers the layer's control classes (once per process). Returns TRUE, or
// FALSE for a null record.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
void InitCommonControls();

// ---- Buttons ("BUTTON") ----------------------------------------------------------------

inline constexpr DWORD BS_PUSHBUTTON = 0x00000000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
inline constexpr DWORD BS_CHECKBOX = 0x00000002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x00000003;
inline constexpr DWORD BS_RADIOBUTTON = 0x00000004;
inline constexpr DWORD BS_GROUPBOX = 0x00000007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x00000009;
inline constexpr DWORD BS_TYPEMASK = 0x0000000F;
inline constexpr DWORD BS_LEFTTEXT = 0x00000020;  // check box: the box at the right of its text
inline constexpr DWORD BS_NOTIFY = 0x00004000;    // also report BN_SETFOCUS / BN_KILLFOCUS

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;  // wParam BST_; never notifies
inline constexpr UINT BM_GETSTATE = 0x00F2;  // BST_ check state | BST_PUSHED | BST_FOCUS
inline constexpr UINT BM_SETSTATE = 0x00F3;  // wParam TRUE shows the button pushed
inline constexpr UINT BM_SETSTYLE = 0x00F4;  // wParam the new button type; lParam TRUE repaints
inline constexpr UINT BM_CLICK = 0x00F5;     // acts as the user's tap

inline constexpr WPARAM BST_UNCHECKED = 0x0000;
inline constexpr WPARAM BST_CHECKED = 0x0001;
inline constexpr WPARAM BST_INDETERMINATE = 0x0002;
inline constexpr LRESULT BST_PUSHED = 0x0004;
inline constexpr LRESULT BST_FOCUS = 0x0008;

inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_SETFOCUS = 6;   // only with BS_NOTIFY
inline constexpr WORD BN_KILLFOCUS = 7;  // only with BS_NOTIFY

// ---- Static texts and icons ("STATIC") -----------------------------------------------

inline constexpr DWORD SS_LEFT = 0x00000000;
inline constexpr DWORD SS_CENTER = 0x00000001;
inline constexpr DWORD SS_RIGHT = 0x00000002;
inline constexpr DWORD SS_ICON = 0x00000003;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x0000000C;
inline constexpr DWORD SS_TYPEMASK = 0x0000001F;
inline constexpr DWORD SS_NOPREFIX = 0x00000080;     // '&' is shown as it stands
inline constexpr DWORD SS_NOTIFY = 0x00000100;       // report STN_CLICKED
inline constexpr DWORD SS_CENTERIMAGE = 0x00000200;  // centred vertically (text: one line)

inline constexpr UINT STM_SETICON = 0x0170;  // wParam HICON; returns the former one
inline constexpr UINT STM_GETICON = 0x0171;

inline constexpr WORD STN_CLICKED = 0;

// ---- Edit boxes ("EDIT") ---------------------------------------------------------------

inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;  // single line: every character shown as '*'
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;  // multiline: lines are not wrapped
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;  // typed characters other than digits refused

inline constexpr UINT EM_GETSEL =
    0x00B0;  // *wParam, *lParam (DWORDs, may be null) <- start, end; returns MAKELONG(start, end)
inline constexpr UINT EM_SETSEL =
    0x00B1;  // wParam start, lParam end; start -1 removes the selection, end -1 means the end of the text
inline constexpr UINT EM_GETRECT = 0x00B2;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;  // lParam the text; cut to the limit; notifies nothing
inline constexpr UINT EM_GETLINE = 0x00C4;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;  // wParam the most characters, 0 for no practical limit
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;  // undoes the last edit; a second undo redoes it
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;

// The most characters an edit box holds when nothing else was asked for.
inline constexpr UINT EDIT_DEFAULT_LIMIT = 32767;
// EM_LIMITTEXT 0: practically unlimited.
inline constexpr UINT EDIT_MAX_LIMIT = 0x7FFFFFFE;

inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
// The text changed: after every edit by the user, and after WM_SETTEXT of a
// single-line box (not of a multiline one, and never after EM_REPLACESEL), so
// that a buddy control writing its value into the box is heard by the parent.
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_MAXTEXT = 0x0501;  // a typed character was refused by the limit

// ---- Drop-down lists ("COMBOBOX") --------------------------------------------------------

inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_TYPEMASK = 0x0003;
inline constexpr DWORD CBS_SORT = 0x0100;  // CB_ADDSTRING keeps the list in order

inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_ADDSTRING = 0x0143;  // lParam text; returns the index or CB_ERR
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;  // CB_ERR when nothing is selected
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_SETCURSEL = 0x014E;  // never notifies; -1 clears; returns CB_ERR out of range
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;

inline constexpr LRESULT CB_OKAY = 0;
inline constexpr LRESULT CB_ERR = -1;

inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;

// ---- Up-down control (UPDOWN_CLASSW) ------------------------------------------------------

inline constexpr DWORD UDS_WRAP = 0x0001;
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;  // writes the position into the buddy as text
inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004;   // sits at the buddy's right edge, narrowing it
inline constexpr DWORD UDS_ALIGNLEFT = 0x0008;
inline constexpr DWORD UDS_AUTOBUDDY = 0x0010;  // the previous sibling becomes the buddy
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x0080;  // no thousands separator in the buddy's text
inline constexpr DWORD UDS_EXPANDABLE = 0x0200;   // accepted; the arrows keep their size

inline constexpr UINT UDM_SETRANGE = 0x0465;  // lParam MAKELONG(upper, lower)
inline constexpr UINT UDM_GETRANGE = 0x0466;  // returns MAKELONG(upper, lower)
inline constexpr UINT UDM_SETPOS = 0x0467;    // low word of lParam; returns the former position
// The position in the low word; the high word is non-zero when the buddy's
// text is no valid position (the position is then the last valid one).
inline constexpr UINT UDM_GETPOS = 0x0468;
inline constexpr UINT UDM_SETBUDDY = 0x0469;  // wParam the buddy; returns the former one
inline constexpr UINT UDM_GETBUDDY = 0x046A;

// WM_VSCROLL (WM_HSCROLL with UDS_HORZ) from an up-down control, in the low
// word of wParam: a step of its arrows was made, and the arrow was let go.
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_ENDSCROLL = 8;

// WM_NOTIFY from an up-down control before it steps; a non-zero answer
// refuses the step.
inline constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);

struct NMUPDOWN {
  NMHDR hdr;
  int iPos;    // the position before the step
  int iDelta;  // the step about to be made
};

// Creates an up-down control with the given buddy, range and position.
HWND CreateUpDownControl(DWORD style, int x, int y, int width, int height, HWND parent, int id, HINSTANCE instance,
                         HWND buddy, int upper, int lower, int position);

// ---- Message box -----------------------------------------------------------------------

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONHAND = MB_ICONERROR;
inline constexpr UINT MB_ICONSTOP = MB_ICONERROR;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;

// Shows text (null: empty) under caption (null: no caption) in a modal box
// centred on the work area, with owner (may be null) disabled meanwhile.
// MB_OK gives one "OK" button, MB_OKCANCEL "OK" and "Cancel", MB_YESNO "Yes" and
// "No", MB_YESNOCANCEL all three; other kinds show "OK". MB_ICONERROR and
// MB_ICONQUESTION add their icon; other icons are not drawn. MB_DEFBUTTON2
// makes the second button the default one. Returns the button
// pressed: IDOK, IDCANCEL, IDYES or IDNO. Escape answers IDCANCEL where there is
// a "Cancel" button, IDNO in a yes/no box and IDOK in an OK box; Enter presses
// the default button. Returns 0 when the box cannot be made.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
