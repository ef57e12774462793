// The headless screen: the frame buffer, device contexts on it, synthetic
// input on its way to the window manager, the idle handler, screenshots.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/screen/screen.h"
#include "platform/screen/backend.h"

namespace {

// Gives each test a white headless screen and an input observer that appends a copy of each event
// to events_, so a test can drive input and then check what arrived and in which order.
class HeadlessScreen : public ::testing::Test {
 protected:
  void SetUp() override
  {
    PlatformUseHeadless();
    HeadlessClearScreen(RGB(255, 255, 255));
    events_.clear();
    platform::ScreenSetInputObserver([this](const platform::ScreenEvent& event) { events_.push_back(event); });
  }
  void TearDown() override
  {
    // The observer holds this, and the fixture is destroyed after TearDown. An idle handler may
    // hold a test's local variables, which are already gone by now. Neither may outlive its test.
    platform::ScreenSetInputObserver(nullptr);
    HeadlessSetIdleHandler(nullptr);
  }
  std::vector<platform::ScreenEvent> events_;
};

TEST_F(HeadlessScreen, IsAFixedSizeFrameBuffer)
{
  EXPECT_TRUE(PlatformIsHeadless());
  ASSERT_NE(platform::ScreenSurface(), nullptr);
  // The far corner of the 240 x 320 screen: columns run 0 to 239 and rows 0 to 319, so x = 240 and
  // y = -1 below are each just one step outside.
  EXPECT_NE(HeadlessPixel(239, 319), CLR_INVALID);
  EXPECT_EQ(HeadlessPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(HeadlessPixel(240, 0), CLR_INVALID);
  EXPECT_EQ(HeadlessPixel(0, -1), CLR_INVALID);
}

TEST_F(HeadlessScreen, SurfaceDcDrawsAtItsOriginInsideItsClip)
{
  RECT clip{10, 30, 110, 60};  // screen rectangle
  HDC hdc = platform::CreateSurfaceDC(platform::ScreenSurface(), 10, 30, &clip, 1);
  ASSERT_NE(hdc, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // With the origin at (10, 30) this is screen x 5 to 210, y 25 to 40. Cut to the clip, columns 10
  // to 109 and rows 30 to 39 remain, as right and bottom edges are exclusive. The pixels checked
  // below lie on both sides of those edges.
  RECT fill{-5, -5, 200, 10};  // logical: runs outside the clip on three sides
  EXPECT_TRUE(FillRect(hdc, &fill, red));
  EXPECT_EQ(HeadlessPixel(10, 30), RGB(255, 0, 0));
  EXPECT_EQ(HeadlessPixel(109, 39), RGB(255, 0, 0));
  EXPECT_EQ(HeadlessPixel(110, 39), RGB(255, 255, 255));  // right of the clip
  EXPECT_EQ(HeadlessPixel(9, 35), RGB(255, 255, 255));    // left of the origin
  EXPECT_EQ(HeadlessPixel(50, 40), RGB(255, 255, 255));   // below the fill
  EXPECT_TRUE(DeleteDC(hdc));
  EXPECT_TRUE(DeleteObject(red));
}

TEST_F(HeadlessScreen, SurfaceDcWithoutClipRectsDrawsNothing)
{
  // A count of zero means an empty clip, not an absent one: the DC is valid, yet a fill of the
  // whole screen must leave it white.
  HDC hdc = platform::CreateSurfaceDC(platform::ScreenSurface(), 0, 0, nullptr, 0);
  ASSERT_NE(hdc, nullptr);
  RECT all{0, 0, 240, 320};
  FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(HeadlessPixel(120, 160), RGB(255, 255, 255));
  DeleteDC(hdc);
}

TEST_F(HeadlessScreen, SyntheticInputReachesTheInputPath)
{
  HeadlessTap(12, 34);
  HeadlessKey(0x25);
  HeadlessText(L"ab");
  HeadlessDesktopFocus(false);
  HeadlessCloseRequest();
  HeadlessLowMemory();
  using Event = platform::ScreenEvent;
  // Tap and key give two events each, the two-character text a single one, and focus, close and
  // low memory one each: 2 + 2 + 1 + 3 = 8. The assertion ends the test before a short list could
  // be indexed.
  ASSERT_EQ(events_.size(), 8u);
  EXPECT_EQ(events_[0].kind, Event::POINTER_DOWN);
  EXPECT_EQ(events_[0].x, 12);
  EXPECT_EQ(events_[0].y, 34);
  EXPECT_EQ(events_[1].kind, Event::POINTER_UP);
  EXPECT_EQ(events_[2].kind, Event::KEY_DOWN);
  EXPECT_EQ(events_[2].key, 0x25u);
  EXPECT_EQ(events_[3].kind, Event::KEY_UP);
  EXPECT_EQ(events_[4].kind, Event::TEXT);
  EXPECT_EQ(events_[5].kind, Event::FOCUS);
  EXPECT_FALSE(events_[5].focused);
  EXPECT_EQ(events_[6].kind, Event::CLOSE);
  EXPECT_EQ(events_[7].kind, Event::LOW_MEMORY);
}

TEST_F(HeadlessScreen, WaitingRunsTheIdleHandlerUntilItHasNothingMore)
{
  EXPECT_FALSE(platform::ScreenPumpInput(true));  // no handler: nothing to give
  int calls = 0;
  HeadlessSetIdleHandler([&calls] {
    // Counts the refusing calls too: calls 1 and 2 tap and return true, and from call 3 on it
    // returns false.
    ++calls;
    if (calls > 2) return false;
    HeadlessTap(1, 2);
    return true;
  });
  EXPECT_FALSE(platform::ScreenPumpInput(false));  // not waiting: the handler is not asked
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(platform::ScreenPumpInput(true));
  EXPECT_TRUE(platform::ScreenPumpInput(true));
  EXPECT_FALSE(platform::ScreenPumpInput(true));
  EXPECT_EQ(calls, 3);
  // Two taps, each a pointer down and a pointer up.
  EXPECT_EQ(events_.size(), 4u);
  // A bounded wait asks the handler too (the headless screen keeps no time); no wait does not.
  EXPECT_FALSE(platform::ScreenPumpInputFor(0));
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(platform::ScreenPumpInputFor(20));
  EXPECT_EQ(calls, 4);
}

TEST_F(HeadlessScreen, TerminationSignalsBecomeCloseRequestsAtTheNextPump)
{
  // raise returns only after the handler has run, so the empty list on the next line shows that
  // the event is held back until a pump.
  ASSERT_EQ(std::raise(SIGTERM), 0);  // the screen is open (SetUp), so its handler is in place
  EXPECT_TRUE(events_.empty());       // nothing happens inside the signal handler
  EXPECT_TRUE(platform::ScreenPumpInput(false));
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].kind, platform::ScreenEvent::CLOSE);
  ASSERT_EQ(std::raise(SIGINT), 0);
  // No idle handler is set here, so the pending signal alone makes this waiting pump return true.
  EXPECT_TRUE(platform::ScreenPumpInput(true));
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[1].kind, platform::ScreenEvent::CLOSE);
  EXPECT_FALSE(platform::ScreenPumpInput(true));  // handed on once
}

