// The queue and the loops: send against post, the window filter of
// GetMessageW, the quit request, paint synthesis and what uncovering a window
// repaints, timers, keys and characters, taps, input to disabled windows, and
// the messages the screen's close and low-memory events become.
#include "window_fixture.h"

#include "platform/gdi.h"

namespace {

using window_test::Contains;
using window_test::Log;
using window_test::MessagesTo;
using window_test::Only;
using window_test::PumpMessages;
using window_test::Script;
using window_test::WindowTest;

using WindowMessages = WindowTest;

// The handler doubles wParam, so each result shows which call reached the procedure: 21 comes back
// as 42 from the send, and 5 as 10 from the dispatch.
TEST_F(WindowMessages, SendCallsAtOncePostWaitsForTheLoop)
{
  HWND window = CreateTopLevel(0);
  window_test::CurrentHandler() = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_USER) return static_cast<LRESULT>(wParam * 2);
    return std::nullopt;
  };
  Log().clear();
  EXPECT_EQ(SendMessageW(window, WM_USER, 21, 0), 42);
  EXPECT_EQ(Only(WM_USER).size(), 1U);

  // From here the count of logged WM_USER messages tells the two ways apart: it stays at 1 after
  // the post and rises to 2 only when DispatchMessageW runs the procedure. wParam and lParam
  // differ, so a swap of the two would show.
  ASSERT_TRUE(PostMessageW(window, WM_USER, 5, 6));
  EXPECT_EQ(Only(WM_USER).size(), 1U);  // not yet
  MSG message;
  ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 1);
  EXPECT_EQ(message.hwnd, window);
  EXPECT_EQ(message.message, WM_USER);
  EXPECT_EQ(message.wParam, 5U);
  EXPECT_EQ(message.lParam, 6);
  EXPECT_EQ(DispatchMessageW(&message), 10);
  EXPECT_EQ(Only(WM_USER).size(), 2U);

  // No window has this handle. The post reports failure instead of queueing a message that nobody
  // could take, and the send answers 0.
  EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x40), WM_USER, 0, 0));
  EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(0x40), WM_USER, 0, 0), 0);
}

TEST_F(WindowMessages, FilteredLoopTakesOnlyItsWindowAndChildrenAndLeavesTheRestQueued)
{
  // main owns help but is not its child, so a filter on help must not reach up to main. viewer is
  // a real child and must be included.
  HWND main = CreateTopLevel(0);
  HWND help = CreateTopLevel(WS_POPUP, 0, 26, 240, 268, main);
  HWND viewer = CreateChild(help, 1025, 0, 0, 10, 10, 0);
  PostMessageW(main, WM_USER + 1, 0, 0);
  PostMessageW(viewer, WM_USER + 2, 0, 0);
  PostMessageW(help, WM_USER + 3, 0, 0);

  MSG message;
  // main's message is at the head of the queue and has to be stepped over, not dropped. The two
  // that match come out in the order they were posted, and the unfiltered peek afterwards still
  // finds main's.
  ASSERT_EQ(GetMessageW(&message, help, 0, 0), 1);
  EXPECT_EQ(message.message, WM_USER + 2U);
  ASSERT_EQ(GetMessageW(&message, help, 0, 0), 1);
  EXPECT_EQ(message.message, WM_USER + 3U);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.hwnd, main);
  EXPECT_EQ(message.message, WM_USER + 1U);

  DestroyWindow(help);
  // The result is -1, which is not zero: a loop that tests only for a non-zero result would run on
  // with a stale message. Loops therefore compare with > 0.
  EXPECT_EQ(GetMessageW(&message, help, 0, 0), -1);  // the filter window is gone
}

TEST_F(WindowMessages, QuitEndsTheLoopForAllWindowsAndSurvivesFilteredLoops)
{
  HWND window = CreateTopLevel(0);
  PostMessageW(window, WM_USER, 0, 0);
  // The request is kept apart from posted messages and reported only once those are used up, which
  // is why WM_USER still arrives although nothing was dispatched in between.
  PostQuitMessage(3);
  MSG message;
  ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 1);  // queued messages come first
  EXPECT_EQ(message.message, WM_USER);
  // A filtered loop sees the request but leaves it pending. With nested loops, an inner one for a
  // single window ends first and the outer one must still find the request, or the program would
  // go on running.
  EXPECT_EQ(GetMessageW(&message, window, 0, 0), 0);
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), 0);
  EXPECT_EQ(message.wParam, 3U);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));  // taken once
}

