// The main window through the real message path on the headless screen:
// the first activation, the title forms, month and year navigation, the
// today, start-cycle and clear rules with the cycle start history,
// activation and the data file, hibernation, the View menu's check marks,
// the temperature shift's item, the Cycle History command, and the other
// messages. The keys and the mouse in daily use are navigation_test.cpp.
#include "program_fixture.h"

#include "dialogs/password.h"
#include "platform/golden_screen.h"
#include "platform/menu.h"
#include "platform/shell.h"
#include "views/drawres.h"

namespace {

using namespace program_test;

// A diary entry as the store owns them (freed with DiaryFreeEntry).
DiaryEntry* NewEntry(SYSTEMTIME date, int flags)
{
  DiaryEntry* entry = DiaryAllocEntry();
  entry->date = date;
  entry->flags = flags;
  return entry;
}

// Asks the menu bar for the submenu at each call, so the check marks read from it are the current
// ones.
HMENU ViewMenu() { return reinterpret_cast<HMENU>(SendMessageW(MenuBarHandle, SHCMBM_GETSUBMENU, 0, IDM_VIEWMENU)); }

bool Checked(int command) { return (GetMenuState(ViewMenu(), command, MF_BYCOMMAND) & MF_CHECKED) != 0; }

// Answers the next modal box with keys, one each time its loop waits.
void AnswerNextBoxWith(std::initializer_list<UINT> keys)
{
  auto next = std::make_shared<size_t>(0);
  std::vector<UINT> sequence(keys);
  HeadlessSetIdleHandler([next, sequence] {
    if (*next >= sequence.size()) return false;
    HeadlessKey(sequence[(*next)++]);
    return true;
  });
}

// Cancels the next dialog with Escape once its loop waits; the flag tells
// whether a window of its own was active then.
std::shared_ptr<bool> CancelNextDialog()
{
  // Two flags with different lives: done stops a second Escape, while opened carries the finding
  // back to the test.
  auto opened = std::make_shared<bool>(false);
  auto done = std::make_shared<bool>(false);
  HeadlessSetIdleHandler([opened, done] {
    if (*done) return false;
    *done = true;
    *opened = GetActiveWindow() != nullptr && GetActiveWindow() != MainWindowHandle;
    HeadlessKey(VK_ESCAPE);
    return true;
  });
  // Still false at this point. The caller reads it after the dialog's loop has run, so a dialog
  // that never opened also shows as false.
  return opened;
}

TEST_F(ProgramTest, TheFirstActivationShowsTodayInTheTitleAndTheNavigation)
{
  Start();
  EXPECT_EQ(Title(), L"Tavrin 3/15/2004");
  EXPECT_EQ(YearText(), L"2004");  // a year is written without a thousands separator
  EXPECT_EQ(MonthIndex(), 2);
  EXPECT_EQ(GetFocus(), View(IDC_CALENDAR));

  HWND combo = BarControl(IDC_MONTHCOMBO);
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 12);
  WCHAR month[32] = {};
  SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(month));
  EXPECT_STREQ(month, L"Jan");
  SendMessageW(combo, CB_GETLBTEXT, 11, reinterpret_cast<LPARAM>(month));
  EXPECT_STREQ(month, L"Dec");

  // The chart exists from the start, hidden, in exactly the calendar's rectangle.
  RECT calendar{}, chart{};
  GetWindowRect(View(IDC_CALENDAR), &calendar);
  GetWindowRect(View(IDC_CHART), &chart);
  EXPECT_TRUE(EqualRect(&calendar, &chart));
  EXPECT_EQ(chart.right - chart.left, 240);
  EXPECT_EQ(chart.bottom - chart.top, 244);
  EXPECT_FALSE(IsWindowVisible(View(IDC_CHART)));
  EXPECT_FALSE(Checked(IDM_CALENDAR));
  EXPECT_FALSE(Checked(IDM_CHART));
}

// One locale with the texts expected in it: the title in day form and in month form, and the year
// control's text, for dates in March 2004.
struct TitleCase {
  const char* locale;
  const WCHAR* dayForm;
  const WCHAR* monthForm;
  const WCHAR* year;
};

