// The "EDIT" class: single-line and multiline edit boxes. Single-line boxes
// scroll sideways (ES_AUTOHSCROLL; without it typing stops at the right edge),
// may mask their text (ES_PASSWORD) or accept digits only (ES_NUMBER).
// Multiline boxes wrap words at the right edge unless ES_AUTOHSCROLL asks for
// long lines, keep line breaks as "\r\n", take Enter and scroll to the caret
// (ES_AUTOVSCROLL); WS_VSCROLL adds a scroll bar at the right.
//
// The record EditState comes first; layout (lines and caret positions) is
// computed from it on demand, then painting, then editing, then the window
// procedure, which hands every message to an On... function. Characters are
// measured one by one and drawn at the same positions, so the caret and hit
// testing always agree with what is shown.
#include <algorithm>
#include <cwctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/internal/control_state.h"
#include "platform/internal/painter.h"
#include "platform/window.h"

namespace platform {

// Handles the messages of an edit box against one EditState record per window, which keeps the
// text, selection, scroll offsets and measured character widths between messages. Lines and pixel
// positions are not stored: code that needs them selects the font into a device context, builds
// EditMetrics on it and calls LayoutLines, in that order, because line height and wrapping depend
// on the selected font. A user's edit goes through UserReplace to ReplaceSelection, which changes
// text and selection together, and then to Changed, which scrolls, invalidates and notifies the
// parent. Moves of the caret end in MoveCaret, which scrolls and invalidates but sends no
// notification.
LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr int EDIT_MARGIN_X = 2;       // between the frame and the text
constexpr int EDIT_MARGIN_Y = 1;
// FormatRect takes this width off the text area, and PaintScrollBar and OnScrollBarTap place the
// bar with it, so drawing, wrapping and tapping stay in step.
constexpr int EDIT_SCROLLBAR_WIDTH = 11;

// Text positions here are character indexes from 0 to text.size(), both ends included. Code that
// replaces text must also set anchor and caret, since painting and editing use them as indexes
// without checking them again.
struct EditState {
  std::wstring text;
  // May be greater than caret, when the selection was extended backwards; code that needs the
  // ordered range takes the min and max of the two. Equal values mean that nothing is selected.
  size_t anchor = 0;  // the fixed end of the selection
  size_t caret = 0;   // the moving end, where the caret is shown
  // Counted in characters, with "\r\n" as two. Lowering it does not shorten the text already held,
  // so the text can be longer than the limit.
  size_t limit = EDIT_DEFAULT_LIMIT;
  int scrollX = 0;    // pixels hidden at the left (lines that are not wrapped)
  // A shown line, not a paragraph: wrapped rows count one each. ScrollToCaret and OnScrollBarTap
  // keep it low enough that the last page stays filled.
  int firstLine = 0;  // first visible line (multiline)
  // In pixels, in the frame of PositionX. MoveVertically sets it on the first Up or Down; sideways
  // moves, taps and text changes put it back to -1.
  int preferredX = -1;  // the column kept by Up and Down, -1 none
  bool modified = false;
  bool focused = false;
  bool selecting = false;  // the stylus is down and drags the selection
  WCHAR passwordChar = 0;
  // Belongs to whoever sent WM_SETFONT; this code selects it but does not delete it. With null,
  // the stock system font is used.
  HFONT font = nullptr;
  // Keyed by the character as drawn, so a masked box needs one entry for its mask. It has to be
  // emptied when the font changes, or layout would go on using the old widths.
  std::unordered_map<WCHAR, int> charWidths;  // for the current font
};

// A record is created at WM_CREATE and destroyed at WM_NCDESTROY; the window procedure looks it up
// for each message.
ControlStates<EditState> editStates;

// One shown line: text[start, start + length), without its line break.
struct EditLine {
  // An index into the whole text. Between the end of one line and the start of the next lies
  // either a break of one or two characters or, at a wrap point, nothing.
  size_t start;
  size_t length;
};

// Reads the style from the window at each call instead of keeping a copy, so the change made by
// EM_SETREADONLY counts from the next check on.
DWORD EditStyle(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
bool IsMultiline(HWND hwnd) { return (EditStyle(hwnd) & ES_MULTILINE) != 0; }

// Characters that end a line: "\r\n" counts as one break of two characters.
size_t BreakLengthAt(const std::wstring& text, size_t index)
{
  // An index at or past the end gives 0, so NextPosition and the layout loop can take 0 to mean
  // "no break here".
  if (index >= text.size()) return 0;
  // For "a\r\nb", index 1 gives 2 and index 2, the line feed alone, gives 1. A lone "\r" is a
  // break too.
  if (text[index] == L'\r') return index + 1 < text.size() && text[index + 1] == L'\n' ? 2 : 1;
  return text[index] == L'\n' ? 1 : 0;
}

// A position never falls between the two characters of "\r\n".
size_t ValidPosition(const std::wstring& text, size_t position)
{
  // Too large a position becomes the end of the text. For "ab\r\ncd", 99 becomes 6 and 3 becomes
  // 2, the place before the break.
  position = std::min(position, text.size());
  if (position > 0 && position < text.size() && text[position - 1] == L'\r' && text[position] == L'\n') {
    --position;
  }
  return position;
}

// ---- Measuring -------------------------------------------------------------------

// A device context of the control with its font selected, for measuring.
class MeasureContext {
 public:
  MeasureContext(HWND hwnd, const EditState& state) : hwnd_(hwnd), hdc_(GetDC(hwnd))
  {
    if (hdc_) oldFont_ = SelectObject(hdc_, state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT));
  }
  ~MeasureContext()
  {
    if (!hdc_) return;
    // The old font goes back before the release, so the control's font is no longer selected in a
    // context that is being given up.
    SelectObject(hdc_, oldFont_);
    ReleaseDC(hwnd_, hdc_);
  }
  // A copy would release the same device context a second time.
  MeasureContext(const MeasureContext&) = delete;
  MeasureContext& operator=(const MeasureContext&) = delete;
  HDC hdc() const { return hdc_; }

 private:
  HWND hwnd_;
  HDC hdc_;
  HGDIOBJ oldFont_ = nullptr;
};

// A snapshot for one operation: the rectangle and flags are taken from the window when it is made,
// while state points to the live record. It should not be kept across a resize, a style change or
// a new font.
struct EditMetrics {
  HWND hwnd;
  HDC hdc;
  EditState* state;
  RECT format;     // where text goes, client coordinates
  int lineHeight;
  bool multiline;
  // WS_HSCROLL turns wrapping off as well. When this is true, ScrollToCaret holds scrollX at 0.
  bool wrap;       // multiline without ES_AUTOHSCROLL
};

// For a 100 by 20 client area with a border, the frame leaves 1..99 by 1..19 and the margins leave
// 3..97 by 2..18. A multiline box with WS_VSCROLL ends at 86 instead of 97.
RECT FormatRect(HWND hwnd)
{
  RECT client = {};
  GetClientRect(hwnd, &client);
  DWORD style = EditStyle(hwnd);
  RECT format = client;
  if (style & WS_BORDER) format = {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  if ((style & ES_MULTILINE) && (style & WS_VSCROLL)) format.right -= EDIT_SCROLLBAR_WIDTH;
  format.left += EDIT_MARGIN_X;
  format.right -= EDIT_MARGIN_X;
  format.top += EDIT_MARGIN_Y;
  format.bottom -= EDIT_MARGIN_Y;
  // In a box smaller than its margins, the rectangle becomes empty instead of inverted, so width
  // and height are never negative in the layout code.
  if (format.right < format.left) format.right = format.left;
  if (format.bottom < format.top) format.bottom = format.top;
  return format;
}

// The font must already be selected into hdc, since the line height is read from there.
EditMetrics MakeMetrics(HWND hwnd, HDC hdc, EditState& state)
{
  EditMetrics metrics = {};
  metrics.hwnd = hwnd;
  metrics.hdc = hdc;
  metrics.state = &state;
  metrics.format = FormatRect(hwnd);
  TEXTMETRICW textMetrics = {};
  GetTextMetricsW(hdc, &textMetrics);
  // At least 1, because VisibleLineCount and HitTest divide by it.
  metrics.lineHeight = std::max<LONG>(1, textMetrics.tmHeight + textMetrics.tmExternalLeading);
  DWORD style = EditStyle(hwnd);
  metrics.multiline = (style & ES_MULTILINE) != 0;
  metrics.wrap = metrics.multiline && !(style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL);
  if (!metrics.multiline) {
    // One line, centred in the box's height.
    int height = metrics.format.bottom - metrics.format.top;
    // With a height of 30 and a line of 16, the text starts 7 pixels lower. Painting and hit
    // testing both use this shifted top, while EM_GETRECT reports the unshifted rectangle.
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

// Measures the character as shown, not as stored, so a masked text is laid out by the width of its
// mask. The first request asks GDI; later ones are answered from the cache.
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

// The sum of single widths, without kerning, which matches PaintRun drawing one character at a
// time. start + count must not go past the end of the text.
int TextWidth(const EditMetrics& metrics, size_t start, size_t count)
{
  int width = 0;
  for (size_t index = start; index < start + count; ++index) width += CharWidth(metrics, metrics.state->text[index]);
  return width;
}

// Lays out [start, end) of one paragraph into lines no wider than the format
// rectangle, breaking after the last blank that fits, or inside a word that is
// wider than the box.
void WrapParagraph(const EditMetrics& metrics, size_t start, size_t end, std::vector<EditLine>& lines)
{
  const std::wstring& text = metrics.state->text;
  int width = metrics.format.right - metrics.format.left;
  // An empty paragraph still yields a line of length 0; without it the caret would have no row
  // between two breaks or in an empty box.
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
    // Going back to a blank is needed only when text is left over. With 10 pixels a character and
    // a width of 50, "abc def ghi" first fits 5 characters, goes back to just after the blank and
    // gives "abc ", then "def " and "ghi".
    if (fit < end) {
      size_t blank = fit;
      while (blank > lineStart && text[blank - 1] != L' ') --blank;
      // When no blank is found, blank has reached lineStart and fit stays as it is, which splits
      // the long word at the edge.
      if (blank > lineStart) fit = blank;
    }
    lines.push_back({lineStart, fit - lineStart});
    lineStart = fit;
  }
}

// Never returns an empty list, and callers index into it on that ground. "ab\r\ncd" gives the
// lines {0, 2} and {4, 2}.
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
    while (end < text.size() && BreakLengthAt(text, end) == 0) ++end;
    WrapParagraph(metrics, paragraph, end, lines);
    // The test comes after the paragraph is added, so a text that ends in a break gets one more,
    // empty line for the caret to stand on.
    if (end >= text.size()) break;
    paragraph = end + BreakLengthAt(text, end);
  }
  return lines;
}

// The line that shows position: a position at a wrap point belongs to the
// line it starts.
int LineOfPosition(const std::vector<EditLine>& lines, size_t position)
{
  for (size_t index = lines.size(); index-- > 0;) {
    if (position >= lines[index].start) return static_cast<int>(index);
  }
  return 0;
}

int LineOffsetX(const EditMetrics& metrics, const EditLine& line)
{
  DWORD align = EditStyle(metrics.hwnd) & (ES_CENTER | ES_RIGHT);
  int width = metrics.format.right - metrics.format.left;
  int lineWidth = TextWidth(metrics, line.start, line.length);
  // A line as wide as the box or wider starts at the left whatever the alignment, so the offset is
  // never negative. In a width of 100, a line of 40 gets 30 when centred and 60 when
  // right-aligned.
  if (lineWidth >= width || align == ES_LEFT) return 0;
  return align == ES_CENTER ? (width - lineWidth) / 2 : width - lineWidth;
}

// x of position in its line, relative to the format rectangle's left and
// before horizontal scrolling.
int PositionX(const EditMetrics& metrics, const EditLine& line, size_t position)
{
  // position must not be before line.start, because the subtraction is unsigned. One past the
  // line's end is taken as the end.
  size_t count = std::min(position, line.start + line.length) - line.start;
  return LineOffsetX(metrics, line) + TextWidth(metrics, line.start, count);
}

// The position in line nearest to x (same frame as PositionX).
size_t PositionAtX(const EditMetrics& metrics, const EditLine& line, int x)
{
  int left = LineOffsetX(metrics, line);
  for (size_t index = 0; index < line.length; ++index) {
    int width = CharWidth(metrics, metrics.state->text[line.start + index]);
    // The left half of a character gives the place before it, the right half the place after it.
    // The odd pixel goes to the left half: with a width of 7, x from 0 to 3 is before the
    // character and 4 is after it.
    if (x < left + width / 2 + (width % 2)) return line.start + index;
    left += width;
  }
  return line.start + line.length;
}

int VisibleLineCount(const EditMetrics& metrics)
{
  // Counts whole lines only, but at least one, so that paging and the scroll limits also work in a
  // box lower than a line.
  return std::max(1, static_cast<int>((metrics.format.bottom - metrics.format.top) / metrics.lineHeight));
}

// The text position under a point in client coordinates (clamped to the text).
size_t HitTest(const EditMetrics& metrics, const std::vector<EditLine>& lines, int x, int y)
{
  const EditState& state = *metrics.state;
  int line = state.firstLine;
  if (metrics.multiline) {
    int offset = y - metrics.format.top;
    // Rounds down above the text area too, where plain division would round towards zero and stay
    // on the first visible line. With a line height of 16, offsets -1 to -16 give one line up and
    // -17 gives two, which lets a drag above the box scroll it.
    line += offset < 0 ? -1 - (-offset - 1) / metrics.lineHeight : offset / metrics.lineHeight;
  }
  // Points above the first or below the last line are taken as those lines; x still decides the
  // place within them.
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
    // When text was removed, the view moves back up so that no empty rows show while lines are
    // hidden above.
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
  // With a width of 100, the step is 25: a caret at 130 in a long line moves scrollX from 0 to 55,
  // which leaves it 75 pixels into the box.
  if (caretX - state.scrollX >= width) state.scrollX = caretX - width + step;
  if (caretX < state.scrollX) state.scrollX = std::max(0, caretX - step);
  int widest = 0;
  for (const EditLine& line : lines) widest = std::max(widest, PositionX(metrics, line, line.start + line.length));
  // The extra pixel leaves room for the caret after the last character. With a widest line of 130
  // and a width of 100, scrollX may reach 31, and a caret at 130 is then drawn in column 99.
  state.scrollX = std::clamp(state.scrollX, 0, std::max(0, widest + 1 - width));
}

// Without a device context, the scroll offsets stay as they were.
void Rescroll(HWND hwnd, EditState& state)
{
  MeasureContext context(hwnd, state);
  if (!context.hdc()) return;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  ScrollToCaret(metrics, LayoutLines(metrics));
}

// ---- Painting --------------------------------------------------------------------

HBRUSH BackgroundBrush(HWND hwnd, HDC hdc)
{
  HWND parent = GetParent(hwnd);
  bool readOnly = (EditStyle(hwnd) & ES_READONLY) != 0 || !IsWindowEnabled(hwnd);
  if (parent) {
    UINT message = readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    LRESULT answer = SendMessageW(parent, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd));
    if (answer) return reinterpret_cast<HBRUSH>(answer);
  }
  return GetSysColorBrush(readOnly ? COLOR_STATIC : COLOR_WINDOW);
}

