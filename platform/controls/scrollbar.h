// Inside the layer only: the one vertical scroll bar of the standard controls,
// painted and hit-tested here for the multiline edit box and the drop-down
// list alike. It is GetSystemMetrics(SM_CXVSCROLL) wide and lies along the
// right edge of an area: an arrow at each end scrolls a line, a tap in the
// track between them a page, and a thumb shows where the view is.
// controls/scrollbar.cpp implements it.
#pragma once

#include "platform/types.h"

namespace platform {

// Where a view is: the first line shown, how many lines fit, how many there are.
struct ScrollPosition {
  int first;
  int visible;
  int total;
};

// The bar's width in pixels: GetSystemMetrics(SM_CXVSCROLL).
int ScrollBarWidth();

// The bar along the right edge of area.
RECT ScrollBarRect(const RECT& area);

// The bar's parts: the arrow at each end, and the thumb (empty when all lines
// fit or the track is too short). Views that scroll by pixels hit-test these.
struct ScrollBarParts {
  RECT up;
  RECT down;
  RECT thumb;
};
ScrollBarParts ScrollBarPartsOf(const RECT& bar, const ScrollPosition& position);

// Draws the bar filling bar: face, frame, the two arrows (greyed at the ends)
// and, when not all lines fit, the thumb.
void PaintScrollBar(HDC hdc, const RECT& bar, const ScrollPosition& position);

// The first line after a tap at (x, y) on bar: a line up or down on the
// arrows, a page in the track, kept within 0 .. total - visible. Returns false,
// leaving *first alone, when the point is not on the bar.
bool ScrollBarTap(const RECT& bar, int x, int y, const ScrollPosition& position, int* first);

}  // namespace platform
