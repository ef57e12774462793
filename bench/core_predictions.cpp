// The predictions one calendar page asks for: menstruation index, fertile
// index and goal class of its 49 days, with the cycle start 1 year and 50
// years before the page. Both should cost the same.
#include "core/dates.h"
#include "core/prediction.h"
#include "core/preferences.h"

#include <benchmark/benchmark.h>

namespace {

void PredictCalendarPage(benchmark::State& state)
{
  ResetPreferencesForTest();
  SetGoal(GOAL_BOY);
  SYSTEMTIME start;
  MakeDate(&start, static_cast<WORD>(2024 - state.range(0)), 3, 1);
  SetCycleStart(&start);
  SYSTEMTIME firstShown;
  MakeDate(&firstShown, 2024, 2, 26);  // the first cell of the March 2024 page
  for (auto _ : state) {
    int sum = 0;
    SYSTEMTIME day = firstShown;
    for (int cell = 0; cell < 49; ++cell, AddDays(&day, 1)) {
      DayPrediction prediction;
      PredictDay(&day, &prediction);
      sum += prediction.menstrualIndex + prediction.fertileIndex + prediction.goalClass;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetLabel(std::to_string(state.range(0)) + " years after the cycle start");
}
BENCHMARK(PredictCalendarPage)->Arg(1)->Arg(50);

}  // namespace
