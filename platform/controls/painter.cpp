// The controls' painter: every frame, face, check mark, radio dot, focus
// rectangle, arrow and message-box icon of the standard controls is drawn by
// these functions (declared in platform/controls/painter.h). Each call makes
// and deletes its own pens and brushes and leaves the device context's
// selected objects as it found them.
#include "platform/controls/painter.h"

#include "platform/gdi.h"
#include "platform/window.h"

namespace platform {

namespace {

// Selects a pen and a brush for one drawing call and restores the former ones.
class ScopedPenBrush {
 public:
  // Takes over pen and brush: the destructor deletes them, so a caller passes freshly created ones
  // and keeps no copy. A null pen selects NULL_PEN (no outline) and a null brush NULL_BRUSH (no
  // fill), as the check mark and the radio dot use them.
  ScopedPenBrush(HDC hdc, HPEN pen, HBRUSH brush)
      : hdc_(hdc),
        pen_(pen),
        brush_(brush),
        oldPen_(SelectObject(hdc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN))),
        oldBrush_(SelectObject(hdc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH)))
  {
  }
  ~ScopedPenBrush()
  {
    // The former objects go back first, because GDI does not delete a pen or brush properly while
    // it is still selected into a device context.
    SelectObject(hdc_, oldPen_);
    SelectObject(hdc_, oldBrush_);
    if (pen_) DeleteObject(pen_);
    if (brush_) DeleteObject(brush_);
  }
  // A copy would restore and delete the same handles a second time.
  ScopedPenBrush(const ScopedPenBrush&) = delete;
  ScopedPenBrush& operator=(const ScopedPenBrush&) = delete;

 private:
  HDC hdc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_;
  HGDIOBJ oldBrush_;
};

void PaintLine(HDC hdc, int x1, int y1, int x2, int y2)
{
  MoveToEx(hdc, x1, y1, nullptr);
  // LineTo leaves out its end point, so a one-pixel line stops just short of (x2, y2);
  // PaintCheckMark sets that last pixel itself.
  LineTo(hdc, x2, y2);
}

}  // namespace

COLORREF PainterTextColor(bool enabled) { return GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT); }
COLORREF PainterWindowColor() { return GetSysColor(COLOR_WINDOW); }
COLORREF PainterFaceColor() { return GetSysColor(COLOR_BTNFACE); }
COLORREF PainterFrameColor() { return GetSysColor(COLOR_WINDOWFRAME); }
COLORREF PainterHighlightColor() { return GetSysColor(COLOR_HIGHLIGHT); }
COLORREF PainterHighlightTextColor() { return GetSysColor(COLOR_HIGHLIGHTTEXT); }

SIZE PainterTextExtent(HWND window, const std::wstring& text)
{
  HDC hdc = GetDC(window);
  HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  // Starts at zero, so a measurement that fails reports an empty size instead of garbage.
  SIZE size{};
  GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(hdc, oldFont);
  ReleaseDC(window, hdc);
  return size;
}

void PaintSolid(HDC hdc, const RECT& rect, COLORREF color)
{
  HBRUSH brush = CreateSolidBrush(color);
  // FillRect leaves out the right and bottom edges: {0, 0, 10, 10} fills pixels 0 to 9 each way.
  // The rectangles built in the other functions count on this.
  FillRect(hdc, &rect, brush);
  DeleteObject(brush);
}

void PaintFrame(HDC hdc, const RECT& rect, COLORREF color)
{
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(hdc, &rect, brush);
  DeleteObject(brush);
}

COLORREF PushButtonTextColor(const PushButtonLook& look)
{
  // Tested before pressed, so a disabled button's label is grey in either state.
  if (!look.enabled) return GetSysColor(COLOR_GRAYTEXT);
  // A pressed button is drawn inverted, as on the handheld.
  return look.pressed ? PainterHighlightTextColor() : GetSysColor(COLOR_BTNTEXT);
}