// WM_PAINT is never posted here: it is made up from the window's invalid area once nothing else
// waits. That is why WM_USER, posted after the window became visible, still comes out first.
TEST_F(WindowMessages, PaintIsSynthesisedWhenTheQueueIsEmptyUntilValidated)
{
  HWND window = CreateTopLevel(WS_VISIBLE, 0, 26, 100, 100);
  PostMessageW(window, WM_USER, 0, 0);
  MSG message;
  ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 1);
  EXPECT_EQ(message.message, WM_USER);
  ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 1);
  EXPECT_EQ(message.message, WM_PAINT);
  EXPECT_EQ(message.hwnd, window);
  Log().clear();
  DispatchMessageW(&message);  // DefWindowProcW paints and validates
  EXPECT_TRUE(Contains(MessagesTo(window), WM_ERASEBKGND));
  // With the area validated there is nothing left to make a WM_PAINT from. Had it stayed invalid,
  // this peek would have found another one.
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));

  RECT part{10, 10, 20, 20};
  // The last argument asks for no background erase, so BeginPaint must not send WM_ERASEBKGND. The
  // rectangle should come back unchanged as rcPaint, in client coordinates and not widened to the
  // whole window.
  InvalidateRect(window, &part, FALSE);
  PAINTSTRUCT paint{};
  window_test::CurrentHandler() = [&paint](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_PAINT) {
      BeginPaint(hwnd, &paint);
      EndPaint(hwnd, &paint);
      return 0;
    }
    return std::nullopt;
  };
  Log().clear();
  PumpMessages();
  EXPECT_EQ(Only(WM_PAINT).size(), 1U);
  EXPECT_TRUE(Only(WM_ERASEBKGND).empty());  // no erase was asked
  EXPECT_EQ(paint.rcPaint.left, 10);
  EXPECT_EQ(paint.rcPaint.bottom, 20);
}

// No loop runs in this test: whatever the log holds was sent before UpdateWindow returned. The
// second call finds no invalid area and therefore sends nothing.
TEST_F(WindowMessages, UpdateWindowPaintsAtOnceOnlyWhatNeedsIt)
{
  HWND top = CreateTopLevel(WS_CLIPCHILDREN);
  HWND child = CreateChild(top, 1, 0, 0, 20, 20);
  ShowWindow(top, SW_SHOW);
  Log().clear();
  ASSERT_TRUE(UpdateWindow(top));
  std::vector<HWND> painted;
  for (const auto& received : Only(WM_PAINT))
    painted.push_back(received.window);
  EXPECT_EQ(painted, (std::vector<HWND>{top, child}));  // parent first
  Log().clear();
  UpdateWindow(top);
  EXPECT_TRUE(Only(WM_PAINT).empty());
  EXPECT_FALSE(UpdateWindow(nullptr));
}

TEST_F(WindowMessages, APaintThatDoesNotValidateIsNotRepeated)
{
  HWND window = CreateTopLevel(WS_VISIBLE, 0, 26, 50, 50);
  // The handler claims WM_PAINT without calling BeginPaint, so the window's area is never
  // validated. If the message were made again for it, PumpMessages would keep finding work and not
  // return.
  window_test::CurrentHandler() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    return message == WM_PAINT ? std::optional<LRESULT>(0) : std::nullopt;
  };
  PumpMessages();
  EXPECT_EQ(Only(WM_PAINT).size(), 1U);
  EXPECT_EQ(MessagesTo(window).size(), Log().size());
}

TEST_F(WindowMessages, HidingAWindowRepaintsWhatLayUnderIt)
{
  HWND below = CreateTopLevel(WS_VISIBLE, 0, 26, 240, 294);
  HWND above = CreateTopLevel(WS_VISIBLE, 20, 60, 50, 40);
  // The first paints are taken out of the way here, so that the single paint counted later can
  // only come from hiding the upper window.
  PumpMessages();
  PAINTSTRUCT paint{};
  window_test::CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_PAINT && hwnd == below) {
      BeginPaint(hwnd, &paint);
      EndPaint(hwnd, &paint);
      return 0;
    }
    return std::nullopt;
  };
  Log().clear();
  ShowWindow(above, SW_HIDE);
  PumpMessages();
  ASSERT_EQ(Only(WM_PAINT).size(), 1U);
  EXPECT_EQ(Only(WM_PAINT)[0].window, below);
  // The upper window covered x 20 to 70 and y 60 to 100 on the screen. The lower one starts at 0,
  // 26, so in its client coordinates the uncovered part is 20, 34 to 70, 74, and only that part is
  // repainted.
  EXPECT_EQ(paint.rcPaint.left, 20);
  EXPECT_EQ(paint.rcPaint.top, 60 - 26);
  EXPECT_EQ(paint.rcPaint.right, 70);
  EXPECT_EQ(paint.rcPaint.bottom, 100 - 26);
}

