// GDI integer geometry on RECT and POINT, and GetSystemMetrics. Nothing here
// touches a window.
#include "platform/window.h"

#include "platform/screen/screen.h"

#include <algorithm>

using namespace platform;

// ---- Rectangles ---------------------------------------------------------------------------------

BOOL PtInRect(const RECT* rect, POINT point)
{
  // Left and top belong to the rectangle, right and bottom do not: {0, 0, 10, 10} contains (9, 9)
  // but not (10, 10).
  return rect != nullptr && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                 point.y < rect->bottom
             ? TRUE
             : FALSE;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

// A null pointer, a zero size and reversed edges all count as empty.
BOOL IsRectEmpty(const RECT* rect)
{
  return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

// Compares coordinates only, so two empty rectangles at different places are not equal.
BOOL EqualRect(const RECT* a, const RECT* b)
{
  return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top && a->right == b->right &&
                 a->bottom == b->bottom
             ? TRUE
             : FALSE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
  if (rect == nullptr) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

// Grows each side, so the width changes by twice dx: 22 by 22 inflated by 2 is 26 by 26. Negative
// values shrink.
BOOL InflateRect(RECT* rect, int dx, int dy)
{
  if (rect == nullptr) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(RECT* destination, const RECT* a, const RECT* b)
{
  if (destination == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Worked out in a local first, so destination may be one of the operands. Rectangles that merely
  // touch do not intersect: {0, 0, 10, 10} and {10, 0, 20, 10} give zero width.
  RECT result{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
              std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&result)) {
    SetRectEmpty(destination);
    return FALSE;
  }
  *destination = result;
  return TRUE;
}

// An empty operand is ignored rather than stretching the result to its position. Destination may
// be an operand here as well, which Bounds relies on.
BOOL UnionRect(RECT* destination, const RECT* a, const RECT* b)
{
  if (destination == nullptr || a == nullptr || b == nullptr) return FALSE;
  if (IsRectEmpty(a)) {
    *destination = *b;
  } else if (IsRectEmpty(b)) {
    *destination = *a;
  } else {
    *destination = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                        std::max(a->bottom, b->bottom)};
  }
  return IsRectEmpty(destination) ? FALSE : TRUE;
}

int GetSystemMetrics(int index)
{
  switch (index) {
    case SM_CXSCREEN: return SCREEN_WIDTH;
    case SM_CYSCREEN: return SCREEN_HEIGHT;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 13;
    case SM_CYCAPTION: return NAVBAR_HEIGHT;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    // An index not listed above gives 0.
    default: return 0;
  }
}
