// The day entry, preferences and cycle history dialogs in each language the program ships,
// with the user's locale set to match: whole-screen golden images beside the
// English ones (tests/dialogs/golden/<dialog>_<digits>.png). Regenerate them
// after a deliberate change (then look at every one) with:
//
//   LIRABEL_REGENERATE_GOLDEN=1 build/test/tests/test_dialogs --gtest_filter='*Golden*'
#include "dialogs/dayentry.h"
#include "dialogs/history.h"
#include "dialogs/preferences.h"

#include "dialog_fixture.h"
#include "platform/golden_screen.h"

#include <cwchar>

namespace dialogs_test {
namespace {

struct Language {
  const char* digits;  // the module's name: lirabel.<digits>.mui
  const char* locale;
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.digits; }

class LanguageGolden : public DialogsTest, public testing::WithParamInterface<Language> {
 protected:
  void SetUp() override
  {
    DialogsTest::SetUp();
    SetTestLocale(GetParam().locale);
    UserLocale = GetUserDefaultLCID();
    const std::string path = std::string(LIRABEL_LANGUAGE_MODULES) + "/lirabel." + GetParam().digits + ".mui";
    module_ = LoadLibraryW(std::wstring(path.begin(), path.end()).c_str());
    ASSERT_NE(module_, nullptr) << path;
    ResourceInstance = module_;
    AppTitle = LoadStringW(ResourceInstance, 1, nullptr, 0);
  }

  void TearDown() override
  {
    ResourceInstance = ProgramInstance;
    AppTitle = LoadStringW(ResourceInstance, 1, nullptr, 0);
    if (module_ != nullptr) FreeLibrary(module_);
    DialogsTest::TearDown();
  }

  // Takes the picture of the dialog in front once it has painted, then closes it.
  static void Capture(const std::string& dialog)
  {
    const std::string scene = dialog + "_" + GetParam().digits;
    Then([scene] { golden_screen::ExpectScreenMatches(scene, "dialogs"); });
    Then([] { SendMessageW(Front(), WM_CLOSE, 0, 0); });
  }

  HMODULE module_ = nullptr;
};

TEST_P(LanguageGolden, DayEntry)
{
  const SYSTEMTIME day = Day(2004, 3, 17);
  Store(day, FLUID_STRETCHY_WHITE, 14, FLAG_CRAMPS | FLAG_LOVE | FLAG_PROTECTION,
        L"Ein langer Spaziergang. Un paseo largo.");
  ASSERT_EQ(SetTemperatureFormat(1), 0);
  Capture("dayentry");
  EditDay(owner, &day);
}

TEST_P(LanguageGolden, Preferences)
{
  ASSERT_EQ(SetGoal(GOAL_GIRL), 0);
  Capture("preferences");
  ShowPreferencesDialog(owner);
}

TEST_P(LanguageGolden, CycleHistory)
{
  StoreCycleHistory();
  Capture("history");
  ShowCycleHistoryDialog(owner);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageGolden,
                         testing::Values(Language{"0407", "de_DE"}, Language{"0C0A", "es_ES"}));

}  // namespace
}  // namespace dialogs_test
