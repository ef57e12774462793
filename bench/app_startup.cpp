// Start until drawn: the built program (release) started on a private Xvfb
// display with a data file of 0, 10,000, 30,000 and 100,000 diary entries (a
// temperature, two flags and a short note each, written by the program's own
// writer), timed from the start of the process until it tells its first
// frame: with --test-report-frames it writes a line on standard output once
// a frame is on the screen, read here through a pipe, so nothing is polled
// and nothing of the program's own (its single-instance lock, its windows)
// is touched. The baseline, FloorProgram, is the least any program on the
// same stack pays: an SDL2 window and one Cairo/Pango frame
// (startup_floor.cpp). Every start is timed alone; the figure is the median
// of the repetitions.
//
//   build/release/bench/bench_app_startup
#include "bench/app_diary.h"
#include "datafile/datafile.h"
#include "tests/platform/xvfb_session.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A scratch home and runtime folder, and a private X server whose display
// every program started here uses.
struct Scratch {
  std::string root;
  pid_t server = -1;
  Scratch()
  {
    char pattern[] = "/tmp/lirabel-bench-XXXXXX";
    root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/home/Documents");
    mkdir((root + "/run").c_str(), 0700);
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // A desktop has its session bus; without an address the D-Bus library
    // SDL loads would start one for every start here, floor and program alike.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    std::string display;
    server = xvfb_session::StartXvfb(display);
    if (server > 0) setenv("DISPLAY", display.c_str(), 1);
  }
  ~Scratch()
  {
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
    std::filesystem::remove_all(root);
  }
};

Scratch& TheScratch()
{
  static Scratch scratch;
  return scratch;
}

// The data file of the benchmarks' diary (app_diary.h) of entries days, as
// the program itself writes it. Written once for all repetitions of a size, so
// that no flush of it is under way while a start is timed.
bool WriteDataFile(int entries)
{
  static int written = -1;
  if (entries == written) return true;
  TheScratch();
  ResetPreferencesForTest();
  FillAppDiary(entries);
  const int saved = SaveDataFile();
  DiaryClearAll();
  if (saved != 1) return false;
  written = entries;
  sync();
  return true;
}

// Starts program with its standard output into a pipe and returns the
// seconds until its first line, or a negative number when it ended or said
// nothing within a minute. The program is killed afterwards, so it saves
// nothing: the next start reads the same file.
double SecondsToFirstFrame(std::vector<std::string> arguments)
{
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(report[1]);
  double seconds = -1;
  if (spawned == 0) {
    pollfd ready{report[0], POLLIN, 0};
    char line[64];
    if (poll(&ready, 1, 60000) == 1 && read(report[0], line, sizeof line) > 0)
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(report[0]);
  return seconds;
}

void TimeStarts(benchmark::State& state, const std::vector<std::string>& arguments)
{
  if (TheScratch().server <= 0) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  for (auto _ : state) {
    const double seconds = SecondsToFirstFrame(arguments);
    if (seconds < 0) {
      state.SkipWithError("no first frame");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void FloorProgram(benchmark::State& state) { TimeStarts(state, {LIRABEL_STARTUP_FLOOR}); }

void StartToFirstFrame(benchmark::State& state)
{
  if (!WriteDataFile(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the data file could not be written");
    return;
  }
  TimeStarts(state, {LIRABEL_PROGRAM, "--test-report-frames"});
}

}  // namespace

BENCHMARK(FloorProgram)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);
BENCHMARK(StartToFirstFrame)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);
