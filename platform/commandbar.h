// Toolbars: the command bar at the top of a window and the buttons it shares
// with the menu bar (shell.h, SHCreateMenuBar), and their tooltips.
//
// A bar is a row of buttons from left to right: image buttons drawn from the
// bar's bitmaps (16 x 16 images taken from bitmap resources with
// CommandBar_AddBitmap), text buttons (a label from iString), separators and
// controls placed in the row (CommandBar_InsertComboBox). A tap presses a
// button: it looks pressed while the stylus stays on it and sends WM_COMMAND
// (the button's command in the low word of wParam, 0 in the high word, the
// bar in lParam) to the bar's parent when it is lifted inside. A button without
// TBSTATE_ENABLED is drawn greyed, or blank when it has no image, and takes no
// input. Values set from code (TB_SETSTATE, TB_CHECKBUTTON ...) never notify.
//
// Tooltips (TB_SETTOOLTIPS): texts per button, shown in a small window above
// the button after the pointer has rested on it or the stylus has been held
// on it for a moment, and hidden when the stylus is lifted or the pointer
// leaves. The bar keeps the pointers it was given, not copies.
//
// The implementation: controls/commandbar.cpp (the toolbar window: buttons,
// drawing, input, and the CommandBar_ calls), controls/tooltip.cpp (the
// tooltip window); the menu bar over it in shell/menubar.cpp.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

// ---- Class names ------------------------------------------------------------------------

inline constexpr const WCHAR* TOOLBARCLASSNAMEW = L"ToolbarWindow32";
inline constexpr const WCHAR* TOOLTIPS_CLASSW = L"tooltips_class32";

// ---- Buttons -----------------------------------------------------------------------------

// Button states (fsState).
inline constexpr BYTE TBSTATE_CHECKED = 0x01;
inline constexpr BYTE TBSTATE_PRESSED = 0x02;
inline constexpr BYTE TBSTATE_ENABLED = 0x04;
inline constexpr BYTE TBSTATE_HIDDEN = 0x08;
inline constexpr BYTE TBSTATE_INDETERMINATE = 0x10;  // accepted; drawn as the other states say
inline constexpr BYTE TBSTATE_WRAP = 0x20;           // accepted; a bar is one row

// Button styles (fsStyle).
inline constexpr BYTE TBSTYLE_BUTTON = 0x00;
inline constexpr BYTE TBSTYLE_SEP = 0x01;    // a gap; iBitmap its width (0: 6 pixels)
inline constexpr BYTE TBSTYLE_CHECK = 0x02;  // toggles TBSTATE_CHECKED on each tap
inline constexpr BYTE TBSTYLE_GROUP = 0x04;
inline constexpr BYTE TBSTYLE_CHECKGROUP = 0x06;  // one checked button per group
inline constexpr BYTE TBSTYLE_DROPDOWN = 0x08;    // menu bar: opens its drop-down menu
inline constexpr BYTE TBSTYLE_AUTOSIZE = 0x10;    // as wide as its label or image

// iBitmap: no image (a text button).
inline constexpr int I_IMAGENONE = -2;

struct TBBUTTON {
  int iBitmap;    // image index in the bar's bitmaps, I_IMAGENONE, or a separator's width
  int idCommand;  // the command sent with WM_COMMAND
  BYTE fsState;   // TBSTATE_
  BYTE fsStyle;   // TBSTYLE_
  BYTE bReserved[6];
  DWORD_PTR dwData;  // the caller's value
  INT_PTR iString;   // a label (LPCWSTR) or -1 / 0 for none
};

// TB_ADDBITMAP: images from a bitmap resource.
struct TBADDBITMAP {
  HINSTANCE hInst;
  UINT_PTR nID;
};

// ---- Messages -------------------------------------------------------------------------------

