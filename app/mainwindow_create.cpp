// The main window's creation: the menu bar at the bottom of the screen with
// its two drop-down buttons and six image buttons, the command bar with the
// month navigation (arrows, the month combo box, the year edit box and its
// up-down control), and the two views in one rectangle below the command bar.
// Nothing is moved afterwards. Start reading at OnMainCreate.
#include "app/mainwindow.h"

#include "shellstate/shellstate.h"
#include "platform/controls.h"
#include "platform/locale.h"
#include "platform/resource.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "views/calendar.h"
#include "views/chart.h"

static void FillMonthCombo(HWND combo);

namespace {

constexpr int IMAGE_SIZE = 16;
constexpr int MONTH_COMBO_WIDTH = 70;
constexpr DWORD MONTH_COMBO_STYLE = CBS_DROPDOWNLIST | WS_VSCROLL;
constexpr WORD MONTH_COMBO_BEFORE_BUTTON = 2;
constexpr DWORD YEAR_EDIT_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER;
constexpr RECT YEAR_EDIT_RECT = {120, 1, 194, 21};
// A year is written without a thousands separator.
constexpr DWORD YEAR_SPIN_STYLE =
    WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_EXPANDABLE | UDS_NOTHOUSANDS;
constexpr DWORD CALENDAR_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr DWORD CHART_STYLE = WS_CHILD | WS_CLIPSIBLINGS;

// The tooltips of the image buttons, in button order.
constexpr UINT MENUBAR_TOOLTIP_STRINGS[MENUBAR_IMAGE_BUTTONS] = {IDS_TIP_CALENDAR, IDS_TIP_CHART,      IDS_TIP_TODAY,
                                                                 IDS_TIP_EDITDAY,  IDS_TIP_STARTCYCLE, IDS_TIP_CLEARDB};

constexpr TBBUTTON ImageButton(int image, int command, BYTE state)
{
  return TBBUTTON{image, command, state, TBSTYLE_BUTTON, {}, 0, -1};
}

// The rectangle both views share: below the command bar, as wide as the client area.
RECT ViewRect(HWND window, HWND commandBar)
{
  RECT client{};
  RECT bar{};
  GetClientRect(window, &client);
  GetWindowRect(commandBar, &bar);
  RECT view{};
  view.left = client.left;
  view.top = client.top + bar.top;
  view.right = client.right;
  view.bottom = client.bottom - (bar.bottom - bar.top);
  return view;
}

HWND CreateView(HWND window, LPCWSTR className, DWORD style, int id, const RECT& rect)
{
  return CreateWindowExW(0, className, AppTitle, style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         ProgramInstance, nullptr);
}

// The menu bar with its image buttons and tooltips; null when it cannot be made.
HWND CreateMainMenuBar(HWND window)
{
  HWND menuBar = CreateResourceMenuBar(window, IDR_MAINMENUBAR);
  if (menuBar == nullptr) return nullptr;
  CommandBar_AddBitmap(menuBar, ProgramInstance, IDB_MENUBAR_IMAGES, MENUBAR_IMAGE_BUTTONS, IMAGE_SIZE, IMAGE_SIZE);
  SendMessageW(menuBar, TB_ADDBUTTONSW, MENUBAR_IMAGE_BUTTONS, reinterpret_cast<LPARAM>(MenuBarButtons));
  MenuBarHandle = menuBar;
  MenuBarToolTips[0] = nullptr;
  MenuBarToolTips[1] = nullptr;
  for (int i = 0; i < MENUBAR_IMAGE_BUTTONS; ++i)
    MenuBarToolTips[2 + i] = LoadStringW(ResourceInstance, MENUBAR_TOOLTIP_STRINGS[i], nullptr, 0);
  SendMessageW(menuBar, TB_SETTOOLTIPS, MENUBAR_BUTTON_COUNT, reinterpret_cast<LPARAM>(MenuBarToolTips));
  return menuBar;
}

// The command bar with its arrows, the month combo box and the year control.
HWND CreateNavigationBar(HWND window)
{
  HWND commandBar = CommandBar_Create(ProgramInstance, window, IDC_COMMANDBAR);
  CommandBar_AddBitmap(commandBar, ProgramInstance, IDB_COMMANDBAR_IMAGES, COMMANDBAR_BUTTON_COUNT, IMAGE_SIZE,
                       IMAGE_SIZE);
  SendMessageW(commandBar, TB_ADDBUTTONSW, COMMANDBAR_BUTTON_COUNT, reinterpret_cast<LPARAM>(CommandBarButtons));
  CommandBar_InsertComboBox(commandBar, ProgramInstance, MONTH_COMBO_WIDTH, MONTH_COMBO_STYLE, IDC_MONTHCOMBO,
                            MONTH_COMBO_BEFORE_BUTTON);
  HWND yearEdit = CreateWindowExW(
      0, L"EDIT", L"", YEAR_EDIT_STYLE, YEAR_EDIT_RECT.left, YEAR_EDIT_RECT.top,
      YEAR_EDIT_RECT.right - YEAR_EDIT_RECT.left, YEAR_EDIT_RECT.bottom - YEAR_EDIT_RECT.top, commandBar,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_YEAREDIT)), ProgramInstance, nullptr);
  CreateUpDownControl(YEAR_SPIN_STYLE, 0, 0, 0, 0, commandBar, IDC_YEARSPIN, ProgramInstance, yearEdit, YEAR_SPIN_UPPER,
                      YEAR_SPIN_LOWER, YEAR_SPIN_START);
  return commandBar;
}

}  // namespace

