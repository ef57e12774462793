// Fuzz target: the direct reader of the writer's own layout against the
// strict reader. For every input the direct reader takes, the strict reader
// must read the same bytes completely and leave exactly the same stores; an
// input the direct reader refuses must leave the stores untouched. Seeds are
// files the writer wrote (written_seeds), so that mutations stay near the
// layout.
#include "datafile/datafile_internal.h"
#include "tests/datafile/store_snapshot.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string dataFile;
std::wstring dataFileWide;
std::string scratchHome;

void RemoveScratchHome()
{
  std::error_code ignored;
  std::filesystem::remove_all(scratchHome, ignored);
}

void ResetStores()
{
  DiaryClearAll();
  ResetPreferencesForTest();
  SetKeepDataFile(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  scratchHome = std::string(base) + "/lirabel-fuzz-direct-" + std::to_string(getpid());
  setenv("HOME", scratchHome.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (scratchHome + "/config").c_str(), 1);
  WCHAR path[MAX_PATH];
  if (!BuildDataFilePath(path)) {
    std::fprintf(stderr, "no scratch documents folder under %s\n", scratchHome.c_str());
    std::abort();
  }
  dataFileWide = path;
  dataFile = scratchHome + "/Documents/lirabel.xml";
  std::atexit(RemoveScratchHome);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  ResetStores();
  const StoreSnapshot start = TakeStoreSnapshot();
  std::vector<char> bytes(data, data + size);
  bytes.push_back(0);
  const int direct = ReadWriterLayout(bytes.data(), size);
  if (direct == 0) {
    if (TakeStoreSnapshot() != start) std::abort();
    return 0;
  }
  if (direct != 1) std::abort();  // memory does not run out here
  const StoreSnapshot taken = TakeStoreSnapshot();

  ResetStores();
  FILE* file = std::fopen(dataFile.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  if (ReadDataFileStrictly(dataFileWide.c_str()) != 1 || TakeStoreSnapshot() != taken) std::abort();
  ResetStores();
  return 0;
}
