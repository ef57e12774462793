// Loading and saving the data file for diaries of 1,000, 10,000 and 100,000
// entries (every field set on each), each beside the physical work on the
// same bytes with plain file calls: write and fsync for saving, read plus a
// pugixml parse for loading. The ratio of the two is our overhead. The
// entries are of consecutive days, or all of one day (a damaged or hand-made
// file: one chain of the store): both must load in linear time.
//
// The files live in a scratch home under $LIRABEL_BENCH_DIR (default /tmp),
// so the figures are those of that file system.
#include "core/diary.h"
#include "core/preferences.h"
#include "datafile/datafile.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Made before any benchmark runs, so that no save ever reaches the real
// documents folder.
fs::path MakeScratchHome()
{
  const char* base = std::getenv("LIRABEL_BENCH_DIR");
  const fs::path home = fs::path(base != nullptr ? base : "/tmp") / ("lirabel-bench-" + std::to_string(getpid()));
  fs::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);  // the daily backups
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(fs::path(std::getenv("HOME")), ignored);
  });
  return home;
}

const fs::path scratchHome = MakeScratchHome();

fs::path ScratchHome() { return scratchHome; }

fs::path DataFile() { return ScratchHome() / "Documents" / "lirabel.xml"; }

// A diary of count consecutive days (or count entries of one day) with
// every field set.
void FillDiary(int count, bool oneDay = false)
{
  DiaryClearAll();
  ResetPreferencesForTest();
  SYSTEMTIME start{};
  MakeDate(&start, 2000, 1, 1);
  SetCycleStart(&start);
  SYSTEMTIME date = start;
  for (int i = 0; i < count; ++i) {
    DiaryEntry* entry = DiaryAllocEntry();
    entry->date = date;
    entry->fluid = 1 + i % 6;
    entry->temperature = 1 + i % 45;
    entry->flags = FLAG_ALL;
    WCHAR note[DIARY_NOTE_CHARS];
    std::swprintf(note, DIARY_NOTE_CHARS, L"Day %d: slept badly, cramps in the evening, took a walk & tea <3", i);
    DiarySetNote(entry, note);
    DiaryInsert(&entry->date, entry);
    if (!oneDay) AddDays(&date, 1);
  }
}

std::string ReadAll(const fs::path& path)
{
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY);
  char chunk[65536];
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;)
    bytes.append(chunk, static_cast<std::size_t>(got));
  close(fd);
  return bytes;
}

void SaveDataFileBenchmark(benchmark::State& state)
{
  FillDiary(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (SaveDataFile() != 1) state.SkipWithError("save failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(DataFile())));
  DiaryClearAll();
}

// The same bytes written and flushed with plain calls.
void PlainWriteFsyncBenchmark(benchmark::State& state)
{
  FillDiary(static_cast<int>(state.range(0)));
  SaveDataFile();
  DiaryClearAll();
  const std::string bytes = ReadAll(DataFile());
  const fs::path plain = ScratchHome() / "plain.xml";
  for (auto _ : state) {
    const int fd = open(plain.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote <= 0) break;
      done += static_cast<std::size_t>(wrote);
    }
    fsync(fd);
    close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void LoadBenchmark(benchmark::State& state, bool oneDay)
{
  FillDiary(static_cast<int>(state.range(0)), oneDay);
  SaveDataFile();
  for (auto _ : state) {
    state.PauseTiming();
    DiaryClearAll();
    ResetPreferencesForTest();
    state.ResumeTiming();
    if (LoadDataFile() != 1) state.SkipWithError("load failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(DataFile())));
  DiaryClearAll();
}

// The same file read with plain calls and parsed by pugixml, nothing more.
void PlainReadParse(benchmark::State& state, bool oneDay)
{
  FillDiary(static_cast<int>(state.range(0)), oneDay);
  SaveDataFile();
  DiaryClearAll();
  for (auto _ : state) {
    std::string bytes = ReadAll(DataFile());
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    benchmark::DoNotOptimize(result.status);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(DataFile())));
}

void LoadDataFileBenchmark(benchmark::State& state) { LoadBenchmark(state, false); }

void PlainReadParseBenchmark(benchmark::State& state) { PlainReadParse(state, false); }

void LoadOneDayBenchmark(benchmark::State& state) { LoadBenchmark(state, true); }

void PlainReadParseOneDayBenchmark(benchmark::State& state) { PlainReadParse(state, true); }

}  // namespace

BENCHMARK(SaveDataFileBenchmark)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWriteFsyncBenchmark)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadDataFileBenchmark)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadParseBenchmark)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadOneDayBenchmark)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadParseOneDayBenchmark)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
