// The desktop backend end to end: a private Xvfb server, this test program run
// again as a child that opens the real SDL window through the layer, xdotool
// finding the window by its title and clicking it, and SIGTERM turned into a
// close request reaching the window as WM_CLOSE. The child reports through
// its exit code.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/screen/screen.h"
#include "platform/window.h"
#include "xvfb_session.h"

namespace {

using namespace xvfb_session;

constexpr const char* CHILD_VARIABLE = "LIRABEL_SDL_CHILD";
constexpr const char* SCALE_VARIABLE = "LIRABEL_SDL_SCALE";  // the factor the child asks for
constexpr const char* WINDOW_TITLE = "Lirabel SDL check";
constexpr int EXIT_CLICKED_THEN_CLOSED = 42;
constexpr int EXIT_CLOSED_WITHOUT_CLICK = 43;
constexpr int EXIT_CLICK_ELSEWHERE = 44;
constexpr int EXIT_NO_WINDOW = 45;
constexpr int EXIT_ACCELERATED = 46;  // the window draws through OpenGL or another accelerated renderer

// The pixel at (x, y) of the X window as "#RRGGBB", read from its xwd dump
// (a header of big-endian 32-bit fields, a colour map, then the rows).
std::string WindowPixel(const std::string& display, const std::string& window, int x, int y)
{
  const std::string dump = RunCommand("DISPLAY=" + display + " timeout 20 xwd -silent -id " + window + " 2>/dev/null");
  auto field = [&dump](int index) -> std::uint32_t {
    const auto* at = reinterpret_cast<const unsigned char*>(dump.data()) + 4 * index;
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
  };
  if (dump.size() < 100) return "?";
  const std::uint32_t width = field(4), height = field(5), lsbFirst = field(7) == 0, bits = field(11);
  const std::size_t offset = field(0) + field(19) * 12 + std::size_t{field(12)} * static_cast<std::size_t>(y) +
                             static_cast<std::size_t>(x) * (bits / 8);
  if (bits != 32 || x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= width ||
      static_cast<std::uint32_t>(y) >= height || offset + 4 > dump.size())
    return "?";
  const auto* pixel = reinterpret_cast<const unsigned char*>(dump.data()) + offset;
  const std::uint32_t value =
      lsbFirst ? pixel[0] | (pixel[1] << 8) | (pixel[2] << 16) : (pixel[1] << 16) | (pixel[2] << 8) | pixel[3];
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(value & 0xFFFFFF));
  return text;
}

// Clicks the X window at (x, y) until the child reports the click through
// report: a loaded machine may map the window a little after it is found.
bool ClickUntilReported(const std::string& display, const std::string& window, int x, int y, int report)
{
  std::string click = "DISPLAY=" + display + " timeout 20 xdotool mousemove --window " + window + " " +
                      std::to_string(x) + " " + std::to_string(y) + " click 1";
  for (int attempt = 0; attempt < 15; ++attempt) {
    EXPECT_EQ(std::system(click.c_str()), 0);
    pollfd clicked{report, POLLIN, 0};
    if (poll(&clicked, 1, 1000) == 1) return true;
  }
  return false;
}

// A private X server with the child's window on it; the child asks for the
// factor in scale ("" for the display's choice).
struct SdlSession {
  explicit SdlSession(const char* scale)
  {
    server = StartXvfb(display);
    if (server <= 0 || pipe(report) != 0) return;
    setenv(SCALE_VARIABLE, scale, 1);
    child = StartSdlChild(display, CHILD_VARIABLE, report[1], "SdlScreenChild.*");
    unsetenv(SCALE_VARIABLE);
    close(report[1]);
    window = FindXWindow(display, WINDOW_TITLE);
  }
  // The child's verdict after SIGTERM.
  int End()
  {
    close(report[0]);
    kill(child, SIGTERM);
    int code = WaitExit(child, 20);
    kill(server, SIGTERM);
    WaitExit(server, 10);
    return code;
  }
  std::string display;
  pid_t server = -1;
  pid_t child = -1;
  int report[2] = {-1, -1};
  std::string window;
};

