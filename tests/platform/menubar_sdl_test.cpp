// The bars in the real SDL window: a private Xvfb server, this test program run
// again as a child that makes a main window with the program's menu bar and
// command bar over the SDL screen, and xdotool tapping, typing and resting the
// pointer on it. The child reports what reached its main window, one line per
// event, through a pipe: "M" a menu opened, "C<command>" a WM_COMMAND, "T<text>"
// a tooltip appeared.
#include <gtest/gtest.h>

#include <poll.h>

#include <cstring>
#include <string>

#include "bars_fixture.h"
#include "platform/base/utf8.h"
#include "xvfb_session.h"

namespace {

using namespace bars_test;
using namespace xvfb_session;

constexpr const char* CHILD_VARIABLE = "LIRABEL_BARS_SDL_CHILD";
constexpr const char* WINDOW_TITLE = "Lirabel bars check";
constexpr int EXIT_NO_WINDOW = 45;

// The next line the child reported, without its end, or "" after `milliseconds`.
std::string NextReport(int fd, int milliseconds)
{
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 50) != 1) continue;
    char c = 0;
    if (read(fd, &c, 1) != 1) return "";
    if (c == '\n') return line;
    line += c;
  }
  return "";
}

class SdlSession {
 public:
  SdlSession(std::string display, std::string window, int scale)
      : xdotool_("DISPLAY=" + display + " timeout 20 xdotool"), window_(std::move(window)), scale_(scale)
  {
  }
  // Screen point (x, y) in the middle of its scaled block.
  std::string At(int x, int y) const
  {
    return std::to_string(x * scale_ + scale_ / 2) + " " + std::to_string(y * scale_ + scale_ / 2);
  }
  bool Move(int x, int y) const { return Run(" mousemove --window " + window_ + " " + At(x, y)); }
  bool Tap(int x, int y) const { return Move(x, y) && Run(" click 1"); }
  bool Key(const char* name) const { return Run(std::string(" key ") + name); }

 private:
  bool Run(const std::string& arguments) const { return std::system((xdotool_ + arguments).c_str()) == 0; }
  std::string xdotool_;
  std::string window_;
  int scale_;
};

TEST(BarsSdl, MenusCommandsAndTooltipsInTheRealWindow)
{
  if (std::getenv(CHILD_VARIABLE) != nullptr) GTEST_SKIP() << "inside the child";
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(OnPath("xdotool")) << "xdotool is needed with Xvfb (tools/deps.sh)";
  std::string display;
  pid_t server = StartXvfb(display);
  ASSERT_GT(server, 0) << "Xvfb did not start";
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t child = StartSdlChild(display, CHILD_VARIABLE, report[1], "BarsSdlChild.*");
  ASSERT_GT(child, 0);
  close(report[1]);

  std::string window = FindXWindow(display, WINDOW_TITLE);
  EXPECT_FALSE(window.empty()) << "no window titled " << WINDOW_TITLE;
  if (!window.empty()) {
    int width = 0;
    int height = 0;
    XWindowSize(display, window, &width, &height);
    SdlSession session(display, window, std::max(1, width / 240));
    // A loaded machine may map the window a little after it is found: tap
    // "View" again until its menu opens.
    std::string opened;
    for (int attempt = 0; attempt < 10 && opened != "M"; ++attempt) {
      EXPECT_TRUE(session.Tap(20, 307));
      opened = NextReport(report[0], 1000);
    }
    ASSERT_EQ(opened, "M") << "a tap on View opened no menu";
    // The five-row menu stands on the bar: "Chart" is its second row.
    EXPECT_TRUE(session.Tap(30, 294 - 104 + 2 + 20 + 10));
    EXPECT_EQ(NextReport(report[0], 5000), "C40007");
    // Soft key 1 opens View with "Calendar" selected; three steps down is "Help".
    EXPECT_TRUE(session.Key("F1"));
    EXPECT_EQ(NextReport(report[0], 5000), "M");
    EXPECT_TRUE(session.Key("Down Down Down Return"));
    EXPECT_EQ(NextReport(report[0], 5000), "C40029");
    // The next-month arrow of the command bar.
    EXPECT_TRUE(session.Tap(204, 38));
    EXPECT_EQ(NextReport(report[0], 5000), "C1007");
    // The pointer resting on the bar-chart button shows its tooltip.
    EXPECT_TRUE(session.Move(96 + 24 + 12, 307));
    EXPECT_EQ(NextReport(report[0], 5000), "TSwitch to graphic view");
  }
  close(report[0]);
  kill(child, SIGTERM);
  EXPECT_EQ(WaitExit(child, 20), 0);
  kill(server, SIGTERM);
  WaitExit(server, 10);
}

// ---- The child ----------------------------------------------------------------------

struct ChildState {
  int report = -1;
  HWND menuBar = nullptr;
  bool tooltipShown = false;
  LPCWSTR tooltips[8] = {};
};

ChildState& Child()
{
  static ChildState child;
  return child;
}

void Report(const std::string& line)
{
  std::string text = line + "\n";
  if (write(Child().report, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(EXIT_NO_WINDOW);
}

constexpr UINT_PTR WATCH_TIMER = 1;

LRESULT ChildWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  ChildState& child = Child();
  switch (message) {
    case WM_INITMENUPOPUP: Report("M"); return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == 0) Report("C" + std::to_string(LOWORD(wParam)));
      return 0;
    case WM_TIMER: {
      HWND tooltip = reinterpret_cast<HWND>(SendMessageW(child.menuBar, TB_GETTOOLTIPS, 0, 0));
      bool shown = IsWindowVisible(tooltip) != FALSE;
      if (shown && !child.tooltipShown) {
        WCHAR text[64] = {};
        GetWindowTextW(tooltip, text, 64);
        Report("T" + platform::WideToUtf8(text));
      }
      child.tooltipShown = shown;
      return 0;
    }
    case WM_CLOSE:  // from SIGTERM
      DestroyWindow(window);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Run only as the child of the case above, on its Xvfb display.
TEST(BarsSdlChild, ReportsWhatReachesTheMainWindow)
{
  if (std::getenv(CHILD_VARIABLE) == nullptr) GTEST_SKIP() << "runs only as the child of BarsSdl";
  if (PlatformIsHeadless()) std::_Exit(EXIT_NO_WINDOW);
  ChildState& child = Child();
  child.report = std::atoi(std::getenv(CHILD_VARIABLE));
  alarm(40);  // a child that hears nothing ends, and the parent sees no exit code
  HMODULE module = LoadLibraryW(platform::Utf8ToWide(LIRABEL_PROGRAM_BUNDLE).c_str());
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ChildWindowProc;
  windowClass.lpszClassName = L"LirabelBarsCheck";
  windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  if (module == nullptr || RegisterClassW(&windowClass) == 0) std::_Exit(EXIT_NO_WINDOW);
  HWND window = CreateWindowExW(0, L"LirabelBarsCheck", L"Lirabel bars check", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  child.menuBar = CreateMenuBarFor(window, module, 102);
  if (window == nullptr || child.menuBar == nullptr) std::_Exit(EXIT_NO_WINDOW);
  AddProgramImageButtons(child.menuBar, module, child.tooltips);
  if (CreateProgramCommandBar(window, module).bar == nullptr) std::_Exit(EXIT_NO_WINDOW);
  SetTimer(window, WATCH_TIMER, 100, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  std::_Exit(static_cast<int>(message.wParam));
}

}  // namespace
