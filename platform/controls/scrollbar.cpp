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
int ArrowHeight(const RECT& bar)
{
  return std::min<int>(bar.right - bar.left, (bar.bottom - bar.top) / 3);
}

int LastFirst(const ScrollPosition& position) { return std::max(0, position.total - position.visible); }

}  // namespace

int ScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

RECT ScrollBarRect(const RECT& area) { return RECT{area.right - ScrollBarWidth(), area.top, area.right, area.bottom}; }

void PaintScrollBar(HDC hdc, const RECT& bar, const ScrollPosition& position)
{
  PaintSolid(hdc, bar, PainterFaceColor());
  PaintFrame(hdc, bar, PainterFrameColor());
  int arrow = ArrowHeight(bar);
  RECT up = {bar.left, bar.top, bar.right, bar.top + arrow};
  RECT down = {bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  PaintFrame(hdc, up, PainterFrameColor());
  PaintFrame(hdc, down, PainterFrameColor());
  PaintArrow(hdc, up, ArrowDirection::Up, position.first > 0);
  PaintArrow(hdc, down, ArrowDirection::Down, position.first < LastFirst(position));
  int track = down.top - up.bottom;
  if (position.total <= position.visible || track < 4) return;
  int thumb = std::max(4, track * position.visible / position.total);
  int top = up.bottom + (track - thumb) * position.first / std::max(1, LastFirst(position));
  RECT thumbRect = {bar.left + 2, top, bar.right - 2, top + thumb};
  PaintSolid(hdc, thumbRect, GetSysColor(COLOR_BTNSHADOW));
}

bool ScrollBarTap(const RECT& bar, int x, int y, const ScrollPosition& position, int* first)
{
  if (x < bar.left || x >= bar.right || y < bar.top || y >= bar.bottom) return false;
  int arrow = ArrowHeight(bar);
  int step = 0;
  if (y < bar.top + arrow) {
    step = -1;
  } else if (y >= bar.bottom - arrow) {
    step = 1;
  } else {
    step = y < (bar.top + bar.bottom) / 2 ? -position.visible : position.visible;
  }
  *first = std::clamp(position.first + step, 0, LastFirst(position));
  return true;
}

}  // namespace platform
