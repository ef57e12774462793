// Windows: the class registry, creating and destroying windows, the window
// tree with parent, owner and z-order, styles, ids, text, user data, position
// and size, and DefWindowProcW. Focus and activation are window/focus.cpp,
// painting window/paint.cpp, the queue window/message.cpp.
//
// Start at CreateWindowExW and DestroyWindow.
#include "platform/window.h"

#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/screen/screen.h"
#include "platform/window/class_registry.h"
#include "platform/window/window_manager.h"


#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>

namespace platform {

WindowManager& Wm()
{
  // Never destroyed: windows may still exist while the process ends.
  static WindowManager* manager = new WindowManager();
  return *manager;
}

Window* FindWindowRecord(HWND window)
{
  if (window == nullptr) {
    return nullptr;
  }
  auto& windows = Wm().windows;
  auto found = windows.find(window);
  return found == windows.end() ? nullptr : found->second.get();
}

bool IsTopLevel(const Window* window)
{
  return window->parent == nullptr;
}

Window* TopLevelOf(Window* window)
{
  while (window != nullptr && window->parent != nullptr) {
    window = FindWindowRecord(window->parent);
  }
  return window;
}

HWND TopLevelOf(HWND window)
{
  Window* top = TopLevelOf(FindWindowRecord(window));
  return top == nullptr ? nullptr : top->handle;
}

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

RECT ScreenRect(const Window* window)
{
  POINT origin = ScreenOrigin(window);
  return RECT{origin.x, origin.y, origin.x + (window->rect.right - window->rect.left),
              origin.y + (window->rect.bottom - window->rect.top)};
}

bool IsVisibleChain(const Window* window)
{
  for (; window != nullptr; window = FindWindowRecord(window->parent)) {
    if ((window->style & WS_VISIBLE) == 0) {
      return false;
    }
  }
  return true;
}

bool IsEnabledChain(const Window* window)
{
  for (; window != nullptr; window = FindWindowRecord(window->parent)) {
    if ((window->style & WS_DISABLED) != 0) {
      return false;
    }
  }
  return true;
}

bool CanActivate(const Window* window)
{
  return window != nullptr && IsTopLevel(window) && !window->destroying && (window->style & WS_VISIBLE) != 0 &&
         (window->style & WS_DISABLED) == 0 && (window->exStyle & WS_EX_NOACTIVATE) == 0;
}

HWND MainTopLevelWindow()
{
  const Window* best = nullptr;
  for (HWND handle : Wm().topLevels) {
    const Window* window = FindWindowRecord(handle);
    if (window != nullptr && window->owner == nullptr && !window->destroying &&
        (best == nullptr || window->serial < best->serial)) {
      best = window;
    }
  }
  return best == nullptr ? nullptr : best->handle;
}

LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr || record->procedure == nullptr) {
    return 0;
  }
  return record->procedure(window, message, wParam, lParam);
}

namespace {

std::wstring Lowered(const WCHAR* text)
{
  std::wstring lowered(text);
  for (WCHAR& character : lowered) {
    character = static_cast<WCHAR>(std::towlower(static_cast<wint_t>(character)));
  }
  return lowered;
}

bool EqualNoCase(const std::wstring& a, const WCHAR* b)
{
  return Lowered(a.c_str()) == Lowered(b);
}

WindowClass* FindClass(LPCWSTR className)
{
  auto& classes = Wm().classes;
  if (IS_INTRESOURCE(className)) {
    auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(className));
    for (auto& entry : classes) {
      if (entry.second->atom == atom) {
        return entry.second.get();
      }
    }
    return nullptr;
  }
  auto found = classes.find(Lowered(className));
  return found == classes.end() ? nullptr : found->second.get();
}

struct ClassRegistrars {
  std::vector<ClassRegistrar> pending;
  bool ran = false;
};

ClassRegistrars& Registrars()
{
  static ClassRegistrars registrars;
  return registrars;
}

// The dialog class and every added library's classes, once per process.
void RegisterBuiltInClasses()
{
  ClassRegistrars& registrars = Registrars();
  if (registrars.ran) {
    return;
  }
  registrars.ran = true;
  RegisterDialogClass();
  for (ClassRegistrar registrar : registrars.pending) {
    registrar();
  }
}

DWORD CurrentThreadId()
{
  return static_cast<DWORD>(::syscall(SYS_gettid));
}

