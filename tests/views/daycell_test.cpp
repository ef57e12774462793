// Day cell painting on the headless screen: the shades of predicted days, the
// goal icons, the grey of neighbouring months, the selection outline, the
// diary marks, and what hibernation leaves out. Every check reads a pixel at a
// coordinate computed from the cell's rectangle.
//
// The world: en_US (weeks start on Sunday), the default preferences (cycle 28,
// menstruation 5, fertile window 5, luteal phase 14), cycle start 1 March 2004,
// the calendar on a full-screen page showing March 2004. 1 March 2004 is a
// Monday, so day d of March stands at column d mod 7, row d div 7.
#include "core/diary.h"
#include "core/preferences.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "view_parent.h"
#include "views/calendar.h"
#include "views/daycell.h"
#include "views/drawres.h"

#include <gtest/gtest.h>

namespace {

// Colours of the icons' pixel art (resources/icons/).
constexpr COLORREF SIGN_BLACK = RGB(0x20, 0x20, 0x20);
constexpr COLORREF AVOID_RED = RGB(0xE0, 0x00, 0x00);
constexpr COLORREF HEART_RED = RGB(0xE0, 0x00, 0x10);
constexpr COLORREF ICON_OUTLINE = RGB(0x50, 0x50, 0x50);
constexpr COLORREF THERMOMETER_MERCURY = RGB(0x70, 0x70, 0x70);
constexpr COLORREF NIB_SLIT = RGB(0x28, 0x28, 0x28);

class DayCellTest : public ViewTest {
 protected:
  void SetUp() override
  {
    ViewTest::SetUp();
    SYSTEMTIME start{};
    MakeDate(&start, 2004, 3, 1);
    ASSERT_EQ(SetCycleStart(&start), 1);
    calendar = CreateCalendar(parent, 240, 268);
    ASSERT_NE(calendar, nullptr);
    SetDate(calendar, 2004, 3, 20);
    Repaint();
  }

  void Repaint()
  {
    InvalidateRect(calendar, nullptr, FALSE);
    PaintNow();
  }

  // The rectangle of the cell showing the date in the current grid.
  RECT CellOf(WORD year, WORD month, WORD day) const
  {
    const SYSTEMTIME shown = GetDate(calendar);
    CalendarState grid{};
    LayoutMonth(&grid, shown.wYear, shown.wMonth);
    for (int column = 0; column < CALENDAR_COLUMNS; ++column) {
      for (int row = 0; row < CALENDAR_ROWS; ++row) {
        const SYSTEMTIME& date = grid.cells[column * CALENDAR_ROWS + row].date;
        if (date.wYear == year && date.wMonth == month && date.wDay == day) return GetCellRect(calendar, column, row);
      }
    }
    ADD_FAILURE() << "no cell shows " << year << "-" << month << "-" << day;
    return RECT{0, 0, 0, 0};
  }

  // A point of the cell's shade clear of the number, the icons and the outline.
  COLORREF ShadeOf(const RECT& cell) const { return PixelAt(calendar, cell.right - 3, cell.top + 3); }

  // Pixel (x, y) of the goal icon drawn in the cell's lower-left corner.
  COLORREF GoalIconPixel(const RECT& cell, int x, int y) const
  {
    return PixelAt(calendar, cell.left + 2 + x, cell.bottom - 1 - GOAL_ICON_SIZE + y);
  }

  COLORREF TemperatureIconPixel(const RECT& cell, int x, int y) const
  {
    return PixelAt(calendar, cell.right - DIARY_ICON_WIDTH + x, cell.bottom - DIARY_ICON_HEIGHT + y);
  }

  COLORREF NoteIconPixel(const RECT& cell, int x, int y) const
  {
    return PixelAt(calendar, cell.right - 2 * DIARY_ICON_WIDTH + x, cell.bottom - DIARY_ICON_HEIGHT + y);
  }

