// The main window's procedure: activation (the title and the data file follow
// it: each deactivation starts a save, whose result is told at the next
// activation), hibernation, closing, the views' notifications, and every command of
// the menus and bars with the month, year, today, go-to-date, start-cycle and
// clear rules; also the title forms and the switching between the calendar
// and the chart. Start reading at MainWindowProc.
#include "app/mainwindow.h"

#include "app/instance.h"
#include "app/report.h"
#include "shellstate/shellstate.h"
#include "core/diary.h"
#include "core/preferences.h"
#include "datafile/datafile.h"
#include "dialogs/about.h"
#include "dialogs/dayentry.h"
#include "dialogs/gotodate.h"
#include "dialogs/help.h"
#include "dialogs/history.h"
#include "dialogs/password.h"
#include "dialogs/preferences.h"
#include "platform/controls.h"
#include "platform/datetime.h"
#include "platform/locale.h"
#include "platform/menu.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/window.h"
#include "views/daycell.h"
#include "views/drawres.h"
#include "views/protocol.h"

#include <cwchar>
#include <initializer_list>

static void SyncToCalendar(HWND window);
static void UpdateViewMenuChecks(HWND window);

int ResourcesReleased = 0;

namespace {

constexpr int DATE_TEXT_CAPACITY = 64;
constexpr int TITLE_CAPACITY = 256;

// The year the shown view had when the year box took the focus: Escape goes back to it.
WORD YearOnEntry = 0;

HWND Calendar(HWND window) { return GetDlgItem(window, IDC_CALENDAR); }
HWND Chart(HWND window) { return GetDlgItem(window, IDC_CHART); }
HWND YearSpin(HWND window) { return GetDlgItem(GetDlgItem(window, IDC_COMMANDBAR), IDC_YEARSPIN); }

LPARAM DateParam(SYSTEMTIME* date) { return reinterpret_cast<LPARAM>(date); }

// The shown view moves to date; the title (month form) and navigation follow.
void MoveShownView(HWND window, HWND view, SYSTEMTIME* date)
{
  SendMessageW(view, UM_SETDATE, 0, DateParam(date));
  SetTitleForDate(window, date, TITLE_MONTH_FORM);
  SyncNavigation(window, date);
}

// Sends date to each view that is visible (only the shown one moves).
void SetVisibleViewsDate(HWND window, SYSTEMTIME* date)
{
  for (HWND view : {Calendar(window), Chart(window)})
    if (IsWindowVisible(view)) SendMessageW(view, UM_SETDATE, 0, DateParam(date));
}

// 1005-1008 and the month combo box: month is the new month, or 0 for a step.
void NavigateMonth(HWND window, int command, int month)
{
  HWND view = VisibleView(window);
  SYSTEMTIME date{};
  SendMessageW(view, UM_GETDATE, 0, DateParam(&date));
  switch (command) {
    case IDB_FIRSTMONTH: date.wMonth = 1; break;
    case IDB_LASTMONTH: date.wMonth = 12; break;
    case IDB_PREVMONTH:
      if (date.wMonth == 1) {
        date.wMonth = 12;
        --date.wYear;
      } else {
        --date.wMonth;
      }
      break;
    case IDB_NEXTMONTH:
      if (date.wMonth == 12) {
        date.wMonth = 1;
        ++date.wYear;
      } else {
        ++date.wMonth;
      }
      break;
    default: date.wMonth = static_cast<WORD>(month); break;
  }
  if (!IsViewYear(date.wYear)) return;  // January 1601 and December 9999 are the ends
  MoveShownView(window, view, &date);
}

void OnMonthCombo(HWND window, WORD notification, HWND combo)
{
  if (notification != CBN_SELCHANGE) return;
  LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (index < 0 || index > 11) return;  // nothing selected: no month to go to
  NavigateMonth(window, IDC_MONTHCOMBO, static_cast<int>(index) + 1);
  SetFocus(VisibleView(window));
}

// The year the control reads from the box, or 0 while the text is no year
// in range.
WORD YearInBox(HWND window)
{
  auto position = static_cast<DWORD>(SendMessageW(YearSpin(window), UDM_GETPOS, 0, 0));
  return HIWORD(position) == 0 ? LOWORD(position) : 0;
}

// The year rule: the shown view moves to the year the control reads, once its
// text is a valid position; while she is still typing (no valid position)
// nothing moves, nor when SyncNavigation wrote the year (the calendar's year
// written back while the chart shows another would otherwise move the chart).
// The focus stays where it is: in the box while she types, so that the
// Enter she presses next opens no day; an arrow's step moves it (OnYearArrow).
void OnYearChange(HWND window, HWND edit)
{
  HWND view = VisibleView(window);
  SYSTEMTIME date{};
  SendMessageW(view, UM_GETDATE, 0, DateParam(&date));
  const WORD year = YearInBox(window);
  if (year == 0 || year == date.wYear) return;
  date.wYear = year;
  // Writing the year back puts the caret at the start; she goes on typing where she was.
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  MoveShownView(window, view, &date);
  if (GetFocus() == edit) SendMessageW(edit, EM_SETSEL, start, static_cast<LPARAM>(end));
}

// Leaving the box: text that is no year in range, or not the shown one, gives
// way to the shown year.
void OnYearBoxLeft(HWND window)
{
  SYSTEMTIME date{};
  SendMessageW(VisibleView(window), UM_GETDATE, 0, DateParam(&date));
  if (YearInBox(window) != date.wYear) SyncNavigation(window, &date);
}

void OnYearEdit(HWND window, WORD notification, HWND edit)
{
  if (SyncingNavigation || Calendar(window) == nullptr || Chart(window) == nullptr)
    return;  // the up-down control writes its first position before the views exist
  switch (notification) {
    case EN_CHANGE: OnYearChange(window, edit); break;
    case EN_SETFOCUS: {
      SYSTEMTIME date{};
      SendMessageW(VisibleView(window), UM_GETDATE, 0, DateParam(&date));
      YearOnEntry = date.wYear;
      break;
    }
    case EN_KILLFOCUS: OnYearBoxLeft(window); break;
    default: break;
  }
}

// A step of the year control's arrows: the view took the new year through the
// box; the keys go back to the view.
void OnYearArrow(HWND window, WPARAM wParam, HWND control)
{
  if (control == YearSpin(window) && LOWORD(wParam) == SB_THUMBPOSITION) SetFocus(VisibleView(window));
}

void OnToday(HWND window)
{
  SYSTEMTIME today{};
  GetLocalTime(&today);
  SetVisibleViewsDate(window, &today);
  SetTitleForDate(window, &today, TITLE_DAY_FORM);
  SyncNavigation(window, &today);
}

void OnGotoDate(HWND window)
{
  SYSTEMTIME date{};
  SendMessageW(Calendar(window), UM_GETDATE, 0, DateParam(&date));
  if (ShowGotoDateDialog(window, &date) != 1) return;
  SetVisibleViewsDate(window, &date);
  SetTitleForDate(window, &date, TITLE_MONTH_FORM);
  SyncNavigation(window, &date);
}

void OnStartCycle(HWND window)
{
  HWND calendar = Calendar(window);
  if (calendar == nullptr || !IsWindowVisible(calendar)) return;
  SYSTEMTIME date{};
  SendMessageW(calendar, UM_GETDATE, 0, DateParam(&date));
  SetCycleStart(&date);
  InvalidateRect(calendar, nullptr, FALSE);
}

// After "Yes" the diary and the earlier cycle starts are forgotten and both
// views show it at once; the cycle start in force and the preferences stay.
// "No" is the default button, so that Enter wipes nothing.
void OnClearDatabase(HWND window)
{
  LPWSTR text = LoadMessageText(IDS_CLEARDB_CONFIRM);
  if (MessageBoxW(window, text, AppTitle, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
    DiaryClearAll();
    ClearCycleStartHistory();
    InvalidateRect(window, nullptr, FALSE);
    InvalidateRect(Calendar(window), nullptr, FALSE);
    InvalidateRect(Chart(window), nullptr, FALSE);
  }
  LocalFree(text);
}

// The chart's temperature shift on or off; the chart shows it at once.
void OnTemperatureShift(HWND window)
{
  SetTemperatureShift(GetTemperatureShift() ? 0 : 1);
  UpdateViewMenuChecks(window);
  InvalidateRect(Chart(window), nullptr, FALSE);
}

// When she took her median as the cycle length, the calendar shows the new predictions.
void OnCycleHistory(HWND window)
{
  if (ShowCycleHistoryDialog(window) == 1) InvalidateRect(Calendar(window), nullptr, FALSE);
}

void OnEditDay(HWND window)
{
  SYSTEMTIME date{};
  SendMessageW(Calendar(window), UM_GETDATE, 0, DateParam(&date));
  EditDay(window, &date);
}

// The commands of the menus and bars; false for an id that is not one of them.
bool OnCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
  int id = LOWORD(wParam);
  WORD notification = HIWORD(wParam);
  switch (id) {
    case IDOK: DestroyWindow(window); return true;
    case IDB_EDITDAY: OnEditDay(window); return true;
    case IDB_FIRSTMONTH:
    case IDB_PREVMONTH:
    case IDB_NEXTMONTH:
    case IDB_LASTMONTH: NavigateMonth(window, id, 0); return true;
    case IDC_MONTHCOMBO: OnMonthCombo(window, notification, reinterpret_cast<HWND>(lParam)); return true;
    case IDC_YEAREDIT: OnYearEdit(window, notification, reinterpret_cast<HWND>(lParam)); return true;
    case IDM_CALENDAR: ShowCalendarView(window); return true;
    case IDM_CHART: ShowChartView(window); return true;
    case IDM_TEMPERATURESHIFT: OnTemperatureShift(window); return true;
    case IDM_CYCLEHISTORY: OnCycleHistory(window); return true;
    case IDM_EXIT: PostQuitMessage(0); return true;
    case IDM_TODAY: OnToday(window); return true;
    case IDM_GOTODATE: OnGotoDate(window); return true;
    case IDM_SECURITY: ShowSecurityDialog(window); return true;
    case IDM_ABOUT: ShowAboutDialog(window); return true;
    case IDM_PREFERENCES: ShowPreferencesDialog(window); return true;
    case IDM_HELP: ShowHelpWindow(window); return true;
    case IDM_STARTCYCLE: OnStartCycle(window); return true;
    case IDM_CLEARDB: OnClearDatabase(window); return true;
    default: return false;
  }
}

// With the chart shown, the title and the navigation follow the chart and the
// chart takes the keys: the calendar's month over the chart would read as if
// the chart's temperatures were lost.
void OnActivate(HWND window, WORD how)
{
  if (how == WA_ACTIVE) {
    if (ResourcesReleased) {
      CreateDrawingResources();
      ResourcesReleased = 0;
    }
    HWND chart = Chart(window);
    if (chart != nullptr && IsWindowVisible(chart)) {
      SYSTEMTIME date{};
      SendMessageW(chart, UM_GETDATE, 0, DateParam(&date));
      SetTitleForDate(window, &date, TITLE_MONTH_FORM);
      SyncNavigation(window, &date);
      SetFocus(chart);
    } else {
      SyncToCalendar(window);
      SetFocus(Calendar(window));
    }
    NotePendingSave();  // a failure of the save made while she was away is told now
    if (HasPendingReport()) PostMessageW(window, UM_SHOWREPORT, 0, 0);
  } else if (how == WA_INACTIVE) {
    ShowBareTitle(window);
    // The disk work runs beside the window that takes the activation: it
    // draws its first frame without waiting for the disk.
    NotePendingSave();
    StartSavingDataFile();
  }
}

void OnHibernate(HWND window)
{
  CancelOpenDialogs(window);
  DestroyDrawingResources();
  ShowBareTitle(window);
  ResourcesReleased = 1;
}

void OnDayActivate(HWND window, SYSTEMTIME* date)
{
  SYSTEMTIME stored{};
  if (GetCycleStart(&stored)) {
    EditDay(window, date);
    return;
  }
  SetCycleStart(date);
  InvalidateRect(Calendar(window), nullptr, FALSE);
}

// ShowCalendarView and ShowChartView: shown becomes the visible view.
void SwitchView(HWND window, HWND shown, HWND hidden)
{
  if (shown == nullptr) return;
  ShowWindow(hidden, SW_HIDE);
  ShowWindow(shown, SW_SHOW);
  UpdateWindow(shown);
  SetFocus(shown);
  SYSTEMTIME date{};
  SendMessageW(shown, UM_GETDATE, 0, DateParam(&date));
  SetTitleForDate(window, &date, TITLE_MONTH_FORM);
  SyncNavigation(window, &date);
  UpdateViewMenuChecks(window);
}

}  // namespace

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  auto* date = reinterpret_cast<SYSTEMTIME*>(lParam);
  switch (message) {
    case WM_CREATE: return OnMainCreate(window, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY: PostQuitMessage(0); return 1;
    case WM_ACTIVATE: OnActivate(window, LOWORD(wParam)); return 1;
    case WM_CLOSE:
      CancelOpenDialogs(window);
      DestroyWindow(window);
      return 0;
    case WM_SYSCOLORCHANGE:
    case WM_FONTCHANGE: RecreateDrawingResources(); return 1;
    case WM_COMMAND:
      if (OnCommand(window, wParam, lParam)) return 1;
      break;
    case WM_VSCROLL: OnYearArrow(window, wParam, reinterpret_cast<HWND>(lParam)); return 0;
    case WM_HIBERNATE: OnHibernate(window); return 1;
    case UM_SHOWREPORT: ShowPendingReport(window); return 1;
    case UM_DAYACTIVATE:
      if (date != nullptr) OnDayActivate(window, date);
      return 1;
    case UM_DATESELECTED:
    case UM_MONTHCHANGED:
      if (date != nullptr) {
        SetTitleForDate(window, date, message == UM_DATESELECTED ? TITLE_DAY_FORM : TITLE_MONTH_FORM);
        SyncNavigation(window, date);
      }
      return 1;
    case UM_PREPAINT:
    case UM_POSTPAINT: return 1;
    case UM_DRAWCELL:
      if (lParam != 0) PaintDayCell(reinterpret_cast<const CellDrawInfo*>(lParam));
      return 1;
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND VisibleView(HWND window)
{
  HWND calendar = Calendar(window);
  return IsWindowVisible(calendar) ? calendar : Chart(window);
}

void RestoreYearOnEntry(HWND window)
{
  HWND view = VisibleView(window);
  SYSTEMTIME date{};
  SendMessageW(view, UM_GETDATE, 0, DateParam(&date));
  if (YearOnEntry != 0 && YearOnEntry != date.wYear) {
    date.wYear = YearOnEntry;
    MoveShownView(window, view, &date);
  } else {
    SyncNavigation(window, &date);
  }
}

void SetTitleForDate(HWND window, const SYSTEMTIME* date, int form)
{
  SYSTEMTIME shown{};
  GetLocalTime(&shown);
  shown.wYear = date->wYear;
  shown.wMonth = date->wMonth;
  shown.wDay = date->wDay;
  WCHAR text[DATE_TEXT_CAPACITY] = {};
  if (form == TITLE_MONTH_FORM)
    GetDateFormatW(UserLocale, 0, &shown, L"MMM yyyy", text, DATE_TEXT_CAPACITY);
  else
    GetDateFormatW(UserLocale, DATE_SHORTDATE, &shown, nullptr, text, DATE_TEXT_CAPACITY);
  WCHAR title[TITLE_CAPACITY] = {};
  std::swprintf(title, TITLE_CAPACITY, L"%ls %ls", AppTitle != nullptr ? AppTitle : L"", text);
  SetWindowTextW(window, title);
}

void ShowBareTitle(HWND window) { SetWindowTextW(window, AppTitle); }

// The title and the navigation show the calendar's date, whichever view is shown.
static void SyncToCalendar(HWND window)
{
  SYSTEMTIME date{};
  SendMessageW(Calendar(window), UM_GETDATE, 0, DateParam(&date));
  SetTitleForDate(window, &date, TITLE_DAY_FORM);
  SyncNavigation(window, &date);
}

void ShowCalendarView(HWND window) { SwitchView(window, Calendar(window), Chart(window)); }

void ShowChartView(HWND window) { SwitchView(window, Chart(window), Calendar(window)); }

// The View menu's check marks follow which view is visible and whether the
// chart shows the temperature shift.
static void UpdateViewMenuChecks(HWND window)
{
  auto menu = reinterpret_cast<HMENU>(SendMessageW(MenuBarHandle, SHCMBM_GETSUBMENU, 0, IDM_VIEWMENU));
  CheckMenuItem(menu, IDM_CALENDAR, IsWindowVisible(Calendar(window)) ? MF_CHECKED : MF_UNCHECKED);
  CheckMenuItem(menu, IDM_CHART, IsWindowVisible(Chart(window)) ? MF_CHECKED : MF_UNCHECKED);
  UpdateTemperatureShiftCheck();
}

void UpdateTemperatureShiftCheck()
{
  auto menu = reinterpret_cast<HMENU>(SendMessageW(MenuBarHandle, SHCMBM_GETSUBMENU, 0, IDM_VIEWMENU));
  CheckMenuItem(menu, IDM_TEMPERATURESHIFT, GetTemperatureShift() ? MF_CHECKED : MF_UNCHECKED);
}
