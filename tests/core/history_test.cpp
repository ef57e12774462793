// Her cycles from the marked starts and the diary's bleeding records, as a
// table of small diaries (all in 2004 unless a case says otherwise), and the
// figures over them: median, shortest, longest, gaps left out, too few cycles.
#include "core/history.h"

#include "core/diary.h"
#include "core/preferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Date {
  WORD month, day;
};

struct Bleeding {
  Date first;
  int days;   // consecutive days from first
  int fluid;  // FLUID_
};

struct ExpectedCycle {
  Date start;
  int source;
  int length;
  int bleedingDays;
  int isGap;
};

struct Case {
  const char* name;
  std::vector<Date> marks;
  std::vector<Bleeding> bleeding;
  std::vector<Date> otherDays;  // days with a record that is not bleeding
  std::vector<ExpectedCycle> cycles;
  CycleFigures figures;  // counted 0: no figures
};

SYSTEMTIME Make(Date date, WORD year = 2004)
{
  SYSTEMTIME day;
  MakeDate(&day, year, date.month, date.day);
  return day;
}

void Record(const SYSTEMTIME& date, int fluid)
{
  auto* entry = DiaryAllocEntry();
  entry->date = date;
  entry->fluid = fluid;
  entry->temperature = fluid == FLUID_DRY ? 12 : 0;
  ASSERT_EQ(DiaryInsert(&date, entry), 1);
}

constexpr int M = CYCLE_FROM_MARK;
constexpr int D = CYCLE_FROM_DIARY;

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ResetPreferencesForTest();
    DiaryInit();
  }
  void TearDown() override
  {
    DiaryClearAll();
    ResetPreferencesForTest();
  }
};

