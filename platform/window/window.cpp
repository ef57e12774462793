// Windows: creating and destroying windows, the window tree with parent and
// owner, visibility, enabled state, styles, ids, text, user data, finding and
// enumerating, and DefWindowProcW. The class registry is window/classes.cpp,
// position, z-order and hit testing window/geometry.cpp, rectangles and system
// metrics window/rectangles.cpp, focus and activation window/focus.cpp,
// painting window/paint.cpp, the queue window/message.cpp.
//
// Start at CreateWindowExW and DestroyWindow.
#include "platform/window.h"

#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/screen/screen.h"
#include "platform/window/instance_hooks.h"
#include "platform/window/window_manager.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>

namespace platform {

// The state shared by the window code, created on the first call; the reference stays good for the
// rest of the process.
WindowManager& Wm()
{
  // Never destroyed: windows may still exist while the process ends.
  static WindowManager* manager = new WindowManager();
  return *manager;
}

// Null and unknown handles both give null. The pointer is good only until DeleteWindowRecord
// erases the record, and any window procedure may cause that, so callers look the handle up again
// after sending a message.
Window* FindWindowRecord(HWND window)
{
  if (window == nullptr) return nullptr;
  auto& windows = Wm().windows;
  auto found = windows.find(window);
  return found == windows.end() ? nullptr : found->second.get();
}

// For handles taken from the manager's own lists, where a missing record means the lists and the
// map disagree. Handles from callers go through FindWindowRecord instead.
Window* LiveWindowRecord(HWND window)
{
  Window* record = FindWindowRecord(window);
  assert(record != nullptr && "a handle in the window manager's lists outlived its window");
  return record;
}

bool IsTopLevel(const Window* window) { return window->parent == nullptr; }

// Follows parents, not owners: an owned dialog is its own top-level window.
Window* TopLevelOf(Window* window)
{
  while (window != nullptr && window->parent != nullptr)
    window = FindWindowRecord(window->parent);
  return window;
}

HWND TopLevelOf(HWND window)
{
  Window* top = TopLevelOf(FindWindowRecord(window));
  return top == nullptr ? nullptr : top->handle;
}

// A window's rect is relative to its parent, so the origins add up along the chain: a child at
// (10, 20) in a top-level window at (0, 26) starts at screen (10, 46).
POINT ScreenOrigin(const Window* window)
{
  POINT origin{window->rect.left, window->rect.top};
  for (const Window* parent = FindWindowRecord(window->parent); parent != nullptr;
       parent = FindWindowRecord(parent->parent)) {
    origin.x += parent->rect.left;
    origin.y += parent->rect.top;
  }
  return origin;
}

// The full rectangle, not clipped to the ancestors; VisibleRegion does the clipping.
RECT ScreenRect(const Window* window)
{
  POINT origin = ScreenOrigin(window);
  return RECT{origin.x, origin.y, origin.x + (window->rect.right - window->rect.left),
              origin.y + (window->rect.bottom - window->rect.top)};
}

// WS_VISIBLE on the window alone is not enough: a child with the bit set stays off screen while an
// ancestor is hidden.
bool IsVisibleChain(const Window* window)
{
  for (; window != nullptr; window = FindWindowRecord(window->parent))
    if ((window->style & WS_VISIBLE) == 0) return false;
  return true;
}

bool IsEnabledChain(const Window* window)
{
  for (; window != nullptr; window = FindWindowRecord(window->parent))
    if ((window->style & WS_DISABLED) != 0) return false;
  return true;
}

bool CanActivate(const Window* window)
{
  return window != nullptr && IsTopLevel(window) && !window->destroying && (window->style & WS_VISIBLE) != 0 &&
         (window->style & WS_DISABLED) == 0 && (window->exStyle & WS_EX_NOACTIVATE) == 0;
}

// The oldest unowned top-level window that is not being destroyed. Serials grow with each
// creation, so the lowest one is the oldest, whatever the z-order.
HWND MainTopLevelWindow()
{
  const Window* best = nullptr;
  for (HWND handle : Wm().topLevels) {
    const Window* window = FindWindowRecord(handle);
    if (window != nullptr && window->owner == nullptr && !window->destroying &&
        (best == nullptr || window->serial < best->serial))
      best = window;
  }
  return best == nullptr ? nullptr : best->handle;
}

// Calls the procedure at once, without the queue, and gives 0 for a window that is gone. The
// window may have been destroyed by the time this returns.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr || record->procedure == nullptr) return 0;
  return record->procedure(window, message, wParam, lParam);
}

