// Preferences and the cycle start: defaults, accepted ranges, refusals.
#include "core/preferences.h"

#include "core/dates.h"

#include <gtest/gtest.h>

namespace {

// Pins the contract of the preference getters and setters, which share one global state that the
// fixture resets around each test. The numeric setters answer 0 or -1, the cycle start functions 1
// or 0. In both groups a refused value must leave the earlier one in place.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPreferencesForTest(); }
  void TearDown() override { ResetPreferencesForTest(); }
};

TEST_F(PreferencesTest, StartWithTheDefaultsAndNoCycleStart)
{
  EXPECT_EQ(GetCycleLength(), 28);
  EXPECT_EQ(GetFertilePeriod(), 5);
  EXPECT_EQ(GetMenstrualPeriod(), 5);
  EXPECT_EQ(GetLutealPhaseLength(), 14);
  EXPECT_EQ(GetGoal(), 1);
  EXPECT_EQ(GetTemperatureFormat(), 2);
  EXPECT_EQ(GetTemperatureShift(), 0);
  EXPECT_EQ(GetCycleStartCount(), 0);
  SYSTEMTIME start{};
  start.wYear = 1234;
  EXPECT_EQ(GetCycleStart(&start), 0);
  EXPECT_EQ(start.wYear, 1234);
  EXPECT_EQ(GetCycleStart(nullptr), 0);
}

TEST_F(PreferencesTest, SettersAcceptTheirRangeAndRefuseTheRest)
{
  struct Setting {
    const char* name;
    int (*set)(int);
    int (*get)();
    int low, high;
  } settings[] = {
      {"cycle length", SetCycleLength, GetCycleLength, 23, 35},
      {"fertile period", SetFertilePeriod, GetFertilePeriod, 1, 8},
      {"menstrual period", SetMenstrualPeriod, GetMenstrualPeriod, 1, 8},
      {"luteal phase", SetLutealPhaseLength, GetLutealPhaseLength, 12, 16},
      {"goal", SetGoal, GetGoal, 1, 4},
      {"temperature format", SetTemperatureFormat, GetTemperatureFormat, 1, 2},
      {"temperature shift", SetTemperatureShift, GetTemperatureShift, 0, 1},
  };
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.name);
    const int before = s.get();
    for (int refused : {s.low - 1, s.high + 1, 0, -1, 2, 1000000}) {
      if (refused >= s.low && refused <= s.high) continue;
      EXPECT_EQ(s.set(refused), -1) << refused;
      EXPECT_EQ(s.get(), before);
    }
    EXPECT_EQ(s.set(s.low), 0);
    EXPECT_EQ(s.get(), s.low);
    EXPECT_EQ(s.set(s.high), 0);
    EXPECT_EQ(s.get(), s.high);
  }
}

TEST_F(PreferencesTest, CycleStartIsStoredAtMidnightWithItsDayOfWeek)
{
  // The time of day and the wrong weekday must not survive: the weekday is worked out from the
  // date, with Sunday as 0.
  SYSTEMTIME given{};
  given.wYear = 2004;
  given.wMonth = 3;
  given.wDay = 1;
  given.wHour = 17;
  given.wMinute = 45;
  given.wDayOfWeek = 4;  // wrong on purpose
  EXPECT_EQ(SetCycleStart(&given), 1);
  SYSTEMTIME start{};
  ASSERT_EQ(GetCycleStart(&start), 1);
  EXPECT_EQ(start.wYear, 2004);
  EXPECT_EQ(start.wMonth, 3);
  EXPECT_EQ(start.wDay, 1);
  EXPECT_EQ(start.wDayOfWeek, 1);  // a Monday
  EXPECT_EQ(start.wHour, 0);
  EXPECT_EQ(start.wMinute, 0);

  // A second start replaces the first.
  SYSTEMTIME second = given;
  second.wMonth = 4;
  EXPECT_EQ(SetCycleStart(&second), 1);
  ASSERT_EQ(GetCycleStart(&start), 1);
  EXPECT_EQ(start.wMonth, 4);
}

TEST_F(PreferencesTest, RefusedCycleStartKeepsTheEarlierOne)
{
  SYSTEMTIME good{};
  good.wYear = 2004;
  good.wMonth = 3;
  good.wDay = 1;
  ASSERT_EQ(SetCycleStart(&good), 1);
  // Each pass clears one field, year, month or day, and leaves the other two valid.
  for (int field = 0; field < 3; ++field) {
    SYSTEMTIME bad = good;
    (field == 0 ? bad.wYear : field == 1 ? bad.wMonth : bad.wDay) = 0;
    EXPECT_EQ(SetCycleStart(&bad), 0);
  }
  EXPECT_EQ(SetCycleStart(nullptr), 0);
  SYSTEMTIME start{};
  ASSERT_EQ(GetCycleStart(&start), 1);
  EXPECT_EQ(start.wMonth, 3);
  EXPECT_EQ(start.wDay, 1);
}

