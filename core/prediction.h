// Cycle prediction: from the stored cycle start and the preferences, which days
// are menstruation days, which lie in the fertile window, and how a fertile
// day stands toward the goal. A fixed-length cycle repeats forward from the
// stored start; nothing is predicted before it, and the diary plays no part.
//
// Every answer is computed arithmetically in constant time, whatever the
// distance from the stored start, and equals what stepping cycle by cycle and
// day by day would give. A day beyond its month's end (31 April) is read as the
// month's last day.
#pragma once

#include "platform/types.h"

enum : int {
  DAY_CLASS_AVOID = 1,
  DAY_CLASS_CONCEIVE = 2,
  DAY_CLASS_GIRL = 3,
  DAY_CLASS_BOY = 4,
};

// 1 and *out = the start of the cycle that contains date (the stored start for
// a date on or before it); 0 when out is null or no cycle start is set.
int CycleStartFor(const SYSTEMTIME* date, SYSTEMTIME* out);

// destination = source plus one cycle length (destination may be source). Returns 1.
int NextCycleStart(const SYSTEMTIME* source, SYSTEMTIME* destination);

// The date's day of menstruation (0..menstrualPeriod-1), or -1.
int MenstrualDayIndex(const SYSTEMTIME* date);

// Days from start to date when that is below the menstrual period, else -1.
int MenstrualDayInCycle(const SYSTEMTIME* start, const SYSTEMTIME* date);

// The date's day of the fertile window (0..fertilePeriod-1), or -1.
int FertileDayIndex(const SYSTEMTIME* date);

// The date's day within the fertile window of the cycle beginning at start, or -1.
int FertileDayInCycle(const SYSTEMTIME* start, const SYSTEMTIME* date);

// DAY_CLASS_ of a fertile day under the current goal; -1 when the goal needs
// the cycle start and none is set. For the girl and boy goals the distance is
// to the ovulation day of the cycle that contains the date.
int GoalDayClass(const SYSTEMTIME* date);

// What a day cell shows: a menstruation day is shown as one even when it also
// lies in the fertile window, and only a day shown fertile has a goal icon.
enum DayShows : int {
  SHOWS_NOTHING = 0,
  SHOWS_MENSTRUATION = 1,
  SHOWS_FERTILE = 2,
};

struct DayPrediction {
  int menstrualIndex;  // as MenstrualDayIndex
  int fertileIndex;    // as FertileDayIndex; a day can have both indices
  DayShows shows;
  int goalClass;  // with SHOWS_FERTILE, as GoalDayClass; else 0
};

// Fills *out for the date with one cycle-start lookup, answering what the
// three functions above would. Returns 1; 0 when out is null.
int PredictDay(const SYSTEMTIME* date, DayPrediction* out);
