// Cycle prediction: the worked example of a cycle start on 1 March 2004 with
// each goal and the boundary settings, and a comparison of the constant-time
// answers with a plain step-by-step reference over random starts and dates.
#include "core/prediction.h"

#include "core/dates.h"
#include "core/preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Takes real calendar dates. The impossible 31 April further down is filled field by field instead
// of going through here.
SYSTEMTIME Day(WORD year, WORD month, WORD day)
{
  SYSTEMTIME t;
  MakeDate(&t, year, month, day);
  return t;
}

// Each test starts from the default settings (cycle 28, luteal phase 14, both periods 5 days) and
// a cycle start on 1 March 2004. Ovulation then falls 28 - 14 = 14 days after the start, on 15
// March, and the next cycle starts on 29 March. The expected values below follow from these dates
// unless a test changes a setting.
class PredictionTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ResetPreferencesForTest();
    SYSTEMTIME start = Day(2004, 3, 1);
    // SetCycleStart reports success with 1, while the setters for the numeric settings report it
    // with 0, so the expected values in the assertions differ.
    ASSERT_EQ(SetCycleStart(&start), 1);
  }
  void TearDown() override { ResetPreferencesForTest(); }

  static int Menstrual(WORD month, WORD day)
  {
    SYSTEMTIME d = Day(2004, month, day);
    return MenstrualDayIndex(&d);
  }
  static int Fertile(WORD month, WORD day)
  {
    SYSTEMTIME d = Day(2004, month, day);
    return FertileDayIndex(&d);
  }
  static int Class(WORD month, WORD day)
  {
    SYSTEMTIME d = Day(2004, month, day);
    return GoalDayClass(&d);
  }
};

