// Time services over the C library's clock, and the calendar's one leap-year
// rule. The arithmetic counts days since 1 January 1601 with the civil-date
// formulas of the proleptic Gregorian calendar, after H. Hinnant,
// "chrono-Compatible Low-Level Date Algorithms" (days_from_civil and
// civil_from_days): years are shifted to begin on 1 March, so that the leap
// day is the last day of its year, and counted in 400-year eras.
#include "platform/datetime.h"

#include <ctime>
#include <optional>

namespace {

// FILETIME counts ticks of 100 nanoseconds, so the units below build up from 10,000 ticks to a
// millisecond.
constexpr std::uint64_t TICKS_PER_MILLISECOND = 10000;
constexpr std::uint64_t TICKS_PER_SECOND = 1000 * TICKS_PER_MILLISECOND;
constexpr std::uint64_t TICKS_PER_DAY_COUNT = 86400 * TICKS_PER_SECOND;
// Even the end of this year stays below 2^63 ticks, so FileTimeToSystemTime accepts whatever
// SystemTimeToFileTime produces.
constexpr int LAST_YEAR = 30827;

// Days from 1 January 1601 to 1 January 1970: 369 years of 365 days and 89
// leap days (the 92 years from 1604 to 1968 divisible by 4, less 1700, 1800
// and 1900).
constexpr std::int64_t DAYS_1601_TO_1970 = 134774;

// A 400-year era: 400 years of 365 days and 97 leap days.
constexpr std::int64_t DAYS_PER_ERA = 146097;

// Days from 1 March of year 0, where the count of eras begins, to
// 1 January 1970.
constexpr std::int64_t DAYS_0000_03_01_TO_1970 = 719468;

// While this holds a value, GetLocalTime returns it instead of reading the clock.
std::optional<SYSTEMTIME> testLocalTime;

// Days since 1970-01-01 of a civil date (valid for all years used here).
// Within a year begun on 1 March the months run 31, 30, 31, 30, 31 twice and
// then 31, 28 or 29, so (153 * m + 2) / 5 is the day before month m (0 =
// March) begins: 5 months are 153 days.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * DAYS_PER_ERA + static_cast<std::int64_t>(dayOfEra) - DAYS_0000_03_01_TO_1970;
}

// The inverse of DaysFromCivil. Taking one day off in every 1460 (the leap
// day closing each 4 years of 1461 days), one back in every 36524 (a century
// year has none) and the era's last day (146096) leaves 365 days to every
// year of the era.
void CivilFromDays(std::int64_t days, int* year, int* month, int* day)
{
  days += DAYS_0000_03_01_TO_1970;
  const std::int64_t era = (days >= 0 ? days : days - (DAYS_PER_ERA - 1)) / DAYS_PER_ERA;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * DAYS_PER_ERA);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  *day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  *month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  *year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (*month <= 2));
}

}  // namespace

BOOL IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) ? TRUE : FALSE; }

int MonthLength(int year, int month)
{
  static constexpr int LENGTHS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : LENGTHS[month - 1];
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime)
{
  if (systemTime == nullptr || fileTime == nullptr) return FALSE;
  const SYSTEMTIME& t = *systemTime;
  // The month is tested before MonthLength uses it. wDayOfWeek is ignored, and a refusal leaves
  // *fileTime untouched.
  if (t.wYear < 1601 || t.wYear > LAST_YEAR || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > MonthLength(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
      t.wMilliseconds > 999)
    return FALSE;
  const std::int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) + DAYS_1601_TO_1970;
  const std::uint64_t ticks = static_cast<std::uint64_t>(days) * TICKS_PER_DAY_COUNT +
                              (t.wHour * 3600ULL + t.wMinute * 60ULL + t.wSecond) * TICKS_PER_SECOND +
                              t.wMilliseconds * TICKS_PER_MILLISECOND;
  fileTime->dwLowDateTime = static_cast<DWORD>(ticks);
  fileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime)
{
  if (fileTime == nullptr || systemTime == nullptr) return FALSE;
  const std::uint64_t ticks = (static_cast<std::uint64_t>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
  // Times with the top bit set are refused, as the Windows function does.
  if (ticks >> 63) return FALSE;
  const std::int64_t days = static_cast<std::int64_t>(ticks / TICKS_PER_DAY_COUNT);
  std::uint64_t rest = ticks % TICKS_PER_DAY_COUNT;
  int year = 0, month = 0, day = 0;
  CivilFromDays(days - DAYS_1601_TO_1970, &year, &month, &day);
  SYSTEMTIME result{};
  result.wYear = static_cast<WORD>(year);
  result.wMonth = static_cast<WORD>(month);
  result.wDay = static_cast<WORD>(day);
  // Sunday is 0, so day 0 must give 1.
  result.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1 January 1601 was a Monday
  result.wHour = static_cast<WORD>(rest / (3600 * TICKS_PER_SECOND));
  rest %= 3600 * TICKS_PER_SECOND;
  result.wMinute = static_cast<WORD>(rest / (60 * TICKS_PER_SECOND));
  rest %= 60 * TICKS_PER_SECOND;
  result.wSecond = static_cast<WORD>(rest / TICKS_PER_SECOND);
  rest %= TICKS_PER_SECOND;
  // Ticks short of a whole millisecond are dropped.
  result.wMilliseconds = static_cast<WORD>(rest / TICKS_PER_MILLISECOND);
  *systemTime = result;
  return TRUE;
}

void GetLocalTime(SYSTEMTIME* localTime)
{
  if (localTime == nullptr) return;
  // The fixed time is returned as it was set, its day of the week included, with no checks.
  if (testLocalTime) {
    *localTime = *testLocalTime;
    return;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  localTime->wYear = static_cast<WORD>(local.tm_year + 1900);
  localTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
  localTime->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  localTime->wDay = static_cast<WORD>(local.tm_mday);
  localTime->wHour = static_cast<WORD>(local.tm_hour);
  localTime->wMinute = static_cast<WORD>(local.tm_min);
  localTime->wSecond = static_cast<WORD>(local.tm_sec < 60 ? local.tm_sec : 59);  // leap second
  localTime->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

// The time is copied, so the caller's structure need not outlive the call; null brings the real
// clock back.
void SetTestLocalTime(const SYSTEMTIME* fixedTime)
{
  if (fixedTime)
    testLocalTime = *fixedTime;
  else
    testLocalTime.reset();
}
