// Locale services on ICU: the user's locale from the POSIX environment, locale
// information, dates and numbers in the locale's form. Every locale uses the
// Gregorian calendar, whatever calendar it would prefer. Tests replace the
// environment's locale with SetTestLocale.
#pragma once

#include "platform/types.h"

using LCID = DWORD;
using LCTYPE = DWORD;

// Locale identifiers standing for the user's locale.
inline constexpr LCID LOCALE_NEUTRAL = 0x0000;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// Locale information types for GetLocaleInfoW.
inline constexpr LCTYPE LOCALE_ILANGUAGE = 0x0001;     // LCID as 4 hex digits
inline constexpr LCTYPE LOCALE_SLANGUAGE = 0x0002;     // language name, in the locale
inline constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;  // language name, in English
inline constexpr LCTYPE LOCALE_SNATIVELANGNAME = 0x0004;
inline constexpr LCTYPE LOCALE_SCOUNTRY = 0x0006;
inline constexpr LCTYPE LOCALE_SENGCOUNTRY = 0x1002;
inline constexpr LCTYPE LOCALE_SLIST = 0x000C;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
inline constexpr LCTYPE LOCALE_SGROUPING = 0x0010;  // "3;0", "3;2;0"
inline constexpr LCTYPE LOCALE_IDIGITS = 0x0011;    // decimals of a number
inline constexpr LCTYPE LOCALE_ILZERO = 0x0012;     // "1": leading zero
inline constexpr LCTYPE LOCALE_SNATIVEDIGITS = 0x0013;
inline constexpr LCTYPE LOCALE_INEGNUMBER = 0x1010;  // "1": -1.1
inline constexpr LCTYPE LOCALE_SNEGATIVESIGN = 0x0051;
inline constexpr LCTYPE LOCALE_SPOSITIVESIGN = 0x0050;
inline constexpr LCTYPE LOCALE_SDATE = 0x001D;
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;       // picture of the short date
inline constexpr LCTYPE LOCALE_SLONGDATE = 0x0020;        // picture of the long date
inline constexpr LCTYPE LOCALE_SYEARMONTH = 0x1006;       // picture of year and month
inline constexpr LCTYPE LOCALE_ICALENDARTYPE = 0x1009;    // "1": Gregorian
inline constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C;  // '0' Monday .. '6' Sunday
inline constexpr LCTYPE LOCALE_SDAYNAME1 = 0x002A;        // Monday .. SDAYNAME7 Sunday
inline constexpr LCTYPE LOCALE_SDAYNAME7 = 0x0030;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x0031;  // Monday .. ABBREVDAYNAME7 Sunday
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME2 = 0x0032;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME3 = 0x0033;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME4 = 0x0034;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME5 = 0x0035;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME6 = 0x0036;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME7 = 0x0037;
inline constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x0038;  // January .. SMONTHNAME12
inline constexpr LCTYPE LOCALE_SMONTHNAME12 = 0x0043;
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x0044;  // January .. ABBREVMONTHNAME12
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME12 = 0x004F;
inline constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x0059;   // "de"
inline constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x005A;  // "DE"
inline constexpr LCTYPE LOCALE_SNAME = 0x005C;             // "de-DE"
// Flags that may be or'ed into the type; both are accepted and change nothing.
inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
inline constexpr LCTYPE LOCALE_USE_CP_ACP = 0x40000000;
// With this flag a numeric type (LOCALE_I...) is returned as a number in the
// first WCHAR of the buffer; the result is then 1.
inline constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;

// Flags of GetDateFormatW.
inline constexpr DWORD DATE_SHORTDATE = 0x00000001;
inline constexpr DWORD DATE_LONGDATE = 0x00000002;
inline constexpr DWORD DATE_USE_ALT_CALENDAR = 0x00000004;  // ignored: always Gregorian
inline constexpr DWORD DATE_YEARMONTH = 0x00000008;

// A number format for GetNumberFormatW that replaces the locale's.
struct NUMBERFMTW {
  UINT NumDigits;    // decimals
  UINT LeadingZero;  // 1: "0.5", 0: ".5"
  UINT Grouping;     // 3 (groups of three), 32 (3;2, Indian), 0 (none)
  LPWSTR lpDecimalSep;
  LPWSTR lpThousandSep;
  UINT NegativeOrder;  // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
};

// The user's locale: the POSIX locale of the environment (LC_ALL, then
// LC_TIME, then LANG; encoding and "@modifier" stripped; "C", "POSIX" or
// nothing mean en_US) or the test locale, mapped to its identifier; a locale
// without an identifier of its own falls back to its language's, then to
// en_US (0x0409).
LCID GetUserDefaultLCID();

// Writes the locale's information of the given type into data (size characters
// with the terminator). Returns the characters written including the
// terminator; with size 0, the characters needed. 0 on failure:
// ERROR_INSUFFICIENT_BUFFER (nothing useful written), ERROR_INVALID_FLAGS
// (unknown type), ERROR_INVALID_PARAMETER (unknown locale, null buffer).
// Accepts a locale identifier or LOCALE_USER_DEFAULT / SYSTEM_DEFAULT / NEUTRAL.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);

// Writes the date as text: with a picture ("d", "dd", "ddd", "dddd", "M", "MM",
// "MMM", "MMMM", "y", "yy", "yyyy", "gg", 'quoted text', other characters
// copied) and flags 0, or with a flag (DATE_SHORTDATE: the locale's short date
// with a four-digit year; DATE_LONGDATE; DATE_YEARMONTH) and no picture. A null
// date means today. Only the date fields of the record are read. Returns the
// characters written including the terminator (with size 0: needed); 0 without
// writing anything for a date that does not exist (ERROR_INVALID_PARAMETER),
// picture and flag together (ERROR_INVALID_FLAGS), or a small buffer
// (ERROR_INSUFFICIENT_BUFFER).
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR picture, LPWSTR dateText, int size);

// Writes the number given as text ("-" optional, digits, optionally "." and
// digits; as "%0.2f" makes it) in the locale's form: its decimal separator,
// digit grouping and thousands separator, LOCALE_IDIGITS decimals (rounded half
// away from zero), its negative form; or in the given format. flags must be 0
// (LOCALE_NOUSEROVERRIDE is accepted). Returns the characters written including
// the terminator (with size 0: needed); 0 for text that is no number
// (ERROR_INVALID_PARAMETER), a small buffer (ERROR_INSUFFICIENT_BUFFER).
int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR numberText, int size);

// Tests only: makes the user's locale the given POSIX locale name ("de_DE",
// "fr_FR.UTF-8"), overriding the environment; null returns to the environment.
// The program never calls it.
void SetTestLocale(const char* posixName);