// Owned windows stay above their owner: they are moved to just above it, in
// their own order, and theirs above them.
void KeepOwnedAbove(HWND owner)
{
  auto& list = Wm().topLevels;
  std::vector<HWND> owned;
  for (HWND other : list) {
    if (FindWindowRecord(other)->owner == owner) {
      owned.push_back(other);
    }
  }
  if (owned.empty()) {
    return;
  }
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&owned](HWND other) { return std::find(owned.begin(), owned.end(), other) != owned.end(); }),
             list.end());
  list.insert(std::find(list.begin(), list.end(), owner), owned.begin(), owned.end());
  for (HWND other : owned) {
    KeepOwnedAbove(other);
  }
}

// Places a new or restacked top-level window: WS_EX_TOPMOST windows above all others.
void InsertTopLevel(HWND handle, bool atTop)
{
  auto& list = Wm().topLevels;
  list.erase(std::remove(list.begin(), list.end(), handle), list.end());
  const Window* window = FindWindowRecord(handle);
  bool topmost = (window->exStyle & WS_EX_TOPMOST) != 0;
  auto firstNormal = std::find_if(list.begin(), list.end(), [](HWND other) {
    return (FindWindowRecord(other)->exStyle & WS_EX_TOPMOST) == 0;
  });
  if (topmost) {
    list.insert(atTop ? list.begin() : firstNormal, handle);
  } else {
    list.insert(atTop ? firstNormal : list.end(), handle);
  }
  if (atTop) {
    KeepOwnedAbove(handle);
  }
}

std::vector<HWND>& SiblingList(Window* window)
{
  if (IsTopLevel(window)) {
    return Wm().topLevels;
  }
  Window* parent = FindWindowRecord(window->parent);
  if (parent == nullptr) {
    // Only while a child outlives a parent destroyed from the child's own WM_DESTROY.
    static std::vector<HWND> none;
    none.clear();
    return none;
  }
  return parent->children;
}

// Hides a window as part of ShowWindow, SetWindowPos or DestroyWindow: what lay
// under it repaints, and activation, focus and capture leave it.
void HideWindowNow(Window* window)
{
  HWND handle = window->handle;
  bool wasShowing = IsVisibleChain(window);
  RECT area = ScreenRect(window);
  window->style &= ~WS_VISIBLE;
  if (wasShowing) {
    ExposeScreenRect(area, handle);
  }
  ReleaseFocusFrom(window);
  if (IsTopLevel(window) && Wm().active == handle) {
    ActivateNextWindow(handle);
  }
  UpdateNavbar();
}

void ShowWindowNow(Window* window)
{
  window->style |= WS_VISIBLE;
  if (IsVisibleChain(window)) {
    InvalidateWindowTree(window);
  }
}

// Owned windows and children go first, each receiving WM_DESTROY and WM_NCDESTROY.
void DestroyTree(HWND handle)
{
  Window* window = FindWindowRecord(handle);
  if (window == nullptr || window->destroying) {
    return;
  }
  window->destroying = true;

  if (IsTopLevel(window)) {
    std::vector<HWND> owned;
    for (HWND other : Wm().topLevels) {
      if (FindWindowRecord(other)->owner == handle) {
        owned.push_back(other);
      }
    }
    for (HWND other : owned) {
      DestroyTree(other);
    }
  }

  window = FindWindowRecord(handle);
  if ((window->style & WS_VISIBLE) != 0) {
    HideWindowNow(window);
  } else {
    ReleaseFocusFrom(window);
    if (Wm().active == handle) {
      ActivateNextWindow(handle);
    }
  }

  std::vector<HWND> children = FindWindowRecord(handle)->children;
  for (HWND child : children) {
    DestroyTree(child);
  }

  CallProcedure(handle, WM_DESTROY, 0, 0);
  // Children made while the window was being destroyed go with it.
  for (;;) {
    const std::vector<HWND>& remaining = FindWindowRecord(handle)->children;
    auto next = std::find_if(remaining.begin(), remaining.end(),
                             [](HWND child) { return !FindWindowRecord(child)->destroying; });
    if (next == remaining.end()) {
      break;
    }
    DestroyTree(*next);
  }
  CallProcedure(handle, WM_NCDESTROY, 0, 0);

  window = FindWindowRecord(handle);
  auto& siblings = SiblingList(window);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  for (HWND other : Wm().topLevels) {
    Window* ownedWindow = FindWindowRecord(other);
    if (ownedWindow->owner == handle) {
      ownedWindow->owner = nullptr;
    }
  }
  RemoveQueuedMessagesFor(handle);
  RemoveTimersFor(handle);
  auto& manager = Wm();
  if (manager.focus == handle) {
    manager.focus = nullptr;
  }
  if (manager.capture == handle) {
    manager.capture = nullptr;
  }
  if (manager.active == handle) {
    manager.active = nullptr;
  }
  for (HWND other : manager.topLevels) {
    Window* top = FindWindowRecord(other);
    if (top->lastFocus == handle) {
      top->lastFocus = nullptr;
    }
  }
  if (window->dialog != nullptr && window->dialog->ownsFont && window->dialog->font != nullptr) {
    DeleteObject(window->dialog->font);
  }
  for (HWND child : window->children) {
    FindWindowRecord(child)->parent = nullptr;  // still on its way out, further up the stack
  }
  window->windowClass->windowCount -= 1;
  manager.windows.erase(handle);
  UpdateNavbar();
}