// Windows of this class fill their client area with the colour in their user data.
LRESULT ColourProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // The tests using this procedure read pixels, not messages, so it writes no log and does not ask
  // CurrentHandler().
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongW(window, GWL_USERDATA)));
    RECT client;
    GetClientRect(window, &client);
    // The fill always covers the whole client area. What is spared on the screen is therefore the
    // work of the clipping in the device context, which is what the pixel tests measure.
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Adds a window class of its own to the fixture. It is unregistered after the base TearDown,
// because Win32 refuses to unregister a class while windows of it still exist.
class WindowPixels : public WindowTest {
 protected:
  void SetUp() override
  {
    WindowTest::SetUp();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ColourProc;
    windowClass.lpszClassName = L"TestColourWindow";
    RegisterClassW(&windowClass);
  }
  void TearDown() override
  {
    WindowTest::TearDown();
    UnregisterClassW(L"TestColourWindow", nullptr);
  }
  static HWND Coloured(HWND parent, DWORD style, COLORREF colour, int x, int y, int width, int height)
  {
    HWND window =
        CreateWindowExW(0, L"TestColourWindow", L"", style, x, y, width, height, parent, nullptr, nullptr, nullptr);
    SetWindowLongW(window, GWL_USERDATA, static_cast<LONG_PTR>(colour));
    // The colour can be stored only once the window exists, so the whole area is invalidated
    // afterwards to have it painted with that colour rather than with the initial user data.
    InvalidateRect(window, nullptr, TRUE);
    return window;
  }
};

constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF GREEN = RGB(0, 255, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);

// The child covers 10 to 29 in both directions of the parent's client area, which begins at screen
// y 26. Pixel 15 lies inside, 5 before it, and 30 is the first one past its edge.
TEST_F(WindowPixels, ClipChildrenKeepsTheParentOffItsChildren)
{
  HWND parent = Coloured(nullptr, WS_VISIBLE | WS_CLIPCHILDREN, BLUE, 0, 26, 240, 294);
  Coloured(parent, WS_CHILD | WS_VISIBLE, GREEN, 10, 10, 20, 20);
  PumpMessages();
  InvalidateRect(parent, nullptr, FALSE);  // the parent paints last
  PumpMessages();
  EXPECT_EQ(HeadlessPixel(15, 26 + 15), GREEN);
  EXPECT_EQ(HeadlessPixel(5, 26 + 5), BLUE);
  EXPECT_EQ(HeadlessPixel(30, 26 + 30), BLUE);  // right and bottom edges lie outside the child
}

TEST_F(WindowPixels, ClipSiblingsKeepsALowerSiblingUnderAnUpperOne)
{
  HWND parent = Coloured(nullptr, WS_VISIBLE | WS_CLIPCHILDREN, BLUE, 0, 26, 240, 294);
  Coloured(parent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RED, 0, 0, 100, 100);
  HWND lower = Coloured(parent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, GREEN, 50, 50, 100, 100);
  PumpMessages();
  // Only the lower window is painted in the second round. Without clipping, its green would go
  // over the red in the overlap from 50 to 99; 60 lies in that overlap, 120 beyond it.
  InvalidateRect(lower, nullptr, FALSE);
  PumpMessages();
  EXPECT_EQ(HeadlessPixel(60, 26 + 60), RED);  // the first child lies above
  EXPECT_EQ(HeadlessPixel(120, 26 + 120), GREEN);
}

