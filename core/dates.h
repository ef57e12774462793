// Calendar dates: building, moving, comparing and measuring the days held in
// SYSTEMTIME records, and the 64-bit key under which the diary files a day.
// Moving and measuring go through the layer's tick counts, so month ends, year
// ends and leap days come from its calendar; no time zone is ever applied.
//
// Dates that do not exist: a day beyond the month's length (31 February) is
// read as the month's last day by every function that converts a date
// (MakeDate, AddDays, DaysBetween, DayKeyOf). A record with month 0 or above
// 12, day 0, or a year before 1601 is no date at all: MakeDate leaves it as it
// is, AddDays leaves it unchanged, DaysBetween gives 0 for it, and DayKeyOf
// gives it a key that no real date has. SameDay, IsBefore and IsAfter compare
// the raw fields.
#pragma once

#include "platform/types.h"

#include <cstdint>

using DayKey = std::uint64_t;

// 100-nanosecond ticks in one day: 86,400,000 milliseconds of 10,000 ticks.
// A DayKey is the day's count since 1 January 1601 times this, the FILETIME
// of its 00:00 (1 January 2004, day 147192, has 127173888000000000).
inline constexpr std::uint64_t TICKS_PER_DAY = 86400000ULL * 10000ULL;

// Cumulative days before each month; entry 12 is the length of the year.
// Month lengths themselves come from the layer (MonthLength), whose leap-year
// rule is the one rule of the whole program.
extern const WORD DaysBeforeMonthCommon[13];
extern const WORD DaysBeforeMonthLeap[13];

// Fills out with the date at 00:00 and its day of week. Always returns 1.
int MakeDate(SYSTEMTIME* out, WORD year, WORD month, WORD day);

// Moves the date by dayCount days in place, keeping its time of day.
void AddDays(SYSTEMTIME* date, std::int32_t dayCount);

// Whole days from b to a (a minus b), truncated toward zero.
std::int32_t DaysBetween(const SYSTEMTIME* a, const SYSTEMTIME* b);

// 1 when year, month and day are equal, else 0.
int SameDay(const SYSTEMTIME* a, const SYSTEMTIME* b);

// 1 when a is an earlier (IsBefore) or later (IsAfter) day than b, else 0.
int IsBefore(const SYSTEMTIME* a, const SYSTEMTIME* b);
int IsAfter(const SYSTEMTIME* a, const SYSTEMTIME* b);

// Days of a month by the layer's MonthLength; monthIndex is zero-based
// (wMonth - 1). Gives 0 for an index outside 0..11.
WORD DaysInMonth(WORD year, WORD monthIndex);

// The ticks of the date's day at 00:00: equal for two records exactly when
// they name the same day. Keys of records that are no date have the top bit set.
DayKey DayKeyOf(const SYSTEMTIME* date);
