// The calendar control through its window: geometry, taps, keys, the date
// messages and the notifications with their dates, and painting of a grid
// that does not fit.
#include "platform/gdi.h"
#include "platform/window.h"
#include "view_parent.h"
#include "platform/locale.h"
#include "views/calendar.h"
#include "shellstate/shellstate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CalendarTest : public ViewTest {
 protected:
  HWND MakeCalendar(int width = 240, int height = 268, DWORD extraStyle = 0)
  {
    HWND calendar = CreateCalendar(parent, width, height, extraStyle);
    EXPECT_NE(calendar, nullptr);
    PaintNow();
    ParentLog.notifications.clear();
    return calendar;
  }

  static void ExpectDate(const SYSTEMTIME& date, WORD year, WORD month, WORD day)
  {
    EXPECT_EQ(date.wYear, year);
    EXPECT_EQ(date.wMonth, month);
    EXPECT_EQ(date.wDay, day);
  }

  // The centre of the cell at column, row.
  static POINT CellCentre(HWND calendar, int column, int row)
  {
    const RECT cell = GetCellRect(calendar, column, row);
    return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  }
};

struct GeometryCase {
  int width;
  int height;
  int cellWidth;
  int cellHeight;
  int offsetX;
  int offsetY;
};

TEST_F(CalendarTest, GeometryFollowsTheClientArea)
{
  const GeometryCase cases[] = {
      {240, 268, 34, 34, 1, 2},  // a full-screen page
      {240, 244, 34, 31, 1, 1},  // under the main window's command bar
      {70, 95, 10, 10, 0, 0},    // exact multiples: no margins
      {76, 105, 10, 11, 3, 1},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    HWND calendar = MakeCalendar(c.width, c.height);
    EXPECT_EQ(CellWidth(calendar), c.cellWidth);
    EXPECT_EQ(CellHeight(calendar), c.cellHeight);
    EXPECT_EQ(GridOffsetX(calendar), c.offsetX);
    EXPECT_EQ(GridOffsetY(calendar), c.offsetY);
    // Neighbouring cells share their edge coordinate.
    const RECT first = GetCellRect(calendar, 0, 0);
    const RECT second = GetCellRect(calendar, 1, 1);
    EXPECT_EQ(second.left, first.right);
    EXPECT_EQ(second.top, first.bottom);
    const RECT header = GetHeaderRect(calendar, 6);
    EXPECT_EQ(header.left, c.offsetX + 6 * c.cellWidth);
    EXPECT_EQ(header.top, 0);
    EXPECT_EQ(header.bottom, 25);
    DestroyWindow(calendar);
  }
}

TEST_F(CalendarTest, FirstCellOfAFullScreenPage)
{
  HWND calendar = MakeCalendar(240, 268);
  const RECT cell = GetCellRect(calendar, 0, 0);
  EXPECT_EQ(cell.left, 1);
  EXPECT_EQ(cell.top, 27);
  EXPECT_EQ(cell.right, 35);
  EXPECT_EQ(cell.bottom, 61);
}

TEST_F(CalendarTest, StartsOnTodayWithoutNotifying)
{
  HWND calendar = MakeCalendar();
  ExpectDate(GetDate(calendar), 2004, 3, 15);
  EXPECT_TRUE(ParentLog.notifications.empty());
}

// 15 March 2023 in an en_US week (Sunday first): 26, 27, 28 February stand
// before 1 March in the first row.
TEST_F(CalendarTest, TapOnPreviousMonthDaySelectsItAndShowsThatMonth)
{
  HWND calendar = MakeCalendar();
  SetDate(calendar, 2023, 3, 15);
  const POINT centre = CellCentre(calendar, 1, 0);
  TapAt(calendar, centre.x, centre.y);

  ASSERT_EQ(ParentLog.notifications.size(), 1U);
  EXPECT_EQ(ParentLog.notifications[0].message, UM_DATESELECTED);
  ExpectDate(ParentLog.notifications[0].date, 2023, 2, 27);
  ExpectDate(GetDate(calendar), 2023, 2, 27);

  // February is shown now: 1 February 2023 is a Wednesday, in column 3.
  const POINT first = CellCentre(calendar, 3, 0);
  TapAt(calendar, first.x, first.y);
  ExpectDate(GetDate(calendar), 2023, 2, 1);
}

TEST_F(CalendarTest, TapOnTheSelectedDayStillNotifies)
{
  HWND calendar = MakeCalendar();
  SetDate(calendar, 2023, 3, 1);  // a Wednesday: column 3, row 0
  const POINT centre = CellCentre(calendar, 3, 0);
  TapAt(calendar, centre.x, centre.y);
  ASSERT_EQ(ParentLog.notifications.size(), 1U);
  ExpectDate(ParentLog.notifications[0].date, 2023, 3, 1);
}

