// The main window: its creation with the menu bar, the command bar with the
// month navigation and the two views (mainwindow_create.cpp), its window
// procedure with the commands, the title and the view switching
// (mainwindow.cpp), and the keys between its controls (mainwindow_keys.cpp).
// Start reading at MainWindowProc.
#pragma once

#include "platform/commandbar.h"
#include "platform/types.h"
#include "resources/resource_ids.h"  // the ids of the controls, commands and resources
#include "views/protocol.h"

inline constexpr WCHAR MAIN_CLASS_NAME[] = L"LirabelClass";

// The year control's range and its position before the first activation.
inline constexpr int YEAR_SPIN_UPPER = VIEW_LAST_YEAR;
inline constexpr int YEAR_SPIN_LOWER = VIEW_FIRST_YEAR;
inline constexpr int YEAR_SPIN_START = 2002;

inline constexpr int MENUBAR_BUTTON_COUNT = 8;  // the two text buttons and the six image buttons
inline constexpr int MENUBAR_IMAGE_BUTTONS = 6;
inline constexpr int COMMANDBAR_BUTTON_COUNT = 7;

// SetTitleForDate's forms.
inline constexpr int TITLE_DAY_FORM = 0;
inline constexpr int TITLE_MONTH_FORM = 1;

extern const TBBUTTON MenuBarButtons[MENUBAR_IMAGE_BUTTONS];
extern LPCWSTR MenuBarToolTips[MENUBAR_BUTTON_COUNT];
extern HWND MenuBarHandle;
extern const TBBUTTON CommandBarButtons[COMMANDBAR_BUTTON_COUNT];
// 1 from a WM_HIBERNATE until the next activation makes the drawing resources again.
extern int ResourcesReleased;
// 1 while SyncNavigation writes the year: the edit box's change notification
// then comes from the program, not from her, and moves no view.
extern int SyncingNavigation;

// ---- Creation (mainwindow_create.cpp) -----------------------------------------------

// WM_CREATE: the menu bar, the command bar and its controls, both views.
// 0 to go on, -1 (no menu bar or no view) to refuse the window.
LRESULT OnMainCreate(HWND window, const CREATESTRUCTW* create);
// Shows date's year in the year control and its month in the month combo box.
void SyncNavigation(HWND window, const SYSTEMTIME* date);

// ---- Keys between the controls (mainwindow_keys.cpp) ---------------------------------

// Tab and Shift+Tab move the focus around the shown view, the month list and
// the year box; in the year box Enter gives the keys back to the view and
// Escape also restores the year. Called once the views exist.
void InstallNavigationKeys(HWND window);

// ---- Messages and commands (mainwindow.cpp) ------------------------------------------

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The view on the screen: the calendar when it is visible, else the chart.
HWND VisibleView(HWND window);
// Escape in the year box: the shown view goes back to the year it had when
// the box took the focus, and the box shows it.
void RestoreYearOnEntry(HWND window);
// "Tavrin" and the date in TITLE_MONTH_FORM or TITLE_DAY_FORM.
void SetTitleForDate(HWND window, const SYSTEMTIME* date, int form);
void ShowBareTitle(HWND window);
void ShowCalendarView(HWND window);
void ShowChartView(HWND window);
// The "Temperature shift" item's check mark follows the setting.
void UpdateTemperatureShiftCheck();
