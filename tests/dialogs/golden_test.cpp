// Whole-screen golden images of the dialogs, one per dialog, each taken while
// the dialog is open on the headless screen, compared with
// tests/dialogs/golden/<scene>.png by the shared helper
// (platform/golden_screen.h).
//
// After a deliberate change of the pictures, regenerate the goldens (then
// look at every one of them before committing) with:
//
//   LIRABEL_REGENERATE_GOLDEN=1 build/test/tests/test_dialogs --gtest_filter='*Golden*'
#include "dialogs/about.h"
#include "dialogs/dayentry.h"
#include "dialogs/gotodate.h"
#include "dialogs/help.h"
#include "dialogs/history.h"
#include "dialogs/password.h"
#include "dialogs/preferences.h"

#include "dialog_fixture.h"
#include "platform/golden_screen.h"
#include "platform/htmlview.h"

#include <cstdlib>
#include <cwchar>

namespace dialogs_test {

namespace {

class GoldenTest : public DialogsTest {
 protected:
  // Takes the picture of the dialog in front once it has painted, then closes it.
  static void Capture(const std::string& scene)
  {
    Then([scene] { golden_screen::ExpectScreenMatches(scene, "dialogs"); });
    Then([] { SendMessageW(Front(), WM_CLOSE, 0, 0); });
  }
};

TEST_F(GoldenTest, DayEntry)
{
  const SYSTEMTIME day = Day(2004, 3, 17);
  Store(day, FLUID_STRETCHY_WHITE, 14, FLAG_CRAMPS | FLAG_LOVE, L"Long walk by the river.\r\nSlept well.");
  Capture("dayentry");
  EditDay(owner, &day);
}

TEST_F(GoldenTest, Preferences)
{
  ASSERT_EQ(SetGoal(GOAL_CONCEIVE), 0);
  Capture("preferences");
  ShowPreferencesDialog(owner);
}

TEST_F(GoldenTest, About)
{
  Capture("about");
  ShowAboutDialog(owner);
}

TEST_F(GoldenTest, Security)
{
  SetLockPassword(L"Rose");
  SetRequirePassword(1);
  Capture("security");
  ShowSecurityDialog(owner);
}

TEST_F(GoldenTest, GotoDate)
{
  SYSTEMTIME date{};
  MakeDate(&date, 2004, 3, 17);
  Capture("gotodate");
  ShowGotoDateDialog(owner, &date);
}

TEST_F(GoldenTest, Unlock)
{
  SetLockPassword(L"Rose");
  SetRequirePassword(1);
  Type(IDC_PASSWORD, L"Ros");
  Capture("unlock");
  AskUnlock(owner);
}

TEST_F(GoldenTest, CycleHistory)
{
  StoreCycleHistory();
  Capture("history");
  ShowCycleHistoryDialog(owner);
}

TEST_F(GoldenTest, Help)
{
  // The shipped guide, found beside the program file.
  ASSERT_TRUE(InitHTMLControl(ProgramInstance));
  const std::string guide = std::string(LIRABEL_SOURCE_DIR) + "/resources/lirabel";
  SetTestProgramFileName(std::wstring(guide.begin(), guide.end()).c_str());
  Capture("help");
  ShowHelpWindow(owner);
  SetTestProgramFileName(nullptr);
}

}  // namespace
}  // namespace dialogs_test
