// The chart control through its window: where temperatures are plotted, the
// line between them, month steps with their notification, the keys it
// ignores, the labels of both temperature scales, and the temperature shift's
// coverline and ring with the setting on (and nothing of them with it off).
#include "core/preferences.h"
#include "platform/gdi.h"
#include "platform/locale.h"
#include "platform/window.h"
#include "view_parent.h"
#include "views/chart.h"
#include "shellstate/shellstate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF SHIFT = CHART_SHIFT_COLOR;

class ChartTest : public ViewTest {
 protected:
  void SetUp() override
  {
    ViewTest::SetUp();
    chart = CreateChart(parent, 240, 268);
    ASSERT_NE(chart, nullptr);
    SetDate(chart, 2004, 5, 10);
    ParentLog.notifications.clear();
  }

  void Repaint()
  {
    InvalidateRect(chart, nullptr, FALSE);
    PaintNow();
  }

  // The pixels of a client rectangle, row by row.
  std::vector<COLORREF> Region(int left, int top, int right, int bottom) const
  {
    std::vector<COLORREF> pixels;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        pixels.push_back(PixelAt(chart, x, y));
    return pixels;
  }

  bool AnyPixelIs(int left, int top, int right, int bottom, COLORREF color) const
  {
    for (COLORREF pixel : Region(left, top, right, bottom))
      if (pixel == color) return true;
    return false;
  }

  HWND chart = nullptr;
};

struct PointCase {
  int day;
  int temperature;
  LONG x;
  LONG y;
};

TEST(TemperaturePoint, FixedPlotPositions)
{
  const PointCase cases[] = {
      {1, 1, 65, 212}, {2, 1, 69, 212}, {4, 1, 77, 212}, {6, 6, 86, 193}, {31, 45, 191, 44}, {16, 26, 128, 117},
  };
  const RECT plot = CHART_PLOT_RECT;
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.day);
    const POINT point = TemperaturePoint(&plot, c.day, c.temperature);
    EXPECT_EQ(point.x, c.x);
    EXPECT_EQ(point.y, c.y);
  }
}

TEST_F(ChartTest, EmptyMonthShowsOnlyTheAxes)
{
  Repaint();
  EXPECT_EQ(PixelAt(chart, 100, 215), BLACK);  // day axis
  EXPECT_EQ(PixelAt(chart, 65, 100), BLACK);   // temperature axis
  EXPECT_EQ(PixelAt(chart, 86, 212), BLACK);   // a day tick
  EXPECT_EQ(PixelAt(chart, 60, 196), BLACK);   // a temperature tick
  EXPECT_FALSE(AnyPixelIs(66, 40, 206, 214, BLUE));
  EXPECT_FALSE(AnyPixelIs(90, 60, 206, 200, BLACK));
  EXPECT_EQ(PixelAt(chart, 230, 260), WHITE);  // beyond the plot
}

// Dots on 1, 2 and 4 May at x = 65, 69 and 77; one line joins them, straight
// over 3 May, which has no dot.
TEST_F(ChartTest, DotsAndLineAtTheComputedPoints)
{
  AddEntry(2004, 5, 1, 0, 21, 0, L"");
  AddEntry(2004, 5, 2, 0, 21, 0, L"");
  AddEntry(2004, 5, 4, 0, 21, 0, L"");
  Repaint();
  const int y = 215 - 19 * 21 / 5;  // 136
  for (int x : {65, 69, 77}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(AnyPixelIs(x - 2, y - 2, x + 2, y + 2, BLUE));
  }
  // The line runs through the dots' centres and, as every line, leaves out
  // its end point: the last dot keeps its blue centre.
  EXPECT_EQ(PixelAt(chart, 65, y), BLACK);
  EXPECT_EQ(PixelAt(chart, 69, y), BLACK);
  EXPECT_EQ(PixelAt(chart, 76, y), BLACK);
  EXPECT_EQ(PixelAt(chart, 77, y), BLUE);
  EXPECT_EQ(PixelAt(chart, 73, y), BLACK);               // the line over 3 May
  EXPECT_FALSE(AnyPixelIs(71, y - 2, 75, y + 2, BLUE));  // and no dot there
  EXPECT_EQ(PixelAt(chart, 73, y - 3), WHITE);
  EXPECT_EQ(PixelAt(chart, 81, y), WHITE);  // nothing after the last day
}

