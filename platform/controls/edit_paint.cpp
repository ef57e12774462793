// Painting of the edit boxes: background and border, the visible lines with
// the selection, the caret and, for WS_VSCROLL, the scroll bar. Characters are
// drawn one by one at the positions the layout measured.
#include <algorithm>

#include "platform/controls/control_helpers.h"
#include "platform/controls/edit.h"
#include "platform/controls/painter.h"
#include "platform/controls/scrollbar.h"

namespace platform::edit {

namespace {

// A read-only or disabled box has the static background.
HBRUSH BackgroundBrush(HWND hwnd, HDC hdc)
{
  bool readOnly = (EditStyle(hwnd) & ES_READONLY) != 0 || !IsWindowEnabled(hwnd);
  return readOnly ? ParentBackgroundBrush(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_STATIC)
                  : ParentBackgroundBrush(hwnd, hdc, WM_CTLCOLOREDIT, COLOR_WINDOW);
}

// Draws count characters from start one by one from x, and returns the x after them.
int PaintRun(const EditMetrics& metrics, int x, int y, size_t start, size_t count)
{
  const EditState& state = *metrics.state;
  for (size_t index = start; index < start + count; ++index) {
    WCHAR shown = ShownChar(state, state.text[index]);
    int width = CharWidth(metrics, state.text[index]);
    if (x + width >= metrics.format.left && x < metrics.format.right) TextOutW(metrics.hdc, x, y, &shown, 1);
    x += width;
  }
  return x;
}

void PaintLines(const EditMetrics& metrics, const std::vector<EditLine>& lines, bool showSelection)
{
  const EditState& state = *metrics.state;
  size_t selStart = std::min(state.anchor, state.caret);
  size_t selEnd = std::max(state.anchor, state.caret);
  bool enabled = IsWindowEnabled(metrics.hwnd) != 0;
  COLORREF textColor = enabled ? GetTextColor(metrics.hdc) : PainterTextColor(false);
  int visible = VisibleLineCount(metrics) + 1;
  for (int row = 0; row < visible; ++row) {
    size_t lineIndex = static_cast<size_t>(state.firstLine + row);
    if (lineIndex >= lines.size()) break;
    const EditLine& line = lines[lineIndex];
    int y = metrics.format.top + row * metrics.lineHeight;
    int x = metrics.format.left - state.scrollX + LineOffsetX(metrics, line);
    size_t lineEnd = line.start + line.length;
    size_t a = showSelection ? std::clamp(selStart, line.start, lineEnd) : lineEnd;
    size_t b = showSelection ? std::clamp(selEnd, line.start, lineEnd) : lineEnd;
    SetTextColor(metrics.hdc, textColor);
    x = PaintRun(metrics, x, y, line.start, a - line.start);
    if (b > a) {
      int selectedWidth = TextWidth(metrics, a, b - a);
      RECT band = {x, y, x + selectedWidth, y + metrics.lineHeight};
      PaintSolid(metrics.hdc, band, PainterHighlightColor());
      SetTextColor(metrics.hdc, PainterHighlightTextColor());
      x = PaintRun(metrics, x, y, a, b - a);
      SetTextColor(metrics.hdc, textColor);
    }
    PaintRun(metrics, x, y, b, lineEnd - b);
  }
}

void PaintCaret(const EditMetrics& metrics, const std::vector<EditLine>& lines)
{
  const EditState& state = *metrics.state;
  int caretLine = LineOfPosition(lines, state.caret);
  int row = caretLine - state.firstLine;
  if (row < 0 || row >= VisibleLineCount(metrics)) return;
  int x = metrics.format.left - state.scrollX + PositionX(metrics, lines[static_cast<size_t>(caretLine)], state.caret);
  // The caret may stand just right of the last character, in the margin.
  if (x < metrics.format.left - 1 || x > metrics.format.right + EDIT_MARGIN_X - 1) return;
  int y = metrics.format.top + row * metrics.lineHeight;
  RECT caret = {x, y, x + 1, y + metrics.lineHeight};
  PaintSolid(metrics.hdc, caret, PainterTextColor(true));
}

}  // namespace

void DrawEdit(HWND hwnd, HDC hdc, const RECT& client, EditState& state)
{
  DWORD style = EditStyle(hwnd);
  SetTextColor(hdc, PainterTextColor(true));
  SetBkColor(hdc, PainterWindowColor());
  FillRect(hdc, &client, BackgroundBrush(hwnd, hdc));
  if (style & WS_BORDER) PaintFrame(hdc, client, PainterFrameColor());
  HGDIOBJ oldFont = SelectObject(hdc, state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT));
  SetBkMode(hdc, TRANSPARENT);
  EditMetrics metrics = MakeMetrics(hwnd, hdc, state);
  std::vector<EditLine> lines = LayoutLines(metrics);
  int saved = SaveDC(hdc);
  // The text area keeps its margins, but the caret may sit in the right one.
  IntersectClipRect(hdc, metrics.format.left - EDIT_MARGIN_X, metrics.format.top, metrics.format.right + EDIT_MARGIN_X,
                    metrics.format.bottom);
  bool showSelection = state.focused || (style & ES_NOHIDESEL);
  PaintLines(metrics, lines, showSelection);
  if (state.focused && !state.caretHidden && state.anchor == state.caret) PaintCaret(metrics, lines);
  RestoreDC(hdc, saved);
  if ((style & ES_MULTILINE) && (style & WS_VSCROLL)) {
    PaintScrollBar(hdc, EditScrollBarRect(hwnd),
                   ScrollPosition{state.firstLine, VisibleLineCount(metrics), static_cast<int>(lines.size())});
  }
  SelectObject(hdc, oldFont);
}

}  // namespace platform::edit
