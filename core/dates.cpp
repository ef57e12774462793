// Calendar dates over the layer's SYSTEMTIME / FILETIME conversion. Start with
// ToTicks: every converting function reads a date through it, which is where a
// day beyond the month's end becomes the month's last day.
#include "core/dates.h"

#include "platform/datetime.h"

const WORD DaysBeforeMonthCommon[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
const WORD DaysBeforeMonthLeap[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

namespace {

// The record's ticks, with a day beyond the month's end read as its last day.
// Returns 0 for a record that is no date (the layer refuses it).
int ToTicks(const SYSTEMTIME* date, std::uint64_t* ticks)
{
  SYSTEMTIME clamped = *date;
  if (clamped.wMonth >= 1 && clamped.wMonth <= 12) {
    const WORD length = DaysInMonth(clamped.wYear, static_cast<WORD>(clamped.wMonth - 1));
    if (clamped.wDay > length) clamped.wDay = length;
  }
  FILETIME fileTime;
  if (!SystemTimeToFileTime(&clamped, &fileTime)) return 0;
  *ticks = (static_cast<std::uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
  return 1;
}

int FromTicks(std::uint64_t ticks, SYSTEMTIME* date)
{
  FILETIME fileTime;
  fileTime.dwLowDateTime = static_cast<DWORD>(ticks);
  fileTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return FileTimeToSystemTime(&fileTime, date);
}

}  // namespace

int MakeDate(SYSTEMTIME* out, WORD year, WORD month, WORD day)
{
  *out = SYSTEMTIME{};
  out->wYear = year;
  out->wMonth = month;
  out->wDay = day;
  std::uint64_t ticks;
  if (ToTicks(out, &ticks)) FromTicks(ticks, out);
  return 1;
}

void AddDays(SYSTEMTIME* date, std::int32_t dayCount)
{
  // The magnitude as unsigned, so that the most negative count is 2^31 days.
  const std::uint32_t magnitude =
      dayCount < 0 ? 0U - static_cast<std::uint32_t>(dayCount) : static_cast<std::uint32_t>(dayCount);
  const std::uint64_t delta = static_cast<std::uint64_t>(magnitude) * TICKS_PER_DAY;
  std::uint64_t ticks;
  if (!ToTicks(date, &ticks)) return;
  ticks = dayCount < 0 ? ticks - delta : ticks + delta;
  FromTicks(ticks, date);  // a move past the calendar's end leaves the date as it was
}

std::int32_t DaysBetween(const SYSTEMTIME* a, const SYSTEMTIME* b)
{
  if (a == b) return 0;
  std::uint64_t ticksA, ticksB;
  if (!ToTicks(a, &ticksA) || !ToTicks(b, &ticksB)) return 0;
  // Both counts lie below 2^63, so the unsigned order is the signed order.
  const bool negative = ticksA < ticksB;
  const std::uint64_t difference = negative ? ticksB - ticksA : ticksA - ticksB;
  const std::uint32_t days = static_cast<std::uint32_t>(difference / 10000 / 86400000);
  return negative ? -static_cast<std::int32_t>(days) : static_cast<std::int32_t>(days);
}

int SameDay(const SYSTEMTIME* a, const SYSTEMTIME* b)
{
  return a->wDay == b->wDay && a->wMonth == b->wMonth && a->wYear == b->wYear;
}

int IsBefore(const SYSTEMTIME* a, const SYSTEMTIME* b)
{
  if (a->wYear != b->wYear) return a->wYear < b->wYear;
  if (a->wMonth != b->wMonth) return a->wMonth < b->wMonth;
  return a->wDay < b->wDay;
}

int IsAfter(const SYSTEMTIME* a, const SYSTEMTIME* b) { return IsBefore(b, a); }

WORD DaysInMonth(WORD year, WORD monthIndex)
{
  return monthIndex > 11 ? 0 : static_cast<WORD>(MonthLength(year, monthIndex + 1));
}

DayKey DayKeyOf(const SYSTEMTIME* date)
{
  SYSTEMTIME day{};
  day.wYear = date->wYear;
  day.wMonth = date->wMonth;
  day.wDay = date->wDay;
  std::uint64_t ticks;
  if (ToTicks(&day, &ticks)) return ticks;
  // Real keys stay below 2^63; this one is distinct for each (year, month, day).
  return (1ULL << 63) | (static_cast<DayKey>(day.wYear) << 32) | (static_cast<DayKey>(day.wMonth) << 16) | day.wDay;
}
