// The preferences and the stored cycle start: process-wide state behind
// getters and setters. The setters refuse values outside the fixed ranges, so
// every other part of the program can rely on them. Beside the start in force,
// which the predictions use, every start she has marked is kept: the cycle
// start history, which the Cycle History dialog reads (core/history.h).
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
inline constexpr int DEFAULT_TEMPERATURE_SHIFT = 0;  // the chart shows no coverline at first

// The most cycle starts the history holds: centuries of cycles, so only a
// damaged or made-up file reaches it; then the earliest starts give way.
inline constexpr int CYCLE_HISTORY_CAPACITY = 4000;

struct Preferences {
  int cycleLength;        // days from one cycle start to the next
  int fertilePeriod;      // length of the fertile window
  int menstrualPeriod;    // days of menstruation at the start of a cycle
  int lutealPhaseLength;  // days from ovulation to the next cycle start
  int goal;               // GOAL_
  int temperatureFormat;  // TEMP_
  int temperatureShift;   // 1: the chart draws the temperature shift's coverline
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
int GetTemperatureShift();

// Each stores the value and returns 0 when it lies in the accepted range;
// otherwise returns -1 and keeps the value in force.
int SetCycleLength(int value);
int SetFertilePeriod(int value);
int SetMenstrualPeriod(int value);
int SetLutealPhaseLength(int value);
int SetGoal(int value);
int SetTemperatureFormat(int value);
int SetTemperatureShift(int value);  // 0 or 1

// Stores the date's day (at 00:00) as the cycle start in force and adds it to
// the history unless it is there already; 1 when stored, 0 when date is null
// or its day, year or month is 0. A record that is no calendar date (month 13)
// is stored in force as the format has always allowed, but kept out of the
// history, whose days are all real.
int SetCycleStart(const SYSTEMTIME* date);

// 1 and *date filled with the cycle start when one is set; 0 otherwise (*date untouched).
int GetCycleStart(SYSTEMTIME* date);

// The history: how many starts it holds, and start index (0 the earliest, in
// ascending date order, each day once) into *date, with 1; 0 for an index
// outside the history (*date untouched).
int GetCycleStartCount();
int GetCycleStartAt(int index, SYSTEMTIME* date);

// Forgets every start but the one in force ("Clear Database").
void ClearCycleStartHistory();

// Tests only: back to the state at program start (defaults, no cycle start, no history).
// The program never calls it.
void ResetPreferencesForTest();