void PaintScrollBar(HDC hdc, const RECT& client, bool border, int firstLine, int visible, int total)
{
  RECT bar = client;
  if (border) bar = {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  bar.left = bar.right - EDIT_SCROLLBAR_WIDTH;
  PaintSolid(hdc, bar, PainterFaceColor());
  PaintFrame(hdc, bar, PainterFrameColor());
  // At most a third of the height, so the two arrow fields cannot overlap in a low box.
  // OnScrollBarTap computes the same size and has to be changed together with this.
  int arrow = std::min<LONG>(EDIT_SCROLLBAR_WIDTH, (bar.bottom - bar.top) / 3);
  RECT up = {bar.left, bar.top, bar.right, bar.top + arrow};
  RECT down = {bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  PaintFrame(hdc, up, PainterFrameColor());
  PaintFrame(hdc, down, PainterFrameColor());
  PaintArrow(hdc, up, ArrowDirection::Up, firstLine > 0);
  PaintArrow(hdc, down, ArrowDirection::Down, firstLine + visible < total);
  int track = (down.top - up.bottom);
  // No thumb is drawn when the lines all fit or the track is too short for the smallest one, which
  // is 4 pixels.
  if (total <= visible || track < 4) return;
  int thumb = std::max(4, track * visible / total);
  // The thumb moves over the part of the track it does not cover. With a track of 78, 5 of 20
  // lines visible and firstLine at 15, it is 19 high and starts 59 down, so it ends exactly at the
  // lower arrow.
  int top = up.bottom + (track - thumb) * firstLine / std::max(1, total - visible);
  RECT thumbRect = {bar.left + 2, top, bar.right - 2, top + thumb};
  PaintSolid(hdc, thumbRect, GetSysColor(COLOR_BTNSHADOW));
}

// Draws count characters from start one by one from x, and returns the x after them.
int PaintRun(const EditMetrics& metrics, int x, int y, size_t start, size_t count)
{
  const EditState& state = *metrics.state;
  for (size_t index = start; index < start + count; ++index) {
    WCHAR shown = ShownChar(state, state.text[index]);
    int width = CharWidth(metrics, state.text[index]);
    // Characters wholly outside the text area are not drawn, but x still advances over them, so
    // the ones that follow keep their places.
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
  // One row more than fits whole, so that a line cut by the lower edge is shown; OnPaint's clip
  // region trims it.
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
      // The band has to come before its characters, which are drawn with a transparent background.
      PaintSolid(metrics.hdc, band, PainterHighlightColor());
      SetTextColor(metrics.hdc, PainterHighlightTextColor());
      x = PaintRun(metrics, x, y, a, b - a);
      SetTextColor(metrics.hdc, textColor);
    }
    PaintRun(metrics, x, y, b, lineEnd - b);
  }
}

// The caret is an ordinary one-pixel bar, drawn as part of the window, so it moves only when the
// window is invalidated. It is left out when its line is scrolled out of view.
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

void OnPaint(HWND hwnd, EditState& state)
{
  PAINTSTRUCT paint = {};
  HDC hdc = BeginPaint(hwnd, &paint);
  if (!hdc) return;
  RECT client = {};
  GetClientRect(hwnd, &client);
  DWORD style = EditStyle(hwnd);
  SetTextColor(hdc, PainterTextColor(true));
  SetBkColor(hdc, PainterWindowColor());
  // Fills the whole client area, which is why WM_ERASEBKGND can report the background as done.
  FillRect(hdc, &client, BackgroundBrush(hwnd, hdc));
  if (style & WS_BORDER) PaintFrame(hdc, client, PainterFrameColor());
  HGDIOBJ oldFont = SelectObject(hdc, state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT));
  SetBkMode(hdc, TRANSPARENT);
  EditMetrics metrics = MakeMetrics(hwnd, hdc, state);
  std::vector<EditLine> lines = LayoutLines(metrics);
  // Saved so that the clip region can be removed again: the scroll bar lies outside it and is
  // painted after RestoreDC.
  int saved = SaveDC(hdc);
  // The text area keeps its margins, but the caret may sit in the right one.
  IntersectClipRect(hdc, metrics.format.left - EDIT_MARGIN_X, metrics.format.top, metrics.format.right + EDIT_MARGIN_X,
                    metrics.format.bottom);
  bool showSelection = state.focused || (style & ES_NOHIDESEL);
  PaintLines(metrics, lines, showSelection);
  // A selection hides the caret, since the band already shows where the next input goes.
  if (state.focused && state.anchor == state.caret) PaintCaret(metrics, lines);
  RestoreDC(hdc, saved);
  if ((style & ES_MULTILINE) && (style & WS_VSCROLL)) {
    PaintScrollBar(hdc, client, (style & WS_BORDER) != 0, state.firstLine, VisibleLineCount(metrics),
                   static_cast<int>(lines.size()));
  }
  SelectObject(hdc, oldFont);
  EndPaint(hwnd, &paint);
}