namespace {

bool EqualNoCase(const std::wstring& a, const WCHAR* b) { return LowerCaseName(a.c_str()) == LowerCaseName(b); }

// The kernel's thread id, obtained through the raw system call.
DWORD CurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

// The top-level windows owner owns, top first.
std::vector<HWND> OwnedWindows(HWND owner)
{
  std::vector<HWND> owned;
  for (HWND other : Wm().topLevels)
    if (LiveWindowRecord(other)->owner == owner) owned.push_back(other);
  return owned;
}

// Owned windows stay above their owner: they are moved to just above it, in
// their own order, and theirs above them.
void KeepOwnedAbove(HWND owner)
{
  auto& list = Wm().topLevels;
  const std::vector<HWND> owned = OwnedWindows(owner);
  if (owned.empty()) return;
  list.erase(
      std::remove_if(list.begin(), list.end(),
                     [&owned](HWND other) { return std::find(owned.begin(), owned.end(), other) != owned.end(); }),
      list.end());
  // The owner is looked up after the erase, which invalidates earlier iterators. With O owning A
  // and B, the list X, O, A, Y, B becomes X, A, B, O, Y.
  list.insert(std::find(list.begin(), list.end(), owner), owned.begin(), owned.end());
  // Windows owned by these were left where they stood, so each moved window now pulls its own
  // along.
  for (HWND other : owned)
    KeepOwnedAbove(other);
}

// Hides a window as part of ShowWindow, SetWindowPos or DestroyWindow: what lay
// under it repaints, and activation, focus and capture leave it.
void HideWindowNow(Window* window)
{
  HWND handle = window->handle;
  // Visibility and area are read before the style bit goes; afterwards IsVisibleChain would say
  // the window had never shown, and nothing would be repainted.
  bool wasShowing = IsVisibleChain(window);
  RECT area = ScreenRect(window);
  window->style &= ~WS_VISIBLE;
  if (wasShowing) ExposeScreenRect(area, handle);
  ReleaseFocusFrom(window);
  // Runs once the window is hidden, so CanActivate already refuses it as the next active window.
  if (IsTopLevel(window) && Wm().active == handle) ActivateNextWindow(handle);
  UpdateNavbar();
}

void ShowWindowNow(Window* window)
{
  // In a hidden parent only the bit is set. The child gets painted when the parent is shown, since
  // InvalidateWindowTree then reaches it.
  window->style |= WS_VISIBLE;
  if (IsVisibleChain(window)) InvalidateWindowTree(window);
}

void DestroyTree(HWND handle);

// A window on its way out is hidden, so what lay under it repaints; one
// hidden already still gives up the focus and the activation.
void TakeOffScreen(HWND handle)
{
  Window* window = LiveWindowRecord(handle);
  if ((window->style & WS_VISIBLE) != 0) {
    HideWindowNow(window);
    return;
  }
  ReleaseFocusFrom(window);
  if (Wm().active == handle) ActivateNextWindow(handle);
}

// The children go before the window hears WM_DESTROY; children it makes
// while handling it go after, with it.
void DestroyChildrenAround(HWND handle)
{
  // A copy, because each DestroyTree removes its window from the real list.
  std::vector<HWND> children = LiveWindowRecord(handle)->children;
  for (HWND child : children)
    DestroyTree(child);
  CallProcedure(handle, WM_DESTROY, 0, 0);
  // The list is read anew in each round, as destroying one child runs procedures that may add or
  // remove others. Children already marked destroying are passed over: DestroyTree returns at once
  // for them, and the loop would never end.
  for (;;) {
    const std::vector<HWND>& remaining = LiveWindowRecord(handle)->children;
    auto next = std::find_if(remaining.begin(), remaining.end(),
                             [](HWND child) { return !LiveWindowRecord(child)->destroying; });
    if (next == remaining.end()) return;
    DestroyTree(*next);
  }
}

// Whatever the window manager keeps of the window goes: its place among its
// siblings, ownership, queued messages, timers, focus, capture, activation.
void DropReferencesTo(HWND handle)
{
  auto& siblings = SiblingList(LiveWindowRecord(handle));
  // Must come before the record is deleted, since other code takes the handles in these lists to
  // have live records.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  // Owned windows that are still alive at this point stay, without an owner.
  for (HWND other : OwnedWindows(handle))
    LiveWindowRecord(other)->owner = nullptr;
  RemoveQueuedMessagesFor(handle);
  RemoveTimersFor(handle);
  auto& manager = Wm();
  for (HWND* reference : {&manager.focus, &manager.capture, &manager.active})
    if (*reference == handle) *reference = nullptr;
  // A top-level window remembers a focus window in lastFocus; a handle left there would name a
  // window that no longer exists.
  for (HWND other : manager.topLevels) {
    Window* top = LiveWindowRecord(other);
    if (top->lastFocus == handle) top->lastFocus = nullptr;
  }
}

// The record itself, with the dialog font it owns.
void DeleteWindowRecord(HWND handle)
{
  Window* window = LiveWindowRecord(handle);
  // The font is deleted only when the dialog owns it; otherwise it is left alone.
  if (window->dialog != nullptr && window->dialog->ownsFont && window->dialog->font != nullptr)
    DeleteObject(window->dialog->font);
  for (HWND child : window->children)
    LiveWindowRecord(child)->parent = nullptr;  // still on its way out, further up the stack
  // Balances the increment in CreateWindowExW.
  window->windowClass->windowCount -= 1;
  // Frees the record, so window is dangling from here on.
  Wm().windows.erase(handle);
}

// Owned windows and children go first, each receiving WM_DESTROY and WM_NCDESTROY.
void DestroyTree(HWND handle)
{
  Window* window = FindWindowRecord(handle);
  // Makes destruction run once per window: a procedure that calls DestroyWindow again while
  // handling WM_DESTROY ends here.
  if (window == nullptr || window->destroying) return;
  window->destroying = true;
  // OwnedWindows returns a copy, so the list may change while the owned windows are destroyed.
  if (IsTopLevel(window))
    for (HWND other : OwnedWindows(handle))
      DestroyTree(other);
  TakeOffScreen(handle);
  DestroyChildrenAround(handle);
  // The last message the window receives. Its record and its place in the lists still exist while
  // it is handled, and are removed right after.
  CallProcedure(handle, WM_NCDESTROY, 0, 0);
  DropReferencesTo(handle);
  DeleteWindowRecord(handle);
  UpdateNavbar();
}

// Sets the DC's text and background colours and returns the matching brush, which is the answer a
// WM_CTLCOLOR message expects. The system keeps the brush; the caller does not delete it.
LRESULT DefaultColors(HDC dc, int textColor, int backColor)
{
  SetTextColor(dc, GetSysColor(textColor));
  SetBkColor(dc, GetSysColor(backColor));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(backColor));
}