LRESULT DefaultColors(HDC dc, int textColor, int backColor)
{
  SetTextColor(dc, GetSysColor(textColor));
  SetBkColor(dc, GetSysColor(backColor));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(backColor));
}

LRESULT EraseWithClassBrush(Window* window, HDC dc)
{
  HBRUSH brush = window->windowClass->info.hbrBackground;
  if (brush == nullptr) {
    return 0;
  }
  // A class brush may be given as a system colour index plus one.
  auto value = reinterpret_cast<UINT_PTR>(brush);
  if (value <= static_cast<UINT_PTR>(COLOR_GRADIENTINACTIVECAPTION) + 1) {
    brush = GetSysColorBrush(static_cast<int>(value) - 1);
  }
  RECT client{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
  FillRect(dc, &client, brush);
  return 1;
}

}  // namespace

void AddClassRegistrar(ClassRegistrar registrar)
{
  ClassRegistrars& registrars = Registrars();
  registrars.pending.push_back(registrar);
  if (registrars.ran) {
    registrar();
  }
}

WindowClass* LookUpClass(LPCWSTR className)
{
  if (className == nullptr) {
    return nullptr;
  }
  WindowClass* found = FindClass(className);
  if (found == nullptr) {
    RegisterBuiltInClasses();
    found = FindClass(className);
  }
  return found;
}

}  // namespace platform

using namespace platform;

