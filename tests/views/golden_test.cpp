// Whole-screen golden images of the views: a calendar page with a cycle
// start, diary marks and each goal, and the chart in both temperature scales,
// and with its temperature shift in English and in German number form.
// Each scene of the table is painted on the headless screen and compared with
// tests/views/golden/<scene>.png by the shared helper (platform/golden_screen.h).
//
// After a deliberate change of the pictures, regenerate the goldens (then
// look at every one of them before committing) with:
//
//   LIRABEL_REGENERATE_GOLDEN=1 build/test/tests/test_views --gtest_filter='*Golden*'
#include "core/diary.h"
#include "core/preferences.h"
#include "platform/headless.h"
#include "platform/locale.h"
#include "platform/window.h"
#include "platform/golden_screen.h"
#include "shellstate/shellstate.h"
#include "view_parent.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One scene: the view shown with its goal or temperature scale.
struct Scene {
  const char* name;  // also the golden image's file name
  bool chart;
  int setting;                   // GOAL_ for the calendar, TEMP_ for the chart
  int shift = 0;                 // the chart's temperature shift on
  const char* locale = nullptr;  // another locale than en_US
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

class GoldenTest : public ViewTest, public testing::WithParamInterface<Scene> {
 protected:
  void SetUp() override
  {
    ViewTest::SetUp();
    SYSTEMTIME start{};
    MakeDate(&start, 2004, 3, 1);
    ASSERT_EQ(SetCycleStart(&start), 1);
    // A month of the diary: bleeding at the start, notes, flags and a
    // basal temperature curve that rises after ovulation, with two gaps.
    const int temperatures[31] = {12, 11, 11, 10, 12, 11, 10, 11, 10, 9,  10, 9,  8,  0,  14, 17,
                                  19, 20, 21, 20, 22, 21, 0,  22, 21, 20, 19, 17, 12, 11, 10};
    for (WORD day = 1; day <= 31; ++day) {
      const int fluid = day <= 3 ? 2 : day <= 5 ? 1 : (day >= 11 && day <= 14) ? 6 : 0;
      DWORD flags = 0;
      if (day == 9)
        flags = FLAG_DOCTOR;
      else if (day == 14)
        flags = FLAG_LOVE;
      else if (day == 26)
        flags = FLAG_PMS;
      AddEntry(2004, 3, day, fluid, temperatures[day - 1], flags, day == 18 ? L"long walk" : L"");
    }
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

TEST_P(GoldenTest, ScreenMatchesItsGoldenImage)
{
  const Scene& scene = GetParam();
  if (scene.locale != nullptr) {
    SetTestLocale(scene.locale);
    UserLocale = GetUserDefaultLCID();
  }
  ASSERT_EQ(SetTemperatureShift(scene.shift), 0);
  if (scene.chart)
    ShowChart(scene.setting);
  else
    ShowCalendar(scene.setting);
  golden_screen::ExpectScreenMatches(scene.name, "views");
}

INSTANTIATE_TEST_SUITE_P(
    Views, GoldenTest,
    testing::Values(Scene{"calendar_avoid", false, GOAL_AVOID}, Scene{"calendar_conceive", false, GOAL_CONCEIVE},
                    Scene{"calendar_girl", false, GOAL_GIRL}, Scene{"calendar_boy", false, GOAL_BOY},
                    Scene{"chart_celsius", true, TEMP_CELSIUS}, Scene{"chart_fahrenheit", true, TEMP_FAHRENHEIT},
                    Scene{"chart_shift", true, TEMP_FAHRENHEIT, 1},
                    Scene{"chart_shift_de", true, TEMP_CELSIUS, 1, "de_DE"}),
    [](const testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

}  // namespace
