// Start to first frame: the built program (release) is started as a process
// on the headless screen with a data file of 0, 10,000 and 100,000 diary
// entries, and timed until its main window answers on the single-instance
// channel, which it serves only from its message loop, after the first frame
// was painted and presented. The baseline is the same program started for
// --help, which ends before any window or data file: the process start alone.
//
//   build/release/bench/bench_app_startup
#include "platform/datetime.h"
#include "platform/error.h"
#include "platform/handle.h"
#include "platform/process.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Scratch {
  std::string root;
  std::string home;
  std::string runtime;
  Scratch()
  {
    char pattern[] = "/tmp/lirabel-bench-XXXXXX";
    root = mkdtemp(pattern);
    home = root + "/home";
    runtime = root + "/run";
    std::filesystem::create_directories(home + "/Documents");
    mkdir(runtime.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  ~Scratch() { std::filesystem::remove_all(root); }
};

Scratch& TheScratch()
{
  static Scratch scratch;
  return scratch;
}

// A data file of entries days, one a day from 1 January 1800, each with a
// temperature, two flags and a short note.
void WriteDataFile(int entries)
{
  std::ofstream file(TheScratch().home + "/Documents/lirabel.xml");
  file
      << "<lirabel><preferences><cyclelength>28</cyclelength><fertileperiod>5</fertileperiod>"
         "<menstrualperiod>5</menstrualperiod><lutealphaselength>14</lutealphaselength><goal>1</goal>"
         "<temperatureformat>2</temperatureformat></preferences><cycles><cycledate date=\"2004-3-1\"/></cycles><diary>";
  int year = 1800, month = 1, day = 1;
  for (int i = 0; i < entries; ++i) {
    file << "<id date=\"" << year << "-" << month << "-" << day << "\"><temperature>" << (i % 40) + 1
         << "</temperature><flags><cramps/><pms/></flags><note>day " << i << "</note></id>";
    if (++day > MonthLength(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  file << "</diary></lirabel>";
}

pid_t Spawn(std::vector<std::string> args)
{
  std::vector<char*> argv;
  for (auto& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Until the program's main window answers over the channel.
void WaitForMainWindow()
{
  for (;;) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"LirabelClass");
    bool held = mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    if (mutex != nullptr) CloseHandle(mutex);
    if (held && FindWindowW(L"LirabelClass", nullptr) != nullptr) return;
    usleep(200);
  }
}

void StartToFirstFrame(benchmark::State& state)
{
  WriteDataFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto start = Clock::now();
    pid_t pid = Spawn({LIRABEL_PROGRAM, "--headless"});
    WaitForMainWindow();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    kill(pid, SIGKILL);  // no save: the next start reads the same file
    waitpid(pid, nullptr, 0);
  }
}

void ProcessStartBaseline(benchmark::State& state)
{
  for (auto _ : state) {
    auto start = Clock::now();
    pid_t pid = Spawn({LIRABEL_PROGRAM, "--help"});
    waitpid(pid, nullptr, 0);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

}  // namespace

BENCHMARK(ProcessStartBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(StartToFirstFrame)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
