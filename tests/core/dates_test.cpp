// Calendar dates: building, moving, measuring and comparing days, the day key,
// and how records that are no real date are read.
#include "core/dates.h"

#include "core_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

using core_test::Day;

// Compares the calendar day alone; a test that cares about the weekday or the time checks those
// fields itself.
void ExpectDay(const SYSTEMTIME& t, WORD year, WORD month, WORD day)
{
  EXPECT_EQ(t.wYear, year);
  EXPECT_EQ(t.wMonth, month);
  EXPECT_EQ(t.wDay, day);
}

TEST(MakeDate, FillsDayOfWeekAndClearsTheTime)
{
  SYSTEMTIME out;
  // The junk makes a field that MakeDate leaves unwritten show up as non-zero.
  memset(&out, 0xAB, sizeof out);
  EXPECT_EQ(MakeDate(&out, 2004, 2, 29), 1);
  ExpectDay(out, 2004, 2, 29);
  EXPECT_EQ(out.wDayOfWeek, 0);  // Sunday
  EXPECT_EQ(out.wHour, 0);
  EXPECT_EQ(out.wMinute, 0);
  EXPECT_EQ(out.wSecond, 0);
  EXPECT_EQ(out.wMilliseconds, 0);
}

TEST(MakeDate, ReadsADayBeyondTheMonthAsItsLastDay)
{
  // 31 February 2004 becomes the 29th, a Sunday (0), and 30 February 2005 the 28th, a Monday (1).
  // The weekday is that of the clamped day. 65535, the largest WORD, checks that the clamp has no
  // upper limit of its own.
  struct Case {
    WORD year, month, day, expectedDay, dayOfWeek;
  } cases[] = {
      {2004, 2, 31, 29, 0}, {2005, 2, 30, 28, 1}, {2023, 4, 31, 30, 0}, {1900, 2, 29, 28, 3}, {2004, 1, 65535, 31, 6},
  };
  for (const Case& c : cases) {
    SYSTEMTIME out;
    MakeDate(&out, c.year, c.month, c.day);
    ExpectDay(out, c.year, c.month, c.expectedDay);
    EXPECT_EQ(out.wDayOfWeek, c.dayOfWeek) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(MakeDate, LeavesARecordThatIsNoDateAsGiven)
{
  // A day too large is clamped, but a day of 0, a month outside 1 to 12 or a year before 1601
  // makes the record no date. The whole record is compared, so MakeDate must also have zeroed the
  // weekday and time of its uninitialised output.
  const SYSTEMTIME noDates[] = {Day(2004, 0, 1), Day(2004, 13, 1), Day(2004, 1, 0), Day(1600, 6, 1), Day(0, 0, 0)};
  for (const SYSTEMTIME& given : noDates) {
    SYSTEMTIME out;
    MakeDate(&out, given.wYear, given.wMonth, given.wDay);
    EXPECT_EQ(0, memcmp(&out, &given, sizeof out));
  }
}

TEST(AddDays, MovesAcrossMonthYearAndLeapDay)
{
  // 36525 is 100 years of 365 days plus the 25 leap days from 2000 to 2096. The last two starts do
  // not exist and are clamped before the move: 31 February 2004 counts as the 29th, so one day on
  // is 1 March.
  struct Case {
    SYSTEMTIME from;
    int days;
    SYSTEMTIME to;
  } cases[] = {
      {Day(2004, 1, 31), 1, Day(2004, 2, 1)},    {Day(2004, 12, 31), 1, Day(2005, 1, 1)},
      {Day(2004, 3, 1), -1, Day(2004, 2, 29)},   {Day(2005, 3, 1), -1, Day(2005, 2, 28)},
      {Day(2004, 3, 7), 0, Day(2004, 3, 7)},     {Day(2004, 1, 1), 366, Day(2005, 1, 1)},
      {Day(2000, 1, 1), 36525, Day(2100, 1, 1)}, {Day(2004, 2, 31), 1, Day(2004, 3, 1)},
      {Day(2023, 4, 31), -30, Day(2023, 3, 31)},
  };
  for (const Case& c : cases) {
    SYSTEMTIME date = c.from;
    AddDays(&date, c.days);
    ExpectDay(date, c.to.wYear, c.to.wMonth, c.to.wDay);
  }
}

TEST(AddDays, RefreshesDayOfWeekAndKeepsTheTimeOfDay)
{
  SYSTEMTIME date = Day(2004, 5, 10);
  date.wHour = 8;
  date.wMinute = 30;
  date.wDayOfWeek = 6;  // wrong on purpose
  // A move by zero days still recomputes the weekday.
  AddDays(&date, 0);
  EXPECT_EQ(date.wDayOfWeek, 1);  // 10 May 2004 was a Monday
  AddDays(&date, 1);
  ExpectDay(date, 2004, 5, 11);
  EXPECT_EQ(date.wHour, 8);
  EXPECT_EQ(date.wMinute, 30);
}

TEST(AddDays, LeavesNoDateAndMovesOffTheCalendarUnchanged)
{
  SYSTEMTIME noDate = Day(2004, 13, 1);
  AddDays(&noDate, 5);
  ExpectDay(noDate, 2004, 13, 1);
  SYSTEMTIME early = Day(1601, 1, 1);
  AddDays(&early, -1);  // before the first tick: wraps to a count the layer refuses
  ExpectDay(early, 1601, 1, 1);
  SYSTEMTIME date = Day(2004, 3, 1);
  AddDays(&date, INT_MIN);  // 2^31 days back wraps far out; nothing crashes
  // Starts from whatever the call before left; the test asks of these two calls just that they
  // return.
  AddDays(&date, INT_MAX);
}

TEST(DaysBetween, IsAMinusBTruncatedTowardZero)
{
  SYSTEMTIME march1 = Day(2004, 3, 1), feb28 = Day(2004, 2, 28);
  EXPECT_EQ(DaysBetween(&march1, &feb28), 2);
  EXPECT_EQ(DaysBetween(&feb28, &march1), -2);
  EXPECT_EQ(DaysBetween(&march1, &march1), 0);
  SYSTEMTIME copy = march1;
  EXPECT_EQ(DaysBetween(&march1, &copy), 0);

  // Midnight of 2 May is 12 hours after noon of 1 May, which is less than a whole day and gives 0.
  // Below, 36 hours give 1, and the other way round -1, where rounding down would give -2.
  SYSTEMTIME may2 = Day(2004, 5, 2), may1Noon = Day(2004, 5, 1);
  may1Noon.wHour = 12;
  EXPECT_EQ(DaysBetween(&may2, &may1Noon), 0);
  SYSTEMTIME may2Noon = Day(2004, 5, 2), may1 = Day(2004, 5, 1);
  may2Noon.wHour = 12;
  EXPECT_EQ(DaysBetween(&may2Noon, &may1), 1);
  EXPECT_EQ(DaysBetween(&may1, &may2Noon), -1);

  // The first and last days a SYSTEMTIME can hold as a file time. Their distance in ticks, about
  // 9.2231e18, still fits a signed 64-bit number.
  SYSTEMTIME first = Day(1601, 1, 1), last = Day(30827, 12, 31);
  EXPECT_EQ(DaysBetween(&last, &first), 10674941);
}

TEST(DaysBetween, ReadsNoDateAsZeroAndClampsTheDay)
{
  // The 0 for a record that is no date looks the same as the 0 for equal days, so a caller who
  // must tell them apart has to check the date first.
  SYSTEMTIME noDate = Day(2004, 0, 5), date = Day(2004, 3, 1);
  EXPECT_EQ(DaysBetween(&noDate, &date), 0);
  EXPECT_EQ(DaysBetween(&date, &noDate), 0);
  SYSTEMTIME feb31 = Day(2004, 2, 31);
  EXPECT_EQ(DaysBetween(&date, &feb31), 1);
}

TEST(Comparisons, LookOnlyAtYearMonthAndDay)
{
  // The month and the day alone would order these two the wrong way round, so the year has to
  // decide first.
  SYSTEMTIME dec31 = Day(2004, 12, 31), jan1 = Day(2005, 1, 1);
  EXPECT_EQ(IsBefore(&dec31, &jan1), 1);
  EXPECT_EQ(IsAfter(&jan1, &dec31), 1);
  EXPECT_EQ(IsBefore(&jan1, &dec31), 0);
  SYSTEMTIME morning = Day(2004, 6, 1), evening = Day(2004, 6, 1);
  evening.wHour = 23;
  evening.wDayOfWeek = 5;
  EXPECT_EQ(SameDay(&morning, &evening), 1);
  EXPECT_EQ(IsBefore(&morning, &evening), 0);
  EXPECT_EQ(IsAfter(&evening, &morning), 0);
  // The raw fields decide, even for a day the month does not have.
  SYSTEMTIME apr30 = Day(2023, 4, 30), apr31 = Day(2023, 4, 31);
  // DaysBetween and DayKeyOf clamp the 31st to the 30th; the comparisons do not.
  EXPECT_EQ(IsBefore(&apr30, &apr31), 1);
  EXPECT_EQ(SameDay(&apr30, &apr31), 0);
}

TEST(DaysInMonth, FollowsTheGregorianLeapRule)
{
  // Months count from 0 here, unlike wMonth: 1 is February, 3 April and 11 December. An index of
  // 12 or more gives 0 days.
  EXPECT_EQ(DaysInMonth(1900, 1), 28);
  EXPECT_EQ(DaysInMonth(2000, 1), 29);
  EXPECT_EQ(DaysInMonth(2004, 1), 29);
  EXPECT_EQ(DaysInMonth(2005, 1), 28);
  EXPECT_EQ(DaysInMonth(2005, 11), 31);
  EXPECT_EQ(DaysInMonth(2005, 3), 30);
  EXPECT_EQ(DaysInMonth(2005, 12), 0);
  EXPECT_EQ(DaysInMonth(2005, 65535), 0);
  // The loop reads up to table[12], so each table needs a thirteenth element holding the length of
  // its year.
  for (const WORD* table : {DaysBeforeMonthCommon, DaysBeforeMonthLeap}) {
    const WORD year = table == DaysBeforeMonthLeap ? 2004 : 2005;
    for (WORD month = 0; month < 12; ++month)
      EXPECT_EQ(table[month + 1] - table[month], DaysInMonth(year, month));
  }
}

TEST(DayKeyOf, IsTheMidnightTickCountOfTheDay)
{
  SYSTEMTIME jan1 = Day(2004, 1, 1), feb29 = Day(2004, 2, 29);
  // 1 January 2004 lies 147192 days after 1 January 1601; times 864000000000 ticks a day, that is
  // this key.
  EXPECT_EQ(DayKeyOf(&jan1), 127173888000000000ULL);
  EXPECT_EQ(DayKeyOf(&feb29), 127224864000000000ULL);
  SYSTEMTIME noon = jan1;
  noon.wHour = 12;
  noon.wSecond = 3;
  noon.wDayOfWeek = 6;
  EXPECT_EQ(DayKeyOf(&noon), DayKeyOf(&jan1));
  SYSTEMTIME jan2 = Day(2004, 1, 2);
  EXPECT_EQ(DayKeyOf(&jan2) - DayKeyOf(&jan1), TICKS_PER_DAY);
}

TEST(DayKeyOf, GivesRecordsThatAreNoDateDistinctKeysNoDateHas)
{
  const SYSTEMTIME noDates[] = {Day(2004, 0, 1), Day(2004, 13, 1), Day(2004, 1, 0), Day(1600, 1, 1), Day(2004, 0, 2)};
  for (const SYSTEMTIME& a : noDates) {
    // The top bit marks a key made from a record that is no date. Keys of real dates stay below
    // it, so the two kinds cannot collide.
    EXPECT_NE(DayKeyOf(&a) >> 63, 0u);
    for (const SYSTEMTIME& b : noDates) {
      if (&a != &b) {
        // Braced: an assertion is an if-else of its own.
        EXPECT_NE(DayKeyOf(&a), DayKeyOf(&b));
      }
    }
  }
  SYSTEMTIME feb31 = Day(2004, 2, 31), feb29 = Day(2004, 2, 29);
  // Clamping gives both records one key, so they mean the same day in the diary.
  EXPECT_EQ(DayKeyOf(&feb31), DayKeyOf(&feb29));
}

}  // namespace