// The history keeps every marked day once, in date order, whatever the
// order of marking; the start in force is the one marked last.
TEST_F(PreferencesTest, EveryMarkedStartIsKeptOnceInDateOrder)
{
  const WORD days[][3] = {{2004, 3, 1}, {2004, 1, 5}, {2004, 2, 2}, {2004, 1, 5}, {2004, 3, 1}};
  for (const auto& day : days) {
    SYSTEMTIME date{};
    MakeDate(&date, day[0], day[1], day[2]);
    date.wHour = 9;  // only the day counts
    ASSERT_EQ(SetCycleStart(&date), 1);
  }
  ASSERT_EQ(GetCycleStartCount(), 3);
  const WORD expected[][2] = {{1, 5}, {2, 2}, {3, 1}};
  for (int i = 0; i < 3; ++i) {
    SYSTEMTIME date{};
    ASSERT_EQ(GetCycleStartAt(i, &date), 1);
    EXPECT_EQ(date.wMonth, expected[i][0]);
    EXPECT_EQ(date.wDay, expected[i][1]);
    EXPECT_EQ(date.wHour, 0);
  }
  SYSTEMTIME untouched{};
  untouched.wYear = 7;
  EXPECT_EQ(GetCycleStartAt(3, &untouched), 0);
  EXPECT_EQ(GetCycleStartAt(-1, &untouched), 0);
  EXPECT_EQ(untouched.wYear, 7);
  SYSTEMTIME inForce{};
  ASSERT_EQ(GetCycleStart(&inForce), 1);
  EXPECT_EQ(inForce.wMonth, 3);  // the last marked, also when it was there already

  // Clearing forgets all but the start in force.
  ClearCycleStartHistory();
  ASSERT_EQ(GetCycleStartCount(), 1);
  SYSTEMTIME only{};
  ASSERT_EQ(GetCycleStartAt(0, &only), 1);
  EXPECT_EQ(only.wMonth, 3);
  EXPECT_EQ(only.wDay, 1);
  ASSERT_EQ(GetCycleStart(&inForce), 1);
  EXPECT_EQ(inForce.wMonth, 3);
}

// A record that is no calendar date is in force as it always was, but no
// start of the history; a refused one changes neither.
TEST_F(PreferencesTest, TheHistoryHoldsRealDaysOnly)
{
  SYSTEMTIME month13{};
  month13.wYear = 2004;
  month13.wMonth = 13;
  month13.wDay = 5;
  ASSERT_EQ(SetCycleStart(&month13), 1);
  EXPECT_EQ(GetCycleStartCount(), 0);
  SYSTEMTIME refused{};
  refused.wYear = 2004;
  refused.wMonth = 3;
  EXPECT_EQ(SetCycleStart(&refused), 0);
  EXPECT_EQ(GetCycleStartCount(), 0);
  ClearCycleStartHistory();
  EXPECT_EQ(GetCycleStartCount(), 0);
}

// A full history lets its earliest starts go, and never the start in force.
TEST_F(PreferencesTest, AFullHistoryLetsTheEarliestGo)
{
  SYSTEMTIME day{};
  MakeDate(&day, 1800, 1, 1);
  for (int i = 0; i < CYCLE_HISTORY_CAPACITY + 2; ++i) {
    ASSERT_EQ(SetCycleStart(&day), 1);
    AddDays(&day, 28);
  }
  ASSERT_EQ(GetCycleStartCount(), CYCLE_HISTORY_CAPACITY);
  SYSTEMTIME earliest{};
  ASSERT_EQ(GetCycleStartAt(0, &earliest), 1);
  SYSTEMTIME third{};
  MakeDate(&third, 1800, 1, 1);
  AddDays(&third, 56);
  EXPECT_TRUE(SameDay(&earliest, &third));

  // A start earlier than all of them, marked now, is in force and stays.
  SYSTEMTIME early{};
  MakeDate(&early, 1700, 6, 1);
  ASSERT_EQ(SetCycleStart(&early), 1);
  ASSERT_EQ(GetCycleStartCount(), CYCLE_HISTORY_CAPACITY);
  ASSERT_EQ(GetCycleStartAt(0, &earliest), 1);
  EXPECT_TRUE(SameDay(&earliest, &early));
}

}  // namespace
