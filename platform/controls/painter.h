// Inside the layer only: the one painter of the standard controls. Push-button
// faces, check boxes, radio buttons, frames, focus rectangles, arrows and the
// message-box icons are drawn here and nowhere else, so every control looks
// the same and a change of look is made once. controls/painter.cpp implements it.
#pragma once

#include "platform/types.h"

namespace platform {

// Sizes of the drawn parts, in pixels.
inline constexpr int PAINTER_CHECK_SIZE = 13;         // check box square, radio circle
inline constexpr int PAINTER_CHECK_GAP = 4;           // between the box and its text
inline constexpr int PAINTER_MESSAGE_ICON_SIZE = 32;  // message-box icons
inline constexpr int PAINTER_SCROLLBAR_WIDTH = 11;    // vertical scroll bars

enum class MessageIcon { Error, Question };
enum class ArrowDirection { Up, Down, Left, Right };

// How a push button is to look.
struct PushButtonLook {
  bool pressed;    // the stylus is down on it, or Space is held
  bool isDefault;  // the dialog's default button: a heavier frame
  bool focused;    // a focus rectangle inside the frame
  bool enabled;
};

// The colours the controls use, read from the system colours.
COLORREF PainterTextColor(bool enabled);
COLORREF PainterWindowColor();     // edit boxes, check boxes, message boxes
COLORREF PainterFaceColor();       // push buttons, arrows
COLORREF PainterFrameColor();
COLORREF PainterHighlightColor();  // selected text, pressed faces
COLORREF PainterHighlightTextColor();

// Fills rect with one colour.
void PaintSolid(HDC hdc, const RECT& rect, COLORREF color);
// A frame one pixel wide just inside rect.
void PaintFrame(HDC hdc, const RECT& rect, COLORREF color);
// The face and frame of a push button filling bounds, with its focus rectangle;
// the caller draws the label (PushButtonTextColor tells in which colour).
void PaintPushButton(HDC hdc, const RECT& bounds, const PushButtonLook& look);
COLORREF PushButtonTextColor(const PushButtonLook& look);
// A check box square of PAINTER_CHECK_SIZE at (x, y), with its check mark.
void PaintCheckBox(HDC hdc, int x, int y, bool checked, bool pressed, bool enabled);
// A radio button circle of PAINTER_CHECK_SIZE at (x, y), with its dot.
void PaintRadioButton(HDC hdc, int x, int y, bool checked, bool pressed, bool enabled);
// The dotted focus rectangle around rect.
void PaintFocusRectangle(HDC hdc, const RECT& rect);
// A solid triangle pointing in direction, centred in rect.
void PaintArrow(HDC hdc, const RECT& rect, ArrowDirection direction, bool enabled);
// The parts of a vertical scroll bar filling bar, showing visible of total
// units (lines, pixels) from first: its two arrow buttons and its thumb (empty
// when everything is visible or the track is too short).
struct ScrollBarParts {
  RECT up;
  RECT down;
  RECT thumb;
};
ScrollBarParts VerticalScrollBarParts(const RECT& bar, int first, int visible, int total);
// Draws that scroll bar.
void PaintVerticalScrollBar(HDC hdc, const RECT& bar, int first, int visible, int total);
// A message-box icon of PAINTER_MESSAGE_ICON_SIZE at (x, y): a red circle with
// a white cross for an error, a blue circle with a white "?" for a question.
void PaintMessageIcon(HDC hdc, int x, int y, MessageIcon icon);

}  // namespace platform
