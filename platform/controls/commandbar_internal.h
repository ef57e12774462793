// Inside the layer only: what the menu bar (shell/menubar.cpp) shares with
// the toolbar window behind the command bar (controls/commandbar.cpp), and the
// tooltip window (controls/tooltip.cpp) both use.
#pragma once

#include <functional>

#include "platform/types.h"

namespace platform {

// The menu bar's class (shell/menubar.cpp).
inline constexpr const WCHAR* MENUBAR_CLASS = L"LirabelMenuBar";

LRESULT ToolbarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TooltipWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Called when a TBSTYLE_DROPDOWN button is pressed with the stylus (still
// held) or worked from the keyboard.
using ToolbarDropDownHandler = std::function<void(HWND bar, int index, bool fromKeyboard)>;

// Makes the toolbar a menu bar: its frame line at the top, tooltips above it,
// drop-down buttons handed to `dropDown`.
void MakeToolbarMenuBar(HWND bar, ToolbarDropDownHandler dropDown);

// Shows the button pressed while `held` (a drop-down button while its menu is
// open), without notifying. -1 releases whichever was held.
void HoldToolbarButton(HWND bar, int index);

// Works the button at once: a drop-down button opens its menu (its first item
// selected when fromKeyboard), another enabled one sends its command. False
// when there is no such enabled button.
bool WorkToolbarButton(HWND bar, int index, bool fromKeyboard);

// The button's rectangle in screen coordinates; empty for no such button.
RECT ToolbarButtonScreenRect(HWND bar, int index);

// ---- Tooltip window (controls/tooltip.cpp) -------------------------------------------

// A hidden tooltip window owned by owner's top-level window.
HWND CreateTooltipWindow(HWND owner);
// Shows text in the tooltip next to `anchor` (screen coordinates): above it
// when `above`, else below, kept on the screen.
void ShowTooltip(HWND tooltip, LPCWSTR text, const RECT& anchor, bool above);
void HideTooltip(HWND tooltip);

}  // namespace platform