TEST_F(ChartTest, SingleTemperatureIsOneDotWithoutLine)
{
  AddEntry(2004, 5, 16, 0, 26, 0, L"");
  Repaint();
  EXPECT_TRUE(AnyPixelIs(126, 115, 130, 119, BLUE));
  EXPECT_EQ(PixelAt(chart, 122, 117), WHITE);
  EXPECT_EQ(PixelAt(chart, 134, 117), WHITE);
}

TEST_F(ChartTest, OtherMonthsAreNotPlotted)
{
  AddEntry(2004, 4, 30, 0, 21, 0, L"");
  AddEntry(2004, 6, 1, 0, 21, 0, L"");
  AddEntry(2004, 5, 3, 0, 0, 0, L"note");  // an entry without temperature
  Repaint();
  EXPECT_FALSE(AnyPixelIs(66, 40, 206, 214, BLUE));
}

TEST_F(ChartTest, ArrowKeysStepMonthsAcrossTheYear)
{
  SetDate(chart, 2004, 12, 10);
  PressKey(chart, VK_RIGHT);
  ASSERT_EQ(ParentLog.notifications.size(), 1U);
  EXPECT_EQ(ParentLog.notifications[0].message, UM_MONTHCHANGED);
  EXPECT_EQ(ParentLog.notifications[0].date.wYear, 2005);
  EXPECT_EQ(ParentLog.notifications[0].date.wMonth, 1);
  EXPECT_EQ(ParentLog.notifications[0].date.wDay, 10);

  PressKey(chart, VK_LEFT);
  ASSERT_EQ(ParentLog.notifications.size(), 2U);
  EXPECT_EQ(ParentLog.notifications[1].date.wYear, 2004);
  EXPECT_EQ(ParentLog.notifications[1].date.wMonth, 12);
  const SYSTEMTIME date = GetDate(chart);
  EXPECT_EQ(date.wYear, 2004);
  EXPECT_EQ(date.wMonth, 12);
}

// The chart keeps its day; the date it reports for a month without that day
// is the month's last day.
TEST_F(ChartTest, StepKeepsTheDayAndReportsTheMonthsLastDay)
{
  SetDate(chart, 2005, 3, 31);
  PressKey(chart, VK_LEFT);
  ASSERT_EQ(ParentLog.notifications.size(), 1U);
  EXPECT_EQ(ParentLog.notifications[0].date.wMonth, 2);
  EXPECT_EQ(ParentLog.notifications[0].date.wDay, 28);
  EXPECT_EQ(GetDate(chart).wDay, 31);
}

TEST_F(ChartTest, OtherKeysChangeNothing)
{
  for (UINT key : {UINT{VK_UP}, UINT{VK_DOWN}, UINT{VK_RETURN}})
    PressKey(chart, key);
  EXPECT_TRUE(ParentLog.notifications.empty());
  const SYSTEMTIME date = GetDate(chart);
  EXPECT_EQ(date.wMonth, 5);
  EXPECT_EQ(date.wDay, 10);
}

TEST_F(ChartTest, SetDateDoesNotNotifyAndGetDateKeepsOtherFields)
{
  SetDate(chart, 2010, 8, 9);
  EXPECT_TRUE(ParentLog.notifications.empty());
  SYSTEMTIME date{};
  date.wMinute = 42;
  ASSERT_EQ(SendMessageW(chart, UM_GETDATE, 0, reinterpret_cast<LPARAM>(&date)), 1);
  EXPECT_EQ(date.wYear, 2010);
  EXPECT_EQ(date.wMonth, 8);
  EXPECT_EQ(date.wDay, 9);
  EXPECT_EQ(date.wMinute, 42);
  EXPECT_EQ(SendMessageW(chart, UM_GETDATE, 0, 0), 0);
}

TEST_F(ChartTest, WithoutBackBufferTheWindowIsInert)
{
  HWND inert = CreateChart(parent, 9000, 9000);  // larger than any bitmap the layer makes
  ASSERT_NE(inert, nullptr);
  SYSTEMTIME date{};
  EXPECT_EQ(SendMessageW(inert, UM_SETDATE, 0, reinterpret_cast<LPARAM>(&date)), 0);
  EXPECT_EQ(SendMessageW(inert, UM_GETDATE, 0, reinterpret_cast<LPARAM>(&date)), 0);
  EXPECT_EQ(SendMessageW(inert, WM_KEYDOWN, VK_RIGHT, 0), 0);
  EXPECT_TRUE(ParentLog.notifications.empty());
  EXPECT_TRUE(DestroyWindow(inert));
}

