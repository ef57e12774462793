// A parent for the views under test: a top-level window on the headless
// screen whose procedure answers UM_DRAWCELL with PaintDayCell (or declines
// it) and records every notification the views send, with its date. It stands
// in for the program's main window, which these tests do not need.
#pragma once

#include "platform/types.h"

#include <vector>

struct ViewNotification {
  UINT message;
  SYSTEMTIME date;  // wYear, wMonth, wDay of the date sent
};

// The record the parent's procedure writes into.
struct ViewParentLog {
  std::vector<ViewNotification> notifications;
  int drawCellCount;
  int selectedCellCount;  // UM_DRAWCELL records marked selected
  int prePaintCount;
  int postPaintCount;
  bool declineCells;  // answer UM_DRAWCELL with 0 instead of painting
};

extern ViewParentLog ParentLog;

// Registers the parent class (once) and creates a visible parent covering the
// work area. Returns null on failure.
HWND CreateViewParent();

// Both view classes, registered once for the whole test program.
void RegisterViewClassesOnce();

// Creates a calendar / chart child at (0, 0) of the given size.
HWND CreateCalendar(HWND parent, int width, int height, DWORD extraStyle = 0);
HWND CreateChart(HWND parent, int width, int height);

// Paints every invalid window now, through the queue as the message loop
// does when it is idle.
void PaintNow();

#include <gtest/gtest.h>

// Every view test starts from the same world: headless screen, en_US, today
// fixed at 15 March 2004, default preferences, no cycle start, an empty
// diary, the drawing resources made, and a fresh parent window.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The screen pixel at client point (x, y) of the window.
  static COLORREF PixelAt(HWND window, int x, int y);
  // A stylus tap at client point (x, y) of the window, through the screen.
  static void TapAt(HWND window, int x, int y);
  // A key press delivered to the window (it gets the focus first).
  static void PressKey(HWND window, UINT virtualKey);

  static void SetDate(HWND view, WORD year, WORD month, WORD day);
  static SYSTEMTIME GetDate(HWND view);

  // Files a diary entry for the day (freed by the diary at tear-down).
  static void AddEntry(WORD year, WORD month, WORD day, int fluid, int temperature, DWORD flags, const WCHAR* note);

  HWND parent = nullptr;
};

// Delivers every queued message and paints what is invalid, then returns.
void PumpMessages();
