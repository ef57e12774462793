// The month calendar control, window class "LirabelCalendarClass": a 7 x 7
// grid of day cells under a 25-pixel band of day names, one selected date,
// taps and double taps, the arrow, Page Up, Page Down and Enter keys and the
// wheel. It holds no diary or prediction data: every cell is handed to the
// parent to paint (UM_DRAWCELL), and the parent hears of selection changes
// and activations (views/protocol.h).
//
// Start reading at CalendarWindowProc in calendar.cpp; the painting is in
// calendar_paint.cpp.
#pragma once

#include "platform/types.h"
#include "views/protocol.h"
#include "views/viewframe.h"

inline constexpr int CALENDAR_COLUMNS = 7;
inline constexpr int CALENDAR_ROWS = 7;
inline constexpr int CALENDAR_CELLS = CALENDAR_COLUMNS * CALENDAR_ROWS;
inline constexpr int CALENDAR_HEADER_HEIGHT = 25;

inline constexpr WCHAR CALENDAR_CLASS_NAME[] = L"LirabelCalendarClass";

struct DayCell {
  SYSTEMTIME date;  // only wYear, wMonth and wDay are ever written
  CellKind kind;
};

// One per calendar window (views/viewframe.h).
struct CalendarState {
  ViewFrame view;                 // its date is the selected date
  DayCell cells[CALENDAR_CELLS];  // column-major: element column * 7 + row
};

// Registers / unregisters the class with ProgramInstance. 1 on success, else 0.
int RegisterCalendarClass();
int UnregisterCalendarClass();

// Geometry, recomputed from the client rectangle at every call. A client area
// under 25 pixels high has no grid: its cells have no height.
int CellWidth(HWND window);
int CellHeight(HWND window);
int GridOffsetX(HWND window);
int GridOffsetY(HWND window);
RECT GetCellRect(HWND window, int column, int row);
RECT GetHeaderRect(HWND window, int column);

// Fills the 49 cells for the month: days of the previous month up to the
// column of the 1st (by the locale's first day of the week), the month, then
// days of the following month.
void LayoutMonth(CalendarState* state, WORD year, WORD month);

// Paints the whole calendar into the back buffer dc: background, day names,
// grid lines, then each cell through the parent's UM_DRAWCELL.
void PaintCalendar(HWND window, HDC dc, const RECT* clientRect, const CalendarState* state);

// The locale's first day of the week, 0 = Monday .. 6 = Sunday.
int ReadFirstDayOfWeek();
