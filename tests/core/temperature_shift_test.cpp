// The three-over-six rule as a table of months of recorded temperatures: a
// shift, none, a shift across a day without a temperature, the same month in
// the Fahrenheit table, and rows too short or rising only twice.
#include "core/temperature_shift.h"

#include "core/diary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The diary's temperature value (step + 1) whose table value is nearest.
int ValueOf(const float* table, double degrees)
{
  // Step 0 is the first candidate, so the loop starts at step 1. The strict comparison keeps the
  // lower step when two are equally near.
  int best = 0;
  for (int step = 1; step < TEMPERATURE_STEPS; ++step)
    if (std::fabs(table[step] - degrees) < std::fabs(table[best] - degrees)) best = step;
  // Table steps count from 0 and diary values from 1: a reading nearest to table[0] gives 1, one
  // nearest to table[7] gives 8.
  return best + 1;
}

struct Reading {
  WORD day;
  double degrees;
};

// A row with found false carries 0 for the day and the coverline, and these zeros are not
// compared.
struct Case {
  const char* name;
  const float* table;  // the scale the readings are given in
  std::vector<Reading> readings;
  bool found;
  WORD firstHighDay;
  double coverline;  // in the case's scale
};

class TemperatureShiftTest : public ::testing::Test {
 protected:
  void SetUp() override { DiaryInit(); }
  void TearDown() override { DiaryClearAll(); }
};

TEST_F(TemperatureShiftTest, ThreeOverSixAsATableOfMonths)
{
  // In the first row the 10th follows 36.45, 36.30, 36.40, 36.35, 36.40 and 36.30; their highest,
  // 36.45, is the coverline, and the next three readings lie above it. In the row without a 5th,
  // the six before the 10th are days 3, 4, 6, 7, 8 and 9. Day 2 with its 36.50 is outside them; if
  // it counted, the 36.45 of the 10th would not be higher.
  const Case cases[] = {
      {"a shift on the 10th over the highest of the six before it",
       CelsiusSteps,
       {{1, 36.40},
        {2, 36.30},
        {3, 36.35},
        {4, 36.45},
        {5, 36.30},
        {6, 36.40},
        {7, 36.35},
        {8, 36.40},
        {9, 36.30},
        {10, 36.55},
        {11, 36.60},
        {12, 36.65},
        {13, 36.60}},
       true,
       10,
       36.45},
      {"no shift: the third higher day is not higher than the six",
       CelsiusSteps,
       {{1, 36.40},
        {2, 36.30},
        {3, 36.35},
        {4, 36.45},
        {5, 36.30},
        {6, 36.40},
        {7, 36.50},
        {8, 36.55},
        {9, 36.45},
        {10, 36.40}},
       false,
       0,
       0},
      {"equal to the highest of the six is not higher",
       CelsiusSteps,
       {{1, 36.40}, {2, 36.30}, {3, 36.35}, {4, 36.45}, {5, 36.30}, {6, 36.40}, {7, 36.45}, {8, 36.60}, {9, 36.65}},
       false,
       0,
       0},
      {"a day without a temperature inside the three does not break them",
       CelsiusSteps,
       {{1, 36.40}, {2, 36.30}, {3, 36.35}, {4, 36.45}, {5, 36.30}, {6, 36.40}, {7, 36.60}, {9, 36.65}, {10, 36.70}},
       true,
       7,
       36.45},
      {"a day without a temperature inside the six: the six are the six recorded before",
       CelsiusSteps,
       {{2, 36.50},
        {3, 36.30},
        {4, 36.35},
        {6, 36.40},
        {7, 36.30},
        {8, 36.35},
        {9, 36.30},
        {10, 36.45},
        {11, 36.50},
        {12, 36.55}},
       true,
       10,
       36.40},
      {"the same rule in the Fahrenheit table",
       FahrenheitSteps,
       {{1, 97.5},
        {2, 97.3},
        {3, 97.4},
        {4, 97.6},
        {5, 97.3},
        {6, 97.5},
        {7, 97.4},
        {8, 97.5},
        {9, 97.3},
        {10, 97.9},
        {11, 98.0},
        {12, 98.1}},
       true,
       10,
       97.6},
      {"the first of two shifts",
       CelsiusSteps,
       {{1, 36.10},
        {2, 36.10},
        {3, 36.10},
        {4, 36.10},
        {5, 36.10},
        {6, 36.10},
        {7, 36.30},
        {8, 36.30},
        {9, 36.30},
        {10, 36.30},
        {11, 36.30},
        {12, 36.30},
        {13, 36.60},
        {14, 36.60},
        {15, 36.60}},
       true,
       7,
       36.10},
      {"fewer than nine temperatures hold no shift",
       CelsiusSteps,
       {{1, 36.10}, {2, 36.10}, {3, 36.10}, {4, 36.10}, {5, 36.10}, {6, 36.60}, {7, 36.60}, {8, 36.60}},
       false,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows fill May 2004 in the same diary, so the days of the row before must go first or
    // they would mix with this row's.
    DiaryClearAll();
    for (const Reading& reading : c.readings) {
      auto* entry = DiaryAllocEntry();
      MakeDate(&entry->date, 2004, 5, reading.day);
      entry->temperature = ValueOf(c.table, reading.degrees);
      ASSERT_EQ(DiaryInsert(&entry->date, entry), 1);
    }
    // A day of the next month, which the rule never looks at.
    auto* later = DiaryAllocEntry();
    // In the row where day 7 only equals the six, days 8 and 9 are higher than days 2 to 7, so a
    // third high reading taken from June would make a shift on the 8th.
    MakeDate(&later->date, 2004, 6, 1);
    later->temperature = 45;
    ASSERT_EQ(DiaryInsert(&later->date, later), 1);

    MonthTemperatureShift shift{};
    ASSERT_EQ(FindMonthTemperatureShift(2004, 5, &shift), c.found ? 1 : 0);
    if (!c.found) continue;
    EXPECT_EQ(shift.day, c.firstHighDay);
    EXPECT_EQ(shift.coverline, ValueOf(c.table, c.coverline));
    // The day is searched for because days may be missing: the 10th can be the eighth reading of
    // its row.
    for (const Reading& reading : c.readings) {
      if (reading.day == c.firstHighDay) {
        // Braced: an assertion is an if-else of its own.
        EXPECT_EQ(shift.temperature, ValueOf(c.table, reading.degrees));
      }
    }
  }
}

TEST(TemperatureShiftRow, RisingOnlyTwiceAfterSixIsNoShift)
{
  // The six before the rise have 12 as their highest. 13 and 14 are above it, but the last reading
  // only equals it.
  const int rising[] = {10, 11, 10, 12, 11, 10, 13, 14, 12};
  int firstHigh = -1;
  int coverline = -1;
  EXPECT_EQ(FindTemperatureShift(rising, 9, &firstHigh, &coverline), 0);
  // An empty row is no shift either, and the -1 set above must still be in firstHigh after both
  // calls.
  EXPECT_EQ(FindTemperatureShift(rising, 0, &firstHigh, &coverline), 0);
  EXPECT_EQ(firstHigh, -1);
  // Only the last reading differs, 13 instead of 12, which completes the three.
  const int shifted[] = {10, 11, 10, 12, 11, 10, 13, 14, 13};
  ASSERT_EQ(FindTemperatureShift(shifted, 9, &firstHigh, &coverline), 1);
  // The result is an index from 0 into the row, not a day: 6 is the seventh reading, the first 13.
  EXPECT_EQ(firstHigh, 6);
  EXPECT_EQ(coverline, 12);
}

}  // namespace
