// Shared fixture of the control tests: a visible parent window on the headless
// screen that records the WM_COMMAND notifications its controls send, helpers
// that create a control, tap it, press keys and type, and a way to read the
// screen pixel under a point of a control.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace control_test {

struct Notification {
  int id;
  WORD code;
  HWND from;
};

inline std::vector<Notification>& Notifications()
{
  static std::vector<Notification> received;
  return received;
}

// WM_NOTIFY codes received, and the answer the parent gives to them.
inline std::vector<UINT>& NotifyCodes()
{
  static std::vector<UINT> received;
  return received;
}
inline LRESULT& NotifyAnswer()
{
  static LRESULT answer = 0;
  return answer;
}

// Runs in the parent's WM_NOTIFY handling, after the code is recorded: it may
// answer in the notification's record.
inline std::function<void(NMHDR*)>& OnNotify()
{
  static std::function<void(NMHDR*)> handler;
  return handler;
}

// WM_VSCROLL requests received: the scroll code in the low word of wParam.
inline std::vector<WORD>& ScrollCodes()
{
  static std::vector<WORD> received;
  return received;
}

// Runs in the parent's WM_COMMAND handling, after the notification is recorded.
inline std::function<void(const Notification&)>& OnNotification()
{
  static std::function<void(const Notification&)> handler;
  return handler;
}

inline LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_NOTIFY) {
    NotifyCodes().push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
    if (OnNotify()) OnNotify()(reinterpret_cast<NMHDR*>(lParam));
    return NotifyAnswer();
  }
  if (message == WM_VSCROLL) {
    ScrollCodes().push_back(LOWORD(wParam));
    return 0;
  }
  if (message == WM_COMMAND) {
    Notifications().push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
    if (OnNotification()) OnNotification()(Notifications().back());
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline constexpr const WCHAR* PARENT_CLASS = L"ControlTestParent";

class ControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite()
  {
    PlatformUseHeadless();
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ParentProc;
    windowClass.lpszClassName = PARENT_CLASS;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClassW(&windowClass);
  }

  void SetUp() override
  {
    parent_ = CreateWindowExW(0, PARENT_CLASS, L"Controls", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    Pump();
    Notifications().clear();
    NotifyCodes().clear();
    ScrollCodes().clear();
    NotifyAnswer() = 0;
  }

  void TearDown() override
  {
    OnNotification() = nullptr;
    OnNotify() = nullptr;
    DestroyWindow(parent_);
    Pump();
    Notifications().clear();
  }

  HWND Make(LPCWSTR className, LPCWSTR text, DWORD style, int x, int y, int width, int height, int id)
  {
    HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(control, nullptr);
    Pump();
    return control;
  }

  // Delivers everything queued, and paints what needs painting.
  static void Pump()
  {
    MSG message = {};
    for (int round = 0; round < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++round) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  static POINT ToScreen(HWND control, int x, int y)
  {
    POINT point = {x, y};
    ClientToScreen(control, &point);
    return point;
  }

  static void Tap(HWND control, int x, int y)
  {
    POINT point = ToScreen(control, x, y);
    HeadlessTap(point.x, point.y);
    Pump();
  }

  static void Key(UINT virtualKey)
  {
    HeadlessKey(virtualKey);
    Pump();
  }

  static void Type(const WCHAR* text)
  {
    HeadlessText(text);
    Pump();
  }

  // The screen pixel under a point of the control, after painting.
  static COLORREF Pixel(HWND control, int x, int y)
  {
    Pump();
    POINT point = ToScreen(control, x, y);
    return HeadlessPixel(point.x, point.y);
  }

  static std::wstring Text(HWND control)
  {
    int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied));
    return text;
  }

  // The notifications with this code, in order.
  static int CountOf(WORD code, HWND from)
  {
    int count = 0;
    for (const Notification& notification : Notifications())
      if (notification.code == code && notification.from == from) ++count;
    return count;
  }

  HWND parent_ = nullptr;

 public:
  static COLORREF PixelOf(HWND control, int x, int y) { return Pixel(control, x, y); }
};

// Dark enough to be ink of black text or a check mark.
inline bool IsInk(COLORREF color) { return GetRValue(color) + GetGValue(color) + GetBValue(color) < 3 * 96; }

}  // namespace control_test
