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

// Days from a cycle start to its ovulation day: the luteal phase is the
// part of the cycle after ovulation.
int OvulationOffset() { return GetCycleLength() - GetLutealPhaseLength(); }

// Days from the cycle start to the first day of the fertile window. A window
// of up to 5 days ends on the ovulation day (it starts F - 1 days before it);
// a longer one starts 4 days before it and runs F - 5 days past it.
int FertileWindowOffset() { return OvulationOffset() - std::min(GetFertilePeriod(), 5) + 1; }

// The class of day under the current goal. The girl and boy goals go by the
// distance to the ovulation day of the cycle beginning at start (-1 without
// one): a girl is favoured more than 2 days before it, a boy from 2 days
// before it up to the day itself.
int GoalClassInCycle(const SYSTEMTIME* start, const SYSTEMTIME* day)
{
  const int goal = GetGoal();
  if (goal == GOAL_AVOID) return DAY_CLASS_AVOID;
  if (goal != GOAL_GIRL && goal != GOAL_BOY) return DAY_CLASS_CONCEIVE;
  if (start == nullptr) return -1;
  SYSTEMTIME ovulation = *start;
  AddDays(&ovulation, OvulationOffset());
  const std::int32_t daysToOvulation = DaysBetween(&ovulation, day);
  if (goal == GOAL_GIRL) return daysToOvulation > 2 ? DAY_CLASS_GIRL : DAY_CLASS_CONCEIVE;
  return daysToOvulation >= 0 && daysToOvulation <= 2 ? DAY_CLASS_BOY : DAY_CLASS_CONCEIVE;
}

// The start of the cycle that contains the date; 0 when nothing is predicted
// for it (no cycle start, or a date before it).
int PredictedCycleStart(const SYSTEMTIME* day, SYSTEMTIME* start)
{
  SYSTEMTIME stored;
  return GetCycleStart(&stored) && !IsBefore(day, &stored) && CycleStartFor(day, start);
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
  SYSTEMTIME start;
  const SYSTEMTIME day = NormalisedDay(date);
  return PredictedCycleStart(&day, &start) ? MenstrualDayInCycle(&start, &day) : -1;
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
  SYSTEMTIME start;
  const SYSTEMTIME day = NormalisedDay(date);
  return PredictedCycleStart(&day, &start) ? FertileDayInCycle(&start, &day) : -1;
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
  SYSTEMTIME start;
  return GoalClassInCycle(CycleStartFor(date, &start) ? &start : nullptr, date);
}

int PredictDay(const SYSTEMTIME* date, DayPrediction* out)
{
  if (out == nullptr) return 0;
  *out = DayPrediction{-1, -1, SHOWS_NOTHING, 0};
  SYSTEMTIME start;
  const SYSTEMTIME day = NormalisedDay(date);
  if (!PredictedCycleStart(&day, &start)) return 1;
  out->menstrualIndex = MenstrualDayInCycle(&start, &day);
  out->fertileIndex = FertileDayInCycle(&start, &day);
  if (out->menstrualIndex != -1) {
    out->shows = SHOWS_MENSTRUATION;
  } else if (out->fertileIndex != -1) {
    out->shows = SHOWS_FERTILE;
    out->goalClass = GoalClassInCycle(&start, &day);
  }
  return 1;
}
