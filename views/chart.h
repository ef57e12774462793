// The temperature chart control, window class "LirabelChartClass": the basal
// temperatures of one month from the diary, plotted as dots joined by a line
// on a fixed 176 x 220 plot with a day axis and a temperature axis in the
// user's scale; with the "Temperature shift" setting on, also the month's
// temperature shift (core/temperature_shift.h): a coverline at the highest
// of the six low temperatures and a ring round the first high one. Left and
// right arrows, Page Up and Page Down and the wheel step a month and tell the
// parent (UM_MONTHCHANGED). Start reading at ChartWindowProc in chart.cpp.
#pragma once

#include "platform/types.h"
#include "views/protocol.h"
#include "views/viewframe.h"

inline constexpr WCHAR CHART_CLASS_NAME[] = L"LirabelChartClass";

// The plot rectangle, in client coordinates, whatever the window's size.
inline constexpr RECT CHART_PLOT_RECT = {30, 25, 206, 245};

// The temperature shift: its colour, and the radius of the ring round the
// first high temperature's dot (which has a radius of 2).
inline constexpr COLORREF CHART_SHIFT_COLOR = RGB(220, 0, 0);
inline constexpr int CHART_SHIFT_RING = 4;

// One per chart window (views/viewframe.h).
struct ChartState {
  ViewFrame view;  // year and month choose the plot; the day travels with UM_MONTHCHANGED
};

// Registers / unregisters the class with ProgramInstance. 1 on success, else 0.
int RegisterChartClass();
int UnregisterChartClass();

// Where the temperature step value t (1..45) of day d is plotted.
POINT TemperaturePoint(const RECT* plot, int day, int temperature);
