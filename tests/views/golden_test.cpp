// Whole-screen golden images of the views: a calendar page with a cycle
// start, diary marks and each goal, and the chart in both temperature scales.
// Each scene is painted on the headless screen, written to LIRABEL_TEST_TMP,
// and compared with tests/views/golden/<scene>.png within a small tolerance.
//
// After a deliberate change of the pictures, regenerate the goldens (then
// look at every one of them before committing) with:
//
//   LIRABEL_REGENERATE_GOLDEN=1 build/test/tests/test_views --gtest_filter='Golden*'
#include "core/diary.h"
#include "core/preferences.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "png_reader.h"
#include "view_parent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Largest difference of one colour channel that still counts as equal, and the
// number of pixels that may exceed it (text edges of another font renderer).
constexpr int CHANNEL_TOLERANCE = 16;
constexpr int MAX_DIFFERING_PIXELS = 40;

std::filesystem::path GoldenPath(const std::string& scene)
{
  return std::filesystem::path(LIRABEL_SOURCE_DIR) / "tests" / "views" / "golden" / (scene + ".png");
}

std::filesystem::path OutputPath(const std::string& scene)
{
  const char* tmp = std::getenv("LIRABEL_TEST_TMP");
  std::filesystem::path folder = tmp != nullptr ? tmp : std::filesystem::temp_directory_path();
  folder /= "golden";
  std::filesystem::create_directories(folder);
  return folder / (scene + ".png");
}

int ChannelDifference(COLORREF a, COLORREF b)
{
  const int red = std::abs(GetRValue(a) - GetRValue(b));
  const int green = std::abs(GetGValue(a) - GetGValue(b));
  const int blue = std::abs(GetBValue(a) - GetBValue(b));
  return std::max(red, std::max(green, blue));
}

class GoldenTest : public ViewTest {
 protected:
  void SetUp() override
  {
    ViewTest::SetUp();
    SYSTEMTIME start{};
    MakeDate(&start, 2004, 3, 1);
    ASSERT_EQ(SetCycleStart(&start), 1);
    // A month of the diary: bleeding at the start, notes, flags and a
    // basal temperature curve that rises after ovulation, with two gaps.
    const int temperatures[31] = {12, 11, 11, 10, 12, 11, 10, 11, 10, 9, 10, 9, 8, 0, 14, 17,
                                  19, 20, 21, 20, 22, 21, 0, 22, 21, 20, 19, 17, 12, 11, 10};
    for (WORD day = 1; day <= 31; ++day) {
      const int fluid = day <= 3 ? 2 : day <= 5 ? 1 : (day >= 11 && day <= 14) ? 6 : 0;
      DWORD flags = 0;
      if (day == 9) {
        flags = FLAG_DOCTOR;
      } else if (day == 14) {
        flags = FLAG_LOVE;
      } else if (day == 26) {
        flags = FLAG_PMS;
      }
      AddEntry(2004, 3, day, fluid, temperatures[day - 1], flags, day == 18 ? L"long walk" : L"");
    }
  }

  // Writes the screen and compares it with the scene's golden image, or
  // replaces the golden image when regeneration is asked for.
  void ExpectScreenMatches(const std::string& scene)
  {
    const std::filesystem::path output = OutputPath(scene);
    ASSERT_TRUE(HeadlessScreenshot(output.string().c_str()));
    if (std::getenv("LIRABEL_REGENERATE_GOLDEN") != nullptr) {
      std::filesystem::create_directories(GoldenPath(scene).parent_path());
      std::filesystem::copy_file(output, GoldenPath(scene), std::filesystem::copy_options::overwrite_existing);
      return;
    }
    PngImage expected;
    PngImage actual;
    ASSERT_TRUE(ReadPng(GoldenPath(scene).string(), &expected)) << "missing golden image " << GoldenPath(scene);
    ASSERT_TRUE(ReadPng(output.string(), &actual));
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    int differing = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
      differing += ChannelDifference(actual.pixels[i], expected.pixels[i]) > CHANNEL_TOLERANCE ? 1 : 0;
    }
    EXPECT_LE(differing, MAX_DIFFERING_PIXELS) << scene << " differs from its golden image; this run's picture is "
                                               << output;
  }

  void ShowCalendar(int goal)
  {
    ASSERT_EQ(SetGoal(goal), 0);
    HWND calendar = CreateCalendar(parent, 240, 268);
    ASSERT_NE(calendar, nullptr);
    SetDate(calendar, 2004, 3, 20);
    PaintNow();
    PaintNow();
  }

  void ShowChart(int scale)
  {
    ASSERT_EQ(SetTemperatureFormat(scale), 0);
    HWND chart = CreateChart(parent, 240, 268);
    ASSERT_NE(chart, nullptr);
    SetDate(chart, 2004, 3, 20);
    PaintNow();
    PaintNow();
  }
};

TEST_F(GoldenTest, CalendarAvoidPregnancy)
{
  ShowCalendar(GOAL_AVOID);
  ExpectScreenMatches("calendar_avoid");
}

TEST_F(GoldenTest, CalendarConceive)
{
  ShowCalendar(GOAL_CONCEIVE);
  ExpectScreenMatches("calendar_conceive");
}

TEST_F(GoldenTest, CalendarGirl)
{
  ShowCalendar(GOAL_GIRL);
  ExpectScreenMatches("calendar_girl");
}

TEST_F(GoldenTest, CalendarBoy)
{
  ShowCalendar(GOAL_BOY);
  ExpectScreenMatches("calendar_boy");
}

TEST_F(GoldenTest, ChartCelsius)
{
  ShowChart(TEMP_CELSIUS);
  ExpectScreenMatches("chart_celsius");
}

TEST_F(GoldenTest, ChartFahrenheit)
{
  ShowChart(TEMP_FAHRENHEIT);
  ExpectScreenMatches("chart_fahrenheit");
}

}  // namespace
