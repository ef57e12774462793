// Focus, activation and capture. One top-level window is active; the keyboard
// focus lies in it (or nowhere). Every change of the active window sends
// WM_ACTIVATE: WA_INACTIVE to the window losing it first, then WA_ACTIVE or
// WA_CLICKACTIVE to the window gaining it. While the desktop window has lost
// the desktop's focus, the active window keeps its place but is told it is
// inactive; regaining the focus tells it again that it is active.
//
// Each top-level window remembers the focus it last held (lastFocus), which it
// gets back when it is activated and its WM_ACTIVATE did not place the focus.
#include "platform/window.h"

#include "platform/error.h"
#include "platform/window/instance_hooks.h"
#include "platform/window/window_manager.h"

#include <algorithm>

namespace platform {

namespace {

bool IsWithin(HWND window, HWND ancestor)
{
  return window != nullptr && ancestor != nullptr && (window == ancestor || IsChild(ancestor, window));
}

// Gives the focus to the active window's remembered focus when it lies elsewhere.
void GiveFocusToActive()
{
  auto& manager = Wm();
  HWND active = manager.active;
  Window* record = FindWindowRecord(active);
  if (record == nullptr || IsWithin(manager.focus, active)) return;
  HWND target = record->lastFocus;
  Window* targetRecord = FindWindowRecord(target);
  if (targetRecord == nullptr || !IsWithin(target, active) || !IsVisibleChain(targetRecord) ||
      !IsEnabledChain(targetRecord)) {
    target = IsDialogWindow(record) ? FirstDialogFocus(active) : nullptr;
    if (target == nullptr) target = active;
  }
  SetFocus(target);
}

void SendActivate(HWND window, WORD how, HWND other)
{
  if (FindWindowRecord(window) != nullptr)
    SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(other));
}

// Drops the focus without activating anything: WM_KILLFOCUS to the old focus.
void DropFocus()
{
  auto& manager = Wm();
  HWND old = manager.focus;
  if (old == nullptr) return;
  manager.focus = nullptr;
  if (FindWindowRecord(old) != nullptr) SendMessageW(old, WM_KILLFOCUS, 0, 0);
}

void RememberFocus(HWND active)
{
  Window* record = FindWindowRecord(active);
  if (record != nullptr && IsWithin(Wm().focus, active)) record->lastFocus = Wm().focus;
}

void RaiseTopLevel(HWND window)
{
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Tells the menus and menu bars that the activation moved.
void NotifyActivationListeners()
{
  for (const auto& listener : std::vector<std::function<void()>>(Wm().activationListeners))
    listener();
}

}  // namespace

void ActivateWindow(HWND window, WORD how)
{
  auto& manager = Wm();
  HWND old = manager.active;
  if (old == window) {
    if (manager.desktopFocused) GiveFocusToActive();
    return;
  }
  RememberFocus(old);
  manager.active = window;
  UpdateNavbar();
  NotifyActivationListeners();
  if (!manager.desktopFocused) return;
  SendActivate(old, WA_INACTIVE, window);
  if (manager.active != window) return;  // the deactivated window chose another one
  if (window == nullptr) {
    DropFocus();
    return;
  }
  SendActivate(window, how, old);
  if (manager.active == window) GiveFocusToActive();
}

void ActivateNextWindow(HWND leaving)
{
  Window* record = FindWindowRecord(leaving);
  HWND next = nullptr;
  if (record != nullptr && CanActivate(FindWindowRecord(record->owner))) {
    next = record->owner;
  } else {
    for (HWND candidate : Wm().topLevels) {
      if (candidate != leaving && CanActivate(FindWindowRecord(candidate))) {
        next = candidate;
        break;
      }
    }
  }
  ActivateWindow(next, WA_ACTIVE);
}

void ReleaseFocusFrom(Window* window)
{
  auto& manager = Wm();
  if (IsWithin(manager.capture, window->handle)) ReleaseCapture();
  if (IsWithin(manager.focus, window->handle)) DropFocus();
}

void SetDesktopFocus(bool focused)
{
  auto& manager = Wm();
  if (manager.desktopFocused == focused) return;
  HWND active = manager.active;
  if (!focused) {
    RememberFocus(active);
    manager.desktopFocused = false;
    SendActivate(active, WA_INACTIVE, nullptr);
    DropFocus();
    NotifyActivationListeners();
    return;
  }
  manager.desktopFocused = true;
  if (CanActivate(FindWindowRecord(active))) {
    SendActivate(active, WA_ACTIVE, nullptr);
    if (manager.active == active) GiveFocusToActive();
    NotifyActivationListeners();  // the menu bar comes back with the activation
  } else {
    manager.active = nullptr;
    ActivateNextWindow(active);
  }
}

}  // namespace platform

