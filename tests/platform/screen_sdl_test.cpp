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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/screen/screen.h"
#include "platform/window.h"
#include "xvfb_session.h"

namespace {

using namespace xvfb_session;

constexpr const char* CHILD_VARIABLE = "LIRABEL_SDL_CHILD";
constexpr const char* WINDOW_TITLE = "Lirabel SDL check";
constexpr int EXIT_CLICKED_THEN_CLOSED = 42;
constexpr int EXIT_CLOSED_WITHOUT_CLICK = 43;
constexpr int EXIT_CLICK_ELSEWHERE = 44;
constexpr int EXIT_NO_WINDOW = 45;
constexpr int EXIT_ACCELERATED = 46;  // the window draws through OpenGL or another accelerated renderer

TEST(SdlScreen, OpensARealWindowThatAnswersAClickAndCloseSignal)
{
  if (std::getenv(CHILD_VARIABLE) != nullptr) GTEST_SKIP() << "inside the child";
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(OnPath("xdotool")) << "xdotool is needed with Xvfb (tools/deps.sh)";

  std::string display;
  pid_t server = StartXvfb(display);
  ASSERT_GT(server, 0) << "Xvfb did not start";

  // The child writes one byte into this pipe when the click arrives.
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t child = StartSdlChild(display, CHILD_VARIABLE, report[1], "SdlScreenChild.*");
  ASSERT_GT(child, 0);
  close(report[1]);

  std::string xdotool = "DISPLAY=" + display + " timeout 20 xdotool";
  std::string window = FindXWindow(display, WINDOW_TITLE);
  EXPECT_FALSE(window.empty()) << "no window titled " << WINDOW_TITLE;
  if (!window.empty()) {
    // The window is the screen scaled by a whole factor: its size tells the factor.
    int width = 0;
    int height = 0;
    XWindowSize(display, window, &width, &height);
    EXPECT_EQ(width * 320, height * 240) << width << " x " << height;
    EXPECT_EQ(width % 240, 0) << width;
    int scale = width / 240;
    // Screen pixel (60, 200), in the middle of its scaled block.
    std::string click = xdotool + " mousemove --window " + window + " " + std::to_string(60 * scale + scale / 2) + " " +
                        std::to_string(200 * scale + scale / 2) + " click 1";
    // A loaded machine may map the window a little after it is found: click
    // again until the child says the click arrived.
    bool arrived = false;
    for (int attempt = 0; attempt < 15 && !arrived; ++attempt) {
      EXPECT_EQ(std::system(click.c_str()), 0);
      pollfd clicked{report[0], POLLIN, 0};
      arrived = poll(&clicked, 1, 1000) == 1;
    }
    EXPECT_TRUE(arrived) << "the click did not arrive";
    if (arrived && OnPath("import")) {
      // The window shows the frame scaled by whole pixels: screen column 100
      // covers window columns 100 * scale .. 101 * scale - 1 exactly.
      auto windowPixel = [&](int x, int y) {
        std::string text =
            RunCommand("DISPLAY=" + display + " timeout 20 import -window " + window + " -depth 8 -crop 1x1+" +
                       std::to_string(x) + "+" + std::to_string(y) + " txt:- 2>/dev/null");
        size_t hash = text.rfind('#');  // past the header line: "0,0: (r,g,b)  #RRGGBB  srgb(...)"
        return hash == std::string::npos ? std::string("?") : text.substr(hash, 7);
      };
      int row = (platform::WORKAREA_TOP + 50) * scale;
      EXPECT_EQ(windowPixel(100 * scale - 1, row), "#0066CC");  // COLOR_HIGHLIGHT
      EXPECT_EQ(windowPixel(100 * scale, row), "#000000");
      EXPECT_EQ(windowPixel(101 * scale - 1, row), "#000000");
      EXPECT_EQ(windowPixel(101 * scale, row), "#0066CC");
    }
  }
  close(report[0]);
  kill(child, SIGTERM);
  EXPECT_EQ(WaitExit(child, 20), EXIT_CLICKED_THEN_CLOSED) << "46: the window is drawn through OpenGL";
  kill(server, SIGTERM);
  WaitExit(server, 10);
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