TEST(SdlScreen, OpensARealWindowThatAnswersAClickAndCloseSignal)
{
  if (std::getenv(CHILD_VARIABLE) != nullptr) GTEST_SKIP() << "inside the child";
  if (!OnPath("Xvfb") || !OnPath("xwd")) GTEST_SKIP() << "Xvfb or xwd is not installed";
  ASSERT_TRUE(OnPath("xdotool")) << "xdotool is needed with Xvfb (tools/deps.sh)";

  SdlSession session("");
  ASSERT_GT(session.child, 0) << "Xvfb or the child did not start";
  EXPECT_FALSE(session.window.empty()) << "no window titled " << WINDOW_TITLE;
  if (!session.window.empty()) {
    // The window is the screen scaled by a whole factor: its size tells the factor.
    int width = 0;
    int height = 0;
    XWindowSize(session.display, session.window, &width, &height);
    EXPECT_EQ(width * 320, height * 240) << width << " x " << height;
    EXPECT_EQ(width % 240, 0) << width;
    int scale = width / 240;
    // Screen pixel (60, 200), in the middle of its scaled block.
    bool arrived = ClickUntilReported(session.display, session.window, 60 * scale + scale / 2, 200 * scale + scale / 2,
                                      session.report[0]);
    EXPECT_TRUE(arrived) << "the click did not arrive";
    if (arrived) {
      // The window shows the frame scaled by whole pixels: screen column 100
      // covers window columns 100 * scale .. 101 * scale - 1 exactly.
      int row = (platform::WORKAREA_TOP + 50) * scale;
      EXPECT_EQ(WindowPixel(session.display, session.window, 100 * scale - 1, row), "#0066CC");  // COLOR_HIGHLIGHT
      EXPECT_EQ(WindowPixel(session.display, session.window, 100 * scale, row), "#000000");
      EXPECT_EQ(WindowPixel(session.display, session.window, 101 * scale - 1, row), "#000000");
      EXPECT_EQ(WindowPixel(session.display, session.window, 101 * scale, row), "#0066CC");
    }
  }
  EXPECT_EQ(session.End(), EXIT_CLICKED_THEN_CLOSED) << "46: the window is drawn through OpenGL";
}

