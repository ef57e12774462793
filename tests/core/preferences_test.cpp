// Preferences and the cycle start: defaults, accepted ranges, refusals.
#include "core/preferences.h"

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
  SYSTEMTIME start{};
  // A marker value: when no start is stored, the caller's structure must stay untouched.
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
  };
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.name);
    const int before = s.get();
    // Values just outside the range, then some far outside it. For a lower limit of 1 the first
    // value and the 0 coincide, which does no harm.
    for (int refused : {s.low - 1, s.high + 1, 0, -1, 1000000}) {
      if (refused >= s.low && refused <= s.high) continue;
      EXPECT_EQ(s.set(refused), -1) << refused;
      EXPECT_EQ(s.get(), before);
    }
    // Both ends belong to the range and must be stored as given.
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

}  // namespace