  // Pixels of the upper-left quarter that differ from the shade: the number.
  int NumberInk(const RECT& cell, COLORREF shade) const
  {
    int ink = 0;
    for (int y = cell.top + 2; y < cell.top + (cell.bottom - cell.top) / 2; ++y)
      for (int x = cell.left + 2; x < cell.left + (cell.right - cell.left) / 2; ++x)
        ink += PixelAt(calendar, x, y) != shade ? 1 : 0;
    return ink;
  }

  HWND calendar = nullptr;
};

TEST_F(DayCellTest, MenstruationDaysInTheirShades)
{
  for (WORD day = 1; day <= 5; ++day) {
    SCOPED_TRACE(day);
    EXPECT_EQ(ShadeOf(CellOf(2004, 3, day)), MenstrualShade(MENSTRUAL_BASE_COLOR, day - 1));
  }
  EXPECT_EQ(ShadeOf(CellOf(2004, 3, 3)), RGB(255, 102, 78));
  // 6 March is an ordinary day of the month: the calendar's background.
  EXPECT_EQ(ShadeOf(CellOf(2004, 3, 6)), GetSysColor(COLOR_WINDOW));
}

// The shade fills the cell less its grid lines and one more pixel on the left
// and top; the number is drawn over it.
TEST_F(DayCellTest, ShadeLeavesTheGridLinesAndCarriesTheNumber)
{
  const RECT cell = CellOf(2004, 3, 1);
  const COLORREF shade = MENSTRUAL_BASE_COLOR;
  EXPECT_EQ(PixelAt(calendar, cell.left, cell.top + 10), GetSysColor(COLOR_INACTIVEBORDER));
  EXPECT_EQ(PixelAt(calendar, cell.left + 1, cell.top + 10), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(PixelAt(calendar, cell.left + 2, cell.top + 10), shade);
  EXPECT_EQ(PixelAt(calendar, cell.right - 10, cell.top + 1), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(PixelAt(calendar, cell.right - 10, cell.top + 2), shade);
  EXPECT_EQ(PixelAt(calendar, cell.right - 2, cell.bottom - 2), shade);
  EXPECT_GT(NumberInk(cell, shade), 5);
}

struct GoalCase {
  int goal;
  WORD day;            // a fertile day of March 2004 (window 11..15)
  int iconX, iconY;    // a pixel of the icon that is coloured ...
  COLORREF color;      // ... in this colour
  int clearX, clearY;  // a transparent pixel of the icon
};

TEST_F(DayCellTest, FertileDaysCarryTheirGoalIcon)
{
  const GoalCase cases[] = {
      {GOAL_AVOID, 11, 4, 0, AVOID_RED, 0, 0},     // exclamation mark
      {GOAL_CONCEIVE, 12, 1, 1, HEART_RED, 0, 0},  // heart
      {GOAL_GIRL, 11, 2, 0, SIGN_BLACK, 8, 0},     // female sign
      {GOAL_GIRL, 13, 1, 1, HEART_RED, 0, 0},      // girl goal, close to ovulation: heart
      {GOAL_BOY, 13, 8, 0, SIGN_BLACK, 0, 0},      // male sign
      {GOAL_BOY, 11, 1, 1, HEART_RED, 0, 0},       // boy goal, early in the window: heart
  };
  for (const GoalCase& c : cases) {
    SCOPED_TRACE("goal " + std::to_string(c.goal) + ", day " + std::to_string(c.day));
    ASSERT_EQ(SetGoal(c.goal), 0);
    Repaint();
    const RECT cell = CellOf(2004, 3, c.day);
    const COLORREF shade = FertileShade(FERTILE_BASE_COLOR, c.day - 11);
    EXPECT_EQ(ShadeOf(cell), shade);
    EXPECT_EQ(GoalIconPixel(cell, c.iconX, c.iconY), c.color);
    EXPECT_EQ(GoalIconPixel(cell, c.clearX, c.clearY), shade);
  }
}

TEST_F(DayCellTest, FertileShadesDarkenThenLighten)
{
  const COLORREF expected[] = {RGB(133, 239, 62), RGB(126, 227, 59), RGB(118, 213, 55), RGB(111, 200, 52),
                               RGB(163, 255, 102)};
  for (WORD day = 11; day <= 15; ++day) {
    SCOPED_TRACE(day);
    EXPECT_EQ(ShadeOf(CellOf(2004, 3, day)), expected[day - 11]);
  }
}

// Neighbouring months: grey without a prediction, coloured like any day with one.
TEST_F(DayCellTest, NeighbouringMonthDays)
{
  EXPECT_EQ(ShadeOf(CellOf(2004, 2, 29)), GetSysColor(COLOR_INACTIVEBORDER));
  // The next cycle starts on 29 March: 1 April is its fourth menstruation day.
  EXPECT_EQ(ShadeOf(CellOf(2004, 4, 1)), RGB(255, 126, 106));
  EXPECT_EQ(ShadeOf(CellOf(2004, 4, 5)), GetSysColor(COLOR_INACTIVEBORDER));
}

TEST_F(DayCellTest, WithoutCycleStartOnlyTheNeighboursAreGrey)
{
  ResetPreferencesForTest();
  Repaint();
  EXPECT_EQ(ShadeOf(CellOf(2004, 3, 1)), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(ShadeOf(CellOf(2004, 3, 13)), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(ShadeOf(CellOf(2004, 2, 29)), GetSysColor(COLOR_INACTIVEBORDER));
  EXPECT_EQ(ShadeOf(CellOf(2004, 4, 1)), GetSysColor(COLOR_INACTIVEBORDER));
}

// Cycle 23 with a luteal phase of 16: the fertile window 4..8 March overlaps
// menstruation 1..5 March; the overlap is shown as menstruation, without icon.
TEST_F(DayCellTest, MenstruationWinsOverTheFertileWindow)
{
  ASSERT_EQ(SetCycleLength(23), 0);
  ASSERT_EQ(SetLutealPhaseLength(16), 0);
  Repaint();
  const RECT overlap = CellOf(2004, 3, 4);
  EXPECT_EQ(ShadeOf(overlap), MenstrualShade(MENSTRUAL_BASE_COLOR, 3));
  EXPECT_EQ(GoalIconPixel(overlap, 4, 0), MenstrualShade(MENSTRUAL_BASE_COLOR, 3));
  const RECT fertile = CellOf(2004, 3, 6);
  EXPECT_EQ(ShadeOf(fertile), FertileShade(FERTILE_BASE_COLOR, 2));
  EXPECT_EQ(GoalIconPixel(fertile, 4, 0), AVOID_RED);
}

TEST_F(DayCellTest, SelectionOutlineRunsAlongTheGridLines)
{
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const RECT cell = CellOf(2004, 3, 20);
  const int middleX = (cell.left + cell.right) / 2;
  const int middleY = (cell.top + cell.bottom) / 2;
  EXPECT_EQ(PixelAt(calendar, middleX, cell.top), highlight);
  EXPECT_EQ(PixelAt(calendar, middleX, cell.bottom), highlight);
  EXPECT_EQ(PixelAt(calendar, cell.left, middleY), highlight);
  EXPECT_EQ(PixelAt(calendar, cell.right, middleY), highlight);
  EXPECT_NE(PixelAt(calendar, middleX, cell.top + 4), highlight);
  // Other cells keep their plain grid lines.
  const RECT other = CellOf(2004, 3, 24);
  EXPECT_EQ(PixelAt(calendar, (other.left + other.right) / 2, other.bottom), GetSysColor(COLOR_INACTIVEBORDER));
}

TEST_F(DayCellTest, DiaryMarksSitInTheLowerRightCorner)
{
  AddEntry(2004, 3, 22, 0, 12, 0, L"");         // temperature only
  AddEntry(2004, 3, 23, 0, 0, 0, L"headache");  // note only
  AddEntry(2004, 3, 24, 0, 7, FLAG_LOVE, L"");  // both
  AddEntry(2004, 3, 25, 0, 0, 0, L"");          // dry: nothing to show
  AddEntry(2004, 3, 26, 1, 0, 0, L"");          // slight bleeding: the note icon
  Repaint();
  const COLORREF background = GetSysColor(COLOR_WINDOW);

  const RECT temperature = CellOf(2004, 3, 22);
  EXPECT_EQ(TemperatureIconPixel(temperature, 4, 0), ICON_OUTLINE);
  EXPECT_EQ(TemperatureIconPixel(temperature, 4, 5), THERMOMETER_MERCURY);
  EXPECT_EQ(TemperatureIconPixel(temperature, 0, 0), background);
  EXPECT_EQ(NoteIconPixel(temperature, 4, 8), background);

  const RECT note = CellOf(2004, 3, 23);
  EXPECT_EQ(NoteIconPixel(note, 4, 8), NIB_SLIT);
  EXPECT_EQ(NoteIconPixel(note, 3, 1), ICON_OUTLINE);
  EXPECT_EQ(TemperatureIconPixel(note, 4, 5), background);

  const RECT both = CellOf(2004, 3, 24);
  EXPECT_EQ(TemperatureIconPixel(both, 4, 5), THERMOMETER_MERCURY);
  EXPECT_EQ(NoteIconPixel(both, 4, 8), NIB_SLIT);

  const RECT dry = CellOf(2004, 3, 25);
  EXPECT_EQ(NoteIconPixel(dry, 4, 8), background);
  EXPECT_EQ(TemperatureIconPixel(dry, 4, 5), background);

  EXPECT_EQ(NoteIconPixel(CellOf(2004, 3, 26), 4, 8), NIB_SLIT);
}

// After a release of the drawing resources a paint still shows the shades and
// numbers, but no icon, outline or grey; re-creation brings them back.
TEST_F(DayCellTest, HibernationLeavesOutTheSharedObjects)
{
  AddEntry(2004, 3, 20, 0, 12, 0, L"note");
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  const COLORREF grid = GetSysColor(COLOR_INACTIVEBORDER);
  const RECT selected = CellOf(2004, 3, 20);
  const RECT grey = CellOf(2004, 2, 29);
  const RECT fertile = CellOf(2004, 3, 11);
  const RECT menstrual = CellOf(2004, 3, 2);
  const int middleX = (selected.left + selected.right) / 2;

  DestroyDrawingResources();
  Repaint();
  EXPECT_EQ(ShadeOf(grey), background);
  EXPECT_EQ(PixelAt(calendar, middleX, selected.top), grid);
  EXPECT_EQ(TemperatureIconPixel(selected, 4, 5), background);
  EXPECT_EQ(NoteIconPixel(selected, 4, 8), background);
  EXPECT_EQ(GoalIconPixel(fertile, 4, 0), FERTILE_BASE_COLOR);
  EXPECT_EQ(ShadeOf(menstrual), MenstrualShade(MENSTRUAL_BASE_COLOR, 1));
  EXPECT_GT(NumberInk(menstrual, MenstrualShade(MENSTRUAL_BASE_COLOR, 1)), 5);

  ASSERT_EQ(CreateDrawingResources(), 1);
  Repaint();
  EXPECT_EQ(ShadeOf(grey), grid);
  EXPECT_EQ(PixelAt(calendar, middleX, selected.top), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(TemperatureIconPixel(selected, 4, 5), THERMOMETER_MERCURY);
  EXPECT_EQ(NoteIconPixel(selected, 4, 8), NIB_SLIT);
  EXPECT_EQ(GoalIconPixel(fertile, 4, 0), AVOID_RED);
}

}  // namespace
