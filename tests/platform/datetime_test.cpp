// Time services: exact Gregorian conversion from 1601, refusal of records that
// are no date (output untouched), and the test clock.
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

// Checks nothing, so it can also build records that are no date. The weekday stays 0, and tests
// that compare it set it themselves.
SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0, WORD ms = 0)
{
  SYSTEMTIME t{};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  t.wMilliseconds = ms;
  return t;
}

// Joins the halves into one count of 100-nanosecond units since 1601. The cast comes first because
// shifting a 32-bit value by 32 is undefined.
std::uint64_t Ticks(const FILETIME& f)
{
  return (static_cast<std::uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
}

// Each case goes to ticks and back. The smallest step a record can express, one millisecond, is
// 10000 ticks.
TEST(TimeConversion, KnownTickCounts)
{
  struct Case {
    SYSTEMTIME time;
    std::uint64_t ticks;
    WORD dayOfWeek;
  } cases[] = {
      {Time(1601, 1, 1), 0, 1},  // a Monday
      {Time(1601, 1, 1, 0, 0, 0, 1), 10000, 1},
      {Time(1970, 1, 1), 116444736000000000ULL, 4},  // the Unix epoch, a Thursday
      {Time(2004, 1, 1), 127173888000000000ULL, 4},
      {Time(2004, 2, 29), 127224864000000000ULL, 0},  // a Sunday
      {Time(2000, 2, 29, 23, 59, 59, 999), 125963423999990000ULL, 2},
      {Time(30827, 12, 31, 23, 59, 59, 999), 0x7FFF35F4F06C58F0ULL, 5},
  };
  for (const Case& c : cases) {
    FILETIME f{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.time, &f)) << c.time.wYear;
    EXPECT_EQ(Ticks(f), c.ticks) << c.time.wYear << "-" << c.time.wMonth << "-" << c.time.wDay;
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&f, &back));
    EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
    // The input's weekday is 0 whatever the date, and the conversion must accept that; the way
    // back fills in the real one. SYSTEMTIME is eight WORDs without padding, so memcmp compares
    // just the fields.
    SYSTEMTIME expected = c.time;
    expected.wDayOfWeek = c.dayOfWeek;
    EXPECT_EQ(0, memcmp(&back, &expected, sizeof back));
  }
}

TEST(TimeConversion, RefusesRecordsThatAreNoDateAndLeavesOutputUntouched)
{
  // Most records miss by one step: 1900 is a century year without a leap day, 31 December 1600 is
  // the day before tick 0, and year 30828 follows the last one supported.
  const SYSTEMTIME invalid[] = {
      Time(2004, 0, 1),
      Time(2004, 13, 1),
      Time(2004, 1, 0),
      Time(2004, 2, 30),
      Time(2003, 2, 29),
      Time(1900, 2, 29),
      Time(2004, 4, 31),
      Time(1600, 12, 31),
      Time(0, 1, 1),
      Time(30828, 1, 1),
      Time(2004, 1, 1, 24),
      Time(2004, 1, 1, 0, 60),
      Time(2004, 1, 1, 0, 0, 60),
      Time(2004, 1, 1, 0, 0, 0, 1000),
  };
  for (const SYSTEMTIME& t : invalid) {
    // Recognisable values, so that even a partial write by a refused conversion shows.
    FILETIME f{0xDEADBEEF, 0x12345678};
    EXPECT_FALSE(SystemTimeToFileTime(&t, &f)) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
    EXPECT_EQ(f.dwLowDateTime, 0xDEADBEEFu);
    EXPECT_EQ(f.dwHighDateTime, 0x12345678u);
  }
  // The top bit set means 2^63 ticks, more than a signed 64-bit count can hold.
  FILETIME tooLarge{0, 0x80000000u};
  SYSTEMTIME untouched = Time(1999, 9, 9);
  EXPECT_FALSE(FileTimeToSystemTime(&tooLarge, &untouched));
  EXPECT_EQ(untouched.wYear, 1999);
}

