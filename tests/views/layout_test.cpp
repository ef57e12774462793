// The month layout of the calendar: where the 1st lands for each first day of
// the week, how many days each month contributes, and the neighbouring months'
// days around it. Runs on a bare CalendarState; no window is needed.
#include "platform/locale.h"
#include "views/calendar.h"
#include "shellstate/shellstate.h"

#include <gtest/gtest.h>

namespace {

class LayoutMonthTest : public ::testing::Test {
 protected:
  void TearDown() override
  {
    SetTestLocale(nullptr);
    UserLocale = GetUserDefaultLCID();
  }

  static void UseLocale(const char* name)
  {
    SetTestLocale(name);
    UserLocale = GetUserDefaultLCID();
  }

  // The cell at reading position p (row by row, left to right).
  const DayCell& At(int position) const
  {
    return state.cells[(position % CALENDAR_COLUMNS) * CALENDAR_ROWS + position / CALENDAR_COLUMNS];
  }

  int CountKind(CellKind kind) const
  {
    int count = 0;
    for (const DayCell& cell : state.cells)
      count += cell.kind == kind ? 1 : 0;
    return count;
  }

  CalendarState state{};
};

struct LeadCase {
  const char* locale;
  char firstDay;  // the locale's answer, '0' = Monday .. '6' = Sunday
  WORD year;
  WORD month;
  int lead;         // previous-month cells before the 1st
  WORD firstShown;  // day of the previous month in the first cell (0: the 1st itself)
};

// 1 March 2023 is a Wednesday, 1 October 2023 a Sunday, 1 May 2023 a Monday.
constexpr LeadCase LEAD_CASES[] = {
    {"de_DE", '0', 2023, 3, 2, 27},   // Monday first
    {"de_DE", '0', 2023, 10, 6, 25},  // a Sunday 1st after a Monday start: 6 cells
    {"de_DE", '0', 2023, 5, 0, 0},    // 1st on the first day: none
    {"ar_EG", '5', 2023, 3, 4, 25},   // Saturday first: 25 to 28 February
    {"en_US", '6', 2023, 3, 3, 26},   // Sunday first
    {"en_US", '6', 2023, 10, 0, 0},
};

TEST_F(LayoutMonthTest, FirstOfTheMonthStandsUnderItsWeekday)
{
  for (const LeadCase& c : LEAD_CASES) {
    SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.month));
    UseLocale(c.locale);
    WCHAR answer[2] = {0, 0};
    ASSERT_GT(GetLocaleInfoW(UserLocale, LOCALE_IFIRSTDAYOFWEEK, answer, 2), 0);
    ASSERT_EQ(answer[0], static_cast<WCHAR>(c.firstDay));

    LayoutMonth(&state, c.year, c.month);
    EXPECT_EQ(CountKind(PrevMonth), c.lead);
    for (int p = 0; p < c.lead; ++p) {
      EXPECT_EQ(At(p).kind, PrevMonth);
      EXPECT_EQ(At(p).date.wMonth, c.month - 1);
      EXPECT_EQ(At(p).date.wDay, c.firstShown + p);
    }
    EXPECT_EQ(At(c.lead).kind, InMonth);
    EXPECT_EQ(At(c.lead).date.wDay, 1);
    EXPECT_EQ(At(c.lead).date.wMonth, c.month);
    EXPECT_EQ(At(c.lead).date.wYear, c.year);
  }
}

struct LengthCase {
  WORD year;
  WORD month;
  int days;
};

TEST_F(LayoutMonthTest, MonthContributesItsLengthAndTheRestIsNextMonth)
{
  UseLocale("en_US");
  const LengthCase cases[] = {{2024, 2, 29}, {2100, 2, 28}, {2000, 2, 29}, {2023, 12, 31}, {2023, 4, 30}};
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.year * 100 + c.month);
    LayoutMonth(&state, c.year, c.month);
    EXPECT_EQ(CountKind(InMonth), c.days);
    const int following = CountKind(NextMonth);
    EXPECT_EQ(CountKind(PrevMonth) + c.days + following, CALENDAR_CELLS);
    EXPECT_GE(following, 12);
    EXPECT_LE(following, 21);
    // The following month's days run 1, 2, 3 ... to the last cell.
    const DayCell& last = At(CALENDAR_CELLS - 1);
    EXPECT_EQ(last.kind, NextMonth);
    EXPECT_EQ(last.date.wDay, following);
    for (const DayCell& cell : state.cells) {
      EXPECT_EQ(cell.date.wDayOfWeek, 0);
      EXPECT_EQ(cell.date.wHour, 0);
    }
  }
}

TEST_F(LayoutMonthTest, YearEndsLeadIntoTheNeighbouringYears)
{
  UseLocale("en_US");
  LayoutMonth(&state, 2024, 1);  // 1 January 2024 is a Monday: one December day
  EXPECT_EQ(At(0).kind, PrevMonth);
  EXPECT_EQ(At(0).date.wYear, 2023);
  EXPECT_EQ(At(0).date.wMonth, 12);
  EXPECT_EQ(At(0).date.wDay, 31);

  LayoutMonth(&state, 2023, 12);
  const DayCell& last = At(CALENDAR_CELLS - 1);
  EXPECT_EQ(last.kind, NextMonth);
  EXPECT_EQ(last.date.wYear, 2024);
  EXPECT_EQ(last.date.wMonth, 1);
}

// A locale that gives no first day of the week: the grid starts on Sunday.
TEST_F(LayoutMonthTest, UnknownLocaleStartsTheWeekOnSunday)
{
  UserLocale = 0x7FFFFFFF;
  EXPECT_EQ(ReadFirstDayOfWeek(), 6);
  LayoutMonth(&state, 2023, 3);
  EXPECT_EQ(CountKind(PrevMonth), 3);
  EXPECT_EQ(At(3).date.wDay, 1);
}

// Column-major storage: element column * 7 + row holds reading position row * 7 + column.
TEST_F(LayoutMonthTest, CellsAreStoredColumnByColumn)
{
  UseLocale("en_US");
  LayoutMonth(&state, 2023, 10);                    // starts on Sunday: position p holds day p + 1
  EXPECT_EQ(state.cells[0].date.wDay, 1);           // column 0, row 0
  EXPECT_EQ(state.cells[1].date.wDay, 8);           // column 0, row 1
  EXPECT_EQ(state.cells[7].date.wDay, 2);           // column 1, row 0
  EXPECT_EQ(state.cells[2 * 7 + 4].date.wDay, 31);  // column 2, row 4
}

}  // namespace