const TBBUTTON MenuBarButtons[MENUBAR_IMAGE_BUTTONS] = {
    ImageButton(0, IDM_CALENDAR, TBSTATE_ENABLED),   ImageButton(1, IDM_CHART, TBSTATE_ENABLED),
    ImageButton(2, IDM_TODAY, TBSTATE_ENABLED),      ImageButton(3, IDB_EDITDAY, TBSTATE_ENABLED),
    ImageButton(4, IDM_STARTCYCLE, TBSTATE_ENABLED), ImageButton(5, IDM_CLEARDB, TBSTATE_ENABLED),
};

LPCWSTR MenuBarToolTips[MENUBAR_BUTTON_COUNT] = {};
int SyncingNavigation = 0;
HWND MenuBarHandle = nullptr;

// Positions 2..4 are blank placeholders under the year control.
const TBBUTTON CommandBarButtons[COMMANDBAR_BUTTON_COUNT] = {
    ImageButton(0, IDB_FIRSTMONTH, TBSTATE_ENABLED),
    ImageButton(1, IDB_PREVMONTH, TBSTATE_ENABLED),
    ImageButton(2, 0, 0),
    ImageButton(3, 0, 0),
    ImageButton(4, 0, 0),
    ImageButton(5, IDB_NEXTMONTH, TBSTATE_ENABLED),
    ImageButton(6, IDB_LASTMONTH, TBSTATE_ENABLED),
};

LRESULT OnMainCreate(HWND window, const CREATESTRUCTW* /*create*/)
{
  if (CreateMainMenuBar(window) == nullptr) return -1;
  HWND commandBar = CreateNavigationBar(window);
  RECT view = ViewRect(window, commandBar);
  FillMonthCombo(GetDlgItem(commandBar, IDC_MONTHCOMBO));
  HWND calendar = CreateView(window, CALENDAR_CLASS_NAME, CALENDAR_STYLE, IDC_CALENDAR, view);
  if (calendar == nullptr) return -1;
  SetFocus(calendar);
  if (CreateView(window, CHART_CLASS_NAME, CHART_STYLE, IDC_CHART, view) == nullptr) return -1;
  InstallNavigationKeys(window);
  UpdateTemperatureShiftCheck();  // as the data file left it
  return 0;
}

// The locale's abbreviated month names, January first.
static void FillMonthCombo(HWND combo)
{
  for (int i = 0; i < 12; ++i) {
    WCHAR name[256] = {};
    GetLocaleInfoW(UserLocale, LOCALE_SABBREVMONTHNAME1 + static_cast<LCTYPE>(i), name, 256);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
}

void SyncNavigation(HWND window, const SYSTEMTIME* date)
{
  HWND commandBar = GetDlgItem(window, IDC_COMMANDBAR);
  HWND spin = GetDlgItem(commandBar, IDC_YEARSPIN);
  HWND combo = GetDlgItem(commandBar, IDC_MONTHCOMBO);
  SyncingNavigation = 1;
  SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(date->wYear, 0));
  SyncingNavigation = 0;
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(date->wMonth - 1), 0);
}