LRESULT EraseWithClassBrush(Window* window, HDC dc)
{
  HBRUSH brush = window->windowClass->info.hbrBackground;
  if (brush == nullptr) return 0;
  // A class brush may be given as a system colour index plus one.
  auto value = reinterpret_cast<UINT_PTR>(brush);
  // A value of 6, for example, stands for system colour 5. Larger values are real brush handles,
  // and zero has been dealt with above.
  if (value <= static_cast<UINT_PTR>(COLOR_GRADIENTINACTIVECAPTION) + 1)
    brush = GetSysColorBrush(static_cast<int>(value) - 1);
  RECT client{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
  FillRect(dc, &client, brush);
  // Nonzero tells BeginPaint that the background is done; without a class brush the 0 above leaves
  // it to the painter.
  return 1;
}

}  // namespace

// Places a new or restacked top-level window: WS_EX_TOPMOST windows above all others.
void InsertTopLevel(HWND handle, bool atTop)
{
  auto& list = Wm().topLevels;
  // Taken out first, so restacking an existing window does not list it twice; for a new window
  // this does nothing.
  list.erase(std::remove(list.begin(), list.end(), handle), list.end());
  const Window* window = FindWindowRecord(handle);
  bool topmost = (window->exStyle & WS_EX_TOPMOST) != 0;
  // The list holds the topmost windows first, then the normal ones, and this is the border between
  // them. With T1, T2, N1, N2 a normal window put at the top lands between T2 and N1, and a
  // topmost one put at the bottom lands in the same place.
  auto firstNormal = std::find_if(list.begin(), list.end(),
                                  [](HWND other) { return (LiveWindowRecord(other)->exStyle & WS_EX_TOPMOST) == 0; });
  if (topmost)
    list.insert(atTop ? list.begin() : firstNormal, handle);
  else
    list.insert(atTop ? firstNormal : list.end(), handle);
  if (atTop) KeepOwnedAbove(handle);
}