TEST_F(ProgramTest, TheTitleFormsFollowTheLocale)
{
  Start();
  for (const TitleCase& c : {TitleCase{"en_US.UTF-8", L"Tavrin 3/15/2004", L"Tavrin Mar 2004", L"2004"},
                             TitleCase{"de_DE.UTF-8", L"Tavrin 15.03.2004", L"Tavrin M\u00e4r 2004", L"2004"}}) {
    SCOPED_TRACE(c.locale);
    UseLocale(c.locale);
    UserLocale = GetUserDefaultLCID();
    SYSTEMTIME today = today_;
    SetTitleForDate(MainWindowHandle, &today, TITLE_DAY_FORM);
    EXPECT_EQ(Title(), c.dayForm);
    SyncNavigation(MainWindowHandle, &today);
    EXPECT_EQ(YearText(), c.year);
    SYSTEMTIME march = Date(2004, 3, 1);
    SetTitleForDate(MainWindowHandle, &march, TITLE_MONTH_FORM);
    EXPECT_EQ(Title(), c.monthForm);
  }
}

// A row of the navigation test: the date the view starts from, the button tapped, and the date and
// title expected afterwards.
struct MonthCase {
  SYSTEMTIME from;
  int command;
  SYSTEMTIME to;
  const WCHAR* title;
};

TEST_F(ProgramTest, MonthButtonsMoveTheShownViewAcrossYearEndsKeepingTheDay)
{
  Start();
  for (const MonthCase& c : {
           MonthCase{Date(2004, 1, 10), IDB_PREVMONTH, Date(2003, 12, 10), L"Tavrin Dec 2003"},
           MonthCase{Date(2004, 12, 10), IDB_NEXTMONTH, Date(2005, 1, 10), L"Tavrin Jan 2005"},
           MonthCase{Date(2004, 5, 10), IDB_FIRSTMONTH, Date(2004, 1, 10), L"Tavrin Jan 2004"},
           MonthCase{Date(2004, 5, 10), IDB_LASTMONTH, Date(2004, 12, 10), L"Tavrin Dec 2004"},
           // The day stays even where the month lacks it; the platform does not
           // format that day, so the title keeps only the blank.
           MonthCase{Date(2004, 1, 31), IDB_NEXTMONTH, Date(2004, 2, 31), L"Tavrin "},
       }) {
    // Sets the starting point afresh, so no row depends on where the one before it ended.
    SetViewDate(IDC_CALENDAR, c.from);
    TapCommandBarButton(c.command);
    SYSTEMTIME shown = ViewDate(IDC_CALENDAR);
    EXPECT_TRUE(SameDay(shown, c.to)) << shown.wYear << "-" << shown.wMonth << "-" << shown.wDay;
    EXPECT_EQ(Title(), c.title);
    // The month box must follow the view: December is month 12 and so index 11, also where the
    // year changed with it.
    EXPECT_EQ(MonthIndex(), c.to.wMonth - 1);
  }
  // The chart, when shown, is the view that moves.
  ShowChartView(MainWindowHandle);
  // The calendar still holds 31 February 2004 from the last row above. Tapping with the chart
  // shown must move June to July 2010 there and leave the calendar's date alone.
  SetViewDate(IDC_CHART, Date(2010, 6, 1));
  TapCommandBarButton(IDB_NEXTMONTH);
  EXPECT_TRUE(SameDay(ViewDate(IDC_CHART), Date(2010, 7, 1)));
  EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), Date(2004, 2, 31)));
}

TEST_F(ProgramTest, TheMonthComboBoxMovesTheShownViewOnASelectionChangeOnly)
{
  Start();
  HWND combo = BarControl(IDC_MONTHCOMBO);
  SetFocus(combo);
  // CB_SETCURSEL sends no notification to the parent, so the box now reads May while the view
  // stays in March. The test then sends the notifications by hand, one kind at a time.
  SendMessageW(combo, CB_SETCURSEL, 4, 0);
  Command(IDC_MONTHCOMBO, CBN_DROPDOWN, combo);
  EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), Date(2004, 3, 15)));
  // Index 4 becomes month 5, the day 15 is kept, and the focus goes from the box to the calendar.
  Command(IDC_MONTHCOMBO, CBN_SELCHANGE, combo);
  EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), Date(2004, 5, 15)));
  EXPECT_EQ(Title(), L"Tavrin May 2004");
  EXPECT_EQ(GetFocus(), View(IDC_CALENDAR));
}