// The factor asked for sizes the window; resized by the window manager, the
// window shows the screen at the largest whole factor that fits, centred, and
// a click is mapped back to the screen pixel under it.
TEST(SdlScreen, AnAskedFactorAndAResizeKeepWholePixelsCentredWithClicksMapped)
{
  if (std::getenv(CHILD_VARIABLE) != nullptr) GTEST_SKIP() << "inside the child";
  if (!OnPath("Xvfb") || !OnPath("xwd")) GTEST_SKIP() << "Xvfb or xwd is not installed";
  ASSERT_TRUE(OnPath("xdotool")) << "xdotool is needed with Xvfb (tools/deps.sh)";

  SdlSession session("1");
  ASSERT_GT(session.child, 0) << "Xvfb or the child did not start";
  ASSERT_FALSE(session.window.empty()) << "no window titled " << WINDOW_TITLE;
  int width = 0;
  int height = 0;
  XWindowSize(session.display, session.window, &width, &height);
  EXPECT_EQ(width, 240);
  EXPECT_EQ(height, 320);
  if (OnPath("xprop")) {
    // A window manager may make it larger, never smaller than the screen.
    std::string hints =
        RunCommand("DISPLAY=" + session.display + " timeout 20 xprop -id " + session.window + " WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("minimum size: 240 by 320"), std::string::npos) << hints;
    EXPECT_EQ(hints.find("maximum size"), std::string::npos) << hints;
  }

  RunCommand("DISPLAY=" + session.display + " timeout 20 xdotool windowsize " + session.window + " 600 700");
  for (int wait = 0; wait < 100 && (width != 600 || height != 700); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XWindowSize(session.display, session.window, &width, &height);
  }
  ASSERT_EQ(width, 600);
  ASSERT_EQ(height, 700);
  // Factor 2 fits 600 x 700: the 480 x 640 picture stands 60 pixels from the
  // left and 30 from the top. Screen pixel (60, 200):
  constexpr int LEFT = 60;
  constexpr int TOP = 30;
  bool arrived =
      ClickUntilReported(session.display, session.window, LEFT + 60 * 2 + 1, TOP + 200 * 2 + 1, session.report[0]);
  EXPECT_TRUE(arrived) << "the click did not arrive";
  if (arrived) {
    int row = TOP + (platform::WORKAREA_TOP + 50) * 2;
    EXPECT_EQ(WindowPixel(session.display, session.window, LEFT - 1, row), "#000000");  // the margin
    EXPECT_EQ(WindowPixel(session.display, session.window, LEFT, row), "#0066CC");
    EXPECT_EQ(WindowPixel(session.display, session.window, LEFT + 100 * 2 - 1, row), "#0066CC");
    EXPECT_EQ(WindowPixel(session.display, session.window, LEFT + 100 * 2, row), "#000000");  // the line, 2 wide
    EXPECT_EQ(WindowPixel(session.display, session.window, LEFT + 101 * 2, row), "#0066CC");
    EXPECT_EQ(WindowPixel(session.display, session.window, LEFT + 480, row), "#000000");  // the right margin
  }
  EXPECT_EQ(session.End(), EXIT_CLICKED_THEN_CLOSED);
}

// The child's main window: the screen pixel (60, 200) lies at client (60, 174)
// of a window made with CW_USEDEFAULT, whose client area starts below the
// navigation bar.
struct ChildWindow {
  int report = -1;
  bool clicked = false;
  bool elsewhere = false;
};

ChildWindow& Child()
{
  static ChildWindow child;
  return child;
}

LRESULT ChildWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  ChildWindow& child = Child();
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC hdc = BeginPaint(window, &paint);
      FillRect(hdc, &paint.rcPaint, GetSysColorBrush(COLOR_HIGHLIGHT));
      // A one-pixel line at screen x = 100 shows whether scaling keeps pixels crisp.
      MoveToEx(hdc, 100, 0, nullptr);
      LineTo(hdc, 100, 200);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
      child.clicked = true;
      child.elsewhere = GET_X_LPARAM(lParam) != 60 || GET_Y_LPARAM(lParam) != 200 - platform::WORKAREA_TOP;
      if (write(child.report, "c", 1) != 1) child.elsewhere = true;
      return 0;
    case WM_CLOSE:  // from SIGTERM
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(!child.clicked    ? EXIT_CLOSED_WITHOUT_CLICK
                      : child.elsewhere ? EXIT_CLICK_ELSEWHERE
                                        : EXIT_CLICKED_THEN_CLOSED);
      return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// The layer's one SDL window shows its frames through SDL's software renderer
// into a plain framebuffer: no OpenGL context is ever made for it.
bool DrawsInSoftware()
{
  for (Uint32 id = 1; id < 16; ++id) {
    SDL_Window* sdlWindow = SDL_GetWindowFromID(id);
    if (sdlWindow == nullptr) continue;
    SDL_RendererInfo info{};
    SDL_Renderer* renderer = SDL_GetRenderer(sdlWindow);
    return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
           std::strcmp(info.name, "software") == 0 && (info.flags & SDL_RENDERER_ACCELERATED) == 0 &&
           (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL) == 0 && SDL_GL_GetCurrentContext() == nullptr;
  }
  return false;
}

// Run only as the child of the case above, on its Xvfb display: a real main
// window and message loop over the SDL screen.
TEST(SdlScreenChild, ExitsWithAKnownCodeWhenClickedAndClosed)
{
  if (std::getenv(CHILD_VARIABLE) == nullptr) GTEST_SKIP() << "runs only as the child of SdlScreen";
  if (const char* scale = std::getenv(SCALE_VARIABLE)) PlatformSetScreenScale(std::atoi(scale));
  if (PlatformIsHeadless()) std::_Exit(EXIT_NO_WINDOW);
  Child().report = std::atoi(std::getenv(CHILD_VARIABLE));
  alarm(25);  // a child that hears nothing ends, and the parent sees no exit code

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ChildWindowProc;
  windowClass.lpszClassName = L"LirabelSdlCheck";
  if (RegisterClassW(&windowClass) == 0) std::_Exit(EXIT_NO_WINDOW);
  HWND window = CreateWindowExW(0, L"LirabelSdlCheck", L"Lirabel SDL check", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) std::_Exit(EXIT_NO_WINDOW);
  if (!DrawsInSoftware()) std::_Exit(EXIT_ACCELERATED);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0)
    DispatchMessageW(&message);
  // Leave at once: the parent reads the verdict from the exit code.
  std::_Exit(static_cast<int>(message.wParam));
}

}  // namespace