TEST_F(CalendarTest, TapsOutsideEveryCellChangeNothing)
{
  HWND calendar = MakeCalendar(240, 268);  // cells span x 1..238, y 27..264
  SetDate(calendar, 2023, 3, 15);
  const POINT misses[] = {
      {100, 10},   // the header band
      {0, 100},    // left margin
      {239, 100},  // right margin
      {100, 26},   // between the header and the first row
      {100, 265},  // bottom margin
  };
  for (const POINT& miss : misses) {
    SCOPED_TRACE(std::to_string(miss.x) + ", " + std::to_string(miss.y));
    TapAt(calendar, miss.x, miss.y);
    EXPECT_TRUE(ParentLog.notifications.empty());
    ExpectDate(GetDate(calendar), 2023, 3, 15);
  }
}

// Left and top edges belong to the cell, right and bottom to the next one.
TEST_F(CalendarTest, CellEdgesBelongToTheCellOnTheirRightAndBelow)
{
  HWND calendar = MakeCalendar(240, 268);
  SetDate(calendar, 2023, 10, 15);                // 1 October 2023 is a Sunday: position p is day p + 1
  const RECT cell = GetCellRect(calendar, 1, 1);  // 9 October
  TapAt(calendar, cell.left, cell.top);
  ExpectDate(GetDate(calendar), 2023, 10, 9);
  TapAt(calendar, cell.right, cell.top);
  ExpectDate(GetDate(calendar), 2023, 10, 10);
  TapAt(calendar, cell.left, cell.bottom);
  ExpectDate(GetDate(calendar), 2023, 10, 16);
}

struct KeyCase {
  SYSTEMTIME from;
  UINT key;
  SYSTEMTIME to;
};

constexpr SYSTEMTIME Day(WORD year, WORD month, WORD day) { return SYSTEMTIME{year, month, 0, day, 0, 0, 0, 0}; }

TEST_F(CalendarTest, ArrowKeysMoveAcrossMonthAndYearEnds)
{
  const KeyCase cases[] = {
      {Day(2024, 1, 1), VK_LEFT, Day(2023, 12, 31)},  {Day(2023, 12, 31), VK_RIGHT, Day(2024, 1, 1)},
      {Day(2024, 2, 28), VK_DOWN, Day(2024, 3, 6)},   {Day(2024, 1, 3), VK_UP, Day(2023, 12, 27)},
      {Day(2024, 2, 28), VK_RIGHT, Day(2024, 2, 29)}, {Day(2023, 2, 28), VK_RIGHT, Day(2023, 3, 1)},
  };
  HWND calendar = MakeCalendar();
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.from.wYear * 10000 + c.from.wMonth * 100 + c.from.wDay) + " key " +
                 std::to_string(c.key));
    SetDate(calendar, c.from.wYear, c.from.wMonth, c.from.wDay);
    ParentLog.notifications.clear();
    PressKey(calendar, c.key);
    ASSERT_EQ(ParentLog.notifications.size(), 1U);
    EXPECT_EQ(ParentLog.notifications[0].message, UM_DATESELECTED);
    ExpectDate(ParentLog.notifications[0].date, c.to.wYear, c.to.wMonth, c.to.wDay);
    ExpectDate(GetDate(calendar), c.to.wYear, c.to.wMonth, c.to.wDay);
  }
}

TEST_F(CalendarTest, EnterActivatesTheSelectedDay)
{
  HWND calendar = MakeCalendar();
  SetDate(calendar, 2024, 2, 29);
  PressKey(calendar, VK_RETURN);
  ASSERT_EQ(ParentLog.notifications.size(), 1U);
  EXPECT_EQ(ParentLog.notifications[0].message, UM_DAYACTIVATE);
  ExpectDate(ParentLog.notifications[0].date, 2024, 2, 29);
  ExpectDate(GetDate(calendar), 2024, 2, 29);
}

TEST_F(CalendarTest, OtherKeysChangeNothing)
{
  HWND calendar = MakeCalendar();
  SetDate(calendar, 2024, 2, 29);
  for (UINT key : {UINT{VK_ESCAPE}, UINT{VK_SPACE}, UINT{'A'}})
    PressKey(calendar, key);
  EXPECT_TRUE(ParentLog.notifications.empty());
  ExpectDate(GetDate(calendar), 2024, 2, 29);
}