TEST_F(ProgramTest, TheYearControlRunsFrom1601To9999WithItsUpArrowRaisingTheYear)
{
  Start();
  HWND spin = BarControl(IDC_YEARSPIN);
  auto range = static_cast<DWORD>(SendMessageW(spin, UDM_GETRANGE, 0, 0));
  EXPECT_EQ(HIWORD(range), 1601);  // lower
  EXPECT_EQ(LOWORD(range), 9999);  // upper
  RECT arrows{};
  GetWindowRect(spin, &arrows);
  SetFocus(BarControl(IDC_YEAREDIT));
  HeadlessTap((arrows.left + arrows.right) / 2, arrows.top + 3);
  Pump();
  EXPECT_EQ(ViewDate(IDC_CALENDAR).wYear, 2005);
  EXPECT_EQ(GetFocus(), View(IDC_CALENDAR));  // an arrow's step gives the keys back to the view
  HeadlessTap((arrows.left + arrows.right) / 2, arrows.bottom - 3);
  Pump();
  HeadlessTap((arrows.left + arrows.right) / 2, arrows.bottom - 3);
  Pump();
  EXPECT_EQ(ViewDate(IDC_CALENDAR).wYear, 2003);
  EXPECT_EQ(Title(), L"Tavrin Mar 2003");
}

TEST_F(ProgramTest, TodayWhileTheChartIsShownMovesOnlyTheChart)
{
  Start();
  SetViewDate(IDC_CALENDAR, Date(2001, 7, 4));
  ShowChartView(MainWindowHandle);
  SetViewDate(IDC_CHART, Date(1999, 1, 1));
  Command(IDM_TODAY);
  EXPECT_TRUE(SameDay(ViewDate(IDC_CHART), today_));
  EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), Date(2001, 7, 4)));
  EXPECT_EQ(Title(), L"Tavrin 3/15/2004");
  Command(IDM_CALENDAR);
  EXPECT_EQ(Title(), L"Tavrin Jul 2001");
  EXPECT_EQ(YearText(), L"2001");
  EXPECT_EQ(MonthIndex(), 6);
}

TEST_F(ProgramTest, StartCycleTakesTheCalendarsDayAndDoesNothingWithTheChartShown)
{
  Start();
  SYSTEMTIME stored{};
  ShowChartView(MainWindowHandle);
  Command(IDM_STARTCYCLE);
  // A result of 0 means no cycle start is stored, 1 that one was written to the argument.
  EXPECT_EQ(GetCycleStart(&stored), 0);
  ShowCalendarView(MainWindowHandle);
  SetViewDate(IDC_CALENDAR, Date(2004, 3, 2));
  // Handles the repaints still pending from the switch and the new date, so the update region
  // checked below comes from the command itself.
  Pump();
  // Sent directly and with no Pump after it, since painting would empty the update region before
  // the check.
  SendMessageW(MainWindowHandle, WM_COMMAND, IDM_STARTCYCLE, 0);
  ASSERT_EQ(GetCycleStart(&stored), 1);
  EXPECT_TRUE(SameDay(stored, Date(2004, 3, 2)));
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(View(IDC_CALENDAR), &update, FALSE));  // repainted at the next paint
}

TEST_F(ProgramTest, EnterOnADayMakesItTheCycleStartWhenNoneIsStored)
{
  Start();
  // The start put the focus on the calendar, so the arrow key moves its day from the 15th to the
  // 16th and Enter stores that day.
  HeadlessKey(VK_RIGHT);
  HeadlessKey(VK_RETURN);
  Pump();
  SYSTEMTIME stored{};
  ASSERT_EQ(GetCycleStart(&stored), 1);
  EXPECT_TRUE(SameDay(stored, Date(2004, 3, 16)));
  EXPECT_EQ(Title(), L"Tavrin 3/16/2004");
  // With one stored, Enter opens the day entry dialog instead and keeps it.
  HeadlessKey(VK_RIGHT);
  // The keys wait in the queue until Pump, so there is still time to install the handler that
  // closes the dialog.
  HeadlessKey(VK_RETURN);
  auto opened = CancelNextDialog();
  Pump();
  EXPECT_TRUE(*opened);
  ASSERT_EQ(GetCycleStart(&stored), 1);
  EXPECT_TRUE(SameDay(stored, Date(2004, 3, 16)));
}

