// Inside the layer only: the month calendar that the date picker drops down
// (controls/monthcal.cpp), and the day arithmetic the two share.
//
// The calendar is a top-level popup that never takes the activation; while it
// is open it holds the capture, so a tap outside it closes it unchanged. The
// picker keeps the keyboard focus and hands its keys on (MonthCalendarKey).
// Closing, by a choice or not, sends MONTHCAL_CLOSED to the owner once.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

namespace platform {

// Sent to the owner when the calendar closes: wParam 1 with lParam the chosen
// SYSTEMTIME* (date fields only), or wParam 0 when it was dismissed.
inline constexpr UINT MONTHCAL_CLOSED = WM_USER + 0x0C70;

// Its size: seven columns of day cells within the 240 pixels of the screen.
inline constexpr int MONTHCAL_WIDTH = 226;
inline constexpr int MONTHCAL_HEIGHT = 168;

// Days counted from 1 January 1601 (day 0); -1 for a record that is no date.
long DaySerial(const SYSTEMTIME& date);
// The date of a day count, day of week filled, time fields zero.
SYSTEMTIME DateOfSerial(long serial);

struct MonthCalendarSetup {
  SYSTEMTIME selected;  // shown and highlighted first
  SYSTEMTIME minimum;   // days outside [minimum, maximum] cannot be chosen
  SYSTEMTIME maximum;
  HFONT font;  // may be null: the system font
};

// Opens the calendar for owner, just below the screen rectangle anchor (above
// it when the screen has no room below), its left edge at the anchor's left
// (right edge at the anchor's right with alignRight), kept on the screen.
// Null when it cannot be made.
HWND OpenMonthCalendar(HWND owner, const RECT& anchor, bool alignRight, const MonthCalendarSetup& setup);

// A key for the open calendar: arrows move the highlighted day, Page Up and
// Page Down a month, Home and End to the month's ends, Enter chooses, Escape
// dismisses. False for other keys.
bool MonthCalendarKey(HWND calendar, UINT virtualKey);

// Closes the calendar: with choose, the highlighted day is chosen.
void CloseMonthCalendar(HWND calendar, bool choose);

}  // namespace platform
