// The date picker control "SysDateTimePick32": a field showing one date in the
// locale's short (or long) date form, with a button that drops down a month
// calendar. With DTS_APPCANPARSE the field can be typed into; the text is read
// leniently in the locale's short date pattern when the field loses the focus
// or Enter is pressed, and a text that is no date keeps the previous date.
//
// The class is registered with the other controls (InitCommonControlsEx with
// ICC_DATE_CLASSES, or on first use). Setting the date from code never
// notifies; the user's changes send WM_NOTIFY DTN_DATETIMECHANGE to the parent,
// and opening and closing the calendar DTN_DROPDOWN and DTN_CLOSEUP.
//
// The implementation: controls/datepicker.cpp (the field), controls/monthcal.cpp
// (the drop-down month calendar).
#pragma once

#include "platform/types.h"

inline constexpr const WCHAR* DATETIMEPICK_CLASSW = L"SysDateTimePick32";

// ---- Styles ------------------------------------------------------------------------------

inline constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;  // the locale's short date (the default)
inline constexpr DWORD DTS_UPDOWN = 0x0001;           // accepted; the drop-down button stays
inline constexpr DWORD DTS_SHOWNONE = 0x0002;         // a check box: the date may be "none"
inline constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;   // the locale's long date
inline constexpr DWORD DTS_APPCANPARSE = 0x0010;      // the text can be typed
inline constexpr DWORD DTS_RIGHTALIGN = 0x0020;       // the calendar aligned to the right edge

// ---- Messages ----------------------------------------------------------------------------

inline constexpr UINT DTM_FIRST = 0x1000;
// lParam SYSTEMTIME*: the whole record (time of day included); returns GDT_VALID,
// or GDT_NONE when DTS_SHOWNONE is unchecked (the record is then untouched).
inline constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
// wParam GDT_VALID with lParam SYSTEMTIME*, or GDT_NONE (DTS_SHOWNONE only).
// Returns nonzero when taken; a record that is no date, or lies outside the
// range, is refused (0) and the date is kept. Never notifies.
inline constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
// lParam SYSTEMTIME[2] <- minimum, maximum; returns GDTR_MIN | GDTR_MAX.
inline constexpr UINT DTM_GETRANGE = DTM_FIRST + 3;
// wParam GDTR_ flags naming the valid ends of lParam SYSTEMTIME[2]; an end
// not named is reset to the default (1 January 1601, 31 December 9999). A date
// outside the new range moves to its nearer end, without notifying. FALSE, and
// nothing changed, for an end that is no date or a minimum after the maximum.
inline constexpr UINT DTM_SETRANGE = DTM_FIRST + 4;
// The drop-down calendar's window while it is open, else null.
inline constexpr UINT DTM_GETMONTHCAL = DTM_FIRST + 8;

inline constexpr WPARAM GDT_VALID = 0;
inline constexpr WPARAM GDT_NONE = 1;
inline constexpr LRESULT GDT_ERROR = -1;

inline constexpr WPARAM GDTR_MIN = 0x0001;
inline constexpr WPARAM GDTR_MAX = 0x0002;

// ---- Notifications (WM_NOTIFY) -----------------------------------------------------------

inline constexpr UINT DTN_FIRST = static_cast<UINT>(-760);
inline constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST + 1;  // NMDATETIMECHANGE
inline constexpr UINT DTN_DROPDOWN = DTN_FIRST + 6;        // NMHDR
inline constexpr UINT DTN_CLOSEUP = DTN_FIRST + 7;         // NMHDR

struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags;  // GDT_VALID or GDT_NONE
  SYSTEMTIME st;  // the new date when GDT_VALID
};

// DTS_APPCANPARSE: the text typed into the field, sent whenever the picker
// reads it (NMDATETIMESTRINGW). The picker has read it already: st holds the
// date and dwFlags GDT_VALID when the text is a date in range, else dwFlags
// is GDT_ERROR and st the date kept. The parent may read the text itself and
// change both; with GDT_VALID and a date in range the picker takes st,
// otherwise it keeps its date and shows it again.
inline constexpr UINT DTN_USERSTRINGW = static_cast<UINT>(-745);

struct NMDATETIMESTRINGW {
  NMHDR nmhdr;
  LPCWSTR pszUserString;  // the typed text, valid during the notification only
  SYSTEMTIME st;
  DWORD dwFlags;
};