// ---- Classes -----------------------------------------------------------------------

ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
  if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr ||
      IS_INTRESOURCE(windowClass->lpszClassName) || windowClass->lpszClassName[0] == L'\0' ||
      windowClass->cbWndExtra < 0 || windowClass->cbWndExtra > 1024 || windowClass->cbClsExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& classes = Wm().classes;
  std::wstring key = Lowered(windowClass->lpszClassName);
  if (classes.count(key) != 0) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto record = std::make_unique<WindowClass>();
  record->name = windowClass->lpszClassName;
  record->atom = Wm().nextAtom++;
  record->info = *windowClass;
  record->info.lpszClassName = record->name.c_str();
  record->info.lpszMenuName = nullptr;
  ATOM atom = record->atom;
  classes.emplace(key, std::move(record));
  return atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE /*instance*/)
{
  if (className == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  WindowClass* found = FindClass(className);
  if (found == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (found->windowCount > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  Wm().classes.erase(Lowered(found->name.c_str()));
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE /*instance*/, LPCWSTR className, WNDCLASSW* windowClass)
{
  WindowClass* found = className == nullptr ? nullptr : LookUpClass(className);
  if (found == nullptr || windowClass == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *windowClass = found->info;
  return TRUE;
}

int GetClassNameW(HWND window, LPWSTR className, int maxCount)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr || className == nullptr || maxCount <= 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const std::wstring& name = record->windowClass->name;
  int count = std::min(static_cast<int>(name.size()), maxCount - 1);
  std::copy_n(name.begin(), count, className);
  className[count] = L'\0';
  return count;
}

// ---- Creating and destroying --------------------------------------------------------

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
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
  record->style = style & ~WS_VISIBLE;
  record->exStyle = exStyle;
  record->text = windowName == nullptr ? L"" : windowName;
  record->extraBytes.assign(static_cast<size_t>(windowClass->info.cbWndExtra), 0);
  record->threadId = CurrentThreadId();

  if (child) {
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
    if (width == CW_USEDEFAULT) {
      width = SCREEN_WIDTH;
      height = SCREEN_HEIGHT - WORKAREA_TOP;
    }
    record->owner = parent == nullptr ? nullptr : TopLevelOf(parent);
  }
  width = std::max(width, 0);
  height = std::max(height, 0);
  record->rect = RECT{x, y, x + width, y + height};

  HWND handle = record->handle;
  windowClass->windowCount += 1;
  manager.windows.emplace(handle, std::move(record));
  if (child) {
    parentRecord->children.push_back(handle);  // new children go to the bottom: tab order is creation order
  } else {
    InsertTopLevel(handle, true);
  }

  CREATESTRUCTW create{};
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.hwndParent = parent;
  create.cx = width;
  create.cy = height;
  create.x = x;
  create.y = y;
  create.style = static_cast<LONG>(style);
  create.lpszName = windowName;
  create.lpszClass = className;
  create.dwExStyle = exStyle;
  if (CallProcedure(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyTree(handle);
    return nullptr;
  }
  if (FindWindowRecord(handle) == nullptr) {
    return nullptr;
  }
  CallProcedure(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
  CallProcedure(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  if (FindWindowRecord(handle) != nullptr && (style & WS_VISIBLE) != 0) {
    ShowWindow(handle, SW_SHOW);
  }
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
  if (record == nullptr) {
    return 0;
  }
  switch (message) {
  case WM_CLOSE:
    DestroyWindow(window);
    return 0;
  case WM_SETTEXT:
    record->text = lParam == 0 ? L"" : reinterpret_cast<const WCHAR*>(lParam);
    UpdateNavbar();
    return TRUE;
  case WM_GETTEXT: {
    auto* buffer = reinterpret_cast<WCHAR*>(lParam);
    if (buffer == nullptr || wParam == 0) {
      return 0;
    }
    size_t count = std::min(record->text.size(), static_cast<size_t>(wParam) - 1);
    std::copy_n(record->text.begin(), count, buffer);
    buffer[count] = L'\0';
    return static_cast<LRESULT>(count);
  }
  case WM_GETTEXTLENGTH:
    return static_cast<LRESULT>(record->text.size());
  case WM_ERASEBKGND:
    return EraseWithClassBrush(record, reinterpret_cast<HDC>(wParam));
  case WM_PAINT: {
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
  }
  case WM_CTLCOLOREDIT:
  case WM_CTLCOLORLISTBOX:
    return DefaultColors(reinterpret_cast<HDC>(wParam), COLOR_WINDOWTEXT, COLOR_WINDOW);
  case WM_CTLCOLORMSGBOX:
  case WM_CTLCOLORBTN:
  case WM_CTLCOLORDLG:
  case WM_CTLCOLORSCROLLBAR:
  case WM_CTLCOLORSTATIC:
    return DefaultColors(reinterpret_cast<HDC>(wParam), COLOR_STATICTEXT, COLOR_STATIC);
  default:
    return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
}

// ---- State ------------------------------------------------------------------------------

BOOL IsWindow(HWND window)
{
  return FindWindowRecord(window) != nullptr ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
  Window* record = FindWindowRecord(window);
  return record != nullptr && IsVisibleChain(record) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
  Window* record = FindWindowRecord(window);
  return record != nullptr && (record->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND window)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr || parent == nullptr) {
    return FALSE;
  }
  for (record = FindWindowRecord(record->parent); record != nullptr; record = FindWindowRecord(record->parent)) {
    if (record->handle == parent) {
      return TRUE;
    }
  }
  return FALSE;
}

BOOL ShowWindow(HWND window, int command)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    return FALSE;
  }
  BOOL wasVisible = (record->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
  if (command == SW_HIDE) {
    if (wasVisible) {
      CallProcedure(window, WM_SHOWWINDOW, FALSE, 0);
      record = FindWindowRecord(window);
      if (record != nullptr && (record->style & WS_VISIBLE) != 0) {
        HideWindowNow(record);
      }
    }
    return wasVisible;
  }
  if (!wasVisible) {
    CallProcedure(window, WM_SHOWWINDOW, TRUE, 0);
    record = FindWindowRecord(window);
    if (record == nullptr) {
      return wasVisible;
    }
    ShowWindowNow(record);
  }
  bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_MINIMIZE;
  if (IsTopLevel(record)) {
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
  if (record == nullptr) {
    return FALSE;
  }
  BOOL wasDisabled = (record->style & WS_DISABLED) != 0 ? TRUE : FALSE;
  if ((enable != FALSE) == (wasDisabled == FALSE)) {
    return wasDisabled;
  }
  if (enable) {
    record->style &= ~WS_DISABLED;
  } else {
    record->style |= WS_DISABLED;
    Window* focus = FindWindowRecord(Wm().focus);
    if (focus != nullptr && (focus == record || IsChild(window, focus->handle))) {
      SetFocus(nullptr);
    }
    if (Wm().capture != nullptr && (Wm().capture == window || IsChild(window, Wm().capture))) {
      ReleaseCapture();
    }
  }
  CallProcedure(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

HWND GetParent(HWND window)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    return nullptr;
  }
  if (record->parent != nullptr) {
    return record->parent;
  }
  return (record->style & WS_POPUP) != 0 ? record->owner : nullptr;
}

HWND GetWindow(HWND window, UINT command)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (command == GW_OWNER) {
    return record->owner;
  }
  if (command == GW_CHILD) {
    return record->children.empty() ? nullptr : record->children.front();
  }
  const std::vector<HWND>& siblings = SiblingList(record);
  auto position = std::find(siblings.begin(), siblings.end(), window);
  switch (command) {
  case GW_HWNDFIRST:
    return siblings.front();
  case GW_HWNDLAST:
    return siblings.back();
  case GW_HWNDNEXT:
    return position + 1 == siblings.end() ? nullptr : *(position + 1);
  case GW_HWNDPREV:
    return position == siblings.begin() ? nullptr : *(position - 1);
  default:
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
}

HWND GetDlgItem(HWND parent, int id)
{
  Window* record = FindWindowRecord(parent);
  if (record == nullptr) {
    return nullptr;
  }
  for (HWND child : record->children) {
    if (static_cast<int>(FindWindowRecord(child)->id) == id) {
      return child;
    }
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND window)
{
  Window* record = FindWindowRecord(window);
  return record == nullptr || IsTopLevel(record) ? 0 : static_cast<int>(record->id);
}

HWND GetDesktopWindow()
{
  return nullptr;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
  if (FindWindowRecord(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR text, int maxCount)
{
  if (text == nullptr || maxCount <= 0) {
    return 0;
  }
  text[0] = L'\0';
  if (FindWindowRecord(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND window)
{
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

LONG_PTR GetWindowLongW(HWND window, int index)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (record->dialog != nullptr && index >= 0) {
    switch (index) {
    case DWL_MSGRESULT:
      return record->dialog->messageResult;
    case DWL_DLGPROC:
      return reinterpret_cast<LONG_PTR>(record->dialog->procedure);
    case DWL_USER:
      return record->dialog->user;
    default:
      break;
    }
  }
  switch (index) {
  case GWL_STYLE:
    return static_cast<LONG_PTR>(static_cast<LONG>(record->style));
  case GWL_EXSTYLE:
    return static_cast<LONG_PTR>(static_cast<LONG>(record->exStyle));
  case GWL_USERDATA:
    return record->userData;
  case GWL_ID:
    return record->id;
  case GWL_WNDPROC:
    return reinterpret_cast<LONG_PTR>(record->procedure);
  case GWL_HINSTANCE:
    return reinterpret_cast<LONG_PTR>(record->instance);
  case GWL_HWNDPARENT:
    return reinterpret_cast<LONG_PTR>(record->parent != nullptr ? record->parent : record->owner);
  default:
    break;
  }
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
  LONG_PTR previous = GetWindowLongW(window, index);
  if (record->dialog != nullptr && index >= 0) {
    switch (index) {
    case DWL_MSGRESULT:
      record->dialog->messageResult = value;
      return previous;
    case DWL_DLGPROC:
      record->dialog->procedure = reinterpret_cast<DLGPROC>(value);
      return previous;
    case DWL_USER:
      record->dialog->user = value;
      return previous;
    default:
      break;
    }
  }
  switch (index) {
  case GWL_STYLE: {
    DWORD oldStyle = record->style;
    // Visibility and the enabled state change through their own calls, so that
    // painting, focus and activation follow.
    record->style = (static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED)) | (oldStyle & (WS_VISIBLE | WS_DISABLED));
    if (((oldStyle ^ static_cast<DWORD>(value)) & WS_DISABLED) != 0) {
      EnableWindow(window, (value & WS_DISABLED) == 0);
    }
    if (((oldStyle ^ static_cast<DWORD>(value)) & WS_VISIBLE) != 0) {
      ShowWindow(window, (value & WS_VISIBLE) != 0 ? SW_SHOWNA : SW_HIDE);
    }
    return previous;
  }
  case GWL_EXSTYLE:
    record->exStyle = static_cast<DWORD>(value);
    UpdateNavbar();
    return previous;
  case GWL_USERDATA:
    record->userData = value;
    return previous;
  case GWL_ID:
    record->id = value;
    return previous;
  case GWL_WNDPROC:
    if (value == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    record->procedure = reinterpret_cast<WNDPROC>(value);
    return previous;
  case GWL_HINSTANCE:
    record->instance = reinterpret_cast<HINSTANCE>(value);
    return previous;
  default:
    break;
  }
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

// ---- Position and z-order ----------------------------------------------------------------

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT oldRect = record->rect;
  RECT newRect = oldRect;
  if ((flags & SWP_NOMOVE) == 0) {
    OffsetRect(&newRect, x - oldRect.left, y - oldRect.top);
  }
  if ((flags & SWP_NOSIZE) == 0) {
    newRect.right = newRect.left + std::max(width, 0);
    newRect.bottom = newRect.top + std::max(height, 0);
  }
  bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
               (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
  bool showing = IsVisibleChain(record);
  bool redraw = (flags & SWP_NOREDRAW) == 0;

  if (moved || sized) {
    RECT oldScreen = ScreenRect(record);
    record->rect = newRect;
    if (showing && redraw) {
      ExposeScreenRect(oldScreen, window);
      InvalidateWindowTree(record);
    }
  }
  if ((flags & SWP_NOZORDER) == 0) {
    std::vector<HWND>& siblings = SiblingList(record);
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
      if (IsTopLevel(record)) {
        if (insertAfter == HWND_TOPMOST) {
          record->exStyle |= WS_EX_TOPMOST;
        } else {
          record->exStyle &= ~WS_EX_TOPMOST;
        }
        InsertTopLevel(window, true);
      }
    } else if (IsTopLevel(record) && (insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM)) {
      InsertTopLevel(window, insertAfter == HWND_TOP);
    } else if (insertAfter != window) {
      siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
      auto place = siblings.begin();
      if (insertAfter == HWND_BOTTOM) {
        place = siblings.end();
      } else if (insertAfter != HWND_TOP) {
        auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
        place = after == siblings.end() ? siblings.begin() : after + 1;
      }
      siblings.insert(place, window);
    }
    if (showing && redraw) {
      InvalidateWindowTree(record);
    }
  }
  if (moved) {
    CallProcedure(window, WM_MOVE, 0,
                  MAKELPARAM(static_cast<WORD>(newRect.left), static_cast<WORD>(newRect.top)));
  }
  if (sized) {
    CallProcedure(window, WM_SIZE, SIZE_RESTORED,
                  MAKELPARAM(static_cast<WORD>(newRect.right - newRect.left),
                             static_cast<WORD>(newRect.bottom - newRect.top)));
  }
  if (FindWindowRecord(window) == nullptr) {
    return TRUE;
  }
  if ((flags & SWP_HIDEWINDOW) != 0) {
    ShowWindow(window, SW_HIDE);
  } else if ((flags & SWP_SHOWWINDOW) != 0) {
    ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
  }
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND window)
{
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetClientRect(HWND window, RECT* rect)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = RECT{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = ScreenRect(record);
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr || point == nullptr) {
    return FALSE;
  }
  POINT origin = ScreenOrigin(record);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr || point == nullptr) {
    return FALSE;
  }
  POINT origin = ScreenOrigin(record);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
  POINT fromOrigin{0, 0};
  POINT toOrigin{0, 0};
  if (from != nullptr) {
    Window* record = FindWindowRecord(from);
    if (record == nullptr) {
      return 0;
    }
    fromOrigin = ScreenOrigin(record);
  }
  if (to != nullptr) {
    Window* record = FindWindowRecord(to);
    if (record == nullptr) {
      return 0;
    }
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

HWND DeepestChildAt(Window* window, POINT screenPoint)
{
  for (HWND child : window->children) {
    Window* record = FindWindowRecord(child);
    if ((record->style & WS_VISIBLE) == 0) {
      continue;
    }
    RECT area = ScreenRect(record);
    if (PtInRect(&area, screenPoint)) {
      return DeepestChildAt(record, screenPoint);
    }
  }
  return window->handle;
}

}  // namespace

HWND WindowFromPoint(POINT point)
{
  for (HWND handle : Wm().topLevels) {
    Window* record = FindWindowRecord(handle);
    if ((record->style & WS_VISIBLE) == 0) {
      continue;
    }
    RECT area = ScreenRect(record);
    if (PtInRect(&area, point)) {
      return DeepestChildAt(record, point);
    }
  }
  return nullptr;
}

// ---- Finding and enumerating ----------------------------------------------------------------

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
  WindowClass* windowClass = nullptr;
  if (className != nullptr) {
    windowClass = LookUpClass(className);
    if (windowClass == nullptr) {
      return nullptr;
    }
  }
  for (HWND handle : Wm().topLevels) {
    Window* record = FindWindowRecord(handle);
    if (record->destroying || (windowClass != nullptr && record->windowClass != windowClass)) {
      continue;
    }
    if (windowName == nullptr || EqualNoCase(record->text, windowName)) {
      return handle;
    }
  }
  return nullptr;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam)
{
  if (callback == nullptr) {
    return FALSE;
  }
  std::vector<HWND> snapshot = Wm().topLevels;
  for (HWND handle : snapshot) {
    if (FindWindowRecord(handle) != nullptr && !callback(handle, lParam)) {
      break;
    }
  }
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam)
{
  Window* record = FindWindowRecord(parent);
  if (record == nullptr || callback == nullptr) {
    return FALSE;
  }
  // Depth first, each child before its own children, as the z-order lists them.
  std::vector<HWND> pending(record->children.rbegin(), record->children.rend());
  while (!pending.empty()) {
    HWND handle = pending.back();
    pending.pop_back();
    Window* child = FindWindowRecord(handle);
    if (child == nullptr) {
      continue;
    }
    std::vector<HWND> grandchildren = child->children;
    if (!callback(handle, lParam)) {
      break;
    }
    pending.insert(pending.end(), grandchildren.rbegin(), grandchildren.rend());
  }
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId)
{
  Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (processId != nullptr) {
    *processId = static_cast<DWORD>(::getpid());
  }
  return record->threadId;
}

DWORD GetCurrentThreadId()
{
  return CurrentThreadId();
}

// ---- Rectangles ---------------------------------------------------------------------------------

BOOL PtInRect(const RECT* rect, POINT point)
{
  return rect != nullptr && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                 point.y < rect->bottom
             ? TRUE
             : FALSE;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
  if (rect == nullptr) {
    return FALSE;
  }
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rect)
{
  return SetRect(rect, 0, 0, 0, 0);
}

BOOL IsRectEmpty(const RECT* rect)
{
  return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

BOOL CopyRect(RECT* destination, const RECT* source)
{
  if (destination == nullptr || source == nullptr) {
    return FALSE;
  }
  *destination = *source;
  return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
  return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top && a->right == b->right &&
                 a->bottom == b->bottom
             ? TRUE
             : FALSE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
  if (rect == nullptr) {
    return FALSE;
  }
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
  if (rect == nullptr) {
    return FALSE;
  }
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(RECT* destination, const RECT* a, const RECT* b)
{
  if (destination == nullptr || a == nullptr || b == nullptr) {
    return FALSE;
  }
  RECT result{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
              std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&result)) {
    SetRectEmpty(destination);
    return FALSE;
  }
  *destination = result;
  return TRUE;
}

BOOL UnionRect(RECT* destination, const RECT* a, const RECT* b)
{
  if (destination == nullptr || a == nullptr || b == nullptr) {
    return FALSE;
  }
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
  case SM_CXSCREEN:
    return SCREEN_WIDTH;
  case SM_CYSCREEN:
    return SCREEN_HEIGHT;
  case SM_CXVSCROLL:
  case SM_CYHSCROLL:
    return 13;
  case SM_CYCAPTION:
    return NAVBAR_HEIGHT;
  case SM_CXBORDER:
  case SM_CYBORDER:
    return 1;
  default:
    return 0;
  }
}
