// The message protocol between the two views (the calendar and the chart) and
// their parent window, in both directions, with the records that travel with
// the messages. The parent sends UM_SETDATE / UM_GETDATE; the views notify
// with the others. Every record lives on the sender's stack for the duration
// of the SendMessageW call only: a receiver must not keep its address.
#pragma once

#include "platform/messages.h"  // WHEEL_DELTA
#include "platform/types.h"

// Parent -> view: lParam points to a SYSTEMTIME.
inline constexpr UINT UM_SETDATE = 1025;  // move the view to wYear, wMonth, wDay; 1 = done
inline constexpr UINT UM_GETDATE = 1026;  // write the view's date into wYear, wMonth, wDay; 1 = written
// Calendar -> parent.
inline constexpr UINT UM_DAYACTIVATE = 1027;   // Enter on the selected day; lParam: SYSTEMTIME*
inline constexpr UINT UM_DATESELECTED = 1028;  // the selection changed by tap or arrow key; lParam: SYSTEMTIME*
inline constexpr UINT UM_PREPAINT = 1029;      // before the first cell (CALS_PAINTNOTIFY); lParam: ViewPaintInfo*
inline constexpr UINT UM_DRAWCELL = 1030;      // paint one cell; lParam: CellDrawInfo*; nonzero = painted
inline constexpr UINT UM_POSTPAINT = 1031;     // after the last cell (CALS_PAINTNOTIFY); lParam: ViewPaintInfo*
// Chart -> parent.
inline constexpr UINT UM_MONTHCHANGED = 1034;  // an arrow key moved the chart a month; lParam: SYSTEMTIME*

// The years the views show: January 1601 to December 9999, the range of the
// year control. A month step, an arrow key or a tap that would leave them
// does nothing; only UM_SETDATE takes a date as given.
inline constexpr WORD VIEW_FIRST_YEAR = 1601;
inline constexpr WORD VIEW_LAST_YEAR = 9999;
inline constexpr bool IsViewYear(int year) { return year >= VIEW_FIRST_YEAR && year <= VIEW_LAST_YEAR; }

// The months a WM_MOUSEWHEEL asks the views to step: a notch away from her
// shows the month before, as Page Up does; a notch toward her the month after.
inline constexpr int WheelMonthSteps(WPARAM wParam)
{
  return -static_cast<SHORT>(static_cast<WORD>((wParam >> 16) & 0xFFFF)) / WHEEL_DELTA;
}

// Calendar window style bit: painting sends UM_PREPAINT and UM_POSTPAINT.
inline constexpr DWORD CALS_PAINTNOTIFY = 0x0001;

// Which month a day cell belongs to, relative to the month shown.
enum CellKind : BYTE {
  InMonth = 1,
  NextMonth = 2,
  PrevMonth = 3,
};

// Sent with UM_DRAWCELL, once for each of the 49 cells.
struct CellDrawInfo {
  SYSTEMTIME date;  // only wYear, wMonth and wDay are set
  CellKind kind;
  BYTE selected;  // 1 when the cell is the selected date
  BYTE column;    // 0..6, left to right
  BYTE row;       // 0..6, top to bottom
  RECT cellRect;  // in client and back-buffer coordinates
  HDC dc;         // the back buffer being painted
  HWND calendar;  // the sending calendar
};

// Sent with UM_PREPAINT and UM_POSTPAINT.
struct ViewPaintInfo {
  HDC dc;
  RECT clientRect;
  HWND calendar;
};
