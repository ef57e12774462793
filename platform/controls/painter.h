// Inside the layer only: the one painter of the standard controls. Push-button
// faces, check boxes, radio buttons, frames, focus rectangles, arrows, the
// message-box icons, toolbar buttons and menus are drawn here and nowhere else, so every control looks
// the same and a change of look is made once. controls/painter.cpp implements it.
#pragma once

#include <string>

#include "platform/types.h"

namespace platform {

// Sizes of the drawn parts, in pixels.
inline constexpr int PAINTER_CHECK_SIZE = 13;         // check box square, radio circle
inline constexpr int PAINTER_CHECK_GAP = 4;           // between the box and its text
inline constexpr int PAINTER_MESSAGE_ICON_SIZE = 32;  // message-box icons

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
COLORREF PainterWindowColor();  // edit boxes, check boxes, message boxes
COLORREF PainterFaceColor();    // push buttons, arrows
COLORREF PainterFrameColor();
COLORREF PainterHighlightColor();  // selected text, pressed faces
COLORREF PainterHighlightTextColor();

// The size of one line of text in the system font, the font of the bars,
// menus and tooltips, measured on window's device context (null: the screen).
SIZE PainterTextExtent(HWND window, const std::wstring& text);

// Fills rect with one colour.
void PaintSolid(HDC hdc, const RECT& rect, COLORREF color);
// A frame one pixel wide just inside rect.
void PaintFrame(HDC hdc, const RECT& rect, COLORREF color);
// The face and frame of a push button filling bounds, with its focus rectangle;
// the caller draws the label (PushButtonTextColor tells in which colour).
void PaintPushButton(HDC hdc, const RECT& bounds, const PushButtonLook& look);
COLORREF PushButtonTextColor(const PushButtonLook& look);
// The closed box of a drop-down control (drop-down list, date picker) filling
// client: the window face (static colour when disabled), the arrow button at
// arrow, shown pressed while the drop-down is open, and the frame.
void PaintDropDownBox(HDC hdc, const RECT& client, const RECT& arrow, bool open, bool enabled);
// A check box square of PAINTER_CHECK_SIZE at (x, y), with its check mark.
void PaintCheckBox(HDC hdc, int x, int y, bool checked, bool pressed, bool enabled);
// The tick of a check box or a checked menu item, in a PAINTER_CHECK_SIZE
// square at (x, y).
void PaintCheckMark(HDC hdc, int x, int y, COLORREF color);
// The face of a toolbar or menu-bar button filling bounds: flat on the bar's
// face colour, inverted while pressed, framed on the window colour while
// checked. The caller draws the image or label on it.
void PaintToolButton(HDC hdc, const RECT& bounds, bool pressed, bool checked);
// The background and one-pixel frame of an open menu or a tooltip.
void PaintMenuFrame(HDC hdc, const RECT& bounds);
// A horizontal separator line one pixel high from left to right at y.
void PaintSeparator(HDC hdc, int left, int right, int y);
// A radio button circle of PAINTER_CHECK_SIZE at (x, y), with its dot.
void PaintRadioButton(HDC hdc, int x, int y, bool checked, bool pressed, bool enabled);
// The dotted focus rectangle around rect.
void PaintFocusRectangle(HDC hdc, const RECT& rect);
// A solid triangle pointing in direction, centred in rect.
void PaintArrow(HDC hdc, const RECT& rect, ArrowDirection direction, bool enabled);
// A message-box icon of PAINTER_MESSAGE_ICON_SIZE at (x, y): a red circle with
// a white cross for an error, a blue circle with a white "?" for a question.
void PaintMessageIcon(HDC hdc, int x, int y, MessageIcon icon);

}  // namespace platform
