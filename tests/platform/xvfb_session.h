// Shared by the tests that drive the real SDL window: a private Xvfb server
// on a display number it picks itself, running shell commands (xdotool) and
// reading their output, and waiting for a child process with a time limit.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace xvfb_session {

inline bool OnPath(const char* program)
{
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

inline std::string RunCommand(const std::string& command)
{
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, read);
  pclose(pipe);
  return output;
}

// Starts Xvfb on a display number it picks itself; returns its pid and sets display.
inline pid_t StartXvfb(std::string& display)
{
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(fds[0]);
  if (number.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  display = ":" + number;
  return pid;
}

// Waits for pid to end, at most seconds; returns its exit code, or -1.
inline int WaitExit(pid_t pid, int seconds)
{
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// Runs this test program again as a child on display, with only the cases of
// filter, the SDL2 backend on X11, and variable set to reportFd (the write end
// of the pipe it reports through). Returns the child's pid, or -1.
inline pid_t StartSdlChild(const std::string& display, const char* variable, int reportFd, const char* filter)
{
  pid_t child = fork();
  if (child == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv(variable, std::to_string(reportFd).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("WAYLAND_DISPLAY");
    std::string argument = std::string("--gtest_filter=") + filter;
    execl("/proc/self/exe", "test_platform", argument.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// The visible window titled title on display, as xdotool names it ("" for none).
inline std::string FindXWindow(const std::string& display, const std::string& title)
{
  std::string window = RunCommand("DISPLAY=" + display + " timeout 20 xdotool search --sync --onlyvisible --name '" +
                                  title + "' 2>/dev/null | head -n 1");
  while (!window.empty() && window.back() == '\n')
    window.pop_back();
  return window;
}

// The window's width and height in X pixels.
inline void XWindowSize(const std::string& display, const std::string& window, int* width, int* height)
{
  std::string geometry = RunCommand("DISPLAY=" + display + " timeout 20 xdotool getwindowgeometry --shell " + window);
  *width = 0;
  *height = 0;
  if (geometry.find("WIDTH=") == std::string::npos || geometry.find("HEIGHT=") == std::string::npos) return;
  std::sscanf(geometry.c_str() + geometry.find("WIDTH="), "WIDTH=%d", width);
  std::sscanf(geometry.c_str() + geometry.find("HEIGHT="), "HEIGHT=%d", height);
}

}  // namespace xvfb_session