TEST_F(ProgramTest, ClearDatabaseAnsweredNoKeepsTheDiaryAndYesEmptiesItAndRepaints)
{
  Start();
  SYSTEMTIME start = Date(2004, 3, 1);
  SetCycleStart(&start);
  DiaryEntry* entry = NewEntry(Date(2004, 3, 10), FLAG_PMS);
  ASSERT_EQ(DiaryInsert(&entry->date, entry), 1);

  AnswerNextBoxWith({VK_ESCAPE});  // "No"
  Command(IDM_CLEARDB);
  DiaryEntry* found = nullptr;
  EXPECT_EQ(DiaryFind(&entry->date, &found), 1);
  AnswerNextBoxWith({VK_RETURN});  // "No" is the default button: Enter wipes nothing
  Command(IDM_CLEARDB);
  EXPECT_EQ(DiaryFind(&entry->date, &found), 1);

  AnswerNextBoxWith({VK_TAB, VK_RETURN});  // "Yes", chosen on purpose
  Command(IDM_CLEARDB);
  SYSTEMTIME probe = Date(2004, 3, 10);
  EXPECT_EQ(DiaryFind(&probe, &found), 0);
  SYSTEMTIME stored{};
  EXPECT_EQ(GetCycleStart(&stored), 1);  // only the diary goes
  // Both views show the emptied diary at once: nothing is left to repaint.
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(View(IDC_CALENDAR), &update, FALSE));
}

// "Start Cycle" on a new day adds a start to the history and makes it the
// one in force; on a day that is a start already the history stays as it is;
// "Yes" to "Clear Database" forgets all but the start in force.
TEST_F(ProgramTest, StartCycleKeepsEveryStartAndClearDatabaseForgetsTheEarlierOnes)
{
  Start();
  for (const SYSTEMTIME& day : {Date(2004, 1, 5), Date(2004, 2, 2), Date(2004, 1, 5), Date(2004, 3, 1)}) {
    SetViewDate(IDC_CALENDAR, day);
    Command(IDM_STARTCYCLE);
  }
  EXPECT_EQ(GetCycleStartCount(), 3);
  SYSTEMTIME stored{};
  ASSERT_EQ(GetCycleStart(&stored), 1);
  EXPECT_TRUE(SameDay(stored, Date(2004, 3, 1)));
  HeadlessDesktopFocus(false);
  Pump();
  EXPECT_NE(DataFile().find("<cycles><cycledate date=\"2004-1-5\"/><cycledate date=\"2004-2-2\"/>"
                            "<cycledate date=\"2004-3-1\"/></cycles>"),
            std::string::npos)
      << DataFile();
  HeadlessDesktopFocus(true);
  Pump();

  AnswerNextBoxWith({VK_TAB, VK_RETURN});  // "Yes"
  Command(IDM_CLEARDB);
  EXPECT_EQ(GetCycleStartCount(), 1);
  ASSERT_EQ(GetCycleStart(&stored), 1);
  EXPECT_TRUE(SameDay(stored, Date(2004, 3, 1)));
}

// The View menu's "Temperature shift" is off at first, turns on and off with
// its command, shows its check mark, repaints the chart, and reaches the
// data file; a start with it on in the file shows it checked.
TEST_F(ProgramTest, TheTemperatureShiftItemTurnsTheSettingOnAndOff)
{
  Start();
  EXPECT_FALSE(Checked(IDM_TEMPERATURESHIFT));
  ShowChartView(MainWindowHandle);
  Pump();
  Command(IDM_TEMPERATURESHIFT);
  EXPECT_EQ(GetTemperatureShift(), 1);
  EXPECT_TRUE(Checked(IDM_TEMPERATURESHIFT));
  EXPECT_TRUE(Checked(IDM_CHART));
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(View(IDC_CHART), &update, FALSE));  // repainted at once
  HeadlessDesktopFocus(false);
  Pump();
  EXPECT_NE(DataFile().find("<temperatureshift>1</temperatureshift>"), std::string::npos);
  HeadlessDesktopFocus(true);
  Command(IDM_TEMPERATURESHIFT);
  EXPECT_EQ(GetTemperatureShift(), 0);
  EXPECT_FALSE(Checked(IDM_TEMPERATURESHIFT));
  Command(IDM_TEMPERATURESHIFT);

  // The next start reads it from the file and checks the item.
  DestroyWindow(MainWindowHandle);
  Pump();
  AppCleanup();
  started_ = false;
  UnregisterCalendarClass();
  UnregisterChartClass();
  UnregisterClassW(MAIN_CLASS_NAME, nullptr);
  CloseHandle(InstanceMutex);
  InstanceMutex = nullptr;
  ResetPreferencesForTest();
  Start();
  EXPECT_EQ(GetTemperatureShift(), 1);
  EXPECT_TRUE(Checked(IDM_TEMPERATURESHIFT));
}