// Returns the live list, top first, not a copy: changes to it change the z-order, and it must not
// be iterated while procedures run.
std::vector<HWND>& SiblingList(Window* window)
{
  if (IsTopLevel(window)) return Wm().topLevels;
  Window* parent = FindWindowRecord(window->parent);
  if (parent == nullptr) {
    // Only while a child outlives a parent destroyed from the child's own WM_DESTROY.
    static std::vector<HWND> none;
    none.clear();
    return none;
  }
  return parent->children;
}

}  // namespace platform

using namespace platform;

// ---- Creating and destroying --------------------------------------------------------

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
  // The class is checked before anything is created, so a failure here leaves no trace.
  WindowClass* windowClass = LookUpClass(className);
  if (windowClass == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  bool child = (style & WS_CHILD) != 0;
  Window* parentRecord = FindWindowRecord(parent);
  if ((child && parentRecord == nullptr) || (parent != nullptr && parentRecord == nullptr)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }

  auto& manager = Wm();
  auto record = std::make_unique<Window>();
  record->serial = manager.nextSerial++;
  // Handles keep their lowest bits clear: SetForegroundWindow takes a flag there.
  record->handle = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x10000 + record->serial * 16));
  record->windowClass = windowClass;
  record->procedure = windowClass->info.lpfnWndProc;
  record->instance = instance;
  // The window starts hidden even when WS_VISIBLE was asked for. ShowWindow at the end then sees a
  // real change and sends WM_SHOWWINDOW, invalidates and activates.
  record->style = style & ~WS_VISIBLE;
  record->exStyle = exStyle;
  record->text = windowName == nullptr ? L"" : windowName;
  // The extra bytes read through GetWindowLongW start as zero.
  record->extraBytes.assign(static_cast<size_t>(windowClass->info.cbWndExtra), 0);
  record->threadId = CurrentThreadId();

  if (child) {
    // CW_USEDEFAULT in x also replaces y, and in width also replaces height; in y or height alone
    // it has no special meaning.
    if (x == CW_USEDEFAULT) {
      x = 0;
      y = 0;
    }
    if (width == CW_USEDEFAULT) {
      width = 0;
      height = 0;
    }
    record->parent = parent;
    record->id = static_cast<LONG_PTR>(reinterpret_cast<UINT_PTR>(menu));
  } else {
    if (x == CW_USEDEFAULT) {
      x = 0;
      y = WORKAREA_TOP;
    }
    // By default a top-level window fills the screen from WORKAREA_TOP down.
    if (width == CW_USEDEFAULT) {
      width = SCREEN_WIDTH;
      height = SCREEN_HEIGHT - WORKAREA_TOP;
    }
    // For a window without WS_CHILD the parent argument names an owner, and ownership is kept
    // between top-level windows: passing a button makes the window that contains it the owner.
    record->owner = parent == nullptr ? nullptr : TopLevelOf(parent);
  }
  // Negative sizes become 0, so right is not left of left and bottom not above top.
  width = std::max(width, 0);
  height = std::max(height, 0);
  record->rect = RECT{x, y, x + width, y + height};

  // Kept aside because record is empty after the move below.
  HWND handle = record->handle;
  windowClass->windowCount += 1;
  // The window has to be in the map and in its sibling list before WM_CREATE, since CallProcedure
  // finds it by handle and the handler may create children or ask for its parent.
  manager.windows.emplace(handle, std::move(record));
  if (child)
    parentRecord->children.push_back(handle);  // new children go to the bottom: tab order is creation order
  else
    InsertTopLevel(handle, true);

  CREATESTRUCTW create{};
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  // The creation parameters carry what the caller passed, such as the original parent and the
  // style with WS_VISIBLE, while position and size are the resolved values.
  create.hwndParent = parent;
  create.cx = width;
  create.cy = height;
  create.x = x;
  create.y = y;
  create.style = static_cast<LONG>(style);
  create.lpszName = windowName;
  create.lpszClass = className;
  create.dwExStyle = exStyle;
  // A procedure that answers -1 refuses the window. It is destroyed like any other, so it still
  // hears WM_DESTROY and WM_NCDESTROY.
  if (CallProcedure(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyTree(handle);
    return nullptr;
  }
  // The handler may have destroyed its own window, in which case creation fails.
  if (FindWindowRecord(handle) == nullptr) return nullptr;
  CallProcedure(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
  // WM_MOVE and the WM_SIZE before it report the values used at creation, even if the WM_CREATE
  // handler has moved the window.
  CallProcedure(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  if (FindWindowRecord(handle) != nullptr && (style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
  // The messages and ShowWindow may have ended the window too, so the handle is checked once more.
  return FindWindowRecord(handle) == nullptr ? nullptr : handle;
}

BOOL DestroyWindow(HWND window)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  DestroyTree(window);
  return TRUE;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return 0;
  switch (message) {
    // The record is gone after this call, so nothing may touch it before returning.
    case WM_CLOSE: DestroyWindow(window); return 0;
    // A null text empties the title. The window may be the active one, so the navigation bar is
    // compared with the new text.
    case WM_SETTEXT:
      record->text = lParam == 0 ? L"" : reinterpret_cast<const WCHAR*>(lParam);
      UpdateNavbar();
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      // wParam counts the terminator: with "Hello" and a buffer of 4, "Hel" is copied and 3
      // returned.
      size_t count = std::min(record->text.size(), static_cast<size_t>(wParam) - 1);
      std::copy_n(record->text.begin(), count, buffer);
      buffer[count] = L'\0';
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(record->text.size());
    case WM_ERASEBKGND: return EraseWithClassBrush(record, reinterpret_cast<HDC>(wParam));
    // BeginPaint empties the update region and erases the background. Without it the region would
    // stay and the window would be chosen for painting again.
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: return DefaultColors(reinterpret_cast<HDC>(wParam), COLOR_WINDOWTEXT, COLOR_WINDOW);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return DefaultColors(reinterpret_cast<HDC>(wParam), COLOR_STATICTEXT, COLOR_STATIC);
    default: return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
}

// ---- State ------------------------------------------------------------------------------

BOOL IsWindow(HWND window)
{
  // Remote handles are answered through CallRemoteWindow, because this process has no record of
  // them.
  if (IsRemoteWindow(window)) return static_cast<BOOL>(CallRemoteWindow(REMOTE_IS_WINDOW, window));
  return FindWindowRecord(window) != nullptr ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
  if (IsRemoteWindow(window)) return static_cast<BOOL>(CallRemoteWindow(REMOTE_IS_VISIBLE, window));
  Window* record = FindWindowRecord(window);
  return record != nullptr && IsVisibleChain(record) ? TRUE : FALSE;
}

// Looks at the window's own bit only; a disabled parent does not count here, as it does in
// IsEnabledChain.
BOOL IsWindowEnabled(HWND window)
{
  if (IsRemoteWindow(window)) return static_cast<BOOL>(CallRemoteWindow(REMOTE_IS_ENABLED, window));
  Window* record = FindWindowRecord(window);
  return record != nullptr && (record->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// True at any depth, but a window is not its own child.
BOOL IsChild(HWND parent, HWND window)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr || parent == nullptr) return FALSE;
  for (record = FindWindowRecord(record->parent); record != nullptr; record = FindWindowRecord(record->parent))
    if (record->handle == parent) return TRUE;
  return FALSE;
}

// Returns whether the window had WS_VISIBLE before the call, not whether the call succeeded.
BOOL ShowWindow(HWND window, int command)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return FALSE;
  BOOL wasVisible = (record->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
  if (command == SW_HIDE) {
    if (wasVisible) {
      CallProcedure(window, WM_SHOWWINDOW, FALSE, 0);
      // The WM_SHOWWINDOW handler may have destroyed or already hidden the window, so both are
      // checked again before hiding it.
      record = FindWindowRecord(window);
      if (record != nullptr && (record->style & WS_VISIBLE) != 0) HideWindowNow(record);
    }
    return wasVisible;
  }
  if (!wasVisible) {
    CallProcedure(window, WM_SHOWWINDOW, TRUE, 0);
    record = FindWindowRecord(window);
    if (record == nullptr) return wasVisible;
    ShowWindowNow(record);
  }
  // These three commands show the window without raising or activating it.
  bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_MINIMIZE;
  if (IsTopLevel(record)) {
    // A window that is already visible is raised and activated as well, so ShowWindow also brings
    // a window to the front.
    if (activate && CanActivate(record)) {
      InsertTopLevel(window, true);
      ActivateWindow(window, WA_ACTIVE);
    }
    UpdateNavbar();
  }
  return wasVisible;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return FALSE;
  BOOL wasDisabled = (record->style & WS_DISABLED) != 0 ? TRUE : FALSE;
  // Nothing to do when the state already matches: enabling an enabled window sends no WM_ENABLE.
  if ((enable != FALSE) == (wasDisabled == FALSE)) return wasDisabled;
  if (enable) {
    record->style &= ~WS_DISABLED;
  } else {
    record->style |= WS_DISABLED;
    Window* focus = FindWindowRecord(Wm().focus);
    // A disabled window may not keep the keyboard, nor may its descendants, so focus and then
    // capture are taken away before WM_ENABLE is sent.
    if (focus != nullptr && (focus == record || IsChild(window, focus->handle))) SetFocus(nullptr);
    if (Wm().capture != nullptr && (Wm().capture == window || IsChild(window, Wm().capture))) ReleaseCapture();
  }
  CallProcedure(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

HWND GetParent(HWND window)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) return nullptr;
  if (record->parent != nullptr) return record->parent;
  // An owner counts as the parent only for WS_POPUP windows; GetWindow with GW_OWNER gives it for
  // the others.
  return (record->style & WS_POPUP) != 0 ? record->owner : nullptr;
}

HWND GetWindow(HWND window, UINT command)
{
  if (IsRemoteWindow(window)) return reinterpret_cast<HWND>(CallRemoteWindow(REMOTE_GET_WINDOW, window, command));
  Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (command == GW_OWNER) return record->owner;
  if (command == GW_CHILD) return record->children.empty() ? nullptr : record->children.front();
  // The list runs from top to bottom, so GW_HWNDNEXT is the window just below and GW_HWNDPREV the
  // one just above.
  const std::vector<HWND>& siblings = SiblingList(record);
  auto position = std::find(siblings.begin(), siblings.end(), window);
  switch (command) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return position + 1 == siblings.end() ? nullptr : *(position + 1);
    case GW_HWNDPREV: return position == siblings.begin() ? nullptr : *(position - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetDlgItem(HWND parent, int id)
{
  Window* record = FindWindowRecord(parent);
  if (record == nullptr) return nullptr;
  // Direct children only; when several share an id, the topmost one is returned.
  for (HWND child : record->children)
    if (static_cast<int>(LiveWindowRecord(child)->id) == id) return child;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND window)
{
  Window* record = FindWindowRecord(window);
  return record == nullptr || IsTopLevel(record) ? 0 : static_cast<int>(record->id);
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
  if (FindWindowRecord(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Sent as a message so that a control or a subclassed window can handle its text itself;
  // DefWindowProcW stores it otherwise.
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR text, int maxCount)
{
  if (text == nullptr || maxCount <= 0) return 0;
  // Set first, so that the caller has an empty string if the lookup below fails.
  text[0] = L'\0';
  if (FindWindowRecord(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(
      SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND window) { return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)); }

LONG_PTR GetWindowLongW(HWND window, int index)
{
  if (IsRemoteWindow(window)) return CallRemoteWindow(REMOTE_GET_LONG, window, static_cast<UINT_PTR>(index));
  Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // In a dialog these offsets mean the dialog's own fields and hide extra bytes at the same index.
  // Other indexes fall through to the ordinary handling.
  if (record->dialog != nullptr && index >= 0) {
    switch (index) {
      case DWL_MSGRESULT: return record->dialog->messageResult;
      case DWL_DLGPROC: return reinterpret_cast<LONG_PTR>(record->dialog->procedure);
      case DWL_USER: return record->dialog->user;
      default: break;
    }
  }
  switch (index) {
    // The cast through LONG extends the sign as 32-bit code expects: with WS_POPUP, the top bit,
    // set, the result is negative.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(record->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(record->exStyle));
    case GWL_USERDATA: return record->userData;
    case GWL_ID: return record->id;
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(record->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(record->parent != nullptr ? record->parent : record->owner);
    default: break;
  }
  // Reads a full LONG_PTR where it fits, else a LONG. With 8-byte LONG_PTR and 12 extra bytes,
  // index 4 reads bytes 4 to 11, while index 8 has room for a LONG only. Copying bytes allows an
  // index that is not aligned.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= record->extraBytes.size()) {
    LONG_PTR value = 0;
    std::copy_n(record->extraBytes.data() + index, sizeof(value), reinterpret_cast<BYTE*>(&value));
    return value;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= record->extraBytes.size()) {
    LONG value = 0;
    std::copy_n(record->extraBytes.data() + index, sizeof(value), reinterpret_cast<BYTE*>(&value));
    return value;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Read before anything changes, since the old value is the result.
  LONG_PTR previous = GetWindowLongW(window, index);
  if (record->dialog != nullptr && index >= 0) {
    switch (index) {
      case DWL_MSGRESULT: record->dialog->messageResult = value; return previous;
      case DWL_DLGPROC: record->dialog->procedure = reinterpret_cast<DLGPROC>(value); return previous;
      case DWL_USER: record->dialog->user = value; return previous;
      default: break;
    }
  }
  switch (index) {
    case GWL_STYLE: {
      DWORD oldStyle = record->style;
      // Visibility and the enabled state change through their own calls, so that
      // painting, focus and activation follow.
      record->style =
          (static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED)) | (oldStyle & (WS_VISIBLE | WS_DISABLED));
      // Compared with the old style, so each call is made only for a bit that really changes.
      // SW_SHOWNA shows the window without activating it.
      if (((oldStyle ^ static_cast<DWORD>(value)) & WS_DISABLED) != 0) EnableWindow(window, (value & WS_DISABLED) == 0);
      if (((oldStyle ^ static_cast<DWORD>(value)) & WS_VISIBLE) != 0)
        ShowWindow(window, (value & WS_VISIBLE) != 0 ? SW_SHOWNA : SW_HIDE);
      return previous;
    }
    case GWL_EXSTYLE:
      record->exStyle = static_cast<DWORD>(value);
      // WS_EX_CAPTIONOKBTN may have changed, and with it the "ok" button.
      UpdateNavbar();
      return previous;
    case GWL_USERDATA: record->userData = value; return previous;
    case GWL_ID: record->id = value; return previous;
    case GWL_WNDPROC:
      // A null procedure is refused and the old one stays in place.
      if (value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      record->procedure = reinterpret_cast<WNDPROC>(value);
      return previous;
    case GWL_HINSTANCE: record->instance = reinterpret_cast<HINSTANCE>(value); return previous;
    default: break;
  }
  // The same choice of width as in GetWindowLongW, so a value is read back from the bytes it was
  // written to. In the narrow case only the low 32 bits are kept.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= record->extraBytes.size()) {
    std::copy_n(reinterpret_cast<const BYTE*>(&value), sizeof(value), record->extraBytes.data() + index);
    return previous;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= record->extraBytes.size()) {
    auto narrow = static_cast<LONG>(value);
    std::copy_n(reinterpret_cast<const BYTE*>(&narrow), sizeof(narrow), record->extraBytes.data() + index);
    return previous;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

// ---- Finding and enumerating ----------------------------------------------------------------

namespace {

// A null class or null name matches anything, and titles are compared without regard to case. The
// search goes from the top down, so the topmost match wins. An unknown class ends it at once.
HWND FindLocalWindow(LPCWSTR className, LPCWSTR windowName)
{
  WindowClass* windowClass = nullptr;
  if (className != nullptr) {
    windowClass = LookUpClass(className);
    if (windowClass == nullptr) return nullptr;
  }
  for (HWND handle : Wm().topLevels) {
    Window* record = FindWindowRecord(handle);
    // Classes are compared by record, not by name. Windows on their way out are not found.
    if (record->destroying || (windowClass != nullptr && record->windowClass != windowClass)) continue;
    if (windowName == nullptr || EqualNoCase(record->text, windowName)) return handle;
  }
  return nullptr;
}

}  // namespace

// This process's windows first, then the running instance's (instance_hooks.h).
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
  HWND local = FindLocalWindow(className, windowName);
  if (local != nullptr || instanceChannelHooks == nullptr) return local;
  return instanceChannelHooks->find(className, windowName);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam)
{
  if (callback == nullptr) return FALSE;
  // The callback may create or destroy windows, so a copy is walked and each handle is checked
  // before its turn.
  std::vector<HWND> snapshot = Wm().topLevels;
  for (HWND handle : snapshot)
    if (FindWindowRecord(handle) != nullptr && !callback(handle, lParam)) return TRUE;
  if (instanceChannelHooks != nullptr) instanceChannelHooks->enumerate(callback, lParam);
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId)
{
  if (IsRemoteWindow(window)) {
    if (processId != nullptr) *processId = static_cast<DWORD>(CallRemoteWindow(REMOTE_PROCESS_ID, window));
    // The thread id takes a second remote call; the process id above is fetched only when the
    // caller wants it.
    return static_cast<DWORD>(CallRemoteWindow(REMOTE_THREAD_ID, window));
  }
  Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (processId != nullptr) *processId = static_cast<DWORD>(::getpid());
  // The thread that created the window, recorded in CreateWindowExW, which need not be the calling
  // one.
  return record->threadId;
}

DWORD GetCurrentThreadId() { return CurrentThreadId(); }
