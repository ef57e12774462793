// The three-over-six rule (see temperature_shift.h), over a row of recorded
// temperatures and over the recorded days of one month of the diary.
#include "core/temperature_shift.h"

#include "core/dates.h"
#include "core/diary.h"

#include <algorithm>

int FindTemperatureShift(const int* temperatures, int count, int* firstHigh, int* coverline)
{
  // Here high is the index of the first candidate higher temperature, with six before it and three
  // from it on. A row of 9 tries only index 6, and a shorter row none.
  for (int high = SHIFT_LOW_TEMPERATURES; high + SHIFT_HIGH_TEMPERATURES <= count; ++high) {
    const int highestLow = *std::max_element(temperatures + high - SHIFT_LOW_TEMPERATURES, temperatures + high);
    // The comparison is strict: after a highest low of 20, the values 21, 22, 21 are a shift, but
    // 21, 20, 22 are not.
    const bool shifted = std::all_of(temperatures + high, temperatures + high + SHIFT_HIGH_TEMPERATURES,
                                     [highestLow](int temperature) { return temperature > highestLow; });
    if (shifted) {
      *firstHigh = high;
      *coverline = highestLow;
      return 1;
    }
  }
  return 0;
}

int FindMonthTemperatureShift(WORD year, WORD month, MonthTemperatureShift* shift)
{
  constexpr int MONTH_DAYS = 31;
  int temperatures[MONTH_DAYS];
  WORD days[MONTH_DAYS];
  int count = 0;
  const int length = DaysInMonth(year, static_cast<WORD>(month - 1));
  for (int day = 1; day <= length && count < MONTH_DAYS; ++day) {
    SYSTEMTIME date;
    MakeDate(&date, year, month, static_cast<WORD>(day));
    DiaryEntry* entry = nullptr;
    // Skipping without advancing count closes the gaps in the row.
    if (!DiaryFind(&date, &entry) || entry->temperature == 0) continue;
    temperatures[count] = entry->temperature;
    // Kept in step with temperatures, so an index in the row leads back to its day: with days 1 to
    // 6, 8, 9 and 11 recorded, index 6 is day 8.
    days[count] = static_cast<WORD>(day);
    ++count;
  }
  int firstHigh = 0;
  int coverline = 0;
  if (!FindTemperatureShift(temperatures, count, &firstHigh, &coverline)) return 0;
  shift->day = days[firstHigh];
  shift->temperature = temperatures[firstHigh];
  shift->coverline = coverline;
  return 1;
}
