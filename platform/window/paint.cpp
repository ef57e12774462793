// Painting: update regions, visible regions, device contexts of windows, and
// the choice of the next window to receive WM_PAINT.
//
// Every window draws straight into the screen's frame buffer through a device
// context clipped to the part of it that shows: inside its ancestors, below the
// navigation bar, minus the top-level windows above its own, minus siblings
// above it where WS_CLIPSIBLINGS, minus its children where WS_CLIPCHILDREN.
// Whatever a hidden, moved or destroyed window uncovers is invalidated in the
// windows under it, and the desktop colour fills what no window covers.
#include "platform/window.h"

#include "platform/gdi.h"
#include "platform/screen/screen.h"
#include "platform/window/instance_hooks.h"
#include "platform/window/window_manager.h"

#include <algorithm>

namespace platform {

namespace {

constexpr COLORREF DESKTOP_COLOR = RGB(0x55, 0x6B, 0x8D);
constexpr RECT SCREEN_BELOW_NAVBAR{0, NAVBAR_HEIGHT, SCREEN_WIDTH, SCREEN_HEIGHT};

RECT ClientRectOf(const Window* window)
{
  return RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
}

// Cutting rect out of the region before appending it keeps the rectangles disjoint, so
// invalidating the same area twice leaves it listed once.
void AddToRegion(Region& region, const RECT& rect)
{
  if (IsRectEmpty(&rect)) return;
  SubtractRect(region, rect);
  region.push_back(rect);
}

// rect is in client coordinates. The part outside the client area is dropped, and if nothing is
// left the erase flag stays as it was.
void AddUpdate(Window* window, RECT rect, bool erase)
{
  RECT client = ClientRectOf(window);
  if (!IntersectRect(&rect, &rect, &client)) return;
  AddToRegion(window->update, rect);
  // One request to erase is enough: a later invalidation without erase does not take it back.
  // BeginPaint or a full ValidateRect clears it.
  window->erase = window->erase || erase;
}

// Starting from an empty rectangle works because UnionRect ignores empty operands; an empty region
// therefore gives all zeros.
RECT Bounds(const Region& region)
{
  RECT bounds{0, 0, 0, 0};
  for (const RECT& rect : region)
    UnionRect(&bounds, &bounds, &rect);
  return bounds;
}

// Skips the window named by except together with its whole subtree. A window that misses
// screenRect also ends the descent, since its children show only inside it.
void InvalidateScreenRectInTree(Window* window, const RECT& screenRect, HWND except)
{
  if (window->handle == except || (window->style & WS_VISIBLE) == 0) return;
  RECT area = ScreenRect(window);
  RECT overlap;
  if (!IntersectRect(&overlap, &area, &screenRect)) return;
  // From screen to the window's own coordinates: with the window at (10, 40), a screen overlap
  // starting at (15, 50) becomes (5, 10).
  OffsetRect(&overlap, -area.left, -area.top);
  AddUpdate(window, overlap, true);
  for (HWND child : window->children)
    InvalidateScreenRectInTree(FindWindowRecord(child), screenRect, except);
}

// Invalidates rect (client coordinates) and, unless the window clips its
// children, the same area of the children.
void InvalidateWithChildren(Window* window, const RECT& rect, bool erase)
{
  AddUpdate(window, rect, erase);
  if ((window->style & WS_CLIPCHILDREN) != 0) return;
  for (HWND child : window->children) {
    Window* record = FindWindowRecord(child);
    RECT overlap;
    // A child's rect is relative to its parent's client area, so it can be compared with rect
    // directly; the overlap is then shifted into the child's own coordinates.
    if ((record->style & WS_VISIBLE) != 0 && IntersectRect(&overlap, &rect, &record->rect)) {
      OffsetRect(&overlap, -record->rect.left, -record->rect.top);
      InvalidateWithChildren(record, overlap, erase);
    }
  }
}

// Depth first, parent before children, so a background is painted before what lies on it. A hidden
// window hides its subtree from the search, and its update region waits until it is shown.
HWND FindInTree(Window* window)
{
  if ((window->style & WS_VISIBLE) == 0) return nullptr;
  if (!window->update.empty()) return window->handle;
  for (HWND child : window->children) {
    HWND found = FindInTree(FindWindowRecord(child));
    if (found != nullptr) return found;
  }
  return nullptr;
}

// Intersects each update rectangle, moved from client to screen coordinates by origin, with each
// visible one. Both inputs hold disjoint rectangles, so the result does too.
Region ClipToVisible(const Region& update, POINT origin, const Region& visible)
{
  Region clip;
  for (RECT rect : update) {
    OffsetRect(&rect, origin.x, origin.y);
    for (const RECT& part : visible) {
      RECT overlap;
      if (IntersectRect(&overlap, &rect, &part)) clip.push_back(overlap);
    }
  }
  return clip;
}

}  // namespace

// Each rectangle that meets the cut is replaced by up to four strips around it. Taking {20, 30,
// 60, 70} out of {0, 0, 100, 100} leaves {0, 0, 100, 30} above, {0, 70, 100, 100} below, {0, 30,
// 20, 70} at the left and {60, 30, 100, 70} at the right. The side strips span only the height of
// the overlap, so no two strips share a pixel.
void SubtractRect(Region& region, const RECT& cut)
{
  Region result;
  for (const RECT& rect : region) {
    RECT overlap;
    if (!IntersectRect(&overlap, &rect, &cut)) {
      result.push_back(rect);
      continue;
    }
    if (rect.top < overlap.top) result.push_back(RECT{rect.left, rect.top, rect.right, overlap.top});
    if (overlap.bottom < rect.bottom) result.push_back(RECT{rect.left, overlap.bottom, rect.right, rect.bottom});
    if (rect.left < overlap.left) result.push_back(RECT{rect.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < rect.right) result.push_back(RECT{overlap.right, overlap.top, rect.right, overlap.bottom});
  }
  region.swap(result);
}

void IntersectRegion(Region& region, const RECT& clip)
{
  Region result;
  for (const RECT& rect : region) {
    RECT overlap;
    if (IntersectRect(&overlap, &rect, &clip)) result.push_back(overlap);
  }
  region.swap(result);
}

// The result is in screen coordinates. It starts as the whole window and shrinks on the way up the
// parent chain: each ancestor clips it, and at each level the siblings above are cut out. It is
// empty when the window or an ancestor is hidden.
Region VisibleRegion(const Window* window, bool clipChildren)
{
  if (!IsVisibleChain(window)) return {};
  Region region{ScreenRect(window)};
  IntersectRegion(region, SCREEN_BELOW_NAVBAR);
  for (const Window* level = window; level != nullptr && !region.empty(); level = FindWindowRecord(level->parent)) {
    if (level != window) IntersectRegion(region, ScreenRect(level));
    bool topLevel = IsTopLevel(level);
    // Top-level windows are always cut by those above them. A child that lacks WS_CLIPSIBLINGS may
    // draw over its siblings, so this level removes nothing.
    if (!topLevel && (level->style & WS_CLIPSIBLINGS) == 0) continue;
    const std::vector<HWND>& siblings = topLevel ? Wm().topLevels : LiveWindowRecord(level->parent)->children;
    for (HWND sibling : siblings) {
      if (sibling == level->handle) break;  // the rest lie below
      const Window* above = FindWindowRecord(sibling);
      if ((above->style & WS_VISIBLE) != 0) SubtractRect(region, ScreenRect(above));
    }
  }
  if (clipChildren) {
    for (HWND child : window->children) {
      const Window* record = FindWindowRecord(child);
      if ((record->style & WS_VISIBLE) != 0) SubtractRect(region, ScreenRect(record));
    }
  }
  return region;
}

// rect is in screen coordinates. The windows under it get an update region, and the area is also
// noted for the desktop; PaintDesktopAndNavbar later cuts out what visible windows cover.
void ExposeScreenRect(const RECT& rect, HWND except)
{
  auto& manager = Wm();
  std::vector<HWND> topLevels = manager.topLevels;
  for (HWND handle : topLevels)
    InvalidateScreenRectInTree(FindWindowRecord(handle), rect, except);
  RECT desktop;
  if (IntersectRect(&desktop, &rect, &SCREEN_BELOW_NAVBAR)) AddToRegion(manager.desktopDirty, desktop);
}

// Unlike InvalidateWithChildren, this reaches visible children even under WS_CLIPCHILDREN and
// always asks for erasing, as a window that has just appeared needs.
void InvalidateWindowTree(Window* window)
{
  AddUpdate(window, ClientRectOf(window), true);
  for (HWND child : window->children) {
    Window* record = FindWindowRecord(child);
    if ((record->style & WS_VISIBLE) != 0) InvalidateWindowTree(record);
  }
}

void PaintDesktopAndNavbar()
{
  auto& manager = Wm();
  if (!manager.desktopDirty.empty()) {
    Region region;
    // Taking the region out first leaves desktopDirty empty, ready for new entries.
    region.swap(manager.desktopDirty);
    for (HWND handle : manager.topLevels) {
      const Window* record = FindWindowRecord(handle);
      if ((record->style & WS_VISIBLE) != 0) SubtractRect(region, ScreenRect(record));
    }
    if (!region.empty()) {
      HDC dc = CreateSurfaceDC(ScreenSurface(), 0, 0, region.data(), static_cast<int>(region.size()));
      if (dc != nullptr) {
        HBRUSH brush = CreateSolidBrush(DESKTOP_COLOR);
        RECT whole{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        // The DC's clip region limits this fill to the uncovered rectangles, however large the
        // rectangle passed.
        FillRect(dc, &whole, brush);
        DeleteObject(brush);
        DeleteDC(dc);
        ScreenMarkDirty();
      }
    }
  }
  if (manager.navbarDirty) {
    manager.navbarDirty = false;
    PaintNavbar();
  }
}

// With a filter, only that window and its descendants are considered; without one, the top-level
// windows are searched from the top down.
HWND FindWindowToPaint(HWND filter)
{
  if (filter != nullptr) {
    Window* record = FindWindowRecord(filter);
    // FindInTree checks visibility from the record downwards, so hidden ancestors have to be ruled
    // out here.
    return record == nullptr || !IsVisibleChain(record) ? nullptr : FindInTree(record);
  }
  std::vector<HWND> topLevels = Wm().topLevels;
  for (HWND handle : topLevels) {
    HWND found = FindInTree(FindWindowRecord(handle));
    if (found != nullptr) return found;
  }
  return nullptr;
}

}  // namespace platform

using namespace platform;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
  // A null window means the whole screen: the visible windows, the desktop and the navigation bar.
  if (window == nullptr) {
    for (HWND handle : Wm().topLevels) {
      Window* record = FindWindowRecord(handle);
      if ((record->style & WS_VISIBLE) != 0) InvalidateWindowTree(record);
    }
    AddToRegion(Wm().desktopDirty, SCREEN_BELOW_NAVBAR);
    Wm().navbarDirty = true;
    return TRUE;
  }
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return FALSE;
  InvalidateWithChildren(record, rect == nullptr ? ClientRectOf(record) : *rect, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return FALSE;
  record->paintBegun = true;
  if (rect == nullptr) {
    record->update.clear();
    record->erase = false;
  } else {
    // A partial validation leaves the erase flag set, since what remains may still need its
    // background.
    SubtractRect(record->update, *rect);
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL /*erase*/)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return FALSE;
  RECT bounds = Bounds(record->update);
  if (rect != nullptr) *rect = bounds;
  return IsRectEmpty(&bounds) ? FALSE : TRUE;
}

// A null window gives the whole screen, navigation bar included. For a window, drawing is clipped
// to its visible region and client (0, 0) maps to its screen origin.
HDC GetDC(HWND window)
{
  if (window == nullptr) {
    RECT whole{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    return CreateSurfaceDC(ScreenSurface(), 0, 0, &whole, 1);
  }
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return nullptr;
  Region visible = VisibleRegion(record, (record->style & WS_CLIPCHILDREN) != 0);
  POINT origin = ScreenOrigin(record);
  return CreateSurfaceDC(ScreenSurface(), origin.x, origin.y, visible.data(), static_cast<int>(visible.size()));
}

int ReleaseDC(HWND /*window*/, HDC dc)
{
  if (dc == nullptr) return 0;
  DeleteDC(dc);
  // Drawing through the DC goes straight to the frame buffer, so the screen is marked changed when
  // the DC is given back.
  ScreenMarkDirty();
  return 1;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr || paint == nullptr) return nullptr;
  *paint = PAINTSTRUCT{};
  record->paintBegun = true;
  Region update;
  // The update region and erase flag are taken before WM_ERASEBKGND is sent. Whatever the handler
  // invalidates then lands in a fresh region and leads to another paint.
  update.swap(record->update);
  bool erase = record->erase;
  record->erase = false;

  Region visible = VisibleRegion(record, (record->style & WS_CLIPCHILDREN) != 0);
  POINT origin = ScreenOrigin(record);
  Region clip = ClipToVisible(update, origin, visible);
  HDC dc = CreateSurfaceDC(ScreenSurface(), origin.x, origin.y, clip.data(), static_cast<int>(clip.size()));
  paint->hdc = dc;
  // Client coordinates, and the bounds of the whole update region, including parts that other
  // windows cover.
  paint->rcPaint = Bounds(update);
  // A zero answer means the background was not erased, so fErase tells the painter to do it.
  if (dc != nullptr && erase)
    paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 ? TRUE : FALSE;
  return dc;
}

BOOL EndPaint(HWND /*window*/, const PAINTSTRUCT* paint)
{
  if (paint == nullptr || paint->hdc == nullptr) return FALSE;
  DeleteDC(paint->hdc);
  ScreenMarkDirty();
  return TRUE;
}

BOOL UpdateWindow(HWND window)
{
  if (IsRemoteWindow(window)) return static_cast<BOOL>(CallRemoteWindow(REMOTE_UPDATE, window));
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return FALSE;
  PaintDesktopAndNavbar();
  // The window first, then its descendants, each painted at most once here.
  std::vector<HWND> painted;
  HWND next;
  // The search starts again after each paint, because a procedure may invalidate or destroy
  // windows. It ends when nothing is left or when a window comes up again, so one that invalidates
  // itself while painting cannot keep the loop running.
  while ((next = FindWindowToPaint(window)) != nullptr &&
         std::find(painted.begin(), painted.end(), next) == painted.end()) {
    painted.push_back(next);
    MSG message{};
    message.hwnd = next;
    message.message = WM_PAINT;
    // Dispatched directly, without passing through the message queue, so the painting is done when
    // UpdateWindow returns.
    DispatchMessageW(&message);
  }
  return TRUE;
}
