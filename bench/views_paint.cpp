// Paint costs of the views on the headless screen: one whole WM_PAINT of the
// calendar (49 cells, each with its predictions and a diary lookup, the back
// buffer copied to the screen) with the cycle start in the month shown and
// fifty years before it, and one WM_PAINT of the chart with a full month of
// temperatures. The two calendar figures should match: predictions cost the
// same whatever the distance from the cycle start.
#include "core/diary.h"
#include "core/prediction.h"
#include "core/preferences.h"
#include "platform/headless.h"
#include "platform/locale.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "views/calendar.h"
#include "views/chart.h"
#include "views/color.h"
#include "views/daycell.h"
#include "views/drawres.h"
#include "shellstate/shellstate.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

LRESULT BenchParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == UM_DRAWCELL) {
    if (lParam != 0) PaintDayCell(reinterpret_cast<const CellDrawInfo*>(lParam));
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A diary of three years of daily entries around the shown month, and the
// views in a parent the size of the work area.
struct BenchWorld {
  HWND parent = nullptr;
  HWND calendar = nullptr;
  HWND chart = nullptr;

  BenchWorld()
  {
    PlatformUseHeadless();
    SetTestLocale("en_US");
    UserLocale = GetUserDefaultLCID();
    ProgramInstance = GetModuleHandleW(nullptr);
    DiaryInit();
    SYSTEMTIME day;
    MakeDate(&day, 2003, 1, 1);
    for (int i = 0; i < 3 * 365; ++i) {
      DiaryEntry* entry = DiaryAllocEntry();
      entry->date = day;
      entry->temperature = 1 + i % 45;
      entry->flags = i % 3 == 0 ? static_cast<std::uint32_t>(FLAG_LOVE) : 0U;
      DiaryInsert(&day, entry);
      AddDays(&day, 1);
    }
    CreateDrawingResources();
    WNDCLASSW parentClass{};
    parentClass.lpfnWndProc = BenchParentProc;
    parentClass.hInstance = ProgramInstance;
    parentClass.lpszClassName = L"BenchParent";
    RegisterClassW(&parentClass);
    RegisterCalendarClass();
    RegisterChartClass();
    parent = CreateWindowExW(0, L"BenchParent", L"Bench", WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, ProgramInstance, nullptr);
    ShowWindow(parent, SW_SHOW);
    calendar = CreateWindowExW(0, CALENDAR_CLASS_NAME, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 240, 244,
                               parent, nullptr, ProgramInstance, nullptr);
    chart = CreateWindowExW(0, CHART_CLASS_NAME, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 240, 244, parent, nullptr,
                            ProgramInstance, nullptr);
    SYSTEMTIME shown{};
    shown.wYear = 2004;
    shown.wMonth = 3;
    shown.wDay = 20;
    SendMessageW(calendar, UM_SETDATE, 0, reinterpret_cast<LPARAM>(&shown));
    SendMessageW(chart, UM_SETDATE, 0, reinterpret_cast<LPARAM>(&shown));
  }
};

BenchWorld& World()
{
  static BenchWorld world;
  return world;
}

// The queue synthesises WM_PAINT for the invalidated window.
void PaintOnce(HWND window)
{
  InvalidateRect(window, nullptr, FALSE);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    DispatchMessageW(&message);
}

// The cycle start is 1 March 2004 moved back by whole cycles, so that both
// variants paint the same picture and differ only in the distance.
void CalendarPaint(benchmark::State& state, int cyclesBack)
{
  BenchWorld& world = World();
  ShowWindow(world.chart, SW_HIDE);
  ShowWindow(world.calendar, SW_SHOW);
  SYSTEMTIME start;
  MakeDate(&start, 2004, 3, 1);
  AddDays(&start, -cyclesBack * DEFAULT_CYCLE_LENGTH);
  SetCycleStart(&start);
  SetGoal(GOAL_GIRL);
  for (auto _ : state)
    PaintOnce(world.calendar);
}

void BM_CalendarPaint_CycleStartInShownMonth(benchmark::State& state) { CalendarPaint(state, 0); }
BENCHMARK(BM_CalendarPaint_CycleStartInShownMonth)->Unit(benchmark::kMicrosecond);

void BM_CalendarPaint_CycleStartFiftyYearsEarlier(benchmark::State& state)
{
  CalendarPaint(state, 652);  // 18256 days back: 8 March 1954
}
BENCHMARK(BM_CalendarPaint_CycleStartFiftyYearsEarlier)->Unit(benchmark::kMicrosecond);

// What a paint decides for its 49 cells without drawing them: predictions,
// goal class, diary lookup and shade, the views' own share of a paint.
void CellDecisions(benchmark::State& state, int cyclesBack)
{
  SYSTEMTIME start;
  MakeDate(&start, 2004, 3, 1);
  AddDays(&start, -cyclesBack * DEFAULT_CYCLE_LENGTH);
  SetCycleStart(&start);
  SetGoal(GOAL_GIRL);
  CalendarState grid{};
  LayoutMonth(&grid, 2004, 3);
  for (auto _ : state) {
    for (const DayCell& cell : grid.cells) {
      DayPrediction prediction;
      PredictDay(&cell.date, &prediction);
      COLORREF shade = 0;
      if (prediction.shows == SHOWS_MENSTRUATION)
        shade = MenstrualShade(MENSTRUAL_BASE_COLOR, prediction.menstrualIndex);
      else if (prediction.shows == SHOWS_FERTILE)
        shade = FertileShade(FERTILE_BASE_COLOR, prediction.fertileIndex) + static_cast<COLORREF>(prediction.goalClass);
      DiaryEntry* entry = nullptr;
      benchmark::DoNotOptimize(DiaryFind(&cell.date, &entry));
      benchmark::DoNotOptimize(shade);
    }
  }
}

void BM_CellDecisions_CycleStartInShownMonth(benchmark::State& state)
{
  World();
  CellDecisions(state, 0);
}
BENCHMARK(BM_CellDecisions_CycleStartInShownMonth)->Unit(benchmark::kMicrosecond);

void BM_CellDecisions_CycleStartFiftyYearsEarlier(benchmark::State& state)
{
  World();
  CellDecisions(state, 652);
}
BENCHMARK(BM_CellDecisions_CycleStartFiftyYearsEarlier)->Unit(benchmark::kMicrosecond);

void BM_ChartPaint_FullMonth(benchmark::State& state)
{
  BenchWorld& world = World();
  ShowWindow(world.calendar, SW_HIDE);
  ShowWindow(world.chart, SW_SHOW);
  for (auto _ : state)
    PaintOnce(world.chart);
}
BENCHMARK(BM_ChartPaint_FullMonth)->Unit(benchmark::kMicrosecond);

}  // namespace
