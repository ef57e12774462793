// Where windows are: SetWindowPos and MoveWindow (position, size, z-order,
// showing and hiding), the client and window rectangles, mapping points
// between windows, and WindowFromPoint's hit testing. Start at SetWindowPos.
#include "platform/window.h"

#include "platform/error.h"
#include "platform/window/window_manager.h"

#include <algorithm>

using namespace platform;

// ---- Position and z-order ----------------------------------------------------------------

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The rectangle before the call is kept to the end, because the move, the resize and the
  // messages all depend on comparing it with newRect.
  RECT oldRect = record->rect;
  RECT newRect = oldRect;
  // Shifting by the difference keeps the size: (10,20,110,70) moved to x=30, y=25 shifts by 20 and
  // 5 to (30,25,130,75). A width of 40 then sets right to 30+40=70, measured from the new left
  // edge.
  if ((flags & SWP_NOMOVE) == 0) OffsetRect(&newRect, x - oldRect.left, y - oldRect.top);
  if ((flags & SWP_NOSIZE) == 0) {
    // A negative width or height counts as 0, so the rectangle never turns inside out.
    newRect.right = newRect.left + std::max(width, 0);
    newRect.bottom = newRect.top + std::max(height, 0);
  }
  bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
               (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
  // Sampled before ShowWindow runs below, so a window that is still hidden causes no repainting
  // here.
  bool showing = IsVisibleChain(record);
  bool redraw = (flags & SWP_NOREDRAW) == 0;

  if (moved || sized) {
    // Must be read before record->rect is overwritten; it is the area the window uncovers.
    RECT oldScreen = ScreenRect(record);
    record->rect = newRect;
    if (showing && redraw) {
      ExposeScreenRect(oldScreen, window);
      InvalidateWindowTree(record);
    }
  }
  if ((flags & SWP_NOZORDER) == 0) {
    std::vector<HWND>& siblings = SiblingList(record);
    // For a child window these two values leave the order as it is.
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
      if (IsTopLevel(record)) {
        if (insertAfter == HWND_TOPMOST)
          record->exStyle |= WS_EX_TOPMOST;
        else
          record->exStyle &= ~WS_EX_TOPMOST;
        InsertTopLevel(window, true);
      }
    } else if (IsTopLevel(record) && (insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM)) {
      InsertTopLevel(window, insertAfter == HWND_TOP);
    } else if (insertAfter != window) {
      // The window comes out before the place is looked up, since erasing would invalidate the
      // iterator and the list must hold it once. The front is the top: moving A after C in [A,B,C]
      // gives [B,C], then [B,C,A].
      siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
      auto place = siblings.begin();
      if (insertAfter == HWND_BOTTOM) {
        place = siblings.end();
      } else if (insertAfter != HWND_TOP) {
        auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
        // An insertAfter that is not among the siblings puts the window on top.
        place = after == siblings.end() ? siblings.begin() : after + 1;
      }
      siblings.insert(place, window);
    }
    if (showing && redraw) InvalidateWindowTree(record);
  }
  // Both messages go out once the rectangle and order are stored, so a handler that asks for them
  // gets the new state. Coordinates are cut to 16 bits: a left of -5 travels as 0xFFFB.
  if (moved)
    CallProcedure(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(newRect.left), static_cast<WORD>(newRect.top)));
  if (sized) {
    CallProcedure(
        window, WM_SIZE, SIZE_RESTORED,
        MAKELPARAM(static_cast<WORD>(newRect.right - newRect.left), static_cast<WORD>(newRect.bottom - newRect.top)));
  }
  // A handler may have destroyed the window, so record must not be used from here on without a new
  // lookup.
  if (FindWindowRecord(window) == nullptr) return TRUE;
  // Hiding wins when both flags are set.
  if ((flags & SWP_HIDEWINDOW) != 0)
    ShowWindow(window, SW_HIDE);
  else if ((flags & SWP_SHOWWINDOW) != 0)
    ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
  // The null insertAfter would mean HWND_TOP, but SWP_NOZORDER keeps it from being read.
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {

// The rectangle of window that which gives (its client rectangle or its screen
// rectangle) into *rect; FALSE with ERROR_INVALID_WINDOW_HANDLE for no window
// or no rect.
BOOL GetRectOf(HWND window, RECT* rect, RECT (*which)(const Window*))
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = which(record);
  return TRUE;
}

RECT ClientRectOf(const Window* window)
{
  // No border or caption is subtracted, so the client area is as large as the window.
  return RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
}

// Moves point by the window's screen origin times sign (+1: client to
// screen, -1: screen to client).
BOOL ShiftByOrigin(HWND window, POINT* point, int sign)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr || point == nullptr) return FALSE;
  POINT origin = ScreenOrigin(record);
  point->x += sign * origin.x;
  point->y += sign * origin.y;
  return TRUE;
}

}  // namespace

BOOL GetClientRect(HWND window, RECT* rect) { return GetRectOf(window, rect, ClientRectOf); }

BOOL GetWindowRect(HWND window, RECT* rect) { return GetRectOf(window, rect, ScreenRect); }

BOOL ClientToScreen(HWND window, POINT* point) { return ShiftByOrigin(window, point, 1); }

BOOL ScreenToClient(HWND window, POINT* point) { return ShiftByOrigin(window, point, -1); }

// A null window stands for the screen, with origin (0,0). From origin (100,50) to (30,60) the
// shift is (70,-10), so (5,5) becomes (75,-5). The shift is also the result, so 0 can mean equal
// origins as well as an unknown window.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
  POINT fromOrigin{0, 0};
  POINT toOrigin{0, 0};
  if (from != nullptr) {
    Window* record = FindWindowRecord(from);
    if (record == nullptr) return 0;
    fromOrigin = ScreenOrigin(record);
  }
  if (to != nullptr) {
    Window* record = FindWindowRecord(to);
    if (record == nullptr) return 0;
    toOrigin = ScreenOrigin(record);
  }
  int dx = fromOrigin.x - toOrigin.x;
  int dy = fromOrigin.y - toOrigin.y;
  for (UINT index = 0; points != nullptr && index < count; ++index) {
    points[index].x += dx;
    points[index].y += dy;
  }
  return static_cast<int>(MAKELPARAM(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

namespace {

// Takes the topmost visible child under the point and descends into it alone. A hidden child hides
// its whole subtree, and parts of a child outside its parent are not hit.
HWND DeepestChildAt(Window* window, POINT screenPoint)
{
  for (HWND child : window->children) {
    Window* record = FindWindowRecord(child);
    if ((record->style & WS_VISIBLE) == 0) continue;
    RECT area = ScreenRect(record);
    if (PtInRect(&area, screenPoint)) return DeepestChildAt(record, screenPoint);
  }
  return window->handle;
}

}  // namespace

// Disabled windows are found too; DispatchMessageW drops their input later. With no window at the
// point the result is null, and PostInput then queues nothing.
HWND WindowFromPoint(POINT point)
{
  for (HWND handle : Wm().topLevels) {
    Window* record = FindWindowRecord(handle);
    if ((record->style & WS_VISIBLE) == 0) continue;
    RECT area = ScreenRect(record);
    if (PtInRect(&area, point)) return DeepestChildAt(record, point);
  }
  return nullptr;
}