TEST_F(HeadlessScreen, TitleAndScreenshot)
{
  platform::ScreenSetDesktopTitle(L"Lirabel \u00e9");
  EXPECT_STREQ(HeadlessDesktopTitle(), L"Lirabel \u00e9");

  HeadlessClearScreen(RGB(10, 20, 30));
  const char* tmp = std::getenv("LIRABEL_TEST_TMP");
  std::filesystem::path folder = tmp != nullptr ? tmp : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(folder);
  std::filesystem::path png = folder / "screen_headless.png";
  ASSERT_TRUE(HeadlessScreenshot(png.c_str()));
  std::ifstream file(png, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // 8 signature bytes, 4 of chunk length, 4 of chunk type, then 4 each for width and height: the
  // reads below go up to byte 23.
  ASSERT_GE(bytes.size(), 24u);
  const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
  // The header chunk: big-endian width and height.
  EXPECT_EQ((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19], 240);
  // 320 is stored as 0, 0, 1, 64: 1 * 256 + 64.
  EXPECT_EQ((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23], 320);
  // Taking the screenshot leaves the frame buffer as it was.
  EXPECT_EQ(HeadlessPixel(5, 5), RGB(10, 20, 30));
  EXPECT_FALSE(HeadlessScreenshot((folder / "missing-folder" / "x.png").c_str()));
}

}  // namespace

namespace {

TEST_F(HeadlessScreen, ThePresentObserverSeesEachFrameThatReachesTheScreen)
{
  int frames = 0;
  // The lambda refers to the local frames and TearDown does not remove this observer, so the test
  // must do so itself before it returns.
  PlatformSetPresentObserver([&frames] { ++frames; });
  platform::ScreenMarkDirty();
  platform::ScreenPresent();
  EXPECT_EQ(frames, 1);
  // The previous present used up the dirty mark, so this one has no frame to report.
  platform::ScreenPresent();
  EXPECT_EQ(frames, 1) << "nothing new was drawn";
  platform::ScreenMarkDirty();
  platform::ScreenPresent();
  EXPECT_EQ(frames, 2);
  PlatformSetPresentObserver(nullptr);
  platform::ScreenMarkDirty();
  platform::ScreenPresent();
  EXPECT_EQ(frames, 2);
}

}  // namespace
