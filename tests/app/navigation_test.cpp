// Moving through the months as she does every day, through the real message
// path on the headless screen: the year box (typing, Enter, Escape, leaving
// it), Tab and Shift+Tab between the view, the month list and the year box,
// Page Up / Page Down and the wheel in both views, a double tap on a day, and
// the ends of the range, January 1601 and December 9999, for every way there.
#include "program_fixture.h"

#include <initializer_list>

namespace {

using namespace program_test;

class NavigationTest : public ProgramTest {
 protected:
  HWND YearBox() const { return BarControl(IDC_YEAREDIT); }

  // Each key handled before the next is pressed, as she presses them.
  void Keys(std::initializer_list<UINT> keys)
  {
    for (UINT key : keys) {
      HeadlessKey(key);
      Pump();
    }
  }

  void Type(const WCHAR* text)
  {
    HeadlessText(text);
    Pump();
  }

  void ShiftTab()
  {
    HeadlessKeyState(VK_SHIFT, true);
    HeadlessKey(VK_TAB);
    Pump();
    HeadlessKeyState(VK_SHIFT, false);
    Pump();
  }

  // The screen point in the middle of the calendar's cell (column, row).
  POINT CellCentre(int column, int row) const
  {
    RECT cell = GetCellRect(View(IDC_CALENDAR), column, row);
    POINT centre{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ClientToScreen(View(IDC_CALENDAR), &centre);
    return centre;
  }

  // The title of the window active while the next dialog's loop waits, which
  // is then cancelled with Escape.
  std::shared_ptr<std::wstring> CancelNextDialog()
  {
    auto title = std::make_shared<std::wstring>();
    auto done = std::make_shared<bool>(false);
    HeadlessSetIdleHandler([title, done] {
      if (*done) return false;
      *done = true;
      WCHAR text[64] = {};
      GetWindowTextW(GetActiveWindow(), text, 64);
      *title = text;
      HeadlessKey(VK_ESCAPE);
      return true;
    });
    return title;
  }
};

TEST_F(NavigationTest, TheYearBoxKeepsTheFocusWhileSheTypesAndEnterGoesBackWithoutOpeningADay)
{
  Start();
  Keys({VK_TAB, VK_TAB});  // the calendar, the month list, the year box
  ASSERT_EQ(GetFocus(), YearBox());
  const WCHAR* digits[] = {L"1", L"9", L"9", L"9"};
  for (int i = 0; i < 3; ++i) {
    Type(digits[i]);
    EXPECT_EQ(ViewDate(IDC_CALENDAR).wYear, 2004) << "after " << i + 1 << " digits";
  }
  EXPECT_EQ(YearText(), L"199");  // the selected year was replaced by what she typed
  Type(digits[3]);
  EXPECT_EQ(ViewDate(IDC_CALENDAR).wYear, 1999);  // the view follows a valid year at once
  EXPECT_EQ(Title(), L"Tavrin Mar 1999");
  EXPECT_EQ(YearText(), L"1999");
  EXPECT_EQ(GetFocus(), YearBox());  // and she is still in the box

  // Typing goes on where she was: a fifth digit makes no year in range.
  Type(L"0");
  EXPECT_EQ(YearText(), L"19990");
  EXPECT_EQ(ViewDate(IDC_CALENDAR).wYear, 1999);
  Keys({VK_BACK});

  Keys({VK_RETURN});
  EXPECT_EQ(GetFocus(), View(IDC_CALENDAR));
  SYSTEMTIME stored{};
  EXPECT_EQ(GetCycleStart(&stored), 0);  // Enter in the box opened no day
  EXPECT_TRUE(IsWindowEnabled(MainWindowHandle));
  EXPECT_EQ(YearText(), L"1999");
}

TEST_F(NavigationTest, EscapeInTheYearBoxRestoresTheYearAndGoesBackToTheView)
{
  Start();
  Keys({VK_TAB, VK_TAB});
  Type(L"1999");
  ASSERT_EQ(ViewDate(IDC_CALENDAR).wYear, 1999);
  Keys({VK_ESCAPE});
  EXPECT_EQ(ViewDate(IDC_CALENDAR).wYear, 2004);
  EXPECT_EQ(YearText(), L"2004");
  EXPECT_EQ(Title(), L"Tavrin Mar 2004");
  EXPECT_EQ(GetFocus(), View(IDC_CALENDAR));

  // Half a year typed: the box shows the year again.
  Keys({VK_TAB, VK_TAB});
  Type(L"19");
  Keys({VK_ESCAPE});
  EXPECT_EQ(YearText(), L"2004");
  EXPECT_EQ(ViewDate(IDC_CALENDAR).wYear, 2004);
  EXPECT_EQ(GetFocus(), View(IDC_CALENDAR));
}

TEST_F(NavigationTest, TextThatIsNoYearGivesWayToTheShownYearWhenTheBoxIsLeft)
{
  Start();
  for (const WCHAR* typed : {L"ab", L"0000", L"1600", L"10000", L""}) {
    Keys({VK_TAB, VK_TAB});
    ASSERT_EQ(GetFocus(), YearBox());
    Keys({VK_DELETE});  // the selected year goes
    Type(typed);
    Keys({VK_TAB});  // on to the calendar
    EXPECT_EQ(YearText(), L"2004") << typed;
    EXPECT_EQ(ViewDate(IDC_CALENDAR).wYear, 2004) << typed;
  }
  // A tap elsewhere leaves the box too.
  Keys({VK_TAB, VK_TAB});
  Type(L"x");
  POINT day = CellCentre(3, 3);
  HeadlessTap(day.x, day.y);
  Pump();
  EXPECT_EQ(YearText(), L"2004");
}

TEST_F(NavigationTest, TabAndShiftTabGoRoundTheShownViewTheMonthListAndTheYearBox)
{
  Start();
  HWND combo = BarControl(IDC_MONTHCOMBO);
  Keys({VK_TAB});
  EXPECT_EQ(GetFocus(), combo);
  Keys({VK_TAB});
  EXPECT_EQ(GetFocus(), YearBox());
  DWORD start = 1, end = 0;
  SendMessageW(YearBox(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);  // the year comes selected
  EXPECT_EQ(end, 4u);
  Keys({VK_TAB});
  EXPECT_EQ(GetFocus(), View(IDC_CALENDAR));
  ShiftTab();
  EXPECT_EQ(GetFocus(), YearBox());
  ShiftTab();
  EXPECT_EQ(GetFocus(), combo);
  ShiftTab();
  EXPECT_EQ(GetFocus(), View(IDC_CALENDAR));

  Command(IDM_CHART);  // with the chart shown, the chart is the view of the round
  Keys({VK_TAB, VK_TAB, VK_TAB});
  EXPECT_EQ(GetFocus(), View(IDC_CHART));
  ShiftTab();
  EXPECT_EQ(GetFocus(), YearBox());
  EXPECT_TRUE(SameDay(ViewDate(IDC_CHART), Date(2004, 3, 15)));  // no key moved a view
}

TEST_F(NavigationTest, PageUpPageDownAndTheWheelShowTheMonthBeforeAndAfterInTheCalendar)
{
  Start();
  SetViewDate(IDC_CALENDAR, Date(2004, 1, 31));
  Keys({VK_NEXT});
  EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), Date(2004, 2, 29)));  // the month's last day
  EXPECT_EQ(Title(), L"Tavrin 2/29/2004");
  EXPECT_EQ(MonthIndex(), 1);
  Keys({VK_PRIOR, VK_PRIOR});
  EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), Date(2003, 12, 29)));
  EXPECT_EQ(YearText(), L"2003");
  HeadlessWheel(-WHEEL_DELTA);  // toward her: the month after
  Pump();
  EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), Date(2004, 1, 29)));
  HeadlessWheel(2 * WHEEL_DELTA);  // two notches away: two months before
  Pump();
  EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), Date(2003, 11, 29)));
  EXPECT_EQ(Title(), L"Tavrin 11/29/2003");
}