// ---- Editing -----------------------------------------------------------------------

void Notify(HWND hwnd, WORD code)
{
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

// Scrolls before it notifies, so a parent that asks for the selection or the first visible line
// from its handler gets values that match the new text.
void Changed(HWND hwnd, EditState& state, bool notify)
{
  Rescroll(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
  if (notify) {
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
  }
}

// Whether the single-line box without ES_AUTOHSCROLL still shows all of text.
bool FitsWithoutScrolling(HWND hwnd, EditState& state, const std::wstring& text)
{
  MeasureContext context(hwnd, state);
  // With nothing to measure with, the text counts as fitting, so that typing is not blocked.
  if (!context.hdc()) return true;
  // TextWidth reads the text from the record, so the candidate takes its place for the measurement
  // and the real text returns before the function ends. The argument must not be state.text
  // itself, which is moved from here.
  std::wstring saved = std::move(state.text);
  state.text = text;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  int width = TextWidth(metrics, 0, state.text.size());
  state.text = std::move(saved);
  return width <= metrics.format.right - metrics.format.left;
}

// Replaces the selection with insert, cut so that the text stays within the
// limit (a "\r\n" is never cut in half). Returns false when nothing changed.
// byUser: the change counts as the user's (modified flag, typing checks).
bool ReplaceSelection(HWND hwnd, EditState& state, std::wstring insert, bool byUser, bool* truncated)
{
  size_t start = std::min(state.anchor, state.caret);
  size_t end = std::max(state.anchor, state.caret);
  size_t kept = state.text.size() - (end - start);
  // The comparison keeps the unsigned subtraction from wrapping when the text is already over the
  // limit. With a limit of 10, 8 characters and 3 of them selected, 5 are kept and 5 may be
  // inserted.
  size_t room = state.limit > kept ? state.limit - kept : 0;
  if (insert.size() > room) {
    insert.resize(room);
    // With room for one character, an inserted "\r\n" is cut to "\r" and then to nothing, so Enter
    // near the limit adds no half break.
    if (!insert.empty() && insert.back() == L'\r') insert.pop_back();
    if (truncated) *truncated = true;
  }
  if (insert.empty() && start == end) return false;
  std::wstring updated = state.text;
  updated.replace(start, end - start, insert);
  // Only growth is tested, so deleting still works in a box whose text is already too wide. A
  // program's change is not held to the width.
  if (byUser && !IsMultiline(hwnd) && !(EditStyle(hwnd) & ES_AUTOHSCROLL) && updated.size() > state.text.size() &&
      !FitsWithoutScrolling(hwnd, state, updated)) {
    if (truncated) *truncated = true;
    return false;
  }
  state.text = std::move(updated);
  // The selection collapses to the place after the inserted text, which also keeps both ends
  // inside the new text.
  state.anchor = state.caret = start + insert.size();
  state.preferredX = -1;
  if (byUser) state.modified = true;
  return true;
}

// The user's edit: replace the selection, then repaint and notify.
void UserReplace(HWND hwnd, EditState& state, const std::wstring& insert)
{
  bool truncated = false;
  bool changed = ReplaceSelection(hwnd, state, insert, true, &truncated);
  if (changed) Changed(hwnd, state, true);
  // Sent after the change notifications. An insertion that was cut but still changed the text
  // sends EN_UPDATE, EN_CHANGE and EN_MAXTEXT, in that order.
  if (truncated) Notify(hwnd, EN_MAXTEXT);
}

bool ReadOnly(HWND hwnd) { return (EditStyle(hwnd) & ES_READONLY) != 0; }

void OnChar(HWND hwnd, EditState& state, WCHAR ch)
{
  // Control characters (Backspace, Enter, Tab, Escape) arrive as keys.
  if (ch < 0x20 || ch == 0x7F || ReadOnly(hwnd)) return;
  DWORD style = EditStyle(hwnd);
  // The digit filter and the case styles below act on typed characters; WM_SETTEXT and
  // EM_REPLACESEL do not pass through here.
  if ((style & ES_NUMBER) && !(ch >= L'0' && ch <= L'9')) return;
  if (style & ES_UPPERCASE) ch = static_cast<WCHAR>(std::towupper(static_cast<wint_t>(ch)));
  if (style & ES_LOWERCASE) ch = static_cast<WCHAR>(std::towlower(static_cast<wint_t>(ch)));
  UserReplace(hwnd, state, std::wstring(1, ch));
}

// Steps over "\r\n" as a unit, as NextPosition does the other way: in "ab\r\ncd", 4 goes back to 2
// and 2 goes forward to 4. position must not be past the end of the text.
size_t PreviousPosition(const std::wstring& text, size_t position)
{
  if (position == 0) return 0;
  if (position >= 2 && text[position - 2] == L'\r' && text[position - 1] == L'\n') return position - 2;
  return position - 1;
}

size_t NextPosition(const std::wstring& text, size_t position)
{
  if (position >= text.size()) return text.size();
  size_t breakLength = BreakLengthAt(text, position);
  return position + (breakLength ? breakLength : 1);
}

// With extend, the anchor stays and the selection grows or shrinks; otherwise it collapses to the
// caret. preferredX is left alone here, so callers that end a run of Up and Down must reset it
// themselves.
void MoveCaret(HWND hwnd, EditState& state, size_t position, bool extend)
{
  state.caret = ValidPosition(state.text, position);
  if (!extend) state.anchor = state.caret;
  Rescroll(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Up and Down in a multiline box: the same column on the neighbouring line.
void MoveVertically(HWND hwnd, EditState& state, int direction, bool extend)
{
  MeasureContext context(hwnd, state);
  if (!context.hdc()) return;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  std::vector<EditLine> lines = LayoutLines(metrics);
  int line = LineOfPosition(lines, state.caret);
  if (state.preferredX < 0) state.preferredX = PositionX(metrics, lines[static_cast<size_t>(line)], state.caret);
  int target = line + direction;
  size_t position = state.caret;
  if (target < 0) {
    // Up on the first line goes to the start of the text, and Down on the last line goes to its
    // end.
    position = 0;
  } else if (target >= static_cast<int>(lines.size())) {
    position = state.text.size();
  } else {
    position = PositionAtX(metrics, lines[static_cast<size_t>(target)], state.preferredX);
  }
  int keep = state.preferredX;
  MoveCaret(hwnd, state, position, extend);
  state.preferredX = keep;
}

// Works on shown lines, so Home inside a wrapped paragraph goes to the start of the row and not of
// the paragraph.
void MoveToLineEdge(HWND hwnd, EditState& state, bool toEnd, bool extend)
{
  MeasureContext context(hwnd, state);
  if (!context.hdc()) return;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  std::vector<EditLine> lines = LayoutLines(metrics);
  const EditLine& line = lines[static_cast<size_t>(LineOfPosition(lines, state.caret))];
  MoveCaret(hwnd, state, toEnd ? line.start + line.length : line.start, extend);
}

void DeleteBeside(HWND hwnd, EditState& state, bool forward)
{
  if (ReadOnly(hwnd)) return;
  // With nothing selected, the neighbouring character or "\r\n" is selected first and then removed
  // like a selection. At either end of the text the range stays empty, so ReplaceSelection reports
  // no change and the parent hears nothing.
  if (state.anchor == state.caret) {
    if (forward) {
      state.anchor = NextPosition(state.text, state.caret);
    } else {
      state.anchor = PreviousPosition(state.text, state.caret);
    }
  }
  UserReplace(hwnd, state, std::wstring());
}

bool KeyHeld(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

LRESULT OnKeyDown(HWND hwnd, EditState& state, WPARAM key, LPARAM lParam)
{
  bool shift = KeyHeld(VK_SHIFT);
  bool control = KeyHeld(VK_CONTROL);
  bool multiline = IsMultiline(hwnd);
  size_t selStart = std::min(state.anchor, state.caret);
  size_t selEnd = std::max(state.anchor, state.caret);
  switch (key) {
    case VK_LEFT:
      state.preferredX = -1;
      // Without Shift, an existing selection collapses to the edge in the direction of the key
      // instead of moving on: for 3..7, Left goes to 3 and Right to 7.
      if (!shift && selStart != selEnd) {
        MoveCaret(hwnd, state, selStart, false);
      } else {
        MoveCaret(hwnd, state, PreviousPosition(state.text, state.caret), shift);
      }
      return 0;
    case VK_RIGHT:
      state.preferredX = -1;
      if (!shift && selStart != selEnd) {
        MoveCaret(hwnd, state, selEnd, false);
      } else {
        MoveCaret(hwnd, state, NextPosition(state.text, state.caret), shift);
      }
      return 0;
    case VK_UP:
    case VK_DOWN:
      if (multiline) {
        MoveVertically(hwnd, state, key == VK_UP ? -1 : 1, shift);
      } else {
        // One line: Up and Down act as Left and Right.
        return OnKeyDown(hwnd, state, key == VK_UP ? VK_LEFT : VK_RIGHT, lParam);
      }
      return 0;
    case VK_HOME:
      state.preferredX = -1;
      if (control || !multiline) {
        MoveCaret(hwnd, state, 0, shift);
      } else {
        MoveToLineEdge(hwnd, state, false, shift);
      }
      return 0;
    case VK_END:
      state.preferredX = -1;
      if (control || !multiline) {
        MoveCaret(hwnd, state, state.text.size(), shift);
      } else {
        MoveToLineEdge(hwnd, state, true, shift);
      }
      return 0;
    case VK_DELETE:
      DeleteBeside(hwnd, state, true);
      return 0;
    case VK_BACK:
      DeleteBeside(hwnd, state, false);
      return 0;
    case VK_RETURN:
      if (multiline && !ReadOnly(hwnd)) UserReplace(hwnd, state, L"\r\n");
      return 0;
    // Without Control the key is only swallowed here; the letter itself is inserted when WM_CHAR
    // arrives.
    case 'A':
      if (control) {
        // The anchor is set first because MoveCaret with extend leaves it where it is. The caret
        // ends up at the end of the text, and the view follows it.
        state.anchor = 0;
        MoveCaret(hwnd, state, state.text.size(), true);
      }
      return 0;
    default:
      return DefWindowProcW(hwnd, WM_KEYDOWN, key, lParam);
  }
}

// ---- Scroll bar (multiline with WS_VSCROLL) ----------------------------------------

// A tap in the scroll bar: the arrows scroll a line, the track a page.
// Returns false when the point is not in the bar.
bool OnScrollBarTap(HWND hwnd, EditState& state, int x, int y)
{
  DWORD style = EditStyle(hwnd);
  if (!(style & ES_MULTILINE) || !(style & WS_VSCROLL)) return false;
  RECT client = {};
  GetClientRect(hwnd, &client);
  int border = (style & WS_BORDER) ? 1 : 0;
  int barLeft = client.right - border - EDIT_SCROLLBAR_WIDTH;
  if (x < barLeft) return false;
  MeasureContext context(hwnd, state);
  // The tap still counts as handled, so it is not taken for a tap on the text.
  if (!context.hdc()) return true;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  std::vector<EditLine> lines = LayoutLines(metrics);
  int visible = VisibleLineCount(metrics);
  int top = client.top + border;
  int bottom = client.bottom - border;
  int arrow = std::min(EDIT_SCROLLBAR_WIDTH, (bottom - top) / 3);
  int step = 0;
  if (y < top + arrow) {
    step = -1;
  } else if (y >= bottom - arrow) {
    step = 1;
  } else {
    // The halves of the bar decide the direction, not the place of the thumb.
    step = y < (top + bottom) / 2 ? -visible : visible;
  }
  int lastFirst = std::max(0, static_cast<int>(lines.size()) - visible);
  // Scrolls the view without moving the caret, so Rescroll is not called: it would jump straight
  // back to the caret's line.
  state.firstLine = std::clamp(state.firstLine + step, 0, lastFirst);
  InvalidateRect(hwnd, nullptr, FALSE);
  return true;
}

// ---- Mouse -------------------------------------------------------------------------

size_t PositionAtPoint(HWND hwnd, EditState& state, int x, int y)
{
  MeasureContext context(hwnd, state);
  // Without a device context the caret's own position is returned, so a tap or drag leaves the
  // caret in place.
  if (!context.hdc()) return state.caret;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  return HitTest(metrics, LayoutLines(metrics), x, y);
}

void OnStylusDown(HWND hwnd, EditState& state, LPARAM lParam)
{
  // The focus comes first: SetFocus delivers WM_SETFOCUS before it returns, so the record is
  // already marked as focused when the caret moves.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  int x = GET_X_LPARAM(lParam);
  int y = GET_Y_LPARAM(lParam);
  if (OnScrollBarTap(hwnd, state, x, y)) return;
  state.preferredX = -1;
  MoveCaret(hwnd, state, PositionAtPoint(hwnd, state, x, y), KeyHeld(VK_SHIFT));
  state.selecting = true;
  // With the capture, moves and the release are delivered here even when the stylus leaves the
  // window; HitTest then limits the point to the text.
  SetCapture(hwnd);
}

void OnStylusMove(HWND hwnd, EditState& state, LPARAM lParam)
{
  if (!state.selecting) return;
  MoveCaret(hwnd, state, PositionAtPoint(hwnd, state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
}

void OnStylusUp(HWND hwnd, EditState& state)
{
  if (!state.selecting) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window while this
  // function is still running.
  state.selecting = false;
  if (GetCapture() == hwnd) ReleaseCapture();
}

// ---- Messages ----------------------------------------------------------------------

LRESULT OnSetText(HWND hwnd, EditState& state, LPCWSTR text)
{
  std::wstring updated = text ? std::wstring(text) : std::wstring();
  // Cut as in ReplaceSelection, but without EN_MAXTEXT.
  if (updated.size() > state.limit) {
    updated.resize(state.limit);
    if (!updated.empty() && updated.back() == L'\r' ) updated.pop_back();
  }
  state.text = std::move(updated);
  // The old indexes may lie past the end of the new text, so selection and scrolling start again
  // from the beginning before Changed measures anything.
  state.anchor = state.caret = 0;
  state.scrollX = 0;
  state.firstLine = 0;
  state.preferredX = -1;
  state.modified = false;
  // A buddy writing its value into a single-line box must be heard by the
  // parent; a multiline box stays silent, as its users expect.
  Changed(hwnd, state, !IsMultiline(hwnd));
  return TRUE;
}

LRESULT OnGetText(const EditState& state, WPARAM size, LPWSTR buffer)
{
  if (!buffer || size == 0) return 0;
  // size includes the terminator: for 7 characters and a size of 5, 4 are copied, the fifth place
  // takes the null, and 4 is returned.
  size_t count = std::min(static_cast<size_t>(size) - 1, state.text.size());
  std::copy_n(state.text.begin(), count, buffer);
  buffer[count] = L'\0';
  return static_cast<LRESULT>(count);
}

LRESULT OnGetSel(const EditState& state, WPARAM startOut, LPARAM endOut)
{
  size_t start = std::min(state.anchor, state.caret);
  size_t end = std::max(state.anchor, state.caret);
  if (startOut) *reinterpret_cast<DWORD*>(startOut) = static_cast<DWORD>(start);
  if (endOut) *reinterpret_cast<DWORD*>(endOut) = static_cast<DWORD>(end);
  // The packed result has 16 bits for each end, so larger positions are reported as 0xFFFF; the
  // two pointers receive them in full. Both forms give the ordered range and do not tell which end
  // holds the caret.
  return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(std::min<size_t>(start, 0xFFFF)),
                                         static_cast<WORD>(std::min<size_t>(end, 0xFFFF))));
}

LRESULT OnSetSel(HWND hwnd, EditState& state, WPARAM startValue, LPARAM endValue)
{
  auto toPosition = [&](LONG_PTR value) {
    return value < 0 ? state.text.size() : ValidPosition(state.text, static_cast<size_t>(value));
  };
  // Cut to int first, so that a -1 passed as the 32-bit value 0xFFFFFFFF is still recognised as
  // negative where WPARAM is 64 bits wide.
  LONG_PTR start = static_cast<LONG_PTR>(static_cast<INT_PTR>(static_cast<int>(startValue)));
  LONG_PTR end = static_cast<LONG_PTR>(static_cast<int>(endValue));
  if (start == -1) {
    // -1: no selection; the caret stays where it is.
    state.anchor = state.caret;
  } else {
    // A negative value means the end of the text, so 0 and -1 select everything. start becomes the
    // anchor and end the caret, even when start is the greater one.
    state.anchor = toPosition(start);
    state.caret = toPosition(end);
  }
  state.preferredX = -1;
  Rescroll(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

LRESULT OnGetDlgCode(HWND hwnd, LPARAM lParam)
{
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // A single-line box does not ask for Enter, so a dialog can use the key for its default button.
  if (!IsMultiline(hwnd)) return code;
  // A multiline box wants Enter and every other key, but lets Tab and Escape
  // go to the dialog so that the user can leave it.
  const MSG* message = reinterpret_cast<const MSG*>(lParam);
  if (message && message->message == WM_KEYDOWN && (message->wParam == VK_TAB || message->wParam == VK_ESCAPE)) {
    return code;
  }
  return code | DLGC_WANTALLKEYS;
}

// Answers in shown lines, so the numbers change with the width of a wrapping box. A request of -1
// stands for the caret's line in the index, position and length queries.
LRESULT LineQuery(HWND hwnd, EditState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
  MeasureContext context(hwnd, state);
  if (!context.hdc()) return 0;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  std::vector<EditLine> lines = LayoutLines(metrics);
  int count = static_cast<int>(lines.size());
  int caretLine = LineOfPosition(lines, state.caret);
  int requested = static_cast<int>(wParam);
  switch (message) {
    case EM_GETLINECOUNT:
      return count;
    case EM_LINEINDEX: {
      int line = requested == -1 ? caretLine : requested;
      if (line < 0 || line >= count) return -1;
      return static_cast<LRESULT>(lines[static_cast<size_t>(line)].start);
    }
    case EM_LINEFROMCHAR: {
      if (requested == -1) return caretLine;
      return LineOfPosition(lines, ValidPosition(state.text, static_cast<size_t>(std::max(0, requested))));
    }
    case EM_LINELENGTH: {
      if (requested == -1) return static_cast<LRESULT>(lines[static_cast<size_t>(caretLine)].length);
      // EM_LINELENGTH takes a character position, not a line number; the result leaves out the
      // line break.
      size_t position = ValidPosition(state.text, static_cast<size_t>(std::max(0, requested)));
      return static_cast<LRESULT>(lines[static_cast<size_t>(LineOfPosition(lines, position))].length);
    }
    case EM_GETLINE: {
      if (requested < 0 || requested >= count || !lParam) return 0;
      // The buffer's first character holds its size in characters.
      LPWSTR buffer = reinterpret_cast<LPWSTR>(lParam);
      // Must be read before the copy, which overwrites it. No terminator is written, so the caller
      // has to rely on the returned count.
      size_t room = static_cast<size_t>(buffer[0]);
      const EditLine& line = lines[static_cast<size_t>(requested)];
      size_t copied = std::min(room, line.length);
      std::copy_n(state.text.begin() + static_cast<std::ptrdiff_t>(line.start), copied, buffer);
      return static_cast<LRESULT>(copied);
    }
    default:
      return 0;
  }
}

}  // namespace

LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  // The record must exist before the lookup below. Messages that arrive before WM_CREATE, or after
  // the record is destroyed, find none and go to the default procedure.
  if (message == WM_CREATE) {
    EditState* created = editStates.Create(hwnd);
    // Only a single-line box masks its text.
    if ((EditStyle(hwnd) & ES_PASSWORD) && !IsMultiline(hwnd)) created->passwordChar = L'*';
  }
  EditState* state = editStates.Find(hwnd);
  if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);

  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The name field can hold a resource number instead of a pointer, and that must not be read
      // as a string.
      if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) {
        std::wstring initial = create->lpszName;
        // Set directly, without Changed: the parent gets no notification for the initial text, and
        // the caret stays at 0.
        state->text = initial.substr(0, state->limit);
      }
      return 0;
    }
    case WM_NCDESTROY:
      // After this the state pointer is no longer valid, so only the default procedure may follow.
      editStates.Destroy(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_PAINT:
      OnPaint(hwnd, *state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      // A new width can change the wrapping and the number of lines, so the scroll offsets are
      // fitted again before the repaint.
      Rescroll(hwnd, *state);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      // Has to come before Rescroll, which would otherwise measure with the old font's widths.
      state->charWidths.clear();
      Rescroll(hwnd, *state);
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_SETTEXT:
      return OnSetText(hwnd, *state, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
      return OnGetText(*state, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(state->text.size());
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return OnGetDlgCode(hwnd, lParam);
    case WM_SETFOCUS:
      state->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      // Ends a running drag, so that the selection does not follow later moves while another
      // window has the focus.
      OnStylusUp(hwnd, *state);
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_CHAR:
      OnChar(hwnd, *state, static_cast<WCHAR>(wParam));
      return 0;
    case WM_KEYDOWN:
      return OnKeyDown(hwnd, *state, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnStylusDown(hwnd, *state, lParam);
      return 0;
    case WM_MOUSEMOVE:
      OnStylusMove(hwnd, *state, lParam);
      return 0;
    case WM_LBUTTONUP:
      OnStylusUp(hwnd, *state);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window can take the capture without a button release reaching this one, and the
      // drag must end then too.
      state->selecting = false;
      return 0;
    case EM_GETSEL:
      return OnGetSel(*state, wParam, lParam);
    case EM_SETSEL:
      return OnSetSel(hwnd, *state, wParam, lParam);
    case EM_REPLACESEL: {
      LPCWSTR text = reinterpret_cast<LPCWSTR>(lParam);
      // Counts as a program's change: ES_READONLY is not consulted, the modified flag stays as it
      // was, cut text is not reported and the parent is not notified.
      if (ReplaceSelection(hwnd, *state, text ? std::wstring(text) : std::wstring(), false, nullptr)) {
        Changed(hwnd, *state, false);
      }
      return 0;
    }
    case EM_LIMITTEXT:
      // 0 asks for the largest limit. The present text is not shortened; the new limit applies
      // from the next insertion or WM_SETTEXT.
      state->limit = wParam == 0 ? EDIT_MAX_LIMIT : std::min<size_t>(wParam, EDIT_MAX_LIMIT);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(state->limit);
    case EM_GETMODIFY:
      return state->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      state->modified = wParam != 0;
      return 0;
    case EM_SETPASSWORDCHAR:
      if (IsMultiline(hwnd)) return 0;
      // 0 shows the plain text again. The width cache can stay, because it is keyed by the shown
      // character.
      state->passwordChar = static_cast<WCHAR>(wParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case EM_GETPASSWORDCHAR:
      return static_cast<LRESULT>(state->passwordChar);
    case EM_SETREADONLY: {
      DWORD style = EditStyle(hwnd);
      style = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
      // The style bit is the only record of the read-only state; typing, deleting and the choice
      // of background all read it from there.
      SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case EM_GETFIRSTVISIBLELINE:
      return IsMultiline(hwnd) ? state->firstLine : 0;
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd);
      return 0;
    case EM_SCROLLCARET:
      Rescroll(hwnd, *state);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_LINELENGTH:
    case EM_GETLINE:
      return LineQuery(hwnd, *state, message, wParam, lParam);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace platform
