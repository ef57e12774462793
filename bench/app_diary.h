// The diary of the program's own benchmarks (bench_app_startup,
// bench_app_dayentry): entries days, one a day from 1 January 1800, each
// with a temperature, two flags and a short note, and a cycle start on
// 1 March 2004, put into the stores (cleared first; the preferences stay).
#pragma once

#include "core/dates.h"
#include "core/diary.h"
#include "core/preferences.h"

#include <cwchar>

inline void FillAppDiary(int entries)
{
  DiaryClearAll();
  SYSTEMTIME start{};
  MakeDate(&start, 2004, 3, 1);
  SetCycleStart(&start);
  SYSTEMTIME day{};
  MakeDate(&day, 1800, 1, 1);
  for (int i = 0; i < entries; ++i) {
    DiaryEntry* entry = DiaryAllocEntry();
    entry->date = day;
    entry->temperature = i % 40 + 1;
    entry->flags = FLAG_CRAMPS | FLAG_PMS;
    WCHAR note[32];
    std::swprintf(note, 32, L"day %d", i);
    DiarySetNote(entry, note);
    DiaryInsert(&entry->date, entry);
    AddDays(&day, 1);
  }
}
