// Measuring and line layout of the edit boxes: the text area, character
// widths (cached per font), word wrapping, caret positions, hit testing and
// scrolling to the caret. Declared in platform/controls/edit.h.
#include <algorithm>

#include "platform/controls/edit.h"
#include "platform/controls/scrollbar.h"

namespace platform::edit {

RECT EditScrollBarRect(HWND hwnd)
{
  RECT client = {};
  GetClientRect(hwnd, &client);
  if (EditStyle(hwnd) & WS_BORDER) client = {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  return ScrollBarRect(client);
}

RECT FormatRect(HWND hwnd)
{
  RECT client = {};
  GetClientRect(hwnd, &client);
  DWORD style = EditStyle(hwnd);
  RECT format = client;
  if (style & WS_BORDER) format = {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  if ((style & ES_MULTILINE) && (style & WS_VSCROLL)) format.right -= ScrollBarWidth();
  format.left += EDIT_MARGIN_X;
  format.right -= EDIT_MARGIN_X;
  format.top += EDIT_MARGIN_Y;
  format.bottom -= EDIT_MARGIN_Y;
  if (format.right < format.left) format.right = format.left;
  if (format.bottom < format.top) format.bottom = format.top;
  return format;
}

EditMetrics MakeMetrics(HWND hwnd, HDC hdc, EditState& state)
{
  EditMetrics metrics = {};
  metrics.hwnd = hwnd;
  metrics.hdc = hdc;
  metrics.state = &state;
  metrics.format = FormatRect(hwnd);
  TEXTMETRICW textMetrics = {};
  GetTextMetricsW(hdc, &textMetrics);
  metrics.lineHeight = std::max<LONG>(1, textMetrics.tmHeight + textMetrics.tmExternalLeading);
  DWORD style = EditStyle(hwnd);
  metrics.multiline = (style & ES_MULTILINE) != 0;
  metrics.wrap = metrics.multiline && !(style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL);
  if (!metrics.multiline) {
    // One line, centred in the box's height.
    int height = metrics.format.bottom - metrics.format.top;
    if (height > metrics.lineHeight) metrics.format.top += (height - metrics.lineHeight) / 2;
  }
  return metrics;
}

// The character as shown: the mask of a password box, blanks for tabs.
WCHAR ShownChar(const EditState& state, WCHAR ch)
{
  if (state.passwordChar) return state.passwordChar;
  return ch == L'\t' ? L' ' : ch;
}

int CharWidth(const EditMetrics& metrics, WCHAR ch)
{
  WCHAR shown = ShownChar(*metrics.state, ch);
  auto& cache = metrics.state->charWidths;
  auto found = cache.find(shown);
  if (found != cache.end()) return found->second;
  SIZE size = {};
  GetTextExtentPoint32W(metrics.hdc, &shown, 1, &size);
  cache[shown] = size.cx;
  return size.cx;
}

int TextWidth(const EditMetrics& metrics, size_t start, size_t count)
{
  int width = 0;
  for (size_t index = start; index < start + count; ++index)
    width += CharWidth(metrics, metrics.state->text[index]);
  return width;
}

namespace {

// Lays out [start, end) of one paragraph into lines no wider than the format
// rectangle, breaking after the last blank that fits, or inside a word that is
// wider than the box.
void WrapParagraph(const EditMetrics& metrics, size_t start, size_t end, std::vector<EditLine>& lines)
{
  const std::wstring& text = metrics.state->text;
  int width = metrics.format.right - metrics.format.left;
  if (!metrics.wrap || start == end) {
    lines.push_back({start, end - start});
    return;
  }
  size_t lineStart = start;
  while (lineStart < end) {
    int used = 0;
    size_t fit = lineStart;
    while (fit < end) {
      int next = CharWidth(metrics, text[fit]);
      // Blanks may hang past the edge, so that a line ends after them.
      if (used + next > width && fit > lineStart && text[fit] != L' ') break;
      used += next;
      ++fit;
    }
    if (fit < end) {
      size_t blank = fit;
      while (blank > lineStart && text[blank - 1] != L' ')
        --blank;
      if (blank > lineStart) fit = blank;
    }
    lines.push_back({lineStart, fit - lineStart});
    lineStart = fit;
  }
}

}  // namespace

std::vector<EditLine> LayoutLines(const EditMetrics& metrics)
{
  const std::wstring& text = metrics.state->text;
  std::vector<EditLine> lines;
  if (!metrics.multiline) {
    lines.push_back({0, text.size()});
    return lines;
  }
  size_t paragraph = 0;
  for (;;) {
    size_t end = paragraph;
    while (end < text.size() && BreakLengthAt(text, end) == 0)
      ++end;
    WrapParagraph(metrics, paragraph, end, lines);
    if (end >= text.size()) break;
    paragraph = end + BreakLengthAt(text, end);
  }
  return lines;
}

// The line that shows position: a position at a wrap point belongs to the
// line it starts.
int LineOfPosition(const std::vector<EditLine>& lines, size_t position)
{
  for (size_t index = lines.size(); index-- > 0;)
    if (position >= lines[index].start) return static_cast<int>(index);
  return 0;
}

int LineOffsetX(const EditMetrics& metrics, const EditLine& line)
{
  DWORD align = EditStyle(metrics.hwnd) & (ES_CENTER | ES_RIGHT);
  int width = metrics.format.right - metrics.format.left;
  int lineWidth = TextWidth(metrics, line.start, line.length);
  if (lineWidth >= width || align == ES_LEFT) return 0;
  return align == ES_CENTER ? (width - lineWidth) / 2 : width - lineWidth;
}

// x of position in its line, relative to the format rectangle's left and
// before horizontal scrolling.
int PositionX(const EditMetrics& metrics, const EditLine& line, size_t position)
{
  size_t count = std::min(position, line.start + line.length) - line.start;
  return LineOffsetX(metrics, line) + TextWidth(metrics, line.start, count);
}

// The position in line nearest to x (same frame as PositionX).
size_t PositionAtX(const EditMetrics& metrics, const EditLine& line, int x)
{
  int left = LineOffsetX(metrics, line);
  for (size_t index = 0; index < line.length; ++index) {
    int width = CharWidth(metrics, metrics.state->text[line.start + index]);
    if (x < left + width / 2 + (width % 2)) return line.start + index;
    left += width;
  }
  return line.start + line.length;
}

int VisibleLineCount(const EditMetrics& metrics)
{
  return std::max(1, static_cast<int>((metrics.format.bottom - metrics.format.top) / metrics.lineHeight));
}

// The text position under a point in client coordinates (clamped to the text).
size_t HitTest(const EditMetrics& metrics, const std::vector<EditLine>& lines, int x, int y)
{
  const EditState& state = *metrics.state;
  int line = state.firstLine;
  if (metrics.multiline) {
    int offset = y - metrics.format.top;
    line += offset < 0 ? -1 - (-offset - 1) / metrics.lineHeight : offset / metrics.lineHeight;
  }
  line = std::clamp(line, 0, static_cast<int>(lines.size()) - 1);
  return PositionAtX(metrics, lines[static_cast<size_t>(line)], x - metrics.format.left + state.scrollX);
}

// Scrolls so that the caret is visible.
void ScrollToCaret(const EditMetrics& metrics, const std::vector<EditLine>& lines)
{
  EditState& state = *metrics.state;
  int caretLine = LineOfPosition(lines, state.caret);
  if (metrics.multiline) {
    int visible = VisibleLineCount(metrics);
    if (caretLine < state.firstLine) state.firstLine = caretLine;
    if (caretLine >= state.firstLine + visible) state.firstLine = caretLine - visible + 1;
    int lastFirst = std::max(0, static_cast<int>(lines.size()) - visible);
    state.firstLine = std::clamp(state.firstLine, 0, lastFirst);
  }
  if (metrics.wrap) {
    state.scrollX = 0;
    return;
  }
  int width = metrics.format.right - metrics.format.left;
  int caretX = PositionX(metrics, lines[static_cast<size_t>(caretLine)], state.caret);
  // Jump by a quarter of the width, so that typing does not scroll at every key.
  int step = std::max(1, width / 4);
  if (caretX - state.scrollX >= width) state.scrollX = caretX - width + step;
  if (caretX < state.scrollX) state.scrollX = std::max(0, caretX - step);
  int widest = 0;
  for (const EditLine& line : lines)
    widest = std::max(widest, PositionX(metrics, line, line.start + line.length));
  state.scrollX = std::clamp(state.scrollX, 0, std::max(0, widest + 1 - width));
}

void Rescroll(HWND hwnd, EditState& state)
{
  MeasureContext context(hwnd, state);
  if (!context.hdc()) return;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  ScrollToCaret(metrics, LayoutLines(metrics));
}

}  // namespace platform::edit
