// Process-wide preferences and cycle start, with their range checks.
#include "core/preferences.h"

#include "core/dates.h"

namespace {

constexpr Preferences DEFAULT_PREFERENCES = {
    DEFAULT_CYCLE_LENGTH,        DEFAULT_FERTILE_PERIOD, DEFAULT_MENSTRUAL_PERIOD,
    DEFAULT_LUTEAL_PHASE_LENGTH, DEFAULT_GOAL,           DEFAULT_TEMPERATURE_FORMAT};

// Starts out valid because each default lies inside its range, and the setters write only through
// StoreInRange. CycleStartFor divides by the cycle length and relies on this.
Preferences preferences = DEFAULT_PREFERENCES;
CycleStart cycleStart = {};

// Both bounds are inclusive. With a cycle length of 28 in force, 35 is stored, while 36 gives -1
// and leaves 28.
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
  // Needs no check against the cycle length: the longest phase, 16, still puts ovulation 7 days
  // into the shortest cycle, 23.
  return StoreInRange(&preferences.lutealPhaseLength, value, MIN_LUTEAL_PHASE_LENGTH, MAX_LUTEAL_PHASE_LENGTH);
}

// One range check suffices because the GOAL_ values run from 1 to 4 without a gap.
int SetGoal(int value) { return StoreInRange(&preferences.goal, value, GOAL_AVOID, GOAL_BOY); }

int SetTemperatureFormat(int value)
{
  return StoreInRange(&preferences.temperatureFormat, value, TEMP_CELSIUS, TEMP_FAHRENHEIT);
}

int SetCycleStart(const SYSTEMTIME* date)
{
  if (date == nullptr || date->wDay == 0 || date->wYear == 0 || date->wMonth == 0) return 0;
  // Drops the time of day and turns 31 April into 30 April before storing.
  MakeDate(&cycleStart.date, date->wYear, date->wMonth, date->wDay);
  cycleStart.isSet = 1;
  return 1;
}

int GetCycleStart(SYSTEMTIME* date)
{
  if (date == nullptr || !cycleStart.isSet) return 0;
  // The caller gets its own copy, so CycleStartFor can move it with AddDays without shifting the
  // stored start.
  MakeDate(date, cycleStart.date.wYear, cycleStart.date.wMonth, cycleStart.date.wDay);
  return 1;
}

void ResetPreferencesForTest()
{
  preferences = DEFAULT_PREFERENCES;
  cycleStart = {};
}
