// Everything a load can change, taken in one record that compares whole: the
// six preferences, the cycle start and the diary in the store's own order
// (each entry's fields and its note's bytes). Shared by the data file's
// tests and its differential fuzz target, so it needs no test framework.
#pragma once

#include "core/diary.h"
#include "core/preferences.h"
#include "datafile/datafile_internal.h"

#include <cstring>
#include <string>
#include <vector>

struct StoreSnapshot {
  std::vector<int> preferences;
  int cycleStartSet = 0;
  SYSTEMTIME cycleStart{};
  std::vector<std::string> diary;

  bool operator==(const StoreSnapshot& o) const
  {
    return preferences == o.preferences && cycleStartSet == o.cycleStartSet &&
           std::memcmp(&cycleStart, &o.cycleStart, sizeof cycleStart) == 0 && diary == o.diary;
  }
  bool operator!=(const StoreSnapshot& o) const { return !(*this == o); }
};

inline StoreSnapshot TakeStoreSnapshot()
{
  StoreSnapshot stores;
  for (const PreferenceName& key : FileFormat.preferenceNames)
    stores.preferences.push_back(key.get());
  stores.cycleStartSet = GetCycleStart(&stores.cycleStart);
  DiaryWalk(
      [](DiaryEntry* e, void* context) {
        std::size_t bytes = 0;
        const char* note = DiaryNoteUtf8(e, &bytes);
        std::string entry(reinterpret_cast<const char*>(e), offsetof(DiaryEntry, noteBytes));
        entry.append(note != nullptr ? note : "", bytes);
        static_cast<std::vector<std::string>*>(context)->push_back(entry);
        return 1;
      },
      &stores.diary);
  return stores;
}
