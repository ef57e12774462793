// Key to first frame of the day entry dialog: the program's own start
// sequence runs in this process on the headless screen, then Enter on the
// selected day opens the day entry dialog, and the time is taken from the key
// until the dialog's first frame reached the screen (the layer's present
// observer). On the way the main window loses the activation and starts the
// save of the whole data file: the figure carries the making of the file's
// text from a diary of 0 or 100,000 entries (a temperature, two flags and a
// short note each, loaded from its file as at a start), while the writing and
// the flush run on the writer thread beside the dialog. The baselines are
// the same key with an empty diary, and a plain write and fsync of the data
// file's bytes (PlainWriteFsyncOfTheDataFile/N): what the dialog would wait
// for if the save were written before it. One 60 Hz frame is 16.7 ms. The data file lives under $LIRABEL_BENCH_DIR
// (default /tmp), so the figures are those of that file system.
//
//   build/release/bench/bench_app_dayentry
#include "app/winmain.h"
#include "bench/app_diary.h"
#include "datafile/datafile.h"
#include "platform/datetime.h"
#include "platform/headless.h"
#include "platform/messages.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "resources/resource_ids.h"
#include "shellstate/shellstate.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The program, started once for the whole run in a scratch home.
struct Program {
  std::filesystem::path root;
  bool started = false;
  Program()
  {
    const char* base = std::getenv("LIRABEL_BENCH_DIR");
    root = std::filesystem::path(base != nullptr ? base : "/tmp") / ("lirabel-dayentry-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "home" / "Documents");
    std::filesystem::create_directories(root / "run");
    chmod((root / "run").c_str(), 0700);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    setenv("LANG", "en_US.UTF-8", 1);
    unsetenv("LC_ALL");
    PlatformUseHeadless();
    int exitCode = 0;
    started = StartProgram(GetModuleHandleW(nullptr), SW_SHOW, &exitCode) == 1;
    Pump();
  }
  ~Program()
  {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  static void Pump()
  {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
};

Program& TheProgram()
{
  static Program program;
  return program;
}

// The benchmarks' diary (app_diary.h) of entries days, saved and loaded
// again: the stores as a start leaves them.
void LoadDiary(int entries)
{
  FillAppDiary(entries);
  SaveDataFile();
  DiaryClearAll();
  LoadDataFile();
}

void KeyToDayDialogFrame(benchmark::State& state)
{
  Program& program = TheProgram();
  if (!program.started) {
    state.SkipWithError("the program did not start");
    return;
  }
  LoadDiary(static_cast<int>(state.range(0)));
  SetFocus(GetDlgItem(MainWindowHandle, IDC_CALENDAR));
  for (auto _ : state) {
    Clock::time_point pressed;
    Clock::time_point drawn;
    bool open = false;
    PlatformSetPresentObserver([&] {
      if (!open && GetActiveWindow() != MainWindowHandle) {
        drawn = Clock::now();
        open = true;
      }
    });
    // Once the dialog has shown its first frame, Escape closes it unchanged.
    HeadlessSetIdleHandler([&open] {
      if (!open || GetActiveWindow() == MainWindowHandle) return false;
      HeadlessKey(VK_ESCAPE);
      return true;
    });
    pressed = Clock::now();
    HeadlessKey(VK_RETURN);
    Program::Pump();
    HeadlessSetIdleHandler({});
    PlatformSetPresentObserver({});
    if (!open) {
      state.SkipWithError("the day entry dialog did not open");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(drawn - pressed).count());
  }
  DiaryClearAll();
}

// The data file's bytes written to a file beside it and flushed, with plain calls.
void PlainWriteFsyncOfTheDataFile(benchmark::State& state)
{
  Program& program = TheProgram();
  LoadDiary(static_cast<int>(state.range(0)));
  DiaryClearAll();
  const std::filesystem::path file = program.root / "home" / "Documents" / "lirabel.xml";
  std::string bytes(std::filesystem::file_size(file), '\0');
  FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) state.SkipWithError("no file");
  if (in != nullptr) std::fclose(in);
  const std::filesystem::path plain = program.root / "home" / "Documents" / "plain.xml";
  for (auto _ : state) {
    const auto start = Clock::now();
    const int fd = open(plain.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote <= 0) break;
      done += static_cast<std::size_t>(wrote);
    }
    fsync(fd);
    close(fd);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

}  // namespace

BENCHMARK(PlainWriteFsyncOfTheDataFile)
    ->Arg(0)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);
BENCHMARK(KeyToDayDialogFrame)
    ->Arg(0)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);