TEST_F(WindowPixels, TopLevelWindowsAboveClipTheOnesBelowAndTheDesktopShowsWhenTheyGo)
{
  HWND below = Coloured(nullptr, WS_VISIBLE, BLUE, 0, 26, 100, 100);
  HWND above = Coloured(nullptr, WS_VISIBLE, RED, 50, 76, 100, 100);
  PumpMessages();
  // The windows overlap at x 50 to 99 and y 76 to 125. Repainting only the one below shows that it
  // stays out of that part, although neither window has a clipping style.
  InvalidateRect(below, nullptr, FALSE);
  PumpMessages();
  EXPECT_EQ(HeadlessPixel(60, 90), RED);
  EXPECT_EQ(HeadlessPixel(10, 30), BLUE);
  DestroyWindow(above);
  PumpMessages();
  EXPECT_EQ(HeadlessPixel(60, 90), BLUE);
  // This point was covered by the destroyed window alone. The test does not fix the desktop's
  // colour, only that no window's colour is left there.
  COLORREF desktop = HeadlessPixel(140, 160);
  EXPECT_NE(desktop, RED);
  EXPECT_NE(desktop, BLUE);
}

TEST_F(WindowMessages, TimersArriveThroughTheLoopUntilKilled)
{
  HWND window = CreateTopLevel(0);
  ASSERT_EQ(SetTimer(window, 9, 10, nullptr), 9U);
  MSG message;
  // Nothing is queued, so the call has to wait until the timer of 10 milliseconds is due.
  ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 1);
  EXPECT_EQ(message.message, WM_TIMER);
  EXPECT_EQ(message.hwnd, window);
  EXPECT_EQ(message.wParam, 9U);
  EXPECT_TRUE(KillTimer(window, 9));
  EXPECT_FALSE(KillTimer(window, 9));
  // With the timer gone nothing could end the wait any more, so a quit request is posted before
  // the loop is entered again.
  PostQuitMessage(0);
  EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), 0);
}

TEST_F(WindowMessages, KeysGoToTheFocusAndControlKeysBecomeOneCharacterEach)
{
  HWND top = CreateTopLevel(WS_VISIBLE);
  HWND field = CreateChild(top, 1, 0, 0, 50, 20);
  SetFocus(field);
  PumpMessages();
  Log().clear();
  // Enter and Backspace yield their characters from the key itself. The 'A' key yields none: its
  // character comes with the text input, which knows about shift and layout.
  HeadlessKey(VK_RETURN);
  HeadlessKey('A');
  HeadlessText(L"a\r");  // the desktop's text input also reports Enter: no second character
  HeadlessKey(VK_BACK);
  PumpMessages();
  std::vector<WPARAM> characters;
  for (const auto& received : Only(WM_CHAR)) {
    EXPECT_EQ(received.window, field);
    characters.push_back(received.wParam);
  }
  EXPECT_EQ(characters, (std::vector<WPARAM>{0x0D, L'a', 0x08}));
  auto downs = Only(WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 3U);
  EXPECT_EQ(downs[0].wParam, VK_RETURN);
  EXPECT_EQ(downs[1].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(Only(WM_KEYUP).size(), 3U);
}

TEST_F(WindowMessages, TapsReachTheDeepestWindowInClientCoordinates)
{
  HWND top = CreateTopLevel(WS_VISIBLE);
  HWND child = CreateChild(top, 1, 10, 20, 50, 50);
  PumpMessages();
  Log().clear();
  // The screen point 15, 51 is 15, 25 in the top window. The child starts at 10, 20 there, which
  // leaves 5, 5. The second tap misses the child and falls to the top window.
  HeadlessTap(15, 26 + 25);
  HeadlessTap(100, 200);
  PumpMessages();
  auto downs = Only(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 2U);
  EXPECT_EQ(downs[0].window, child);
  EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 5);
  EXPECT_EQ(downs[0].wParam, MK_LBUTTON);
  EXPECT_EQ(downs[1].window, top);
  EXPECT_EQ(Only(WM_LBUTTONUP).size(), 2U);
}

