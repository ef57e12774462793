// The main window in each language the program ships, with the user's locale
// set to match and the module found beside the built program: the calendar as
// she first sees it, and the main menu opened from the menu bar. Whole-screen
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

// The "Menu" button of the main window's menu bar.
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

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageGolden,
                         testing::Values(Language{"0407", "de_DE.UTF-8"}, Language{"0C0A", "es_ES.UTF-8"}));

}  // namespace
