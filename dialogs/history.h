// The Cycle History dialog (template 130): her cycles newest first in a list
// of its own (start date in the short form, length, bleeding days, whether she
// marked the start or the diary shows it; gaps marked), the figures over her
// recent cycles (core/history.h), and a button that offers their median as
// the cycle length. Nothing changes unless she presses that button, which
// goes through SetCycleLength as the preferences do. Up and Down scroll the
// list, Enter is Done, Escape Cancel. Start reading at ShowCycleHistoryDialog.
#pragma once

#include "core/history.h"
#include "platform/messages.h"
#include "platform/types.h"

#include <vector>

inline constexpr WCHAR CYCLE_LIST_CLASS_NAME[] = L"LirabelCycleList";

// The list's message that hands it the cycles to show (lParam a
// const std::vector<Cycle>*, oldest first, which outlives the list); it shows
// them newest first from the top.
inline constexpr UINT CYCLE_LIST_SETCYCLES = WM_USER + 1;
// The index of the first row shown (0 the newest cycle).
inline constexpr UINT CYCLE_LIST_GETTOP = WM_USER + 2;

// The list's columns, left to right: their heading and where they lie in the
// list's client area (right edges; numbers are right-aligned).
struct CycleListColumn {
  UINT headingId;
  int left;
  int right;
  int rightAligned;
};
inline constexpr int CYCLE_LIST_COLUMNS = 4;
extern const CycleListColumn CycleListColumns[CYCLE_LIST_COLUMNS];
inline constexpr int CYCLE_LIST_SCROLLBAR_WIDTH = 7;

// What the dialog shows, made when it opens.
struct CycleHistory {
  std::vector<Cycle> cycles;  // oldest first
  CycleFigures figures;
  int hasFigures;
  int lengthChanged;  // 1 once "Use N days" was taken
};

// Runs the dialog owned by owner. 1 when she took the median as her cycle
// length, 0 when nothing changed, -1 when the dialog could not be made.
INT_PTR ShowCycleHistoryDialog(HWND owner);
