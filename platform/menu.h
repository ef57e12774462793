// Menus: drop-down menus of text items, separators and pop-up submenus, with
// check marks and disabled items, made in code or loaded from an RT_MENU
// resource, and shown as pop-up windows over the screen (TrackPopupMenuEx).
//
// A menu is an HMENU that the layer owns until DestroyMenu (a submenu belongs
// to its parent menu and goes with it). Items are addressed by command
// (MF_BYCOMMAND, the default: the first item with that command, looking into
// submenus too) or by position (MF_BYPOSITION). An open menu takes the pointer
// and the keyboard: Up and Down move the selection (over separators and
// disabled items), Enter or a tap chooses, Escape or a tap outside closes it
// without a choice. The chosen command reaches the owner window as WM_COMMAND
// after the menu window has gone.
//
// The implementation: controls/menu.cpp (the menu records and calls),
// controls/menu_window.cpp (the open menu's window). Start reading at
// TrackPopupMenuEx.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

// ---- Item flags --------------------------------------------------------------------------

inline constexpr UINT MF_BYCOMMAND = 0x00000000;
inline constexpr UINT MF_BYPOSITION = 0x00000400;
inline constexpr UINT MF_STRING = 0x00000000;
inline constexpr UINT MF_ENABLED = 0x00000000;
inline constexpr UINT MF_GRAYED = 0x00000001;
inline constexpr UINT MF_DISABLED = 0x00000002;
inline constexpr UINT MF_UNCHECKED = 0x00000000;
inline constexpr UINT MF_CHECKED = 0x00000008;
inline constexpr UINT MF_POPUP = 0x00000010;
inline constexpr UINT MF_MENUBARBREAK = 0x00000020;  // accepted; menus are one column
inline constexpr UINT MF_MENUBREAK = 0x00000040;     // accepted; menus are one column
inline constexpr UINT MF_SEPARATOR = 0x00000800;

// ---- TrackPopupMenuEx flags ---------------------------------------------------------------

inline constexpr UINT TPM_LEFTALIGN = 0x0000;    // x is the menu's left edge
inline constexpr UINT TPM_CENTERALIGN = 0x0004;  // x is its centre
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;   // x is its right edge
inline constexpr UINT TPM_TOPALIGN = 0x0000;     // y is its top edge
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;  // y is its bottom edge
inline constexpr UINT TPM_NONOTIFY = 0x0080;     // no WM_INITMENUPOPUP
inline constexpr UINT TPM_RETURNCMD = 0x0100;    // return the command instead of sending it

// ---- Making and destroying menus -------------------------------------------------------------

HMENU CreatePopupMenu();

// Menu `name` (MAKEINTRESOURCEW) of the module's RT_MENU resources; null with
// ERROR_RESOURCE_NAME_NOT_FOUND when there is none.
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);

// Frees the menu and its submenus. FALSE for a handle that is no menu.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Appends an item: text (MF_STRING) with command `id`, a separator
// (MF_SEPARATOR), or a submenu (MF_POPUP, id the submenu's HMENU, which then
// belongs to this menu). FALSE for a bad menu or submenu.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
// The same, before the item at `position` (by position, or by command with MF_BYCOMMAND;
// position -1 or past the end appends).
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text);

// ---- Reading and changing items ---------------------------------------------------------------

int GetMenuItemCount(HMENU menu);         // -1 for a bad menu
UINT GetMenuItemID(HMENU menu, int pos);  // (UINT)-1 for a submenu or no item
HMENU GetSubMenu(HMENU menu, int pos);    // null when that item opens none

// Sets or clears the item's check mark (MF_CHECKED / MF_UNCHECKED, with
// MF_BYCOMMAND or MF_BYPOSITION). Returns the former check state, or
// (DWORD)-1 when there is no such item. An open menu shows the change at once.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);

// Enables (MF_ENABLED), greys (MF_GRAYED) or disables (MF_DISABLED) the item.
// Returns the former MF_GRAYED | MF_DISABLED bits, or -1 for no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);

// The item's MF_ flags (MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR,
// MF_POPUP), or (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// The item's text, cut to maxCount - 1 characters; returns its length, 0 for
// no such item. A null text returns the length only.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int maxCount, UINT flags);

// ---- Showing a menu ---------------------------------------------------------------------------

struct TPMPARAMS {
  UINT cbSize;     // sizeof(TPMPARAMS)
  RECT rcExclude;  // screen area the menu must not cover (its button)
};

// Opens the menu at (x, y) in screen coordinates, kept on the screen (and off
// tpm->rcExclude when given), and runs it until a choice or a dismissal: a tap
// on an enabled item, Enter, Escape, a tap outside, or the owner losing the
// activation. Sends WM_INITMENUPOPUP to owner first unless TPM_NONOTIFY.
// Returns the chosen command with TPM_RETURNCMD (0: none); otherwise posts
// WM_COMMAND with it to owner after the menu window is gone and returns TRUE
// for a choice, FALSE for none.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* tpm);