// 31 April is kept as given: the grid shows April, no cell is selected, and
// the date functions read the day as 30 April when it is used.
TEST_F(CalendarTest, SetDateKeepsADayTheMonthLacks)
{
  HWND calendar = MakeCalendar();
  SetDate(calendar, 2023, 4, 31);
  EXPECT_TRUE(ParentLog.notifications.empty());
  ExpectDate(GetDate(calendar), 2023, 4, 31);

  ParentLog.drawCellCount = ParentLog.selectedCellCount = 0;
  InvalidateRect(calendar, nullptr, FALSE);
  PaintNow();
  EXPECT_EQ(ParentLog.drawCellCount, CALENDAR_CELLS);
  EXPECT_EQ(ParentLog.selectedCellCount, 0);

  SetDate(calendar, 2023, 4, 30);
  ParentLog.drawCellCount = ParentLog.selectedCellCount = 0;
  PaintNow();
  EXPECT_EQ(ParentLog.selectedCellCount, 1);
  SetDate(calendar, 2023, 4, 31);

  PressKey(calendar, VK_RETURN);
  ASSERT_EQ(ParentLog.notifications.size(), 1U);
  EXPECT_EQ(ParentLog.notifications[0].message, UM_DAYACTIVATE);
  ExpectDate(ParentLog.notifications[0].date, 2023, 4, 30);

  PressKey(calendar, VK_RIGHT);
  ASSERT_EQ(ParentLog.notifications.size(), 2U);
  ExpectDate(ParentLog.notifications[1].date, 2023, 5, 1);
}

// Records that are no dates at all are stored as given too; the calendar
// still paints its 49 cells and the keys leave such a date where it is.
TEST_F(CalendarTest, RecordsThatAreNoDatesPaintWithoutHarm)
{
  const SYSTEMTIME cases[] = {Day(2023, 0, 5), Day(2023, 13, 5), Day(2023, 6, 0), Day(0, 6, 5)};
  HWND calendar = MakeCalendar();
  for (const SYSTEMTIME& c : cases) {
    SCOPED_TRACE(std::to_string(c.wYear) + "-" + std::to_string(c.wMonth) + "-" + std::to_string(c.wDay));
    SetDate(calendar, c.wYear, c.wMonth, c.wDay);
    ParentLog.drawCellCount = 0;
    InvalidateRect(calendar, nullptr, FALSE);
    PaintNow();
    EXPECT_EQ(ParentLog.drawCellCount, CALENDAR_CELLS);
    PressKey(calendar, VK_RIGHT);
    PressKey(calendar, VK_RETURN);
    ExpectDate(GetDate(calendar), c.wYear, c.wMonth, c.wDay);
  }
}

TEST_F(CalendarTest, GetDateWritesOnlyTheDate)
{
  HWND calendar = MakeCalendar();
  SetDate(calendar, 2024, 7, 4);
  SYSTEMTIME date{};
  date.wHour = 13;
  date.wDayOfWeek = 5;
  ASSERT_EQ(SendMessageW(calendar, UM_GETDATE, 0, reinterpret_cast<LPARAM>(&date)), 1);
  ExpectDate(date, 2024, 7, 4);
  EXPECT_EQ(date.wHour, 13);
  EXPECT_EQ(date.wDayOfWeek, 5);
  EXPECT_EQ(SendMessageW(calendar, UM_GETDATE, 0, 0), 0);
}

TEST_F(CalendarTest, PaintNotificationsOnlyWithTheStyleBit)
{
  HWND plain = MakeCalendar();
  ParentLog.prePaintCount = ParentLog.postPaintCount = ParentLog.drawCellCount = 0;
  InvalidateRect(plain, nullptr, FALSE);
  PaintNow();
  EXPECT_EQ(ParentLog.drawCellCount, CALENDAR_CELLS);
  EXPECT_EQ(ParentLog.prePaintCount, 0);
  EXPECT_EQ(ParentLog.postPaintCount, 0);
  DestroyWindow(plain);

  HWND notifying = MakeCalendar(240, 268, CALS_PAINTNOTIFY);
  ParentLog.prePaintCount = ParentLog.postPaintCount = ParentLog.drawCellCount = 0;
  InvalidateRect(notifying, nullptr, FALSE);
  PaintNow();
  EXPECT_EQ(ParentLog.drawCellCount, CALENDAR_CELLS);
  EXPECT_EQ(ParentLog.prePaintCount, 1);
  EXPECT_EQ(ParentLog.postPaintCount, 1);
}

