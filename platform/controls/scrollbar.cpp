// The vertical scroll bar shared by the edit box and the drop-down list:
// geometry, painting and taps. Declared in controls/scrollbar.h.
#include "platform/controls/scrollbar.h"

#include "platform/controls/painter.h"
#include "platform/gdi.h"
#include "platform/window.h"

#include <algorithm>

namespace platform {

namespace {

// Each arrow is a square, or a third of a shorter bar.
int ArrowHeight(const RECT& bar) { return std::min<int>(bar.right - bar.left, (bar.bottom - bar.top) / 3); }

// The largest allowed first line. It is 0 when every line fits, so the upper bound of the clamp in
// ScrollBarTap never drops below its lower bound of 0.
int LastFirst(const ScrollPosition& position) { return std::max(0, position.total - position.visible); }

}  // namespace

int ScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

RECT ScrollBarRect(const RECT& area) { return RECT{area.right - ScrollBarWidth(), area.top, area.right, area.bottom}; }

ScrollBarParts ScrollBarPartsOf(const RECT& bar, const ScrollPosition& position)
{
  int arrow = ArrowHeight(bar);
  ScrollBarParts parts = {
      {bar.left, bar.top, bar.right, bar.top + arrow}, {bar.left, bar.bottom - arrow, bar.right, bar.bottom}, {}};
  int track = parts.down.top - parts.up.bottom;
  // Leaves the thumb an empty rectangle, which PaintScrollBar tests before it fills one. Past this
  // point the track has room for the minimum thumb of 4 pixels.
  if (position.total <= position.visible || track < 4) return parts;
  // In 64 bits: a view may count pixels of a very long page.
  int thumb = std::max(4, static_cast<int>(static_cast<long long>(track) * position.visible / position.total));
  // The thumb travels only track - thumb pixels, so at the last position it ends exactly at the
  // down arrow. With a track of 100, 10 of 50 lines visible and first 40, the thumb is 20 high and
  // starts 80 below the up arrow.
  int top = parts.up.bottom +
            static_cast<int>(static_cast<long long>(track - thumb) * position.first / std::max(1, LastFirst(position)));
  parts.thumb = {bar.left + 2, top, bar.right - 2, top + thumb};
  return parts;
}

void PaintScrollBar(HDC hdc, const RECT& bar, const ScrollPosition& position)
{
  PaintSolid(hdc, bar, PainterFaceColor());
  PaintFrame(hdc, bar, PainterFrameColor());
  ScrollBarParts parts = ScrollBarPartsOf(bar, position);
  PaintFrame(hdc, parts.up, PainterFrameColor());
  PaintFrame(hdc, parts.down, PainterFrameColor());
  PaintArrow(hdc, parts.up, ArrowDirection::Up, position.first > 0);
  PaintArrow(hdc, parts.down, ArrowDirection::Down, position.first < LastFirst(position));
  if (parts.thumb.bottom > parts.thumb.top) PaintSolid(hdc, parts.thumb, GetSysColor(COLOR_BTNSHADOW));
}

bool ScrollBarTap(const RECT& bar, int x, int y, const ScrollPosition& position, int* first)
{
  if (x < bar.left || x >= bar.right || y < bar.top || y >= bar.bottom) return false;
  int arrow = ArrowHeight(bar);
  int step = 0;
  // A page tap is judged by the middle of the bar, not by where the thumb lies. With 10 of 50
  // lines visible and first 35, a tap in the lower half asks for 45 and is clamped to 40.
  if (y < bar.top + arrow)
    step = -1;
  else if (y >= bar.bottom - arrow)
    step = 1;
  else
    step = y < (bar.top + bar.bottom) / 2 ? -position.visible : position.visible;
  *first = std::clamp(position.first + step, 0, LastFirst(position));
  return true;
}

}  // namespace platform