// An index counts from 0, so a period of 5 days covers 1 to 5 March as 0 to 4, and 6 March is
// already -1. The count restarts on 29 March. Days before the stored start give -1.
TEST_F(PredictionTest, MenstruationDaysRepeatEveryCycle)
{
  struct Case {
    WORD month, day;
    int index;
  } cases[] = {{3, 1, 0},  {3, 3, 2}, {3, 5, 4},  {3, 6, -1},  {3, 28, -1},
               {3, 29, 0}, {4, 2, 4}, {4, 3, -1}, {2, 29, -1}, {1, 1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(Menstrual(c.month, c.day), c.index) << c.month << "-" << c.day;
}

// The window opens at 14 - 5 + 1 = 10 days after the start, so it runs from 11 to 15 March, and
// from 8 to 12 April in the next cycle. The model is not carried backwards: a cycle starting on 2
// February would have 15 February in its window, yet the answer there is -1.
TEST_F(PredictionTest, FertileWindowEndsOnTheOvulationDay)
{
  struct Case {
    WORD month, day;
    int index;
  } cases[] = {{3, 10, -1}, {3, 11, 0}, {3, 13, 2},  {3, 15, 4},  {3, 16, -1}, {4, 7, -1},
               {4, 8, 0},   {4, 12, 4}, {4, 13, -1}, {2, 29, -1}, {2, 15, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(Fertile(c.month, c.day), c.index) << c.month << "-" << c.day;
}

// The class depends on the days left until ovulation. 12 March is 3 days ahead, which gives 3 for
// GOAL_GIRL and 2 for GOAL_BOY; 13 March is 2 days ahead and flips them to 2 and 4. GOAL_AVOID and
// GOAL_CONCEIVE give 1 and 2 whatever the distance. The 1 February rows show that GoalDayClass
// answers for days outside the window too.
TEST_F(PredictionTest, GoalClassesOfTheFertileDays)
{
  struct Case {
    int goal;
    WORD month, day;
    int dayClass;
  } cases[] = {
      {GOAL_AVOID, 3, 11, 1},
      {GOAL_AVOID, 4, 12, 1},
      {GOAL_CONCEIVE, 3, 13, 2},
      {GOAL_CONCEIVE, 4, 9, 2},
      {GOAL_GIRL, 3, 11, 3},
      {GOAL_GIRL, 3, 12, 3},
      {GOAL_GIRL, 3, 13, 2},
      {GOAL_GIRL, 3, 15, 2},
      {GOAL_BOY, 3, 11, 2},
      {GOAL_BOY, 3, 12, 2},
      {GOAL_BOY, 3, 13, 4},
      {GOAL_BOY, 3, 15, 4},
      // The next cycle measures to its own ovulation day, 12 April.
      {GOAL_GIRL, 4, 8, 3},
      {GOAL_GIRL, 4, 9, 3},
      {GOAL_GIRL, 4, 10, 2},
      {GOAL_GIRL, 4, 12, 2},
      {GOAL_BOY, 4, 8, 2},
      {GOAL_BOY, 4, 9, 2},
      {GOAL_BOY, 4, 10, 4},
      {GOAL_BOY, 4, 12, 4},
      // Before the stored start the distance is to the first ovulation day.
      {GOAL_GIRL, 2, 1, 3},
      {GOAL_BOY, 2, 1, 2},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetGoal(c.goal), 0);
    EXPECT_EQ(Class(c.month, c.day), c.dayClass) << "goal " << c.goal << " " << c.month << "-" << c.day;
  }
}

TEST_F(PredictionTest, LongAndShortFertilePeriods)
{
  // At most 5 days of the period lie up to and including ovulation; the rest follow it. With 8
  // days the window still opens on 11 March and runs 3 days past the 15th, to 18 March.
  ASSERT_EQ(SetFertilePeriod(8), 0);
  EXPECT_EQ(Fertile(3, 10), -1);
  EXPECT_EQ(Fertile(3, 11), 0);
  EXPECT_EQ(Fertile(3, 15), 4);
  EXPECT_EQ(Fertile(3, 18), 7);
  EXPECT_EQ(Fertile(3, 19), -1);
  // Days after ovulation have a negative distance, so they must not count as being within 2 days
  // of it.
  ASSERT_EQ(SetGoal(GOAL_BOY), 0);
  for (WORD day = 16; day <= 18; ++day)
    EXPECT_EQ(Class(3, day), 2) << day;

  // A single fertile day is the ovulation day itself, at distance 0, which belongs to the near
  // side for both goals.
  ASSERT_EQ(SetFertilePeriod(1), 0);
  EXPECT_EQ(Fertile(3, 14), -1);
  EXPECT_EQ(Fertile(3, 15), 0);
  EXPECT_EQ(Fertile(3, 16), -1);
  EXPECT_EQ(Class(3, 15), 4);
  ASSERT_EQ(SetGoal(GOAL_GIRL), 0);
  EXPECT_EQ(Class(3, 15), 2);
}

// These settings put ovulation 23 - 16 = 7 days after the start, on 8 March, and open the window
// on 4 March. Both index functions answer independently, so 4 and 5 March have a menstrual and a
// fertile index at once; choosing between them is left to PredictDay.
TEST_F(PredictionTest, ShortCycleOverlapsMenstruationAndFertileWindow)
{
  ASSERT_EQ(SetCycleLength(23), 0);
  ASSERT_EQ(SetLutealPhaseLength(16), 0);
  EXPECT_EQ(Menstrual(3, 4), 3);
  EXPECT_EQ(Menstrual(3, 5), 4);
  EXPECT_EQ(Fertile(3, 4), 0);
  EXPECT_EQ(Fertile(3, 5), 1);
  EXPECT_EQ(Fertile(3, 8), 4);
  EXPECT_EQ(Menstrual(3, 24), 0);  // the next cycle starts 23 days later
}

TEST_F(PredictionTest, ADayShowsMenstruationOverTheFertileWindowAndAGoalOnlyWhenFertile)
{
  ASSERT_EQ(SetCycleLength(23), 0);
  ASSERT_EQ(SetLutealPhaseLength(16), 0);
  ASSERT_EQ(SetGoal(GOAL_BOY), 0);
  // Ovulation on 8 March, the fertile window 4..8 March, menstruation 1..5 March.
  struct Case {
    WORD month, day;
    int menstrual, fertile;
    DayShows shows;
    int goalClass;
  } cases[] = {
      {2, 29, -1, -1, SHOWS_NOTHING, 0},                                           // before the cycle start
      {3, 4, 3, 0, SHOWS_MENSTRUATION, 0},                                         // both: menstruation wins, no goal
      {3, 6, -1, 2, SHOWS_FERTILE, 4},                                             // 2 days before ovulation
      {3, 8, -1, 4, SHOWS_FERTILE, 4},                                             // the ovulation day
      {3, 9, -1, -1, SHOWS_NOTHING, 0},    {3, 24, 0, -1, SHOWS_MENSTRUATION, 0},  // the next cycle
  };
  // PredictDay keeps both raw indexes even where only one is shown. On 4 March fertileIndex stays
  // 0 although shows says menstruation, and goalClass is 0 because the fertile day is not the one
  // shown.
  for (const Case& c : cases) {
    SYSTEMTIME date = Day(2004, c.month, c.day);
    DayPrediction prediction{};
    ASSERT_EQ(PredictDay(&date, &prediction), 1);
    EXPECT_EQ(prediction.menstrualIndex, c.menstrual) << c.month << "-" << c.day;
    EXPECT_EQ(prediction.fertileIndex, c.fertile) << c.month << "-" << c.day;
    EXPECT_EQ(prediction.shows, c.shows) << c.month << "-" << c.day;
    EXPECT_EQ(prediction.goalClass, c.goalClass) << c.month << "-" << c.day;
  }
  SYSTEMTIME date = Day(2004, 3, 4);
  EXPECT_EQ(PredictDay(&date, nullptr), 0);
}

// The choice of date makes the test sensitive. 30 April is day 4 of the cycle that starts on 26
// April, the last menstrual day. Were 31 April carried over to 1 May, it would be day 5 and give
// -1.
TEST_F(PredictionTest, ADayBeyondTheMonthIsReadAsItsLastDay)
{
  SYSTEMTIME april31{};
  april31.wYear = 2004;
  april31.wMonth = 4;
  april31.wDay = 31;
  SYSTEMTIME april30 = Day(2004, 4, 30);
  EXPECT_EQ(MenstrualDayIndex(&april31), MenstrualDayIndex(&april30));
  EXPECT_EQ(FertileDayIndex(&april31), FertileDayIndex(&april30));
  SYSTEMTIME start{}, expected{};
  ASSERT_EQ(CycleStartFor(&april31, &start), 1);
  ASSERT_EQ(CycleStartFor(&april30, &expected), 1);
  EXPECT_EQ(SameDay(&start, &expected), 1);
}

// Uses no fixture, because PredictionTest would set a cycle start. It therefore resets the shared
// preferences itself, before and after.
TEST(PredictionWithoutStart, PredictsNothing)
{
  ResetPreferencesForTest();
  SYSTEMTIME day = Day(2004, 3, 11);
  SYSTEMTIME out{};
  EXPECT_EQ(CycleStartFor(&day, &out), 0);
  EXPECT_EQ(MenstrualDayIndex(&day), -1);
  EXPECT_EQ(FertileDayIndex(&day), -1);
  // Indexed by the goal value, which starts at 1, so element 0 is never read. The first two goals
  // have a fixed class and need no start; the other two measure to an ovulation day and give -1
  // without one.
  const int expected[] = {0, 1, 2, -1, -1};
  for (int goal = GOAL_AVOID; goal <= GOAL_BOY; ++goal) {
    ASSERT_EQ(SetGoal(goal), 0);
    EXPECT_EQ(GoalDayClass(&day), expected[goal]) << goal;
  }
  ResetPreferencesForTest();
}

// These helpers work from the cycle start passed in, not the stored one: 29 March is used here
// while 1 March is in force.
TEST_F(PredictionTest, HelpersWorkOnAnyCycleStart)
{
  SYSTEMTIME start = Day(2004, 3, 29), next{};
  EXPECT_EQ(NextCycleStart(&start, &next), 1);
  const SYSTEMTIME april26 = Day(2004, 4, 26);
  EXPECT_EQ(SameDay(&next, &april26), 1);
  // Input and output may be the same object, so a caller can step through cycles in place.
  EXPECT_EQ(NextCycleStart(&start, &start), 1);
  EXPECT_EQ(SameDay(&start, &next), 1);

  SYSTEMTIME cycle = Day(2004, 3, 29), day = Day(2004, 4, 2);
  EXPECT_EQ(MenstrualDayInCycle(&cycle, &day), 4);
  EXPECT_EQ(FertileDayInCycle(&cycle, &day), -1);
  EXPECT_EQ(FertileDayInCycle(nullptr, &day), -1);
  SYSTEMTIME ovulation = Day(2004, 4, 12);
  EXPECT_EQ(FertileDayInCycle(&cycle, &ovulation), 4);
  // One day before the given cycle gives -1; the helper does not fall back to the cycle before it.
  SYSTEMTIME before = Day(2004, 3, 28);
  EXPECT_EQ(MenstrualDayInCycle(&cycle, &before), -1);
  EXPECT_EQ(CycleStartFor(&day, nullptr), 0);
}

// ---- Step-by-step reference ---------------------------------------------------
// A plain transcription of the cycle model: step cycle by cycle to the date's
// cycle, then day by day through it.

void ReferenceCycleStartFor(const SYSTEMTIME* date, SYSTEMTIME* out)
{
  SYSTEMTIME stored;
  GetCycleStart(&stored);
  // A date on or before the stored start belongs to the first cycle, so its distance to ovulation
  // is measured to that cycle's. A start must be stored before this is called.
  if (IsBefore(date, &stored) || SameDay(date, &stored)) {
    *out = stored;
    return;
  }
  SYSTEMTIME current = stored, next;
  NextCycleStart(&current, &next);
  // On leaving the loop, current is on or before the date and next is after it. The SameDay test
  // matters: without it, 29 March would stay in the cycle of 1 March as day 28 instead of opening
  // its own as day 0.
  while (IsBefore(&next, date) || SameDay(&next, date)) {
    current = next;
    NextCycleStart(&current, &next);
  }
  *out = current;
}

int ReferenceMenstrualIndex(const SYSTEMTIME* date)
{
  SYSTEMTIME stored, start;
  // The stored start is compared only once GetCycleStart has succeeded. Earlier dates must be
  // refused here, since ReferenceCycleStartFor would answer them with the stored start and the
  // count below would be 0, a menstrual day.
  if (!GetCycleStart(&stored) || IsBefore(date, &stored)) return -1;
  ReferenceCycleStartFor(date, &start);
  SYSTEMTIME day;
  MakeDate(&day, start.wYear, start.wMonth, start.wDay);
  int count = 0;
  while (IsBefore(&day, date)) {
    AddDays(&day, 1);
    ++count;
  }
  return count < GetMenstrualPeriod() ? count : -1;
}

int ReferenceFertileIndex(const SYSTEMTIME* date)
{
  SYSTEMTIME stored, start;
  if (!GetCycleStart(&stored) || IsBefore(date, &stored)) return -1;
  ReferenceCycleStartFor(date, &start);
  const int ovulation = GetCycleLength() - GetLutealPhaseLength();
  SYSTEMTIME first = start;
  // Caps the days up to ovulation at 5. With ovulation at 14, a period of 8 gives 14 - 5 + 1 = 10,
  // the same opening day as a period of 5, and a period of 1 gives 14.
  AddDays(&first, ovulation - std::min(GetFertilePeriod(), 5) + 1);
  SYSTEMTIME day = first;
  for (int index = 0; index < GetFertilePeriod(); ++index, AddDays(&day, 1))
    if (SameDay(&day, date)) return index;
  return -1;
}

int ReferenceGoalClass(const SYSTEMTIME* date)
{
  if (GetGoal() == GOAL_AVOID) return 1;
  if (GetGoal() == GOAL_CONCEIVE) return 2;
  SYSTEMTIME ovulation;
  ReferenceCycleStartFor(date, &ovulation);
  AddDays(&ovulation, GetCycleLength() - GetLutealPhaseLength());
  // Signed: at most one of the two loops runs, the first counting up for dates before ovulation,
  // the second down for dates after it. From 1 February to 15 March the distance is 43; from 16
  // March it is -1.
  int distance = 0;  // days from the date forward to the ovulation day
  for (SYSTEMTIME day = *date; IsBefore(&day, &ovulation); AddDays(&day, 1))
    ++distance;
  for (SYSTEMTIME day = ovulation; IsBefore(&day, date); AddDays(&day, 1))
    --distance;
  if (GetGoal() == GOAL_GIRL) return distance > 2 ? 3 : 2;
  return distance >= 0 && distance <= 2 ? 4 : 2;
}

TEST(PredictionDifferential, EqualsSteppingForEverySettingAndFarDates)
{
  // The fixed seed repeats the same samples on a given standard library. Adding a draw or changing
  // the loop order shifts all later samples.
  std::mt19937 random(20040301);
  std::uniform_int_distribution<int> startDay(0, 146096);  // any day of 400 years from 1700
  std::uniform_int_distribution<int> nearOffset(-60, 400);
  std::uniform_int_distribution<int> farOffset(-80 * 366, 80 * 366);
  int compared = 0;
  for (int length = MIN_CYCLE_LENGTH; length <= MAX_CYCLE_LENGTH; ++length)
    for (int luteal = MIN_LUTEAL_PHASE_LENGTH; luteal <= MAX_LUTEAL_PHASE_LENGTH; ++luteal)
      for (int fertile = MIN_FERTILE_PERIOD; fertile <= MAX_FERTILE_PERIOD; ++fertile)
        for (int menstrual = MIN_MENSTRUAL_PERIOD; menstrual <= MAX_MENSTRUAL_PERIOD; menstrual += 7)
          for (int goal = GOAL_AVOID; goal <= GOAL_BOY; ++goal) {
            ResetPreferencesForTest();
            // Each setter returns 0 or -1, so the combined value is 0 only if all of them accepted
            // their argument.
            ASSERT_EQ(SetCycleLength(length) | SetLutealPhaseLength(luteal) | SetFertilePeriod(fertile) |
                          SetMenstrualPeriod(menstrual) | SetGoal(goal),
                      0);
            SYSTEMTIME start = Day(1700, 1, 1);
            AddDays(&start, startDay(random));
            ASSERT_EQ(SetCycleStart(&start), 1);
            // Mostly dates near the start, where every index occurs; every
            // fourth setting also a date up to 80 years away on either side.
            const bool far = (length + luteal + fertile + goal) % 4 == 0;
            for (int sample = 0; sample < (far ? 2 : 6); ++sample) {
              SYSTEMTIME date = start;
              AddDays(&date, far && sample == 0 ? farOffset(random) : nearOffset(random));
              const int menstrualIndex = MenstrualDayIndex(&date);
              const int fertileIndex = FertileDayIndex(&date);
              ASSERT_EQ(menstrualIndex, ReferenceMenstrualIndex(&date));
              ASSERT_EQ(fertileIndex, ReferenceFertileIndex(&date));
              // Near samples compare the goal class on fertile days only; far settings compare it
              // on every sampled day, including those before the start.
              if (fertileIndex != -1 || far) {
                // Braced: an assertion is an if-else of its own.
                ASSERT_EQ(GoalDayClass(&date), ReferenceGoalClass(&date));
              }
              DayPrediction prediction{};
              ASSERT_EQ(PredictDay(&date, &prediction), 1);
              ASSERT_EQ(prediction.menstrualIndex, menstrualIndex);
              ASSERT_EQ(prediction.fertileIndex, fertileIndex);
              // Restates PredictDay's rule from the two indexes: menstruation hides the fertile
              // window, and a goal class appears only on a day shown as fertile.
              const bool fertileShown = menstrualIndex == -1 && fertileIndex != -1;
              ASSERT_EQ(prediction.shows, menstrualIndex != -1 ? SHOWS_MENSTRUATION
                                          : fertileShown       ? SHOWS_FERTILE
                                                               : SHOWS_NOTHING);
              ASSERT_EQ(prediction.goalClass, fertileShown ? ReferenceGoalClass(&date) : 0);
              SYSTEMTIME fast{}, slow{};
              ASSERT_EQ(CycleStartFor(&date, &fast), 1);
              ReferenceCycleStartFor(&date, &slow);
              ASSERT_EQ(SameDay(&fast, &slow), 1);
              ++compared;
            }
          }
  // Fails if the loops ran without comparing anything, for example after a change to the range
  // constants.
  EXPECT_GT(compared, 0);
  ResetPreferencesForTest();
}

// The steps of 7 above sample few menstrual periods, so this test takes each one.
TEST(PredictionDifferential, EveryMenstrualPeriodOverWholeCycles)
{
  // Day by day over three cycles for every cycle length and menstrual period.
  for (int length = MIN_CYCLE_LENGTH; length <= MAX_CYCLE_LENGTH; ++length)
    for (int menstrual = MIN_MENSTRUAL_PERIOD; menstrual <= MAX_MENSTRUAL_PERIOD; ++menstrual) {
      ResetPreferencesForTest();
      ASSERT_EQ(SetCycleLength(length) | SetMenstrualPeriod(menstrual), 0);
      SYSTEMTIME start = Day(2023, 12, 20);
      ASSERT_EQ(SetCycleStart(&start), 1);
      SYSTEMTIME date = Day(2023, 12, 10);
      // Begins 10 days before the start and ends on the last day of the third cycle. The run
      // crosses the year end and, for cycles of 24 days or more, 29 February 2024.
      for (int day = 0; day < 3 * length + 10; ++day, AddDays(&date, 1)) {
        ASSERT_EQ(MenstrualDayIndex(&date), ReferenceMenstrualIndex(&date));
        ASSERT_EQ(FertileDayIndex(&date), ReferenceFertileIndex(&date));
      }
    }
  ResetPreferencesForTest();
}

}  // namespace
