// The date picker through the real message path: the program's round trip of
// a whole record, refused records, dates typed in the locale's short form, the
// drop-down month calendar chosen from by tap and by keys, Escape and taps
// outside changing nothing, and the notifications only the user's changes send.
#include "control_fixture.h"
#include "golden_screen.h"

#include "platform/datepicker.h"
#include "platform/datetime.h"
#include "platform/locale.h"

#include <algorithm>

namespace {

using control_test::ControlTest;
using control_test::NotifyCodes;
using control_test::OnNotify;

constexpr int PICKER_ID = 1021;
constexpr int PICKER_WIDTH = 190;
constexpr int PICKER_HEIGHT = 22;
// The calendar's layout: seven 32 x 18 day columns below a 40-pixel header.
constexpr int CELL_WIDTH = 32;
constexpr int CELL_HEIGHT = 18;
constexpr int GRID_TOP = 40;

// Compares all eight fields, the weekday included, so a test that expects equality also checks the
// weekday the picker worked out. Gtest's templates do not find an operator in this unnamed
// namespace, so the tests write EXPECT_TRUE(a == b) where EXPECT_EQ would not compile.
bool operator==(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
         a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

class DatePickerTest : public ControlTest {
 protected:
  // The locale and the clock are fixed before any window exists, so a new picker starts at this
  // clock's time, Tuesday 22 December 2026. The date classes must be registered before
  // MakePicker() can create a window of that class.
  void SetUp() override
  {
    SetTestLocale("en_US");
    SYSTEMTIME now = {2026, 12, 2, 22, 9, 30, 15, 500};
    SetTestLocalTime(&now);
    ControlTest::SetUp();
    INITCOMMONCONTROLSEX init = {sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&init));
  }

  // The base destroys the parent, and with it any picker left over, while the test locale and
  // clock still hold; only then are both overrides dropped, so that they do not reach the next
  // test.
  void TearDown() override
  {
    ControlTest::TearDown();
    SetTestLocale(nullptr);
    SetTestLocalTime(nullptr);
  }

  // A style passed in replaces DTS_APPCANPARSE rather than adding to it. The parent's origin is
  // (0, 26), so on the screen the picker covers x 10 to 200 and y 56 to 78.
  HWND MakePicker(DWORD style = DTS_APPCANPARSE)
  {
    HWND picker = Make(DATETIMEPICK_CLASSW, L"", WS_TABSTOP | style, 10, 30, PICKER_WIDTH, PICKER_HEIGHT, PICKER_ID);
    SendMessageW(picker, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), TRUE);
    return picker;
  }

  // Only for a picker that has a date: any answer but GDT_VALID fails the test and the record may
  // come back zeroed. Asking also makes the picker read text that is typed but not yet entered, so
  // a call right after Type() can itself change the date.
  static SYSTEMTIME Get(HWND picker)
  {
    SYSTEMTIME date = {};
    EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date)), GDT_VALID);
    return date;
  }

  static BOOL Set(HWND picker, const SYSTEMTIME& date)
  {
    return static_cast<BOOL>(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date)));
  }

  // Counts since SetUp() cleared the list. The list holds codes without their sender, so the
  // notifications of every control in the parent add up.
  static int Count(UINT code) { return static_cast<int>(std::count(NotifyCodes().begin(), NotifyCodes().end(), code)); }

  // Null while the calendar is closed, which is how the tests tell open from closed.
  static HWND Calendar(HWND picker) { return reinterpret_cast<HWND>(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0)); }

  // Taps the drop-down button at the picker's right end.
  void OpenByTap(HWND picker)
  {
    Tap(picker, PICKER_WIDTH - 7, PICKER_HEIGHT / 2);
    // A failed ASSERT leaves only this helper; the calling test runs on, with a null calendar.
    ASSERT_NE(Calendar(picker), nullptr);
  }

  // Aims at the middle of a cell, counted from 0, past the calendar's one-pixel left border. Row
  // 3, column 6 gives x = 1 + 192 + 16 = 209 and y = 40 + 54 + 9 = 103.
  static void TapCell(HWND calendar, int row, int column)
  {
    Tap(calendar, 1 + column * CELL_WIDTH + CELL_WIDTH / 2, GRID_TOP + row * CELL_HEIGHT + CELL_HEIGHT / 2);
  }

  // 17 March 2004, a Wednesday, at 10:11:12.013.
  const SYSTEMTIME march17_ = {2004, 3, 3, 17, 10, 11, 12, 13};
};

