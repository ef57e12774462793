// Predictions by arithmetic on day numbers: the cycle of a date is
// (date - start) / cycleLength, so no loop runs over cycles or days.
#include "core/prediction.h"

#include "core/dates.h"
#include "core/preferences.h"

#include <algorithm>
#include <cstdint>

namespace {

// The date's day (time fields kept) with a day beyond the month's end read as
// the month's last day, so that the raw comparisons agree with the conversions.
SYSTEMTIME NormalisedDay(const SYSTEMTIME* date)
{
  SYSTEMTIME day = *date;
  const WORD length = DaysInMonth(day.wYear, static_cast<WORD>(day.wMonth - 1));
  if (length != 0 && day.wDay > length) day.wDay = length;
  return day;
}

// Days since 1601 of the date's day; 0 when the record is no date.
int DayNumber(const SYSTEMTIME* date, std::int64_t* number)
{
  const DayKey key = DayKeyOf(date);
  if (key >> 63) return 0;
  *number = static_cast<std::int64_t>(key / TICKS_PER_DAY);
  return 1;
}

// Days from the cycle start to the first day of the fertile window.
int FertileWindowOffset()
{
  const int ovulationOffset = GetCycleLength() - GetLutealPhaseLength();
  return ovulationOffset - std::min(GetFertilePeriod(), 5) + 1;
}

}  // namespace

int CycleStartFor(const SYSTEMTIME* date, SYSTEMTIME* out)
{
  SYSTEMTIME start;
  if (out == nullptr || !GetCycleStart(&start)) return 0;
  const SYSTEMTIME day = NormalisedDay(date);
  std::int64_t startNumber, dayNumber;
  if (IsBefore(&day, &start) || SameDay(&day, &start) || !DayNumber(&start, &startNumber) ||
      !DayNumber(&day, &dayNumber)) {
    *out = start;
    return 1;
  }
  const std::int64_t cycles = (dayNumber - startNumber) / GetCycleLength();
  AddDays(&start, static_cast<std::int32_t>(cycles * GetCycleLength()));
  *out = start;
  return 1;
}

int NextCycleStart(const SYSTEMTIME* source, SYSTEMTIME* destination)
{
  if (source != destination) MakeDate(destination, source->wYear, source->wMonth, source->wDay);
  AddDays(destination, GetCycleLength());
  return 1;
}

int MenstrualDayIndex(const SYSTEMTIME* date)
{
  SYSTEMTIME stored, start;
  const SYSTEMTIME day = NormalisedDay(date);
  if (!GetCycleStart(&stored) || IsBefore(&day, &stored) || !CycleStartFor(&day, &start)) return -1;
  return MenstrualDayInCycle(&start, &day);
}

int MenstrualDayInCycle(const SYSTEMTIME* start, const SYSTEMTIME* date)
{
  SYSTEMTIME first;
  MakeDate(&first, start->wYear, start->wMonth, start->wDay);
  const SYSTEMTIME day = NormalisedDay(date);
  std::int64_t firstNumber, dayNumber;
  if (IsBefore(&day, &first) || !DayNumber(&first, &firstNumber) || !DayNumber(&day, &dayNumber)) return -1;
  const std::int64_t offset = dayNumber - firstNumber;
  return offset < GetMenstrualPeriod() ? static_cast<int>(offset) : -1;
}

int FertileDayIndex(const SYSTEMTIME* date)
{
  SYSTEMTIME stored, start;
  const SYSTEMTIME day = NormalisedDay(date);
  if (!GetCycleStart(&stored) || IsBefore(&day, &stored) || !CycleStartFor(&day, &start)) return -1;
  return FertileDayInCycle(&start, &day);
}

int FertileDayInCycle(const SYSTEMTIME* start, const SYSTEMTIME* date)
{
  if (start == nullptr || date == nullptr) return -1;
  SYSTEMTIME first, last;
  MakeDate(&first, start->wYear, start->wMonth, start->wDay);
  const SYSTEMTIME day = NormalisedDay(date);
  std::int64_t unused;
  if (IsBefore(&day, &first) || !DayNumber(&first, &unused)) return -1;
  AddDays(&first, FertileWindowOffset());
  last = first;
  AddDays(&last, GetFertilePeriod() - 1);
  if (IsBefore(&day, &first) || IsBefore(&last, &day)) return -1;
  return DaysBetween(&day, &first);
}

int GoalDayClass(const SYSTEMTIME* date)
{
  const int goal = GetGoal();
  if (goal == GOAL_AVOID) return DAY_CLASS_AVOID;
  if (goal != GOAL_GIRL && goal != GOAL_BOY) return DAY_CLASS_CONCEIVE;
  SYSTEMTIME ovulation;
  if (!CycleStartFor(date, &ovulation)) return -1;
  AddDays(&ovulation, GetCycleLength() - GetLutealPhaseLength());
  const std::int32_t daysToOvulation = DaysBetween(&ovulation, date);
  if (goal == GOAL_GIRL) return daysToOvulation > 2 ? DAY_CLASS_GIRL : DAY_CLASS_CONCEIVE;
  return daysToOvulation >= 0 && daysToOvulation <= 2 ? DAY_CLASS_BOY : DAY_CLASS_CONCEIVE;
}