// The Menu's "Cycle History" opens its dialog; taking the median there
// changes the cycle length and repaints the calendar.
TEST_F(ProgramTest, CycleHistoryOpensItsDialogAndItsMedianReachesTheCalendar)
{
  Start();
  SYSTEMTIME start = Date(2004, 1, 1);
  for (int length : {0, 30, 31, 30}) {
    MakeDate(&start, start.wYear, start.wMonth, start.wDay);
    AddDays(&start, length);
    SetCycleStart(&start);
  }
  auto opened = CancelNextDialog();
  Command(IDM_CYCLEHISTORY);
  EXPECT_TRUE(*opened);
  EXPECT_EQ(GetCycleLength(), 28);

  auto pressed = std::make_shared<bool>(false);
  HeadlessSetIdleHandler([pressed] {
    if (*pressed) return false;
    *pressed = true;
    HWND button = GetDlgItem(GetActiveWindow(), IDC_USE_MEDIAN);
    SendMessageW(GetActiveWindow(), WM_COMMAND, MAKEWPARAM(IDC_USE_MEDIAN, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    return true;
  });
  Command(IDM_CYCLEHISTORY);
  EXPECT_EQ(GetCycleLength(), 30);
}

TEST_F(ProgramTest, DeactivationSavesWithTheBareTitleAndReactivationSyncsToTheCalendar)
{
  Start();
  SetViewDate(IDC_CALENDAR, Date(2004, 3, 2));
  Command(IDM_STARTCYCLE);
  SetFocus(BarControl(IDC_MONTHCOMBO));
  HeadlessDesktopFocus(false);
  Pump();
  EXPECT_EQ(Title(), L"Tavrin");
  EXPECT_NE(DataFile().find("<cycledate date=\"2004-3-2\"/>"), std::string::npos) << DataFile();

  HeadlessDesktopFocus(true);
  Pump();
  EXPECT_EQ(Title(), L"Tavrin 3/2/2004");
  EXPECT_EQ(YearText(), L"2004");
  EXPECT_EQ(MonthIndex(), 2);
  EXPECT_EQ(GetFocus(), View(IDC_CALENDAR));
  EXPECT_TRUE(IsWindowVisible(MenuBarHandle));  // the menu bar is back with the activation
}

// Deactivations that follow one another while the last save is still being
// written (a large diary): each save waits for the one before, so the file
// ends as the last deactivation left her diary.
TEST_F(ProgramTest, QuickDeactivationsReachTheDiskInTheirOrder)
{
  Start();
  for (int day = 0; day < 20000; ++day) {
    DiaryEntry* entry = NewEntry(Date(static_cast<WORD>(1950 + day / 336), static_cast<WORD>(1 + day / 28 % 12),
                                      static_cast<WORD>(1 + day % 28)),
                                 FLAG_PMS);
    ASSERT_EQ(DiarySetNote(entry, L"a note of some length"), 1);
    ASSERT_EQ(DiaryInsert(&entry->date, entry), 1);
  }
  SYSTEMTIME first = Date(1950, 1, 1);
  DiaryEntry* marker = nullptr;
  ASSERT_EQ(DiaryFind(&first, &marker), 1);
  for (int round = 1; round <= 3; ++round) {
    ASSERT_EQ(DiarySetNote(marker, (L"round " + std::to_wstring(round)).c_str()), 1);
    HeadlessDesktopFocus(false);
    HeadlessDesktopFocus(true);
  }
  Pump();
  const std::string file = DataFile();
  EXPECT_NE(file.find("<id date=\"1950-1-1\"><flags><pms/></flags><note>round 3</note></id>"), std::string::npos);
  EXPECT_EQ(file.find("round 2"), std::string::npos);
}

// With the chart shown, the title and the bar read the chart's month, not the
// hidden calendar's, and the chart takes the keys.
TEST_F(ProgramTest, ReactivationWithTheChartShownSyncsToTheChartAndFocusesIt)
{
  Start();
  SetViewDate(IDC_CALENDAR, Date(2027, 1, 20));
  ShowChartView(MainWindowHandle);
  SetViewDate(IDC_CHART, Date(2026, 11, 5));
  AnswerNextBoxWith({VK_ESCAPE});  // any box over the main window deactivates it
  Command(IDM_CLEARDB);
  EXPECT_EQ(Title(), L"Tavrin Nov 2026");
  EXPECT_EQ(YearText(), L"2026");
  EXPECT_EQ(MonthIndex(), 10);
  EXPECT_EQ(GetFocus(), View(IDC_CHART));
  EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), Date(2027, 1, 20)));  // the year written back moves no view

  HeadlessKey(VK_RIGHT);  // the keys move the chart, not the hidden calendar
  Pump();
  EXPECT_TRUE(SameDay(ViewDate(IDC_CHART), Date(2026, 12, 5)));
  EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), Date(2027, 1, 20)));
  EXPECT_EQ(Title(), L"Tavrin Dec 2026");
}

