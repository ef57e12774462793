// Her cycles as her own records tell them: the starts she marked (the cycle
// start history of core/preferences.h) and the periods her diary shows, with
// each cycle's length and bleeding days, and the figures over her recent
// cycles that the Cycle History dialog shows. Nothing here changes a
// preference or a prediction; the dialog offers the median and she decides.
// Start reading at FindCycles.
//
// The rule:
// - Every marked start begins a cycle.
// - A run of bleeding records (Slight, Normal or Heavy Bleeding on
//   consecutive days, one day without bleeding inside a run allowed) begins a
//   cycle on its first day when that day lies at least BLEEDING_RUN_GAP_DAYS
//   after the last day of the run before it (or there is none before it), and
//   no marked start lies within MARK_NEARBY_DAYS of it.
// - A cycle lasts from its start to the next one; the newest has no length yet.
// - The figures rest on the last FIGURE_CYCLES cycles that have a length;
//   those longer than GAP_CYCLE_DAYS (months without records, a pregnancy)
//   are gaps and left out. Fewer than MIN_FIGURE_CYCLES left give no figures.
#pragma once

#include "platform/types.h"

#include <vector>

inline constexpr int BLEEDING_RUN_GAP_DAYS = 10;
inline constexpr int MARK_NEARBY_DAYS = 3;
inline constexpr int GAP_CYCLE_DAYS = 60;
inline constexpr int FIGURE_CYCLES = 12;
inline constexpr int MIN_FIGURE_CYCLES = 3;

enum : int {
  CYCLE_FROM_MARK = 1,   // a start she marked with "Start Cycle"
  CYCLE_FROM_DIARY = 2,  // the first day of a run of bleeding records
};

struct Cycle {
  SYSTEMTIME start;  // made by MakeDate
  int source;        // CYCLE_FROM_
  int length;        // days to the next cycle's start; 0 for the newest cycle
  int bleedingDays;  // days with bleeding recorded from the start up to the next start
  int isGap;         // 1 when length exceeds GAP_CYCLE_DAYS
};

struct CycleFigures {
  int counted;  // cycles the figures rest on; 0 when there are too few
  int median;   // in whole days; of an even count the mean of the middle two, halves rounded up
  int shortest;
  int longest;
};

// Her cycles, oldest first, from the cycle start history and the diary
// store. Replaces *cycles.
void FindCycles(std::vector<Cycle>* cycles);

// The figures over cycles (oldest first, as FindCycles gives them). 1 when
// at least MIN_FIGURE_CYCLES lengths remain; 0 with *figures cleared otherwise.
int SummariseCycles(const std::vector<Cycle>& cycles, CycleFigures* figures);
