// The temperature shift by the three-over-six rule: the first three
// consecutive recorded temperatures that are all higher than the highest of
// the six recorded just before them. Days without a temperature are simply
// not in the row, so a missing day neither breaks the three nor the six.
// Temperatures are compared as the diary stores them, as steps, which rise
// with the temperature in both scales. The chart draws the result for its
// month (views/chart.cpp); nothing here changes a prediction. Start reading
// at FindMonthTemperatureShift.
#pragma once

#include "platform/types.h"

inline constexpr int SHIFT_LOW_TEMPERATURES = 6;
inline constexpr int SHIFT_HIGH_TEMPERATURES = 3;

// The first shift in a row of recorded temperatures (the diary's values,
// 1..45) in day order: 1 with *firstHigh the index of the first higher one
// and *coverline the highest of the six before it; 0 when the row holds none.
int FindTemperatureShift(const int* temperatures, int count, int* firstHigh, int* coverline);

struct MonthTemperatureShift {
  WORD day;         // the month's day of the first higher temperature
  int temperature;  // that temperature, a diary temperature value
  int coverline;    // the highest of the six before it, likewise
};

// The first shift among the temperatures recorded in month (1..12) of year,
// from the month's own days only, so she sees every temperature the rule
// used on the chart. 1 and *shift filled when there is one, else 0.
int FindMonthTemperatureShift(WORD year, WORD month, MonthTemperatureShift* shift);