// The labels change with the scale; the dots stay where they were.
TEST_F(ChartTest, ScalesRelabelTheAxisButKeepTheDots)
{
  AddEntry(2004, 5, 6, 0, 11, 0, L"");
  AddEntry(2004, 5, 20, 0, 30, 0, L"");
  ASSERT_EQ(SetTemperatureFormat(TEMP_CELSIUS), 0);
  Repaint();
  const auto celsiusLabels = Region(32, 20, 60, 215);
  const auto celsiusPlot = Region(70, 30, 206, 230);
  ASSERT_EQ(SetTemperatureFormat(TEMP_FAHRENHEIT), 0);
  Repaint();
  EXPECT_NE(Region(32, 20, 60, 215), celsiusLabels);
  EXPECT_EQ(Region(70, 30, 206, 230), celsiusPlot);
}

// The labels use the locale's number form; a locale that cannot format the
// number leaves the plain "%0.2f" text, which en_US writes the same way.
TEST_F(ChartTest, LabelsInTheLocalesNumberForm)
{
  ASSERT_EQ(SetTemperatureFormat(TEMP_CELSIUS), 0);
  Repaint();
  const auto english = Region(32, 20, 60, 215);

  UserLocale = 0x7FFFFFFF;  // no such locale: nothing can be formatted
  Repaint();
  EXPECT_EQ(Region(32, 20, 60, 215), english);

  SetTestLocale("de_DE");
  UserLocale = GetUserDefaultLCID();
  Repaint();
  EXPECT_NE(Region(32, 20, 60, 215), english);
}

// A month with a shift on 10 May: six low temperatures (the highest 12, on
// 4 May), then 15, 16, 17.
class ChartShiftTest : public ChartTest {
 protected:
  void SetUp() override
  {
    ChartTest::SetUp();
    const int temperatures[] = {10, 9, 11, 12, 10, 11, 9, 10, 11, 15, 16, 17, 16};
    for (WORD day = 1; day <= 13; ++day)
      AddEntry(2004, 5, day, 0, temperatures[day - 1], 0, L"");
  }
};

TEST_F(ChartShiftTest, CoverlineAtTheHighestOfTheSixAndARingRoundTheFirstHighDay)
{
  ASSERT_EQ(SetTemperatureShift(1), 0);
  Repaint();
  const int coverY = 215 - 19 * 12 / 5;  // 170
  // Across the day axis, beyond the last recorded day too.
  for (int x : {66, 100, 150, 190}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(PixelAt(chart, x, coverY), SHIFT);
  }
  EXPECT_NE(PixelAt(chart, 192, coverY), SHIFT);
  EXPECT_FALSE(AnyPixelIs(66, coverY - 1, 206, coverY, SHIFT));
  // The ring round the dot of 10 May (x 102), which is still drawn inside it.
  const POINT high{65 + 21 * 9 / 5, 215 - 19 * 15 / 5};
  EXPECT_TRUE(AnyPixelIs(high.x - 2, high.y - 2, high.x + 2, high.y + 2, BLUE));
  EXPECT_TRUE(AnyPixelIs(high.x - 5, high.y - 5, high.x + 5, high.y - 3, SHIFT));
  EXPECT_TRUE(AnyPixelIs(high.x - 5, high.y + 3, high.x + 5, high.y + 5, SHIFT));
  // No other day has a ring.
  EXPECT_FALSE(AnyPixelIs(106, 40, 206, coverY - 1, SHIFT));
  EXPECT_FALSE(AnyPixelIs(66, 40, 97, coverY - 1, SHIFT));
}

// Off, the chart is exactly what it was before the setting existed, shift or not.
TEST_F(ChartShiftTest, OffTheChartHasNoTraceOfIt)
{
  Repaint();
  EXPECT_FALSE(AnyPixelIs(0, 0, 240, 268, SHIFT));
  const auto off = Region(0, 0, 240, 268);
  ASSERT_EQ(SetTemperatureShift(1), 0);
  Repaint();
  EXPECT_NE(Region(0, 0, 240, 268), off);
  ASSERT_EQ(SetTemperatureShift(0), 0);
  Repaint();
  EXPECT_EQ(Region(0, 0, 240, 268), off);
}

TEST_F(ChartTest, AMonthWithoutAShiftShowsNone)
{
  ASSERT_EQ(SetTemperatureShift(1), 0);
  for (WORD day = 1; day <= 12; ++day)
    AddEntry(2004, 5, day, 0, 10 + day % 3, 0, L"");
  Repaint();
  EXPECT_FALSE(AnyPixelIs(0, 0, 240, 268, SHIFT));
}

}  // namespace