using namespace platform;

HWND SetFocus(HWND window)
{
  auto& manager = Wm();
  HWND previous = manager.focus;
  if (window == nullptr) {
    DropFocus();
    return previous;
  }
  Window* record = FindWindowRecord(window);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  Window* top = TopLevelOf(record);
  if (top->handle != manager.active && (top->exStyle & WS_EX_NOACTIVATE) == 0) {
    top->lastFocus = window;
    if (!CanActivate(top)) return previous;  // kept for when the window is shown and activated
    ActivateWindow(top->handle, WA_ACTIVE);
    if (manager.focus == window || FindWindowRecord(window) == nullptr) return previous;
  }
  if (manager.focus == window) return previous;
  HWND old = manager.focus;
  manager.focus = window;
  top->lastFocus = window;
  if (FindWindowRecord(old) != nullptr) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (manager.focus == window) SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return Wm().focus; }

HWND GetActiveWindow() { return Wm().desktopFocused ? Wm().active : nullptr; }

HWND SetActiveWindow(HWND window)
{
  HWND previous = GetActiveWindow();
  Window* record = FindWindowRecord(TopLevelOf(window));
  if (!CanActivate(record)) return nullptr;
  ActivateWindow(record->handle, WA_ACTIVE);
  return previous;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL SetForegroundWindow(HWND window)
{
  auto value = reinterpret_cast<UINT_PTR>(window);
  if (IsRemoteWindow(window)) {
    return static_cast<BOOL>(
        CallRemoteWindow(REMOTE_FOREGROUND, reinterpret_cast<HWND>(value & ~UINT_PTR{1}), value & 1));
  }
  bool withOwned = (value & 1) != 0;
  HWND handle = TopLevelOf(reinterpret_cast<HWND>(value & ~static_cast<UINT_PTR>(1)));
  if (handle == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RaiseTopLevel(handle);
  HWND target = handle;
  if (withOwned) {
    // The owned windows, bottom first, so that their own order stays.
    std::vector<HWND> group{handle};
    for (size_t index = 0; index < group.size(); ++index) {
      std::vector<HWND> owned;
      for (HWND other : Wm().topLevels)
        if (LiveWindowRecord(other)->owner == group[index]) owned.push_back(other);
      for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        RaiseTopLevel(*it);
        group.push_back(*it);
      }
    }
    for (HWND candidate : Wm().topLevels) {
      if (std::find(group.begin(), group.end(), candidate) != group.end() && CanActivate(FindWindowRecord(candidate))) {
        target = candidate;
        break;
      }
    }
  }
  if (CanActivate(FindWindowRecord(target))) ActivateWindow(target, WA_ACTIVE);
  return TRUE;
}

HWND SetCapture(HWND window)
{
  auto& manager = Wm();
  HWND previous = manager.capture;
  if (FindWindowRecord(window) == nullptr) return previous;
  manager.capture = window;
  if (previous != nullptr && previous != window && FindWindowRecord(previous) != nullptr)
    SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return previous;
}

BOOL ReleaseCapture()
{
  auto& manager = Wm();
  HWND previous = manager.capture;
  manager.capture = nullptr;
  if (previous != nullptr && FindWindowRecord(previous) != nullptr) SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return Wm().capture; }