void PaintPushButton(HDC hdc, const RECT& bounds, const PushButtonLook& look)
{
  PaintSolid(hdc, bounds, look.pressed ? PainterHighlightColor() : PainterFaceColor());
  COLORREF frame = look.enabled ? PainterFrameColor() : GetSysColor(COLOR_GRAYTEXT);
  PaintFrame(hdc, bounds, frame);
  // Each frame takes one pixel per side, and inner is what remains within it. For bounds 40 wide,
  // inner runs from 1 to 39, and from 2 to 38 once the default button's second frame is drawn.
  RECT inner = {bounds.left + 1, bounds.top + 1, bounds.right - 1, bounds.bottom - 1};
  // Bounds of two pixels or less leave no room inside the first frame, so the second one is
  // skipped.
  if (look.isDefault && inner.right > inner.left && inner.bottom > inner.top) {
    PaintFrame(hdc, inner, frame);
    inner = {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
  }
  if (look.focused && !look.pressed) {
    // One pixel of face stays between the innermost frame and the focus rectangle: 3 to 37 for a
    // default button 40 wide, 2 to 38 for a plain one.
    RECT focus = {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
    if (focus.right > focus.left && focus.bottom > focus.top) PaintFocusRectangle(hdc, focus);
  }
}

void PaintDropDownBox(HDC hdc, const RECT& client, const RECT& arrow, bool open, bool enabled)
{
  PaintSolid(hdc, client, enabled ? PainterWindowColor() : GetSysColor(COLOR_STATIC));
  // The fields are in declaration order: pressed, isDefault, focused, enabled. The arrow button
  // thus never gets the heavier frame or a focus rectangle.
  PushButtonLook look = {open, false, false, enabled};
  PaintPushButton(hdc, arrow, look);
  PaintArrow(hdc, arrow, ArrowDirection::Down, enabled);
  // Drawn last, so that the arrow button's face cannot cover the outer frame where the two meet.
  PaintFrame(hdc, client, enabled ? PainterFrameColor() : GetSysColor(COLOR_GRAYTEXT));
}

void PaintCheckBox(HDC hdc, int x, int y, bool checked, bool pressed, bool enabled)
{
  RECT box = {x, y, x + PAINTER_CHECK_SIZE, y + PAINTER_CHECK_SIZE};
  PaintSolid(hdc, box, pressed ? PainterFaceColor() : PainterWindowColor());
  PaintFrame(hdc, box, enabled ? PainterFrameColor() : GetSysColor(COLOR_GRAYTEXT));
  // Must follow the fill, which would otherwise paint over the mark.
  if (checked) PaintCheckMark(hdc, x, y, PainterTextColor(enabled));
}

void PaintCheckMark(HDC hdc, int x, int y, COLORREF color)
{
  // A tick two pixels thick: down from the left to the lower middle, then up to
  // the upper right, inside the square's 2-pixel margin.
  ScopedPenBrush tools(hdc, CreatePen(PS_SOLID, 1, color), nullptr);
  // The second pass repeats the tick one pixel lower. In a square at (0, 0) the first goes (3, 5),
  // (5, 7), (10, 2) and the second (3, 6), (5, 8), (10, 3).
  for (int thickness = 0; thickness < 2; ++thickness) {
    int t = y + thickness;
    PaintLine(hdc, x + 3, t + 5, x + 5, t + 7);
    PaintLine(hdc, x + 5, t + 7, x + 10, t + 2);
    SetPixel(hdc, x + 10, t + 2, color);
  }
}

void PaintToolButton(HDC hdc, const RECT& bounds, bool pressed, bool checked)
{
  if (pressed || checked) {
    // Pressed wins over checked when both are set; the frame is the same for both.
    PaintSolid(hdc, bounds, pressed ? PainterHighlightColor() : PainterWindowColor());
    PaintFrame(hdc, bounds, PainterFrameColor());
  } else {
    PaintSolid(hdc, bounds, PainterFaceColor());
  }
}

void PaintMenuFrame(HDC hdc, const RECT& bounds)
{
  PaintSolid(hdc, bounds, PainterWindowColor());
  PaintFrame(hdc, bounds, PainterFrameColor());
}

void PaintSeparator(HDC hdc, int left, int right, int y)
{
  // The bottom edge is not filled, so y + 1 gives exactly one row; the column at right stays
  // unpainted too.
  RECT line = {left, y, right, y + 1};
  PaintSolid(hdc, line, GetSysColor(COLOR_BTNSHADOW));
}

void PaintRadioButton(HDC hdc, int x, int y, bool checked, bool pressed, bool enabled)
{
  COLORREF outline = enabled ? PainterFrameColor() : GetSysColor(COLOR_GRAYTEXT);
  {
    // The enclosing block restores and deletes the circle's pen and brush before the dot selects
    // its own.
    ScopedPenBrush tools(hdc, CreatePen(PS_SOLID, 1, outline),
                         CreateSolidBrush(pressed ? PainterFaceColor() : PainterWindowColor()));
    Ellipse(hdc, x, y, x + PAINTER_CHECK_SIZE, y + PAINTER_CHECK_SIZE);
  }
  if (checked) {
    ScopedPenBrush tools(hdc, nullptr, CreateSolidBrush(PainterTextColor(enabled)));
    // Without a pen the ellipse comes out one pixel smaller at the right and bottom, which the + 1
    // makes up for. At x = 0 the box is 3 to 11 and the dot covers pixels 3 to 9, three clear of
    // each side of the 13-pixel circle.
    Ellipse(hdc, x + 3, y + 3, x + PAINTER_CHECK_SIZE - 3 + 1, y + PAINTER_CHECK_SIZE - 3 + 1);
  }
}

// DrawFocusRect inverts by XOR, so a second call with the same rectangle erases the first. Paint
// the face afresh before calling this.
void PaintFocusRectangle(HDC hdc, const RECT& rect) { DrawFocusRect(hdc, &rect); }

void PaintArrow(HDC hdc, const RECT& rect, ArrowDirection direction, bool enabled)
{
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  // The base of the triangle lies across its direction, so the width sizes vertical arrows and the
  // height horizontal ones.
  int half = (direction == ArrowDirection::Up || direction == ArrowDirection::Down) ? width : height;
  // At least 1, so that a very small rectangle still gets a visible triangle.
  half = half / 4 < 1 ? 1 : half / 4;
  int cx = rect.left + width / 2;
  int cy = rect.top + height / 2;
  POINT points[3];
  switch (direction) {
    case ArrowDirection::Up:
      points[0] = {cx - half, cy + half / 2};
      points[1] = {cx + half, cy + half / 2};
      points[2] = {cx, cy - half / 2 - 1};
      break;
    // In a 16 by 16 rectangle at (0, 0), half is 4 and the centre (8, 8), giving (4, 6), (12, 6)
    // and the tip (8, 11). The extra 1 at the tip keeps the triangle from collapsing to a line
    // when half / 2 is 0.
    case ArrowDirection::Down:
      points[0] = {cx - half, cy - half / 2};
      points[1] = {cx + half, cy - half / 2};
      points[2] = {cx, cy + half / 2 + 1};
      break;
    case ArrowDirection::Left:
      points[0] = {cx + half / 2, cy - half};
      points[1] = {cx + half / 2, cy + half};
      points[2] = {cx - half / 2 - 1, cy};
      break;
    case ArrowDirection::Right:
      points[0] = {cx - half / 2, cy - half};
      points[1] = {cx - half / 2, cy + half};
      points[2] = {cx + half / 2 + 1, cy};
      break;
  }
  COLORREF color = PainterTextColor(enabled);
  ScopedPenBrush tools(hdc, CreatePen(PS_SOLID, 1, color), CreateSolidBrush(color));
  Polygon(hdc, points, 3);
}

void PaintMessageIcon(HDC hdc, int x, int y, MessageIcon icon)
{
  const int size = PAINTER_MESSAGE_ICON_SIZE;
  // Every icon other than Error takes the blue disc and, below, the question mark.
  COLORREF disc = icon == MessageIcon::Error ? RGB(204, 0, 0) : RGB(0, 64, 200);
  {
    ScopedPenBrush tools(hdc, CreatePen(PS_SOLID, 1, disc), CreateSolidBrush(disc));
    Ellipse(hdc, x, y, x + size, y + size);
  }
  if (icon == MessageIcon::Error) {
    ScopedPenBrush tools(hdc, CreatePen(PS_SOLID, 4, RGB(255, 255, 255)), nullptr);
    // The cross keeps 10 pixels from each side of the icon's square, running between 10 and 22 for
    // the 32-pixel size.
    PaintLine(hdc, x + 10, y + 10, x + size - 10, y + size - 10);
    PaintLine(hdc, x + size - 10, y + 10, x + 10, y + size - 10);
    return;
  }
  LOGFONTW logFont = {};
  // A negative height asks for the height of the characters, without the internal leading that a
  // positive one would include.
  logFont.lfHeight = -22;
  logFont.lfWeight = FW_BOLD;
  HFONT font = CreateFontIndirectW(&logFont);
  HGDIOBJ oldFont = SelectObject(hdc, font);
  // Otherwise the text would fill a box of background colour over the disc.
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(hdc, RGB(255, 255, 255));
  RECT area = {x, y, x + size, y + size};
  DrawTextW(hdc, L"?", 1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(hdc, oldColor);
  SetBkMode(hdc, oldMode);
  // The font must be out of the device context before it is deleted.
  SelectObject(hdc, oldFont);
  DeleteObject(font);
}

}  // namespace platform