TEST(TimeConversion, EveryDayRoundTripsAndFollowsTheLastByOneDay)
{
  // Walk random spans day by day: each day's ticks follow the previous day's
  // by exactly one day, and the conversion back gives the same date.
  std::mt19937 random(7);
  // Ending at 30000 keeps the 800 days of a span well below the last year, 30827. Starting on 1
  // January, 800 days cross two year ends.
  std::uniform_int_distribution<int> year(1601, 30000);
  for (int span = 0; span < 50; ++span) {
    SYSTEMTIME day = Time(static_cast<WORD>(year(random)), 1, 1);
    FILETIME previous{};
    ASSERT_TRUE(SystemTimeToFileTime(&day, &previous));
    ASSERT_TRUE(FileTimeToSystemTime(&previous, &day));  // fills the day of week
    for (int i = 0; i < 800; ++i) {
      FILETIME next{};
      // One day is 86400 seconds of 10,000,000 ticks. The sum is made in 64 bits, so a carry from
      // the low half reaches the high half.
      const std::uint64_t nextTicks = Ticks(previous) + 864000000000ULL;
      next.dwLowDateTime = static_cast<DWORD>(nextTicks);
      next.dwHighDateTime = static_cast<DWORD>(nextTicks >> 32);
      SYSTEMTIME nextDay{};
      ASSERT_TRUE(FileTimeToSystemTime(&next, &nextDay));
      FILETIME again{};
      ASSERT_TRUE(SystemTimeToFileTime(&nextDay, &again));
      ASSERT_EQ(Ticks(again), nextTicks);
      const bool sameMonth = nextDay.wMonth == day.wMonth && nextDay.wDay == day.wDay + 1;
      // The remainder wraps the year: 12 % 12 + 1 = 1, while 4 % 12 + 1 = 5.
      const bool newMonth = nextDay.wDay == 1 && (nextDay.wMonth == day.wMonth % 12 + 1);
      ASSERT_TRUE(sameMonth || newMonth) << day.wYear << "-" << day.wMonth << "-" << day.wDay;
      ASSERT_EQ(nextDay.wDayOfWeek, (day.wDayOfWeek + 1) % 7);
      day = nextDay;
      previous = next;
    }
  }
}

TEST(Calendar, LeapYearsAndMonthLengthsFollowTheGregorianRule)
{
  struct Case {
    int year;
    BOOL leap;
  } years[] = {{1600, TRUE}, {1700, FALSE}, {1900, FALSE}, {2000, TRUE}, {2004, TRUE}, {2005, FALSE}, {2100, FALSE}};
  for (const Case& c : years) {
    EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(MonthLength(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
  const int lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Runs one past each end of the year, where the length must be 0. The range check comes first,
  // so lengths[13], outside the array, is never read.
  for (int month = 0; month <= 13; ++month)
    EXPECT_EQ(MonthLength(2005, month), month >= 1 && month <= 12 ? lengths[month] : 0) << month;
  EXPECT_EQ(MonthLength(2005, -1), 0);
}

TEST(LocalTime, TestClockReplacesTheSystemClock)
{
  SYSTEMTIME fixed = Time(2004, 3, 1, 8, 30);
  // The whole record is compared below, and Time() leaves the weekday 0; 1 March 2004 is a Monday.
  fixed.wDayOfWeek = 1;
  SetTestLocalTime(&fixed);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_EQ(0, memcmp(&now, &fixed, sizeof now));
  // Null brings back the system clock, which the checks below then read; without it later tests
  // would keep the fixed time.
  SetTestLocalTime(nullptr);
  GetLocalTime(&now);
  EXPECT_GE(now.wYear, 2024);
  FILETIME unused{};
  EXPECT_TRUE(SystemTimeToFileTime(&now, &unused));
}

}  // namespace
