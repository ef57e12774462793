// The headless screen with real windows on it: what a window paints lands at
// its place on the screen, the navigation bar's title becomes the desktop
// title, and synthetic taps arrive at the window in its client coordinates.
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/screen/screen.h"
#include "platform/window.h"
#include "window_fixture.h"

namespace {

using window_test::CurrentHandler;
using window_test::Only;
using window_test::PumpMessages;

class ScreenWithWindows : public window_test::WindowTest {};

TEST_F(ScreenWithWindows, APaintedMainWindowShowsInTheWorkAreaUnderItsTitle)
{
  CurrentHandler() = [](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_PAINT) return std::nullopt;
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(window, &paint);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT client;
    GetClientRect(window, &client);
    FillRect(hdc, &client, red);
    // A cell outline as the calendar draws it, at client (10, 10).
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(hdc, pen);
    POINT outline[5] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}};
    Polyline(hdc, outline, 5);
    SelectObject(hdc, old);
    DeleteObject(pen);
    DeleteObject(red);
    EndPaint(window, &paint);
    return 0;
  };
  HWND window = CreateTopLevel(WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, 0, L"Cycle");
  ASSERT_NE(window, nullptr);
  PumpMessages();

  EXPECT_STREQ(HeadlessDesktopTitle(), L"Cycle");
  EXPECT_EQ(HeadlessPixel(0, platform::WORKAREA_TOP), RGB(255, 0, 0));
  EXPECT_EQ(HeadlessPixel(239, 293), RGB(255, 0, 0));
  EXPECT_NE(HeadlessPixel(0, platform::WORKAREA_TOP - 1), RGB(255, 0, 0));  // the navigation bar
  // The two-pixel outline: client rows 9 and 10 are screen rows 35 and 36.
  EXPECT_EQ(HeadlessPixel(15, platform::WORKAREA_TOP + 9), RGB(0, 0, 255));
  EXPECT_EQ(HeadlessPixel(15, platform::WORKAREA_TOP + 10), RGB(0, 0, 255));
  EXPECT_EQ(HeadlessPixel(15, platform::WORKAREA_TOP + 11), RGB(255, 0, 0));
}

TEST_F(ScreenWithWindows, ATapArrivesInClientCoordinates)
{
  HWND window = CreateTopLevel();
  ASSERT_NE(window, nullptr);
  PumpMessages();
  HeadlessTap(60, 200);
  PumpMessages();
  std::vector<window_test::Received> downs = Only(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].window, window);
  EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 60);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 200 - platform::WORKAREA_TOP);
}

}  // namespace
