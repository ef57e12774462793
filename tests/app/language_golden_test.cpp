// The main window in each language the program ships, with the user's locale
// set to match and the module found beside the built program: the calendar as
// she first sees it, the main menu opened from the menu bar, and the chart
// with its temperature shift under the opened View menu. Whole-screen
// golden images beside the English one (tests/app/golden/<scene>_<digits>.png);
// regenerate them after a deliberate change (then look at every one) with:
//
//   LIRABEL_REGENERATE_GOLDEN=1 build/test/tests/test_app --gtest_filter='*Golden*'
#include "program_fixture.h"

#include "platform/golden_screen.h"

#include <filesystem>

namespace {

using namespace program_test;

struct Language {
  const char* digits;  // the module's name: lirabel.<digits>.mui
  const char* locale;
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.digits; }

// The "View" and "Menu" buttons of the main window's menu bar.
constexpr int VIEW_BUTTON_X = 20;
constexpr int MENU_BUTTON_X = 64;
constexpr int MENU_BUTTON_Y = 307;

class LanguageGolden : public ProgramTest, public testing::WithParamInterface<Language> {
 protected:
  void SetUp() override
  {
    ProgramTest::SetUp();
    UseLocale(GetParam().locale);
    std::string program = std::filesystem::path(LIRABEL_PROGRAM).string();
    programFile_.assign(program.begin(), program.end());
    SetTestProgramFileName(programFile_.c_str());
    SYSTEMTIME start = Date(2004, 3, 2);
    SetCycleStart(&start);
    Start();
    ASSERT_NE(ResourceInstance, ProgramInstance) << "no language module beside " << program;
  }

  std::string Scene(const char* name) const { return std::string(name) + "_" + GetParam().digits; }

  std::wstring programFile_;
};

TEST_P(LanguageGolden, MainWindow) { golden_screen::ExpectScreenMatches(Scene("main_window"), "app"); }

TEST_P(LanguageGolden, MainMenu)
{
  HeadlessTap(MENU_BUTTON_X, MENU_BUTTON_Y);
  Pump();
  golden_screen::ExpectScreenMatches(Scene("main_menu"), "app");
  HeadlessKey(VK_ESCAPE);
  Pump();
}

TEST_P(LanguageGolden, ViewMenuOverTheChartWithItsTemperatureShift)
{
  // Low temperatures, then a rise on the 14th over the highest of the six before it.
  const int temperatures[] = {12, 11, 11, 10, 12, 11, 10, 11, 10, 9, 10, 9, 8, 14, 17, 19, 20, 21, 20, 22};
  for (WORD day = 1; day <= 20; ++day) {
    auto* entry = DiaryAllocEntry();
    MakeDate(&entry->date, 2004, 3, day);
    entry->temperature = temperatures[day - 1];
    ASSERT_EQ(DiaryInsert(&entry->date, entry), 1);
  }
  Command(IDM_CHART);
  Command(IDM_TEMPERATURESHIFT);
  HeadlessTap(VIEW_BUTTON_X, MENU_BUTTON_Y);
  Pump();
  golden_screen::ExpectScreenMatches(Scene("view_menu_shift"), "app");
  HeadlessKey(VK_ESCAPE);
  Pump();
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageGolden,
                         testing::Values(Language{"0407", "de_DE.UTF-8"}, Language{"0C0A", "es_ES.UTF-8"}));

}  // namespace