TEST_F(ProgramTest, HibernationReleasesTheResourcesUntilTheNextFullActivation)
{
  Start();
  ASSERT_NE(SharedResources.smallFont, nullptr);
  HeadlessLowMemory();
  Pump();
  EXPECT_EQ(ResourcesReleased, 1);
  EXPECT_EQ(SharedResources.smallFont, nullptr);
  EXPECT_EQ(Title(), L"Tavrin");
  // An activation by click does not end the released state: the font stays gone. The WA_ACTIVE
  // below is what loads the resources again and brings the date back to the title.
  SendMessageW(MainWindowHandle, WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 0), 0);
  EXPECT_EQ(ResourcesReleased, 1);
  EXPECT_EQ(SharedResources.smallFont, nullptr);
  SendMessageW(MainWindowHandle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
  EXPECT_EQ(ResourcesReleased, 0);
  EXPECT_NE(SharedResources.smallFont, nullptr);
  EXPECT_EQ(Title(), L"Tavrin 3/15/2004");
}

TEST_F(ProgramTest, TheViewMenuChecksTheShownViewAfterTheFirstSwitch)
{
  Start();
  // From the start state, where neither item is checked, this first switch sets the chart's mark;
  // the switch back moves it to the calendar.
  Command(IDM_CHART);
  EXPECT_TRUE(IsWindowVisible(View(IDC_CHART)));
  EXPECT_FALSE(IsWindowVisible(View(IDC_CALENDAR)));
  EXPECT_TRUE(Checked(IDM_CHART));
  EXPECT_FALSE(Checked(IDM_CALENDAR));
  EXPECT_EQ(GetFocus(), View(IDC_CHART));
  EXPECT_EQ(Title(), L"Tavrin Mar 2004");
  Command(IDM_CALENDAR);
  EXPECT_TRUE(Checked(IDM_CALENDAR));
  EXPECT_FALSE(Checked(IDM_CHART));
}

// The help window runs a loop of its own that takes none of the main window's
// input: meanwhile the menu bar is drawn disabled, "View" no longer held, and
// it takes input again once the help window has closed. The picture is the
// golden help_over_main_window.png.
TEST_F(ProgramTest, GoldenTheMenuBarIsDisabledWhileTheHelpWindowIsOpen)
{
  const std::string guide = std::string(LIRABEL_SOURCE_DIR) + "/resources/lirabel";
  const std::wstring program(guide.begin(), guide.end());
  SetTestProgramFileName(program.c_str());  // the shipped page lies beside it
  Start();
  for (UINT key : {VK_F1, VK_UP, VK_UP}) {  // "View", from its first item up to "Exit", then "Help"
    HeadlessKey(key);
    Pump();
  }
  auto barEnabledMeanwhile = std::make_shared<int>(-1);
  HeadlessSetIdleHandler([barEnabledMeanwhile] {
    if (*barEnabledMeanwhile != -1) return false;
    *barEnabledMeanwhile = IsWindowEnabled(MenuBarHandle) ? 1 : 0;
    golden_screen::ExpectScreenMatches("help_over_main_window", "app");
    HeadlessKey(VK_ESCAPE);
    return true;
  });
  HeadlessKey(VK_RETURN);  // the help window's loop runs until the Escape
  Pump();
  HeadlessSetIdleHandler({});
  EXPECT_EQ(*barEnabledMeanwhile, 0);
  EXPECT_TRUE(IsWindowEnabled(MenuBarHandle));
  EXPECT_TRUE(IsWindowEnabled(MainWindowHandle));
  EXPECT_EQ(GetActiveWindow(), MainWindowHandle);
  EXPECT_EQ(GetFocus(), View(IDC_CALENDAR));
}

