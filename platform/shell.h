// Shell services of the handheld: full-screen dialogs (SHInitDialog) and the
// menu bar (SHCreateMenuBar). The low-memory message WM_HIBERNATE is in
// window.h; the shell sends it to every top-level window when the device runs
// short of memory. Implemented in shell/shell.cpp and shell/menubar.cpp.
#pragma once

#include "platform/types.h"
#include "platform/commandbar.h"
#include "platform/menu.h"
#include "platform/window.h"

struct SHINITDLGINFO {
  DWORD dwMask;   // SHIDIM_ flags: which fields count
  HWND hDlg;      // the dialog
  DWORD dwFlags;  // SHIDIF_ flags
};

inline constexpr DWORD SHIDIM_FLAGS = 0x0001;

inline constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;           // an OK button in the navigation bar
inline constexpr DWORD SHIDIF_SIZEDLG = 0x0002;              // fill the work area above the menu bar
inline constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;    // the same: 240 x 268 at y 26
inline constexpr DWORD SHIDIF_SIPDOWN = 0x0008;              // accepted; there is no input panel
inline constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;  // the menu-bar band too: 240 x 294
inline constexpr DWORD SHIDIF_EMPTYMENU = 0x0020;            // accepted; menu bars are their own windows

// Applies the flags to the dialog: sizes it (SHIDIF_SIZEDLG..., between the
// navigation bar and the menu-bar band) and gives it the navigation bar's OK
// button (SHIDIF_DONEBUTTON). Returns FALSE, changing nothing, for a null
// record or a window that does not exist.
BOOL SHInitDialog(const SHINITDLGINFO* info);

// ---- Menu bar ------------------------------------------------------------------------------
// A window of its own in the screen's bottom band (y 294..319), shown while
// its parent is the active window, or while the parent's active dialog (a
// window it owns) has no menu bar of its own. Its buttons come from a
// menu-bar descriptor (an RT_RCDATA resource, see resource.h): text buttons
// with TBSTYLE_DROPDOWN open their popup of the descriptor's menu, the others
// send their command. The bar then takes CommandBar_AddBitmap,
// TB_ADDBUTTONSW, TB_SETTOOLTIPS and the other toolbar messages like a
// command bar (commandbar.h); its image buttons follow the text buttons. Every
// command, of a button or a menu item, reaches the parent as WM_COMMAND (a
// menu's after the menu has closed). The keys F1 and F2 (the soft keys) work
// the bar's first and second button, F10 opens its first drop-down menu.

struct SHMENUBARINFO {
  DWORD cbSize;        // SHMENUBARINFO_SIZE or sizeof(SHMENUBARINFO)
  HWND hwndParent;     // the window the bar belongs to and sends its commands to
  DWORD dwFlags;       // SHCMBF_ flags
  UINT nToolBarId;     // the menu-bar descriptor's number
  HINSTANCE hInstRes;  // the module holding the descriptor, its menu and labels
  int nBmpId;          // a bitmap of button images, 0 for none
  int cBmpImages;      // how many images it holds
  HWND hwndMB;         // out: the menu bar
};
// The record's size as the handheld's programs pass it (its 32-bit layout);
// SHCreateMenuBar takes this value or the record's own size here.
inline constexpr DWORD SHMENUBARINFO_SIZE = 32;

inline constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;       // no descriptor: a bar without buttons
inline constexpr DWORD SHCMBF_HIDDEN = 0x0002;         // made hidden, and kept so
inline constexpr DWORD SHCMBF_HIDESIPBUTTON = 0x0004;  // accepted; there is no input panel
inline constexpr DWORD SHCMBF_COLORBK = 0x0008;        // accepted; the bar keeps its colour
inline constexpr DWORD SHCMBF_HMENU = 0x0010;          // a bar from a menu resource: not supported, refused

// Makes the menu bar and puts its handle in info->hwndMB. Returns FALSE, with
// hwndMB null, for a null record, a size other than the two above, a parent
// that is no window, SHCMBF_HMENU, or a descriptor (or its menu) that is
// missing or malformed. A parent has one menu bar: a second one replaces the first.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);

// Sent to a menu bar. wParam 0, lParam the command of a drop-down button:
// returns the HMENU of that button's drop-down menu (null for no such button).
inline constexpr UINT SHCMBM_SETSUBMENU = WM_USER + 400;  // wParam the command, lParam the HMENU
inline constexpr UINT SHCMBM_GETSUBMENU = WM_USER + 401;  // 0x591
inline constexpr UINT SHCMBM_GETMENU = WM_USER + 402;     // the descriptor's whole menu

// Soft keys: the keys that work the menu bar's first and second button.
inline constexpr UINT VK_TSOFT1 = VK_F1;
inline constexpr UINT VK_TSOFT2 = 0x71;  // F2