TEST_F(DatePickerTest, StartsAtTodayAndKeepsTheWholeRecordWithoutNotifying)
{
  HWND picker = MakePicker();
  SYSTEMTIME today = {2026, 12, 2, 22, 9, 30, 15, 500};
  EXPECT_TRUE(Get(picker) == today);

  // A weekday that does not fit the date is no reason for refusal: 6 (Saturday) goes in and 3
  // (Wednesday) comes back.
  SYSTEMTIME wrongWeekday = march17_;
  wrongWeekday.wDayOfWeek = 6;
  EXPECT_TRUE(Set(picker, wrongWeekday));
  Pump();
  EXPECT_TRUE(Get(picker) == march17_);  // the day of the week made right
  EXPECT_EQ(Text(picker), L"3/17/2004");
  EXPECT_TRUE(NotifyCodes().empty());
}

TEST_F(DatePickerTest, RefusesRecordsThatAreNoDateInRange)
{
  HWND picker = MakePicker();
  ASSERT_TRUE(Set(picker, march17_));
  // Each record breaks one rule: month 13, 30 February, 29 February outside a leap year, the day
  // before the range, the year after it, hour 24, day 0, millisecond 1000. The weekday of 0 is not
  // what gets them refused, since a wrong weekday is corrected.
  SYSTEMTIME refused[] = {{2004, 13, 0, 1, 0, 0, 0, 0},  {2004, 2, 0, 30, 0, 0, 0, 0},   {2003, 2, 0, 29, 0, 0, 0, 0},
                          {1600, 12, 0, 31, 0, 0, 0, 0}, {10000, 1, 0, 1, 0, 0, 0, 0},   {2004, 3, 0, 17, 24, 0, 0, 0},
                          {2004, 3, 0, 0, 0, 0, 0, 0},   {2004, 3, 0, 17, 0, 0, 0, 1000}};
  for (const SYSTEMTIME& date : refused)
    EXPECT_FALSE(Set(picker, date)) << date.wYear << "-" << date.wMonth << "-" << date.wDay;
  EXPECT_EQ(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, 0), 0);
  EXPECT_EQ(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0), 0);  // no DTS_SHOWNONE
  EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, 0), GDT_ERROR);
  EXPECT_TRUE(Get(picker) == march17_);

  SYSTEMTIME range[2] = {};
  // With no range set by the program, both limits are still reported. They are inclusive: the
  // first and last day are accepted below, while 31 December 1600 and 1 January 10000 were refused
  // above.
  EXPECT_EQ(SendMessageW(picker, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)), GDTR_MIN | GDTR_MAX);
  EXPECT_EQ(range[0].wYear, 1601);
  EXPECT_EQ(range[1].wYear, 9999);
  EXPECT_TRUE(Set(picker, {1601, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_TRUE(Set(picker, {9999, 12, 5, 31, 23, 59, 59, 999}));
}

// One locale's spelling of two dates: typed is 17 March 2004, shownBefore is the text the picker
// must show for 1 January 2001 before anything is typed.
struct TypedCase {
  const char* locale;
  const wchar_t* typed;
  const wchar_t* shownBefore;
};

class DatePickerTypedTest : public DatePickerTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(DatePickerTypedTest, TypedDateIsReadInTheLocaleShortForm)
{
  // Replaces the en_US of SetUp() before the picker is created, so the shown text and the reading
  // of typed text both follow this case's locale.
  SetTestLocale(GetParam().locale);
  HWND picker = MakePicker();
  // Has the same time of day as march17_, so the full comparison below holds only if typing
  // changes the date and leaves the time alone.
  SYSTEMTIME start = {2001, 1, 1, 1, 10, 11, 12, 13};
  ASSERT_TRUE(Set(picker, start));
  EXPECT_EQ(Text(picker), GetParam().shownBefore);
  SetFocus(picker);
  Pump();
  Type(GetParam().typed);  // replaces the whole text, selected on focus
  Key(VK_RETURN);
  EXPECT_TRUE(Get(picker) == march17_);  // the time of day kept
  EXPECT_EQ(Count(DTN_DATETIMECHANGE), 1);
}

INSTANTIATE_TEST_SUITE_P(Locales, DatePickerTypedTest,
                         ::testing::Values(TypedCase{"en_US", L"3/17/2004", L"1/1/2001"},
                                           TypedCase{"de_DE", L"17.03.2004", L"01.01.2001"}));

TEST_F(DatePickerTest, TypedTextIsReadWhenTheFocusLeavesOrTheValueIsAskedFor)
{
  HWND picker = MakePicker();
  HWND other = Make(WC_BUTTONW, L"Done", BS_PUSHBUTTON | WS_TABSTOP, 10, 200, 60, 20, 40023);
  ASSERT_TRUE(Set(picker, march17_));
  SetFocus(picker);
  Pump();
  Type(L"4/1/2005");
  // No Return is pressed here: losing the focus alone must make the picker read the text and
  // notify once.
  SetFocus(other);
  Pump();
  EXPECT_EQ(Get(picker).wMonth, 4);
  EXPECT_EQ(Count(DTN_DATETIMECHANGE), 1);

  // A dialog's "Done" reads the picker while the text still has the focus.
  SetFocus(picker);
  Pump();
  Type(L"5/2/2006");
  SYSTEMTIME read = Get(picker);
  EXPECT_EQ(read.wYear, 2006);
  EXPECT_EQ(read.wMonth, 5);
  EXPECT_EQ(read.wDay, 2);
  EXPECT_EQ(read.wDayOfWeek, 2);  // a Tuesday
}

TEST_F(DatePickerTest, UnreadableTextKeepsThePreviousDate)
{
  HWND picker = MakePicker();
  ASSERT_TRUE(Set(picker, march17_));
  // A word, a day that does not exist, a date before 1601 and a date without its year. After
  // Return the picker must show the old date again, not the rejected text.
  for (const wchar_t* typed : {L"soon", L"2/30/2004", L"1/1/1600", L"3/17"}) {
    SetFocus(picker);
    Pump();
    Type(typed);
    Key(VK_RETURN);
    EXPECT_TRUE(Get(picker) == march17_) << typed;
    EXPECT_EQ(Text(picker), L"3/17/2004") << typed;
  }
  EXPECT_EQ(Count(DTN_DATETIMECHANGE), 0);
  EXPECT_EQ(Count(DTN_USERSTRINGW), 4);  // the parent heard every text, read once each
}

// The parent hears each typed text with the picker's reading (DTN_USERSTRINGW)
// and may read it otherwise: its date is taken, its refusal keeps the old one.
TEST_F(DatePickerTest, TheParentHearsTheTypedTextAndMayReadItItself)
{
  HWND picker = MakePicker();
  ASSERT_TRUE(Set(picker, march17_));
  std::vector<std::pair<std::wstring, DWORD>> heard;
  // The handler holds a reference to a local of this test. That works because TearDown() clears
  // OnNotify() before it destroys the windows, so no late notification can reach the dead vector.
  OnNotify() = [&heard](NMHDR* header) {
    if (header->code != DTN_USERSTRINGW) return;
    auto* typed = reinterpret_cast<NMDATETIMESTRINGW*>(header);
    // Recorded before the handler changes anything, so the flags are the picker's own reading:
    // GDT_ERROR for "tomorrow", GDT_VALID for "4/1/2005".
    heard.emplace_back(typed->pszUserString, typed->dwFlags);
    if (std::wstring(typed->pszUserString) == L"tomorrow") {
      // Only the day is set; month and year come from the record as the picker filled it, which
      // for unreadable text still has to carry March 2004.
      typed->st.wDay = 18;
      typed->dwFlags = GDT_VALID;
    } else if (std::wstring(typed->pszUserString) == L"4/1/2005") {
      typed->dwFlags = static_cast<DWORD>(GDT_ERROR);
    }
  };
  for (const wchar_t* typed : {L"tomorrow", L"4/1/2005"}) {
    SetFocus(picker);
    Pump();
    Type(typed);
    Key(VK_RETURN);
  }
  EXPECT_EQ(heard, (std::vector<std::pair<std::wstring, DWORD>>{{L"tomorrow", static_cast<DWORD>(GDT_ERROR)},
                                                                {L"4/1/2005", static_cast<DWORD>(GDT_VALID)}}));
  // Also shows that the refusal of "4/1/2005" kept the 18th, the date in force by then, and did
  // not go back to the 17th.
  EXPECT_EQ(Get(picker).wDay, 18);  // the parent's reading of "tomorrow"
  EXPECT_EQ(Get(picker).wMonth, 3);
  EXPECT_EQ(Text(picker), L"3/18/2004");
}

TEST_F(DatePickerTest, TappedDayIsChosenAndClosesTheCalendar)
{
  HWND picker = MakePicker();
  ASSERT_TRUE(Set(picker, march17_));
  OpenByTap(picker);
  HWND calendar = Calendar(picker);
  RECT bounds = {};
  // Screen coordinates: the calendar may reach below the parent window, which ends at y = 294, but
  // not past 320.
  GetWindowRect(calendar, &bounds);
  EXPECT_GE(bounds.left, 0);
  EXPECT_LE(bounds.right, 240);
  EXPECT_LE(bounds.bottom, 320);
  EXPECT_EQ(Count(DTN_DROPDOWN), 1);

  // Cell 3 * 7 + 6 = 27 lies 27 days after the first cell, 29 February 2004, which gives 27 March.
  TapCell(calendar, 3, 6);  // en_US weeks start on Sunday: row 3 ends with Saturday 27 March
  EXPECT_EQ(Calendar(picker), nullptr);
  EXPECT_FALSE(IsWindow(calendar));
  SYSTEMTIME chosen = Get(picker);
  EXPECT_EQ(chosen.wDay, 27);
  EXPECT_EQ(chosen.wDayOfWeek, 6);
  EXPECT_EQ(chosen.wHour, 10);  // the time of day kept
  EXPECT_EQ(Count(DTN_CLOSEUP), 1);
  EXPECT_EQ(Count(DTN_DATETIMECHANGE), 1);
}

TEST_F(DatePickerTest, WeeksStartOnTheLocaleFirstDay)
{
  struct Case {
    const char* locale;
    WORD month;
    WORD day;  // of the first cell of March 2004
  };
  // 1 March 2004 is a Monday. A week that starts on Sunday puts 29 February in the first cell, and
  // tapping that day of the neighbouring month chooses it; a week that starts on Monday begins
  // with 1 March itself.
  for (const Case& test : {Case{"en_US", 2, 29}, Case{"de_DE", 3, 1}}) {
    SetTestLocale(test.locale);
    HWND picker = MakePicker();
    ASSERT_TRUE(Set(picker, march17_));
    OpenByTap(picker);
    TapCell(Calendar(picker), 0, 0);
    SYSTEMTIME chosen = Get(picker);
    EXPECT_EQ(chosen.wMonth, test.month) << test.locale;
    EXPECT_EQ(chosen.wDay, test.day) << test.locale;
    // The next round creates its picker at the same place with the same id, so this one has to go
    // first.
    DestroyWindow(picker);
  }
}

TEST_F(DatePickerTest, TodayAtTheBottomChoosesToday)
{
  HWND picker = MakePicker();
  ASSERT_TRUE(Set(picker, march17_));
  OpenByTap(picker);
  // y = 40 + 6 * 18 + 9 = 157, the middle of the line below the six week rows. The date chosen is
  // that of the test clock, not the highlighted one.
  Tap(Calendar(picker), 60, GRID_TOP + 6 * CELL_HEIGHT + 9);
  SYSTEMTIME chosen = Get(picker);
  EXPECT_EQ(chosen.wYear, 2026);
  EXPECT_EQ(chosen.wMonth, 12);
  EXPECT_EQ(chosen.wDay, 22);
  EXPECT_EQ(Calendar(picker), nullptr);
}

TEST_F(DatePickerTest, MonthArrowsStepTheShownMonth)
{
  HWND picker = MakePicker();
  ASSERT_TRUE(Set(picker, march17_));
  OpenByTap(picker);
  HWND calendar = Calendar(picker);
  // The calendar is 7 * 32 + 2 = 226 pixels wide with its borders, and each arrow is tapped 12
  // pixels from its edge. The steps go March, April, May, April, and the highlighted 17th moves
  // along.
  Tap(calendar, 226 - 12, 11);  // the next-month arrow
  Tap(calendar, 226 - 12, 11);
  Tap(calendar, 12, 11);  // and one back: April
  ASSERT_EQ(Calendar(picker), calendar);
  Key(VK_RETURN);
  EXPECT_EQ(Get(picker).wMonth, 4);
  EXPECT_EQ(Get(picker).wDay, 17);
}

TEST_F(DatePickerTest, KeyboardMovesThroughTheCalendarAndEnterChooses)
{
  HWND picker = MakePicker();
  ASSERT_TRUE(Set(picker, march17_));
  SetFocus(picker);
  Pump();
  // Key() delivers the press before it returns, so Alt is still held when the picker sees Down. It
  // is released before the plain arrow keys that follow.
  HeadlessKeyState(VK_MENU, true);  // Alt+Down opens the calendar
  Key(VK_DOWN);
  HeadlessKeyState(VK_MENU, false);
  Pump();
  ASSERT_NE(Calendar(picker), nullptr);
  Key(VK_RIGHT);                    // 18
  Key(VK_DOWN);                     // 25
  Key(VK_NEXT);                     // 25 April
  Key(VK_LEFT);                     // 24 April
  EXPECT_EQ(Get(picker).wDay, 17);  // nothing chosen yet
  Key(VK_RETURN);
  EXPECT_EQ(Calendar(picker), nullptr);
  SYSTEMTIME chosen = Get(picker);
  EXPECT_EQ(chosen.wMonth, 4);
  EXPECT_EQ(chosen.wDay, 24);
  EXPECT_EQ(Count(DTN_DATETIMECHANGE), 1);
  EXPECT_EQ(Text(picker), L"4/24/2004");
}

TEST_F(DatePickerTest, EscapeAndTapsOutsideCloseWithoutChange)
{
  HWND picker = MakePicker();
  ASSERT_TRUE(Set(picker, march17_));
  OpenByTap(picker);
  // Moves the highlight off the 17th first, so that closing has a pending day to throw away.
  Key(VK_RIGHT);
  Key(VK_ESCAPE);
  EXPECT_EQ(Calendar(picker), nullptr);
  OpenByTap(picker);
  Key(VK_LEFT);
  HeadlessTap(120, 310);  // below the calendar
  Pump();
  EXPECT_EQ(Calendar(picker), nullptr);
  OpenByTap(picker);
  // The tap must close the calendar without opening it again at once; the count of three
  // DTN_DROPDOWN below would catch a reopening.
  Tap(picker, PICKER_WIDTH - 7, PICKER_HEIGHT / 2);  // the button again
  EXPECT_EQ(Calendar(picker), nullptr);
  EXPECT_TRUE(Get(picker) == march17_);
  EXPECT_EQ(Count(DTN_DROPDOWN), 3);
  EXPECT_EQ(Count(DTN_CLOSEUP), 3);
  EXPECT_EQ(Count(DTN_DATETIMECHANGE), 0);
}

TEST_F(DatePickerTest, ShowNoneHasNoDateUntilChecked)
{
  HWND picker = MakePicker(DTS_SHOWNONE);
  ASSERT_TRUE(Set(picker, march17_));
  EXPECT_EQ(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0), TRUE);
  SYSTEMTIME date = {};
  // Sent directly because Get() expects GDT_VALID.
  EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date)), GDT_NONE);
  EXPECT_TRUE(NotifyCodes().empty());
  // Checking the box brings back the date held before GDT_NONE. As the user's own change it
  // notifies, which the program's GDT_NONE did not, and it does not open the calendar.
  Tap(picker, 8, PICKER_HEIGHT / 2);  // the check box
  EXPECT_TRUE(Get(picker) == march17_);
  EXPECT_EQ(Count(DTN_DATETIMECHANGE), 1);
  EXPECT_EQ(Calendar(picker), nullptr);
}

TEST_F(DatePickerTest, DestroyedWithTheCalendarOpen)
{
  HWND picker = MakePicker();
  OpenByTap(picker);
  // Taken while the picker lives, since a destroyed picker can no longer be asked for its
  // calendar.
  HWND calendar = Calendar(picker);
  DestroyWindow(picker);
  Pump();
  EXPECT_FALSE(IsWindow(calendar));
}

TEST_F(DatePickerTest, GoldenOpenCalendar)
{
  // Clears what earlier tests drew, which would otherwise remain around the windows and enter the
  // comparison.
  HeadlessClearScreen(RGB(255, 255, 255));
  // A today in the shown month but apart from the chosen 17th, set before the picker is created,
  // so the image does not depend on the real date.
  SYSTEMTIME today = {2004, 3, 3, 10, 9, 0, 0, 0};
  SetTestLocalTime(&today);
  HWND picker = MakePicker();
  ASSERT_TRUE(Set(picker, march17_));
  OpenByTap(picker);
  Pump();
  golden_screen::ExpectScreenMatches("datepicker_open");
}

}  // namespace
