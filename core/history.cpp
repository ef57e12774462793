// Her cycles from the cycle start history and the diary (see history.h): the
// bleeding days are gathered once in date order, their runs give the starts
// the diary shows, and the marked starts and those are merged in date order.
// Days are counted as day numbers (a day key over the ticks of a day), so a
// length is a plain difference.
#include "core/history.h"

#include "core/dates.h"
#include "core/diary.h"
#include "core/preferences.h"

#include <algorithm>
#include <cstdint>

static int IsBleedingFluid(int fluid);

namespace {

// One day of the diary or the history, as its day number and its date.
struct Day {
  std::int64_t number;
  SYSTEMTIME date;
};

bool IsEarlierDay(const Day& a, const Day& b) { return a.number < b.number; }

// The day of date, when it is a real calendar day.
int DayOf(const SYSTEMTIME* date, Day* day)
{
  const DayKey key = DayKeyOf(date);
  if (key >> 63) return 0;
  day->number = static_cast<std::int64_t>(key / TICKS_PER_DAY);
  MakeDate(&day->date, date->wYear, date->wMonth, date->wDay);
  return 1;
}

int CollectBleedingDay(DiaryEntry* entry, void* context)
{
  Day day;
  if (IsBleedingFluid(entry->fluid) && DayOf(&entry->date, &day))
    static_cast<std::vector<Day>*>(context)->push_back(day);
  return 1;
}

// Every day with bleeding recorded, in date order, each once (a file may name a day twice).
std::vector<Day> BleedingDays()
{
  std::vector<Day> days;
  DiaryWalk(CollectBleedingDay, &days);
  std::sort(days.begin(), days.end(), IsEarlierDay);
  days.erase(std::unique(days.begin(), days.end(), [](const Day& a, const Day& b) { return a.number == b.number; }),
             days.end());
  return days;
}

// The first days of the runs that begin a cycle by themselves: far enough
// from the run before, and not explained by a marked start nearby.
std::vector<Day> DiaryStarts(const std::vector<Day>& bleeding, const std::vector<Day>& marked)
{
  std::vector<Day> starts;
  std::int64_t previousRunEnd = 0;
  bool anyRun = false;
  for (std::size_t first = 0; first < bleeding.size();) {
    std::size_t last = first;
    // One day without bleeding inside a run keeps it going: days two apart still join.
    while (last + 1 < bleeding.size() && bleeding[last + 1].number - bleeding[last].number <= 2)
      ++last;
    const Day& runStart = bleeding[first];
    if (!anyRun || runStart.number - previousRunEnd >= BLEEDING_RUN_GAP_DAYS) {
      // The first marked start not more than MARK_NEARBY_DAYS before the run (marked is in date order).
      const auto mark = std::lower_bound(marked.begin(), marked.end(), runStart.number - MARK_NEARBY_DAYS,
                                         [](const Day& day, std::int64_t number) { return day.number < number; });
      const bool markedNearby = mark != marked.end() && mark->number <= runStart.number + MARK_NEARBY_DAYS;
      if (!markedNearby) starts.push_back(runStart);
    }
    anyRun = true;
    previousRunEnd = bleeding[last].number;
    first = last + 1;
  }
  return starts;
}

}  // namespace

// 1 when the fluid value records bleeding (Slight, Normal or Heavy).
static int IsBleedingFluid(int fluid)
{
  return fluid == FLUID_SLIGHT_BLEEDING || fluid == FLUID_NORMAL_BLEEDING || fluid == FLUID_HEAVY_BLEEDING;
}

void FindCycles(std::vector<Cycle>* cycles)
{
  cycles->clear();
  std::vector<Day> marked;
  for (int index = 0; index < GetCycleStartCount(); ++index) {
    SYSTEMTIME date;
    Day day;
    if (GetCycleStartAt(index, &date) && DayOf(&date, &day)) marked.push_back(day);
  }
  const std::vector<Day> bleeding = BleedingDays();
  const std::vector<Day> fromDiary = DiaryStarts(bleeding, marked);

  struct Start {
    Day day;
    int source;
  };
  std::vector<Start> starts;
  for (const Day& day : marked)
    starts.push_back({day, CYCLE_FROM_MARK});
  for (const Day& day : fromDiary)
    starts.push_back({day, CYCLE_FROM_DIARY});
  std::sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return a.day.number < b.day.number; });

  std::size_t nextBleeding = 0;
  // Bleeding days before the first start belong to no cycle.
  while (!starts.empty() && nextBleeding < bleeding.size() && bleeding[nextBleeding].number < starts[0].day.number)
    ++nextBleeding;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    Cycle cycle{};
    cycle.start = starts[i].day.date;
    cycle.source = starts[i].source;
    const bool newest = i + 1 == starts.size();
    const std::int64_t end = newest ? INT64_MAX : starts[i + 1].day.number;
    if (!newest) {
      const std::int64_t length = end - starts[i].day.number;
      cycle.length = length > INT32_MAX ? INT32_MAX : static_cast<int>(length);
      cycle.isGap = cycle.length > GAP_CYCLE_DAYS ? 1 : 0;
    }
    for (; nextBleeding < bleeding.size() && bleeding[nextBleeding].number < end; ++nextBleeding)
      ++cycle.bleedingDays;
    cycles->push_back(cycle);
  }
}

int SummariseCycles(const std::vector<Cycle>& cycles, CycleFigures* figures)
{
  *figures = CycleFigures{};
  std::vector<int> lengths;
  int considered = 0;
  // Newest first, over the cycles that have a length.
  for (auto cycle = cycles.rbegin(); cycle != cycles.rend() && considered < FIGURE_CYCLES; ++cycle) {
    if (cycle->length == 0) continue;
    ++considered;
    if (!cycle->isGap) lengths.push_back(cycle->length);
  }
  if (static_cast<int>(lengths.size()) < MIN_FIGURE_CYCLES) return 0;
  std::sort(lengths.begin(), lengths.end());
  const std::size_t count = lengths.size();
  figures->counted = static_cast<int>(count);
  figures->shortest = lengths.front();
  figures->longest = lengths.back();
  figures->median = count % 2 == 1 ? lengths[count / 2] : (lengths[count / 2 - 1] + lengths[count / 2] + 1) / 2;
  return 1;
}
