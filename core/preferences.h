// The six preferences and the one stored cycle start: process-wide state behind
// getters and setters. The setters refuse values outside the fixed ranges, so
// every other part of the program can rely on them.
#pragma once

#include "platform/types.h"

enum : int {
  GOAL_AVOID = 1,
  GOAL_CONCEIVE = 2,
  GOAL_GIRL = 3,
  GOAL_BOY = 4,
};

enum : int {
  TEMP_CELSIUS = 1,
  TEMP_FAHRENHEIT = 2,
};

// Defaults and accepted ranges.
inline constexpr int DEFAULT_CYCLE_LENGTH = 28, MIN_CYCLE_LENGTH = 23, MAX_CYCLE_LENGTH = 35;
inline constexpr int DEFAULT_FERTILE_PERIOD = 5, MIN_FERTILE_PERIOD = 1, MAX_FERTILE_PERIOD = 8;
inline constexpr int DEFAULT_MENSTRUAL_PERIOD = 5, MIN_MENSTRUAL_PERIOD = 1, MAX_MENSTRUAL_PERIOD = 8;
inline constexpr int DEFAULT_LUTEAL_PHASE_LENGTH = 14, MIN_LUTEAL_PHASE_LENGTH = 12, MAX_LUTEAL_PHASE_LENGTH = 16;
inline constexpr int DEFAULT_GOAL = GOAL_AVOID;
inline constexpr int DEFAULT_TEMPERATURE_FORMAT = TEMP_FAHRENHEIT;

struct Preferences {
  int cycleLength;        // days from one cycle start to the next
  int fertilePeriod;      // length of the fertile window
  int menstrualPeriod;    // days of menstruation at the start of a cycle
  int lutealPhaseLength;  // days from ovulation to the next cycle start
  int goal;               // GOAL_
  int temperatureFormat;  // TEMP_
};

struct CycleStart {
  SYSTEMTIME date;  // always at 00:00 with its day of week
  int isSet;        // once 1, stays 1 for the rest of the run
};

int GetCycleLength();
int GetFertilePeriod();
int GetMenstrualPeriod();
int GetLutealPhaseLength();
int GetGoal();
int GetTemperatureFormat();

// Each stores the value and returns 0 when it lies in the accepted range;
// otherwise returns -1 and keeps the value in force.
int SetCycleLength(int value);
int SetFertilePeriod(int value);
int SetMenstrualPeriod(int value);
int SetLutealPhaseLength(int value);
int SetGoal(int value);
int SetTemperatureFormat(int value);

// Stores the date's day (at 00:00) as the cycle start; 1 when stored, 0 when
// date is null or its day, year or month is 0.
int SetCycleStart(const SYSTEMTIME* date);

// 1 and *date filled with the cycle start when one is set; 0 otherwise (*date untouched).
int GetCycleStart(SYSTEMTIME* date);

// Tests only: back to the state at program start (defaults, no cycle start).
// The program never calls it.
void ResetPreferencesForTest();
