// Inside the layer only: the menu records behind HMENU (controls/menu.cpp) and
// the open menu's windows (controls/menu_window.cpp), shared with the menu bar
// (shell/menubar.cpp), which opens its drop-down menus through OpenMenu.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

// The class of an open menu's windows (controls/menu_window.cpp), registered
// when the first menu opens.
inline constexpr const WCHAR* MENU_WINDOW_CLASS = L"#32768";

struct MenuItem {
  UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
  UINT id = 0;     // the command; 0 for separators and submenus
  std::wstring text;
  HMENU submenu = nullptr;
};

struct MenuRecord {
  std::vector<MenuItem> items;
};

// The record of a live menu, or null.
MenuRecord* FindMenuRecord(HMENU menu);

// Whether the item can be chosen: no separator, not greyed or disabled.
bool IsMenuItemSelectable(const MenuItem& item);

// How to open a menu and what to do when it closes.
struct MenuOpenRequest {
  HMENU menu = nullptr;
  HWND owner = nullptr;  // receives WM_INITMENUPOPUP; the menu closes when it loses the activation
  int x = 0;             // screen point, placed by the TPM_ alignment flags
  int y = 0;
  UINT flags = 0;             // TPM_ alignment flags, TPM_NONOTIFY
  RECT exclude{};             // screen area the menu stays off (empty: none)
  bool fromKeyboard = false;  // the first item is selected at once
  bool stylusDown = false;    // opened by a press that is still held: lifting it on an item chooses
  // Called once, after every menu window has gone, with the command chosen (0: none).
  std::function<void(UINT command)> closed;
  // Offered the keys the menu has no use for (Left and Right in the top
  // menu, the soft keys); true when it took the key. The menu bar moves to
  // its neighbouring menu with them.
  std::function<bool(UINT virtualKey)> unhandledKey;
  // Called after a tap outside every level has closed the menu, with the
  // tap's screen point (the menu bar passes a tap on another button on).
  std::function<void(POINT screen)> tappedOutside;
};

// Opens the menu; any menu already open is closed first (without a choice).
// Returns the menu's window, or null when the menu is empty or no menu.
HWND OpenMenu(const MenuOpenRequest& request);
// Closes the open menu without a choice; nothing when none is open.
void CloseOpenMenu();
// The menu that is open now (the top one of a cascade), or null.
HMENU OpenMenuHandle();
// Repaints the open menu windows that show this menu.
void RepaintOpenMenu(HMENU menu);

}  // namespace platform
