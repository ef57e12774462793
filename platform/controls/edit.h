// Inside the layer only: what the parts of the "EDIT" class share. The state
// record and the line layout are here; the text buffer with its selection,
// undo and editing rules is controls/edit_buffer.h; controls/edit_layout.cpp measures
// and lays out lines and caret positions, controls/edit_paint.cpp paints, and
// controls/edit.cpp handles input and messages (start reading there).
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls.h"
#include "platform/controls/edit_buffer.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace platform::edit {

inline constexpr int EDIT_MARGIN_X = 2;  // between the frame and the text
inline constexpr int EDIT_MARGIN_Y = 1;

// The text buffer (controls/edit_buffer.h) and what the window adds to it.
struct EditState : EditBuffer {
  int scrollX = 0;    // pixels hidden at the left (lines that are not wrapped)
  int firstLine = 0;  // first visible line (multiline)
  bool focused = false;
  bool caretHidden = false;  // the off phase of the caret's blinking
  bool selecting = false;    // the stylus is down and drags the selection
  WCHAR passwordChar = 0;
  HFONT font = nullptr;
  std::unordered_map<WCHAR, int> charWidths;  // for the current font
};

// One shown line: text[start, start + length), without its line break.
struct EditLine {
  size_t start;
  size_t length;
};

inline DWORD EditStyle(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
inline bool IsMultiline(HWND hwnd) { return (EditStyle(hwnd) & ES_MULTILINE) != 0; }

// ---- Measuring -------------------------------------------------------------------

// A device context of the control with its font selected, for measuring.
class MeasureContext {
 public:
  MeasureContext(HWND hwnd, const EditState& state) : hwnd_(hwnd), hdc_(GetDC(hwnd))
  {
    if (hdc_)
      oldFont_ = SelectObject(hdc_, state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT));
  }
  ~MeasureContext()
  {
    if (!hdc_) return;
    SelectObject(hdc_, oldFont_);
    ReleaseDC(hwnd_, hdc_);
  }
  MeasureContext(const MeasureContext&) = delete;
  MeasureContext& operator=(const MeasureContext&) = delete;
  HDC hdc() const { return hdc_; }

 private:
  HWND hwnd_;
  HDC hdc_;
  HGDIOBJ oldFont_ = nullptr;
};

struct EditMetrics {
  HWND hwnd;
  HDC hdc;
  EditState* state;
  RECT format;  // where text goes, client coordinates
  int lineHeight;
  bool multiline;
  bool wrap;  // multiline without ES_AUTOHSCROLL
};

// ---- Layout (controls/edit_layout.cpp) ----------------------------------------------

// The text area in client coordinates: inside the border, the margins and
// the scroll bar.
RECT FormatRect(HWND hwnd);
// The WS_VSCROLL bar of a multiline box, inside its border.
RECT EditScrollBarRect(HWND hwnd);
EditMetrics MakeMetrics(HWND hwnd, HDC hdc, EditState& state);
// The character as shown: the mask of a password box, blanks for tabs.
WCHAR ShownChar(const EditState& state, WCHAR ch);
int CharWidth(const EditMetrics& metrics, WCHAR ch);
int TextWidth(const EditMetrics& metrics, size_t start, size_t count);
// The shown lines: always at least one.
std::vector<EditLine> LayoutLines(const EditMetrics& metrics);
// The line that shows position: a position at a wrap point belongs to the
// line it starts.
int LineOfPosition(const std::vector<EditLine>& lines, size_t position);
// Where the line starts for its alignment, relative to the text area.
int LineOffsetX(const EditMetrics& metrics, const EditLine& line);
// x of position in its line, relative to the text area, before scrolling.
int PositionX(const EditMetrics& metrics, const EditLine& line, size_t position);
// The position in line nearest to x (same frame as PositionX).
size_t PositionAtX(const EditMetrics& metrics, const EditLine& line, int x);
int VisibleLineCount(const EditMetrics& metrics);
// The text position under a point in client coordinates (clamped to the text).
size_t HitTest(const EditMetrics& metrics, const std::vector<EditLine>& lines, int x, int y);
// Scrolls so that the caret is visible; Rescroll measures first.
void ScrollToCaret(const EditMetrics& metrics, const std::vector<EditLine>& lines);
void Rescroll(HWND hwnd, EditState& state);

// ---- Painting (controls/edit_paint.cpp) ---------------------------------------------

// Draws the box into hdc, whose client rectangle is client (for PaintControl).
void DrawEdit(HWND hwnd, HDC hdc, const RECT& client, EditState& state);

}  // namespace platform::edit