TEST_F(ProgramTest, ClosingCancelsTheOpenBoxAndEndsTheLoop)
{
  Start();
  DiaryEntry* entry = NewEntry(Date(2004, 3, 10), FLAG_LOVE);
  ASSERT_EQ(DiaryInsert(&entry->date, entry), 1);
  auto asked = std::make_shared<bool>(false);
  // Asks for the close while the confirmation box waits, so the request arrives inside the box's
  // loop.
  HeadlessSetIdleHandler([asked] {
    if (*asked) return false;
    *asked = true;
    HeadlessCloseRequest();  // the desktop's close button or SIGTERM
    return true;
  });
  // Returns after the box has ended, and by then the main window is already destroyed.
  SendMessageW(MainWindowHandle, WM_COMMAND, IDM_CLEARDB, 0);
  EXPECT_FALSE(IsWindow(MainWindowHandle));
  // Pump returns false once it meets the quit message, whose code is kept in quitCode_.
  EXPECT_FALSE(Pump());
  EXPECT_EQ(quitCode_, 0);
  DiaryEntry* found = nullptr;
  // Ending the box this way does not count as "Yes": the entry is still in the diary, so reading
  // its date here is valid.
  EXPECT_EQ(DiaryFind(&entry->date, &found), 1);
}

TEST_F(ProgramTest, TheOtherMessagesOfTheTable)
{
  Start();
  EXPECT_EQ(SendMessageW(MainWindowHandle, UM_DRAWCELL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(MainWindowHandle, UM_PREPAINT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(MainWindowHandle, UM_POSTPAINT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(MainWindowHandle, WM_SYSCOLORCHANGE, 0, 0), 1);
  // The colour change must leave the shared resources loaded.
  EXPECT_NE(SharedResources.smallFont, nullptr);
  SYSTEMTIME chartMonth = Date(2005, 8, 20);
  // The message carries a pointer to the date. SendMessageW returns after it is handled, so a
  // local variable lives long enough.
  SendMessageW(MainWindowHandle, UM_MONTHCHANGED, 0, reinterpret_cast<LPARAM>(&chartMonth));
  EXPECT_EQ(Title(), L"Tavrin Aug 2005");
  EXPECT_EQ(MonthIndex(), 7);
  EXPECT_EQ(SendMessageW(MainWindowHandle, WM_COMMAND, 12345, 0), 0);  // no command of ours
  // The dialogs' commands open their dialog owned by the main window.
  // The help window shows its placeholder page: no help page lies beside the
  // tests' program file.
  for (int command : {IDM_GOTODATE, IDM_SECURITY, IDM_ABOUT, IDM_PREFERENCES, IDB_EDITDAY, IDM_HELP}) {
    // Each handler presses Escape once, so every command needs a new one, installed before the
    // dialog's loop begins.
    auto opened = CancelNextDialog();
    EXPECT_EQ(SendMessageW(MainWindowHandle, WM_COMMAND, command, 0), 1) << command;
    EXPECT_TRUE(*opened) << command;
    Pump();
  }
  // Removes the last dialog's handler, so no idle handler is left for the close below.
  HeadlessSetIdleHandler({});
  // Unlike IDM_EXIT, IDOK destroys the main window as well as ending the loop.
  SendMessageW(MainWindowHandle, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(IsWindow(MainWindowHandle));
  EXPECT_FALSE(Pump());
}

TEST_F(ProgramTest, ExitPostsTheQuitMessageWithoutDestroyingTheWindow)
{
  Start();
  SendMessageW(MainWindowHandle, WM_COMMAND, IDM_EXIT, 0);
  EXPECT_TRUE(IsWindow(MainWindowHandle));
  // The window still exists here; the loop ends because of the posted quit message alone.
  EXPECT_FALSE(Pump());
  EXPECT_EQ(quitCode_, 0);
}

}  // namespace