// A parent that declines the cells gets the bare day numbers, in the
// default text colour, centred in each cell.
TEST_F(CalendarTest, DeclinedCellsShowTheirNumber)
{
  ParentLog.declineCells = true;
  HWND calendar = MakeCalendar();
  InvalidateRect(calendar, nullptr, FALSE);
  PaintNow();
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  const RECT cell = GetCellRect(calendar, 3, 2);
  int inked = 0;
  for (int y = cell.top + 1; y < cell.bottom; ++y)
    for (int x = cell.left + 1; x < cell.right; ++x)
      inked += PixelAt(calendar, x, y) != background ? 1 : 0;
  EXPECT_GT(inked, 10);
  // The corners stay clear: the number is centred.
  EXPECT_EQ(PixelAt(calendar, cell.left + 2, cell.top + 2), background);
  EXPECT_EQ(PixelAt(calendar, cell.right - 2, cell.bottom - 2), background);
}

TEST_F(CalendarTest, GridLinesAndHeaderBand)
{
  HWND calendar = MakeCalendar(240, 268);
  const COLORREF grid = GetSysColor(COLOR_INACTIVEBORDER);
  const COLORREF header = GetSysColor(COLOR_MENU);
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(PixelAt(calendar, 0, 25), grid);  // the line under the band, full width
  EXPECT_EQ(PixelAt(calendar, 239, 25), grid);
  EXPECT_EQ(PixelAt(calendar, 0, 27), grid);  // first row line, across the margin
  EXPECT_EQ(PixelAt(calendar, 1, 40), grid);  // first column line
  EXPECT_EQ(PixelAt(calendar, 35, 40), grid);
  EXPECT_EQ(PixelAt(calendar, 239, 40), background);  // no line after the last column
  EXPECT_EQ(PixelAt(calendar, 0, 40), background);    // the left margin
  EXPECT_EQ(PixelAt(calendar, 1, 2), header);         // no vertical line in the band
}

// Too low for a grid: the background and nothing else, and taps hit nothing.
TEST_F(CalendarTest, LowClientAreaShowsOnlyTheBackground)
{
  HWND calendar = MakeCalendar(240, 20);
  EXPECT_EQ(CellHeight(calendar), 0);
  EXPECT_EQ(GridOffsetY(calendar), 0);
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 240; x += 3)
      ASSERT_EQ(PixelAt(calendar, x, y), background) << x << ", " << y;
  TapAt(calendar, 50, 10);
  EXPECT_TRUE(ParentLog.notifications.empty());
}

// A window whose back buffer cannot be made keeps no state: it refuses the
// date messages and keys, ignores taps and paints nothing.
TEST_F(CalendarTest, WithoutBackBufferTheWindowIsInert)
{
  HWND calendar = CreateCalendar(parent, 9000, 9000);  // larger than any bitmap the layer makes
  ASSERT_NE(calendar, nullptr);
  SYSTEMTIME date{};
  date.wYear = 2024;
  date.wMonth = 5;
  date.wDay = 1;
  EXPECT_EQ(SendMessageW(calendar, UM_SETDATE, 0, reinterpret_cast<LPARAM>(&date)), 0);
  EXPECT_EQ(SendMessageW(calendar, UM_GETDATE, 0, reinterpret_cast<LPARAM>(&date)), 0);
  EXPECT_EQ(SendMessageW(calendar, WM_KEYDOWN, VK_RIGHT, 0), 0);
  EXPECT_EQ(SendMessageW(calendar, WM_LBUTTONDOWN, 0, MAKELPARAM(50, 50)), 1);
  ParentLog.drawCellCount = 0;
  InvalidateRect(calendar, nullptr, FALSE);
  PaintNow();
  EXPECT_EQ(ParentLog.drawCellCount, 0);
  EXPECT_TRUE(ParentLog.notifications.empty());
  EXPECT_TRUE(DestroyWindow(calendar));
}

// The header follows the locale's first day of the week: in de_DE (Monday
// first) column 0 carries the same "Mo" that column 1 carries in en_US.
TEST_F(CalendarTest, DayNamesStartWithTheLocalesFirstDay)
{
  HWND calendar = MakeCalendar(240, 268);
  const auto headerPixels = [&](int column) {
    const RECT header = GetHeaderRect(calendar, column);
    std::vector<COLORREF> pixels;
    for (int y = header.top; y < header.bottom; ++y)
      for (int x = header.left + 1; x < header.right; ++x)
        pixels.push_back(PixelAt(calendar, x, y));
    return pixels;
  };
  const auto englishMonday = headerPixels(1);
  const auto englishSunday = headerPixels(0);
  EXPECT_NE(englishMonday, englishSunday);

  SetTestLocale("de_DE");
  UserLocale = GetUserDefaultLCID();
  InvalidateRect(calendar, nullptr, FALSE);
  PaintNow();
  EXPECT_EQ(headerPixels(0), englishMonday);
}

}  // namespace
