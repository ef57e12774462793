// Fuzz target: arbitrary bytes as the data file. The loader must never crash,
// read out of bounds or leak, whatever the file holds; whatever it loaded
// completely must save and load back to the same entries; and a file it
// refused must be kept aside byte for byte by the next save.
#include "core/diary.h"
#include "core/preferences.h"
#include "datafile/datafile_internal.h"
#include "scratch_home.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string dataFile;

// Every entry of the store, as bytes, sorted: what a save must carry over.
std::vector<std::string> StoredEntries()
{
  std::vector<std::string> entries;
  DiaryWalk(
      [](DiaryEntry* entry, void* list) {
        std::string bytes(reinterpret_cast<const char*>(entry), offsetof(DiaryEntry, noteBytes));
        std::size_t noteBytes = 0;
        const char* note = DiaryNoteUtf8(entry, &noteBytes);
        bytes.append(note != nullptr ? note : "", noteBytes);
        static_cast<std::vector<std::string>*>(list)->push_back(std::move(bytes));
        return 1;
      },
      &entries);
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string ReadFile(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file the save kept aside must be the refused file, byte for byte.
void CheckKeptAside(const std::uint8_t* data, std::size_t size)
{
  const std::filesystem::path folder = std::filesystem::path(dataFile).parent_path();
  int kept = 0;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    if (item.path().filename().string().rfind("lirabel.xml.unreadable-", 0) != 0) continue;
    if (ReadFile(item.path()) != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    std::filesystem::remove(item.path());
    ++kept;
  }
  if (kept != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  dataFile = fuzz_scratch::MakeHome("fuzz-load");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzz_scratch::WriteDataFile(dataFile, data, size);

  DiaryClearAll();
  ResetPreferencesForTest();
  SetKeepDataFile(0);
  if (LoadDataFile() == 1) {
    const std::vector<std::string> loaded = StoredEntries();
    if (SaveDataFile() != 1) std::abort();
    DiaryClearAll();
    ResetPreferencesForTest();
    if (LoadDataFile() != 1 || StoredEntries() != loaded) std::abort();
  } else {
    if (SaveDataFile() != 1) std::abort();
    CheckKeptAside(data, size);
  }
  DiaryClearAll();
  return 0;
}
