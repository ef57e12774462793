// The executable's entry: the command line first (help and the exports open
// no window), then WinMain with the program's module, the show command and the command
// line. The desktop window's display is opened first: without one the program
// would run unseen, so it says so and ends at once, before it could take the
// single-instance lock; --headless (for tests) runs it on the in-memory screen
// instead, and --test-save-loop with it saves over and over for the crash
// test; --test-report-frames tells each frame on standard output, for the
// start-up benchmark. The window's factor comes from --scale, else from her
// settings file.
#include "app/command_line.h"
#include "app/save_loop_option.h"
#include "app/settings.h"
#include "app/winmain.h"

#include "platform/display.h"
#include "platform/headless.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The arguments after the program's name, joined by blanks, as wide text.
std::wstring WideCommandLine(int argc, char** argv)
{
  std::wstring line;
  for (int i = 1; i < argc; ++i) {
    int length = MultiByteToWideChar(CP_ACP, 0, argv[i], -1, nullptr, 0);
    if (length <= 0) continue;
    std::wstring argument(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, argv[i], -1, argument.data(), length);
    argument.resize(static_cast<size_t>(length - 1));
    line += (line.empty() ? L"" : L" ") + argument;
  }
  return line;
}

// SDL reaches the session bus for input methods and the screen saver. With no
// bus address set, the D-Bus library would start a bus of its own: a fork
// while the loader thread runs (which a sanitizer build's allocator does not
// survive) and a daemon left behind. So the program names the user's bus in
// her runtime folder when there is one, and no bus otherwise. Called before
// any thread starts, since setenv is not safe beside a running thread.
void ChooseSessionBus()
{
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string bus = runtime != nullptr && runtime[0] == '/' ? std::string(runtime) + "/bus" : std::string();
  struct stat info {};
  if (!bus.empty() && stat(bus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
  else
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace

int main(int argc, char** argv)
{
  CommandLine commandLine{};
  ParseCommandLine(argc, argv, &commandLine);
  if (commandLine.action != COMMAND_RUN_WINDOW) return RunCommandLine(&commandLine);
  if (commandLine.saveLoop && !commandLine.headless) {
    std::fprintf(stderr, "lirabel: --test-save-loop is for tests and needs --headless.\n");
    return EXIT_CODE_NO_DISPLAY;
  }
  // The window's factor is asked for before the window's screen opens.
  PlatformSetScreenScale(commandLine.scale != 0 ? commandLine.scale : ReadScaleSetting());
  if (commandLine.reportFrames) {
    // One write per frame, so that a reader never sees half a line.
    PlatformSetPresentObserver([] {
      if (write(STDOUT_FILENO, "frame\n", 6) != 6) return;
    });
  }
  ChooseSessionBus();
  // The data file loads while the screen opens; AppInit waits for it.
  StartLoadingDataFile();
  if (commandLine.headless) {
    PlatformUseHeadless();
    if (commandLine.saveLoop) StartSaveLoopForTest();
  } else {
    // Before the single-instance lock: a launch that cannot be seen must not hold it.
    char reason[1024];
    if (!PlatformOpenDesktopScreen(reason, sizeof reason)) {
      std::fprintf(stderr, "lirabel: no display to show the window on (%s). Start Lirabel from a desktop session.\n",
                   reason);
      StopLoadingDataFile();
      return EXIT_CODE_NO_DISPLAY;
    }
  }
  std::wstring wideCommandLine = WideCommandLine(argc, argv);
  return WinMain(GetModuleHandleW(nullptr), nullptr, wideCommandLine.data(), SW_SHOW);
}
