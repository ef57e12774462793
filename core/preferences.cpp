// Process-wide preferences, cycle start and cycle start history, with their
// range checks.
#include "core/preferences.h"

#include "core/dates.h"

#include <cstring>

namespace {

// The values are matched to the members of Preferences by position, and all of them are ints, so a
// changed member order would still compile while giving fields each other's defaults.
constexpr Preferences DEFAULT_PREFERENCES = {
    DEFAULT_CYCLE_LENGTH, DEFAULT_FERTILE_PERIOD,     DEFAULT_MENSTRUAL_PERIOD, DEFAULT_LUTEAL_PHASE_LENGTH,
    DEFAULT_GOAL,         DEFAULT_TEMPERATURE_FORMAT, DEFAULT_TEMPERATURE_SHIFT};

Preferences preferences = DEFAULT_PREFERENCES;
CycleStart cycleStart = {};

// The history, in ascending date order, each day once; every record made by MakeDate.
SYSTEMTIME history[CYCLE_HISTORY_CAPACITY];
int historyCount = 0;

// Where day stands in the history, or would be inserted: the first index
// whose start is not before it.
int HistoryPosition(const SYSTEMTIME* day)
{
  int low = 0;
  int high = historyCount;
  while (low < high) {
    // Rounding down keeps middle below high, so either branch shrinks the range and the loop ends.
    // With starts on the 1st, 5th and 9th of a month, the 5th gives 1, the 6th gives 2 and the
    // 10th gives 3, which equals historyCount and is no valid index.
    const int middle = (low + high) / 2;
    if (IsBefore(&history[middle], day))
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

void RemoveFromHistory(int index)
{
  // Source and target overlap, hence memmove. Removing the last start moves zero bytes.
  std::memmove(&history[index], &history[index + 1], sizeof(SYSTEMTIME) * (historyCount - index - 1));
  --historyCount;
}

// Adds day (a real date made by MakeDate, about to be the start in force)
// unless it is there. A full history lets its earliest start go.
void AddToHistory(const SYSTEMTIME* day)
{
  int at = HistoryPosition(day);
  // The bound is tested first, because a day later than every stored start gets the position
  // historyCount.
  if (at < historyCount && SameDay(&history[at], day)) return;
  if (historyCount == CYCLE_HISTORY_CAPACITY) {
    RemoveFromHistory(0);
    // Dropping index 0 moved the later starts down by one, so the position follows: 4000 becomes
    // 3999. Position 0 stays, and the new day then takes the place of the start just dropped, even
    // though it is earlier.
    if (at > 0) --at;
  }
  // Opens a slot at the position. The eviction above guarantees room for one more record, and
  // appending at the end moves nothing.
  std::memmove(&history[at + 1], &history[at], sizeof(SYSTEMTIME) * (historyCount - at));
  history[at] = *day;
  ++historyCount;
}

// The top bit of a day key marks a record that is no calendar date.
bool IsRealDate(const SYSTEMTIME* day) { return (DayKeyOf(day) >> 63) == 0; }

int StoreInRange(int* field, int value, int low, int high)
{
  if (value < low || value > high) return -1;
  *field = value;
  return 0;
}

}  // namespace

int GetCycleLength() { return preferences.cycleLength; }
int GetFertilePeriod() { return preferences.fertilePeriod; }
int GetMenstrualPeriod() { return preferences.menstrualPeriod; }
int GetLutealPhaseLength() { return preferences.lutealPhaseLength; }
int GetGoal() { return preferences.goal; }
int GetTemperatureFormat() { return preferences.temperatureFormat; }
int GetTemperatureShift() { return preferences.temperatureShift; }

int SetCycleLength(int value)
{
  return StoreInRange(&preferences.cycleLength, value, MIN_CYCLE_LENGTH, MAX_CYCLE_LENGTH);
}

int SetFertilePeriod(int value)
{
  return StoreInRange(&preferences.fertilePeriod, value, MIN_FERTILE_PERIOD, MAX_FERTILE_PERIOD);
}

int SetMenstrualPeriod(int value)
{
  return StoreInRange(&preferences.menstrualPeriod, value, MIN_MENSTRUAL_PERIOD, MAX_MENSTRUAL_PERIOD);
}

int SetLutealPhaseLength(int value)
{
  return StoreInRange(&preferences.lutealPhaseLength, value, MIN_LUTEAL_PHASE_LENGTH, MAX_LUTEAL_PHASE_LENGTH);
}

// The goals are the consecutive values 1 to 4, so a plain range check accepts exactly these.
int SetGoal(int value) { return StoreInRange(&preferences.goal, value, GOAL_AVOID, GOAL_BOY); }

int SetTemperatureFormat(int value)
{
  return StoreInRange(&preferences.temperatureFormat, value, TEMP_CELSIUS, TEMP_FAHRENHEIT);
}

int SetTemperatureShift(int value) { return StoreInRange(&preferences.temperatureShift, value, 0, 1); }

int SetCycleStart(const SYSTEMTIME* date)
{
  if (date == nullptr || date->wDay == 0 || date->wYear == 0 || date->wMonth == 0) return 0;
  SYSTEMTIME day;
  MakeDate(&day, date->wYear, date->wMonth, date->wDay);
  if (IsRealDate(&day)) AddToHistory(&day);
  cycleStart.date = day;
  cycleStart.isSet = 1;
  return 1;
}

int GetCycleStart(SYSTEMTIME* date)
{
  if (date == nullptr || !cycleStart.isSet) return 0;
  MakeDate(date, cycleStart.date.wYear, cycleStart.date.wMonth, cycleStart.date.wDay);
  return 1;
}

int GetCycleStartCount() { return historyCount; }

int GetCycleStartAt(int index, SYSTEMTIME* date)
{
  if (date == nullptr || index < 0 || index >= historyCount) return 0;
  *date = history[index];
  return 1;
}

void ClearCycleStartHistory()
{
  // Resetting the count is enough, since the records beyond it are not read. It must come before
  // the next line, which puts the start in force at index 0.
  historyCount = 0;
  if (cycleStart.isSet && IsRealDate(&cycleStart.date)) history[historyCount++] = cycleStart.date;
}

void ResetPreferencesForTest()
{
  preferences = DEFAULT_PREFERENCES;
  cycleStart = {};
  historyCount = 0;
}