TEST_F(NavigationTest, PageUpPageDownAndTheWheelStepTheChart)
{
  Start();
  Command(IDM_CHART);
  Keys({VK_NEXT});
  EXPECT_TRUE(SameDay(ViewDate(IDC_CHART), Date(2004, 4, 15)));
  EXPECT_EQ(Title(), L"Tavrin Apr 2004");
  EXPECT_EQ(MonthIndex(), 3);
  Keys({VK_PRIOR, VK_PRIOR});
  EXPECT_TRUE(SameDay(ViewDate(IDC_CHART), Date(2004, 2, 15)));
  HeadlessWheel(WHEEL_DELTA);
  Pump();
  EXPECT_TRUE(SameDay(ViewDate(IDC_CHART), Date(2004, 1, 15)));
  HeadlessWheel(-3 * WHEEL_DELTA);
  Pump();
  EXPECT_TRUE(SameDay(ViewDate(IDC_CHART), Date(2004, 4, 15)));
  EXPECT_EQ(Title(), L"Tavrin Apr 2004");
  EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), Date(2004, 3, 15)));  // the hidden calendar stays
}

TEST_F(NavigationTest, ADoubleTapOnADayOpensItsDiaryAsEnterDoes)
{
  Start();
  // Before a cycle start is stored, it marks the day, as Enter does.
  POINT day = CellCentre(3, 1);  // Wednesday 10 March 2004
  HeadlessDoubleTap(day.x, day.y);
  Pump();
  SYSTEMTIME stored{};
  ASSERT_EQ(GetCycleStart(&stored), 1);
  EXPECT_TRUE(SameDay(stored, Date(2004, 3, 10)));

  // With one stored, the day's diary opens, titled with that day.
  POINT other = CellCentre(4, 2);  // Thursday 18 March 2004
  auto title = CancelNextDialog();
  HeadlessDoubleTap(other.x, other.y);
  Pump();
  EXPECT_EQ(*title, L"3/18/2004");
  EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), Date(2004, 3, 18)));

  // A single tap only selects.
  title = CancelNextDialog();
  HeadlessTap(day.x, day.y);
  Pump();
  EXPECT_EQ(*title, L"");
  HeadlessSetIdleHandler({});
  EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), Date(2004, 3, 10)));
}

