// Fuzz target: arbitrary bytes as the data file. The loader must never crash,
// read out of bounds or leak, whatever the file holds; and whatever it loaded
// completely must save and load back to as many entries.
#include "core/diary.h"
#include "core/preferences.h"
#include "datafile/datafile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string dataFile;
std::string scratchHome;

void RemoveScratchHome()
{
  std::error_code ignored;
  std::filesystem::remove_all(scratchHome, ignored);
}

int CountEntry(DiaryEntry*, void* count)
{
  ++*static_cast<long*>(count);
  return 1;
}

long CountEntries()
{
  long count = 0;
  DiaryWalk(CountEntry, &count);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // A scratch home on a memory file system when there is one: saves flush.
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  const std::string home = std::string(base) + "/lirabel-fuzz-" + std::to_string(getpid());
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);  // the daily backups
  WCHAR path[MAX_PATH];
  if (!BuildDataFilePath(path)) {
    std::fprintf(stderr, "no scratch documents folder under %s\n", home.c_str());
    std::abort();
  }
  dataFile = home + "/Documents/lirabel.xml";
  scratchHome = home;
  std::atexit(RemoveScratchHome);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  FILE* file = std::fopen(dataFile.c_str(), "wb");
  if (file == nullptr)
    std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  DiaryClearAll();
  ResetPreferencesForTest();
  SetKeepDataFile(0);
  if (LoadDataFile() == 1) {
    const long loaded = CountEntries();
    if (SaveDataFile() != 1)
      std::abort();
    DiaryClearAll();
    ResetPreferencesForTest();
    if (LoadDataFile() != 1 || CountEntries() != loaded)
      std::abort();
  }
  DiaryClearAll();
  return 0;
}
