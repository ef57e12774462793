// Inside the layer only: what every standard control does alike, written once.
// Notifying the parent, reading a window's text, the background brush the
// parent chooses, the font, text and enable messages, and the frame of every
// WM_PAINT. controls/control_helpers.cpp implements it.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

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

// WM_GETDLGCODE of a box that drops a popup (a list, a calendar): the arrows
// and characters, and while the popup is open Enter and Escape too (pending:
// the key message the dialog asks about), which the popup takes for itself.
LRESULT PopupBoxDialogCode(bool popupOpen, const MSG* pending);

// Answers WM_PAINT: draw paints into the window's device context, given its
// client rectangle, between BeginPaint and EndPaint; nothing is drawn when
// the window has no device context to paint.
void PaintControl(HWND window, const std::function<void(HDC, const RECT&)>& draw);

// The same for a draw function of the window alone, or of the window and its
// state.
void PaintControl(HWND window, void (*draw)(HWND, HDC, const RECT&));
template <typename State>
void PaintControl(HWND window, std::type_identity_t<State>& state, void (*draw)(HWND, HDC, const RECT&, State&))
{
  PaintControl(
      window, [&](HDC hdc, const RECT& client) { draw(window, hdc, client, state); });
}

}  // namespace platform
