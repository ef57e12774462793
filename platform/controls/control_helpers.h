// Inside the layer only: what every standard control does alike, written once.
// Notifying the parent, reading a window's text, the background brush the
// parent chooses, and the font, text and enable messages. controls/control_helpers.cpp
// implements it.
#pragma once

#include <string>

#include "platform/types.h"

namespace platform {

// Sends WM_COMMAND with the control's id and code to its parent; nothing
// without a parent.
void NotifyParent(HWND control, WORD code);

// The window text of any window (GetWindowTextW into a string).
std::wstring WindowText(HWND window);

// The brush the parent answers to message (WM_CTLCOLORSTATIC or
// WM_CTLCOLOREDIT) for the control, else the system colour brush of
// fallbackColor (a COLOR_ index).
HBRUSH ParentBackgroundBrush(HWND control, HDC hdc, UINT message, int fallbackColor);

// The messages a control with a font of its own and a painted text answers
// the same way: WM_SETFONT keeps the font in *font (repainting when lParam
// asks), WM_GETFONT returns it, WM_SETTEXT stores the text and repaints,
// WM_ENABLE repaints. Returns true with the answer in *result for those,
// false for any other message.
bool HandleFontTextEnable(HWND hwnd, HFONT* font, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

}  // namespace platform