struct EndCase {
  SYSTEMTIME from;
  std::function<void()> step;
  const char* how;
};

// No month button, key, wheel turn, tap or chart step leads before January
// 1601 or after December 9999, the years the year box offers.
TEST_F(NavigationTest, NoWayLeadsBeforeJanuary1601OrAfterDecember9999)
{
  Start();
  auto button = [this](int command) { return [this, command] { TapCommandBarButton(command); }; };
  auto key = [this](UINT virtualKey) { return [this, virtualKey] { Keys({virtualKey}); }; };
  auto wheel = [this](int delta) {
    return [this, delta] {
      HeadlessWheel(delta);
      Pump();
    };
  };
  auto tap = [this](int column, int row) {
    return [this, column, row] {
      POINT cell = CellCentre(column, row);
      HeadlessTap(cell.x, cell.y);
      Pump();
    };
  };
  const SYSTEMTIME first = Date(1601, 1, 1);
  const SYSTEMTIME last = Date(9999, 12, 31);
  for (const EndCase& c : {
           EndCase{first, button(IDB_PREVMONTH), "previous month"},
           EndCase{first, key(VK_LEFT), "Left"},
           EndCase{first, key(VK_UP), "Up"},
           EndCase{first, key(VK_PRIOR), "Page Up"},
           EndCase{first, wheel(WHEEL_DELTA), "wheel away"},
           EndCase{first, tap(0, 0), "tap on 31 December 1600"},
           EndCase{last, button(IDB_NEXTMONTH), "next month"},
           EndCase{last, key(VK_RIGHT), "Right"},
           EndCase{last, key(VK_DOWN), "Down"},
           EndCase{last, key(VK_NEXT), "Page Down"},
           EndCase{last, wheel(-WHEEL_DELTA), "wheel toward"},
           EndCase{last, tap(6, 6), "tap on a day of January 10000"},
       }) {
    SetViewDate(IDC_CALENDAR, c.from);
    SetFocus(View(IDC_CALENDAR));
    Pump();
    c.step();
    EXPECT_TRUE(SameDay(ViewDate(IDC_CALENDAR), c.from)) << c.how << ": " << ViewDate(IDC_CALENDAR).wYear;
  }
  Command(IDM_CHART);
  for (const EndCase& c : {
           EndCase{first, key(VK_LEFT), "chart Left"},
           EndCase{first, key(VK_PRIOR), "chart Page Up"},
           EndCase{first, button(IDB_PREVMONTH), "chart previous month"},
           EndCase{last, key(VK_RIGHT), "chart Right"},
           EndCase{last, wheel(-WHEEL_DELTA), "chart wheel toward"},
           EndCase{last, button(IDB_NEXTMONTH), "chart next month"},
       }) {
    SetViewDate(IDC_CHART, c.from);
    Pump();
    c.step();
    EXPECT_TRUE(SameDay(ViewDate(IDC_CHART), c.from)) << c.how << ": " << ViewDate(IDC_CHART).wYear;
  }
  // Within the range the ends are reached as any month is.
  SetViewDate(IDC_CHART, Date(1601, 2, 1));
  Keys({VK_LEFT});
  EXPECT_EQ(Title(), L"Tavrin Jan 1601");
  EXPECT_EQ(YearText(), L"1601");
}

}  // namespace