inline constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;  // wParam command, lParam TRUE/FALSE
inline constexpr UINT TB_CHECKBUTTON = WM_USER + 2;   // wParam command, lParam TRUE/FALSE
inline constexpr UINT TB_PRESSBUTTON = WM_USER + 3;
inline constexpr UINT TB_HIDEBUTTON = WM_USER + 4;
inline constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
inline constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
inline constexpr UINT TB_ISBUTTONPRESSED = WM_USER + 11;
inline constexpr UINT TB_ISBUTTONHIDDEN = WM_USER + 12;
inline constexpr UINT TB_SETSTATE = WM_USER + 17;  // wParam command, lParam the TBSTATE_ value
inline constexpr UINT TB_GETSTATE = WM_USER + 18;  // -1 for no such command
// wParam the image count, lParam a TBADDBITMAP; returns the index of the first
// image added, or -1.
inline constexpr UINT TB_ADDBITMAP = WM_USER + 19;
inline constexpr UINT TB_DELETEBUTTON = WM_USER + 22;  // wParam the index
inline constexpr UINT TB_GETBUTTON = WM_USER + 23;     // wParam the index, lParam a TBBUTTON to fill
inline constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
inline constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;  // -1 for no such command
inline constexpr UINT TB_GETITEMRECT = WM_USER + 29;     // wParam the index, lParam a RECT (bar client)
inline constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
inline constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;  // accepted; buttons keep their size
inline constexpr UINT TB_SETBITMAPSIZE =
    WM_USER + 32;  // lParam MAKELONG(width, height) of the images added next (16 x 16 at first)
inline constexpr UINT TB_AUTOSIZE = WM_USER + 33;
inline constexpr UINT TB_GETTOOLTIPS = WM_USER + 35;    // the tooltip window (made on first use)
inline constexpr UINT TB_GETRECT = WM_USER + 51;        // wParam a command, lParam a RECT
inline constexpr UINT TB_INSERTBUTTONW = WM_USER + 67;  // wParam the index to insert before, lParam a TBBUTTON
inline constexpr UINT TB_ADDBUTTONSW = WM_USER + 68;    // wParam the count, lParam the TBBUTTON array
// The tooltip texts, one per button in order (null: none): wParam the count,
// lParam an array of LPCWSTR. The bar keeps the array's pointers.
inline constexpr UINT TB_SETTOOLTIPS = WM_USER + 81;  // 1105

// ---- Command bar ------------------------------------------------------------------------------

// The command bar's height: it lies along the top of its parent's client area.
inline constexpr int COMMANDBAR_HEIGHT = 24;

// Makes an empty command bar (class TOOLBARCLASSNAMEW, WS_CHILD | WS_VISIBLE,
// id `id`) across the top of parent's client area, COMMANDBAR_HEIGHT high.
// Null when parent is no window.
HWND CommandBar_Create(HINSTANCE instance, HWND parent, int id);

// Adds imageCount images of width x height from bitmap `bitmapId` of instance
// (side by side) to the bar's images. Returns the index of the first one, or
// -1 when the bitmap is missing. Works on menu bars too.
int CommandBar_AddBitmap(HWND bar, HINSTANCE instance, int bitmapId, int imageCount, int width, int height);

// Places a combo box of `width` pixels, style `style` (WS_CHILD | WS_VISIBLE
// are added) and id `id` in the bar before button `beforeButton`; the buttons
// from there on move right by its width. Returns the combo box, or null.
HWND CommandBar_InsertComboBox(HWND bar, HINSTANCE instance, int width, UINT style, WORD id, WORD beforeButton);

inline BOOL CommandBar_AddButtons(HWND bar, UINT count, const TBBUTTON* buttons)
{
  return static_cast<BOOL>(SendMessageW(bar, TB_ADDBUTTONSW, count, reinterpret_cast<LPARAM>(buttons)));
}
inline BOOL CommandBar_InsertButton(HWND bar, int before, const TBBUTTON* button)
{
  return static_cast<BOOL>(
      SendMessageW(bar, TB_INSERTBUTTONW, static_cast<WPARAM>(before), reinterpret_cast<LPARAM>(button)));
}
inline BOOL CommandBar_AddToolTips(HWND bar, UINT count, LPCWSTR* texts)
{
  return static_cast<BOOL>(SendMessageW(bar, TB_SETTOOLTIPS, count, reinterpret_cast<LPARAM>(texts)));
}
// The bar's height in pixels, 0 for no window.
int CommandBar_Height(HWND bar);
inline void CommandBar_Destroy(HWND bar) { DestroyWindow(bar); }