TEST_F(HistoryTest, CyclesComeFromMarkedStartsAndBleedingRuns)
{
  const Case cases[] = {
      {"marked starts only",
       {{1, 1}, {1, 29}, {2, 27}, {3, 27}},
       {},
       {},
       {{{1, 1}, M, 28, 0, 0}, {{1, 29}, M, 29, 0, 0}, {{2, 27}, M, 29, 0, 0}, {{3, 27}, M, 0, 0, 0}},
       {3, 29, 28, 29}},
      {"bleeding runs only, a day without bleeding inside a period",
       {},
       // 2 February is missing inside the second run; 3 to 5 February continue it.
       {{{1, 3}, 5, FLUID_NORMAL_BLEEDING},
        {{1, 31}, 2, FLUID_HEAVY_BLEEDING},
        {{2, 3}, 3, FLUID_SLIGHT_BLEEDING},
        {{3, 1}, 4, FLUID_NORMAL_BLEEDING},
        {{3, 31}, 4, FLUID_NORMAL_BLEEDING}},
       {},
       {{{1, 3}, D, 28, 5, 0}, {{1, 31}, D, 30, 5, 0}, {{3, 1}, D, 30, 4, 0}, {{3, 31}, D, 0, 4, 0}},
       {3, 30, 28, 30}},
      {"a period within 3 days of a marked start is that start",
       {{1, 1}, {2, 1}},
       // 3 January lies 2 days after the mark, 29 January 3 days before the next one.
       {{{1, 3}, 4, FLUID_NORMAL_BLEEDING}, {{1, 29}, 5, FLUID_NORMAL_BLEEDING}, {{3, 2}, 5, FLUID_NORMAL_BLEEDING}},
       {},
       {{{1, 1}, M, 31, 7, 0}, {{2, 1}, M, 30, 2, 0}, {{3, 2}, D, 0, 5, 0}},
       {}},
      {"a gap of 90 days is shown and left out of the figures",
       {{1, 1}, {1, 29}, {4, 28}, {5, 26}, {6, 24}, {7, 23}},
       {},
       {},
       {{{1, 1}, M, 28, 0, 0},
        {{1, 29}, M, 90, 0, 1},
        {{4, 28}, M, 28, 0, 0},
        {{5, 26}, M, 29, 0, 0},
        {{6, 24}, M, 29, 0, 0},
        {{7, 23}, M, 0, 0, 0}},
       {4, 29, 28, 29}},
      {"spotting between periods starts no cycle",
       {},
       // The spotting on 12 January lies 7 days after the period; the next
       // period 17 days after the spotting still begins a cycle.
       {{{1, 1}, 5, FLUID_NORMAL_BLEEDING}, {{1, 12}, 1, FLUID_SLIGHT_BLEEDING}, {{1, 29}, 5, FLUID_NORMAL_BLEEDING}},
       {},
       {{{1, 1}, D, 28, 6, 0}, {{1, 29}, D, 0, 5, 0}},
       {}},
      {"two days without bleeding end a run; the next run within 10 days starts nothing",
       {},
       {{{1, 1}, 2, FLUID_NORMAL_BLEEDING}, {{1, 5}, 2, FLUID_NORMAL_BLEEDING}, {{1, 29}, 3, FLUID_HEAVY_BLEEDING}},
       {},
       {{{1, 1}, D, 28, 4, 0}, {{1, 29}, D, 0, 3, 0}},
       {}},
      {"other records and intermenstrual bleeding are not bleeding runs",
       {{1, 1}},
       {{{1, 20}, 3, FLUID_INTERMENSTRUAL}, {{2, 10}, 2, FLUID_CLOUDY_STICKY}},
       {{1, 15}, {2, 1}},
       {{{1, 1}, M, 0, 0, 0}},
       {}},
      {"fewer than 3 cycles give no figures",
       {{1, 1}, {1, 29}, {2, 26}},
       {},
       {},
       {{{1, 1}, M, 28, 0, 0}, {{1, 29}, M, 28, 0, 0}, {{2, 26}, M, 0, 0, 0}},
       {}},
      {"an even count gives the mean of the middle two, halves rounded up",
       {{1, 1}, {1, 27}, {2, 25}, {3, 24}, {4, 23}},
       {},
       {},
       {{{1, 1}, M, 26, 0, 0},
        {{1, 27}, M, 29, 0, 0},
        {{2, 25}, M, 28, 0, 0},
        {{3, 24}, M, 30, 0, 0},
        {{4, 23}, M, 0, 0, 0}},
       {4, 29, 26, 30}},
      {"no history and no diary", {}, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPreferencesForTest();
    DiaryClearAll();
    for (Date mark : c.marks) {
      const SYSTEMTIME day = Make(mark);
      ASSERT_EQ(SetCycleStart(&day), 1);
    }
    for (const Bleeding& run : c.bleeding) {
      SYSTEMTIME day = Make(run.first);
      for (int i = 0; i < run.days; ++i, AddDays(&day, 1))
        Record(day, run.fluid);
    }
    for (Date other : c.otherDays)
      Record(Make(other), FLUID_DRY);

    std::vector<Cycle> cycles;
    FindCycles(&cycles);
    ASSERT_EQ(cycles.size(), c.cycles.size());
    for (std::size_t i = 0; i < cycles.size(); ++i) {
      SCOPED_TRACE("cycle " + std::to_string(i));
      const ExpectedCycle& expected = c.cycles[i];
      EXPECT_EQ(cycles[i].start.wYear, 2004);
      EXPECT_EQ(cycles[i].start.wMonth, expected.start.month);
      EXPECT_EQ(cycles[i].start.wDay, expected.start.day);
      EXPECT_EQ(cycles[i].source, expected.source);
      EXPECT_EQ(cycles[i].length, expected.length);
      EXPECT_EQ(cycles[i].bleedingDays, expected.bleedingDays);
      EXPECT_EQ(cycles[i].isGap, expected.isGap);
    }
    CycleFigures figures{};
    EXPECT_EQ(SummariseCycles(cycles, &figures), c.figures.counted > 0 ? 1 : 0);
    EXPECT_EQ(figures.counted, c.figures.counted);
    EXPECT_EQ(figures.median, c.figures.median);
    EXPECT_EQ(figures.shortest, c.figures.shortest);
    EXPECT_EQ(figures.longest, c.figures.longest);
  }
}

// Fourteen cycles of known length: only the newest twelve count, so the two
// oldest (short ones) change neither the shortest nor the median.
TEST_F(HistoryTest, FiguresRestOnTheLastTwelveCycles)
{
  SYSTEMTIME start;
  MakeDate(&start, 2003, 1, 1);
  const int lengths[] = {20, 21, 30, 30, 30, 30, 31, 31, 31, 32, 32, 33, 33, 34};
  ASSERT_EQ(SetCycleStart(&start), 1);
  for (int length : lengths) {
    AddDays(&start, length);
    ASSERT_EQ(SetCycleStart(&start), 1);
  }
  std::vector<Cycle> cycles;
  FindCycles(&cycles);
  ASSERT_EQ(cycles.size(), 15u);
  CycleFigures figures{};
  ASSERT_EQ(SummariseCycles(cycles, &figures), 1);
  EXPECT_EQ(figures.counted, FIGURE_CYCLES);
  EXPECT_EQ(figures.shortest, 30);
  EXPECT_EQ(figures.longest, 34);
  EXPECT_EQ(figures.median, 31);
}

// A diary that names one day twice counts that day once.
TEST_F(HistoryTest, ADayNamedTwiceIsOneBleedingDay)
{
  const SYSTEMTIME day = Make({3, 1});
  Record(day, FLUID_NORMAL_BLEEDING);
  Record(day, FLUID_HEAVY_BLEEDING);
  std::vector<Cycle> cycles;
  FindCycles(&cycles);
  ASSERT_EQ(cycles.size(), 1u);
  EXPECT_EQ(cycles[0].bleedingDays, 1);
  EXPECT_EQ(cycles[0].source, CYCLE_FROM_DIARY);
}

}  // namespace