TEST_F(WindowMessages, CaptureTakesThePointerWhereverItGoes)
{
  HWND top = CreateTopLevel(WS_VISIBLE);
  HWND button = CreateChild(top, 1, 10, 10, 20, 20);
  PumpMessages();
  SetCapture(button);
  Log().clear();
  // All three points lie outside the button, and still each message goes to it. Coordinates stay
  // relative to the button and may exceed its size: 220 on the screen arrives as 210.
  HeadlessPointer(200, 200, true);
  HeadlessPointerMove(210, 210);
  HeadlessPointer(220, 220, false);
  PumpMessages();
  for (UINT message : {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}) {
    ASSERT_EQ(Only(message).size(), 1U);
    EXPECT_EQ(Only(message)[0].window, button);
  }
  EXPECT_EQ(GET_X_LPARAM(Only(WM_LBUTTONUP)[0].lParam), 220 - 10);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Only(WM_CAPTURECHANGED).size(), 1U);
}

TEST_F(WindowMessages, ADisabledWindowAndEverythingInItGetNoInput)
{
  HWND top = CreateTopLevel(WS_VISIBLE);
  HWND child = CreateChild(top, 1, 0, 0, 100, 100);
  SetFocus(child);
  PumpMessages();
  EnableWindow(top, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);  // disabling takes the focus away
  // Each window keeps only its own flag: the child still counts as enabled. Input is held back
  // because a window above it is disabled, so the flag of the child alone does not tell whether it
  // gets input.
  EXPECT_FALSE(IsWindowEnabled(top));
  EXPECT_TRUE(IsWindowEnabled(child));
  Log().clear();
  HeadlessTap(10, 40);
  HeadlessTap(200, 200);
  // Keyboard messages are held back even when posted straight to the child, while WM_USER passes.
  PostMessageW(child, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageW(child, WM_USER, 0, 0);
  PumpMessages();
  EXPECT_TRUE(Only(WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(Only(WM_KEYDOWN).empty());
  EXPECT_EQ(Only(WM_USER).size(), 1U);  // other messages still arrive

  EnableWindow(top, TRUE);
  // The log was cleared after disabling, so the one WM_ENABLE is from enabling again. The child
  // gets none, as its own flag never changed.
  auto enables = Only(WM_ENABLE);
  ASSERT_EQ(enables.size(), 1U);
  EXPECT_EQ(enables[0].wParam, static_cast<WPARAM>(TRUE));
  HeadlessTap(10, 40);
  PumpMessages();
  EXPECT_EQ(Only(WM_LBUTTONDOWN).size(), 1U);
}

TEST_F(WindowMessages, CloseRequestGoesToTheFirstUnownedWindowLowMemoryToAll)
{
  HWND main = CreateTopLevel(WS_VISIBLE);
  HWND dialog = CreateTopLevel(WS_POPUP | WS_VISIBLE, 0, 26, 100, 100, main);
  HWND later = CreateTopLevel(0);
  Log().clear();
  // The close goes to main, and destroying main takes the owned dialog with it. Both are gone
  // before the low-memory message is handled, so the one window left, though not visible, is the
  // only one to log it.
  HeadlessCloseRequest();
  HeadlessLowMemory();
  PumpMessages();
  auto closes = Only(WM_CLOSE);
  ASSERT_EQ(closes.size(), 1U);
  EXPECT_EQ(closes[0].window, main);
  EXPECT_FALSE(IsWindow(main));  // DefWindowProcW destroys it
  EXPECT_FALSE(IsWindow(dialog));
  auto hibernates = Only(WM_HIBERNATE);
  ASSERT_EQ(hibernates.size(), 1U);
  EXPECT_EQ(hibernates[0].window, later);
}

TEST_F(WindowMessages, ALoopThatCanNeverEndFailsLoudly)
{
  // In this style the test program is started anew for the death test, so the block runs in a
  // process of its own and the fixture here is not touched.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        HWND window = CreateTopLevel(0);
        MSG message;
        GetMessageW(&message, window, 0, 0);
      },
      "could never end");
}

TEST_F(WindowMessages, TheIdleHandlerFeedsAWaitingLoop)
{
  HWND window = CreateTopLevel(WS_VISIBLE);
  // The first paint is pumped away, or it would be counted in handled too.
  PumpMessages();
  Script().push_back([window] { PostMessageW(window, WM_USER, 1, 0); });
  Script().push_back([] { PostQuitMessage(4); });
  MSG message;
  int handled = 0;
  // The queue is empty at the start, so the loop lives on the scripted steps, taken in order: the
  // first posts a message, the second ends the loop. The exit code is then read from the message
  // that ended it.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
    ++handled;
  }
  EXPECT_EQ(message.wParam, 4U);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(Only(WM_USER).size(), 1U);
}

}  // namespace
