// Whole-screen golden images of the dialogs, one per dialog, each taken while
// the dialog is open on the headless screen, written to LIRABEL_TEST_TMP and
// compared with tests/dialogs/golden/<scene>.png within a small tolerance.
//
// After a deliberate change of the pictures, regenerate the goldens (then
// look at every one of them before committing) with:
//
//   LIRABEL_REGENERATE_GOLDEN=1 build/test/tests/test_dialogs --gtest_filter='Golden*'
#include "dialogs/about.h"
#include "dialogs/dayentry.h"
#include "dialogs/gotodate.h"
#include "dialogs/help.h"
#include "dialogs/password.h"
#include "dialogs/preferences.h"

#include "dialog_fixture.h"
#include "platform/htmlview.h"
#include "views/png_reader.h"

#include <cwchar>

namespace dialog_tests {

namespace {

// Largest difference of one colour channel that still counts as equal, and the
// number of pixels that may exceed it (text edges of another font renderer).
constexpr int CHANNEL_TOLERANCE = 16;
constexpr int MAX_DIFFERING_PIXELS = 40;

std::filesystem::path GoldenPath(const std::string& scene)
{
  return std::filesystem::path(LIRABEL_SOURCE_DIR) / "tests" / "dialogs" / "golden" / (scene + ".png");
}

std::filesystem::path OutputPath(const std::string& scene)
{
  const char* tmp = std::getenv("LIRABEL_TEST_TMP");
  std::filesystem::path folder = tmp != nullptr ? tmp : std::filesystem::temp_directory_path();
  folder /= "dialogs_golden";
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

}  // namespace

void DialogsTest::ExpectScreenMatches(const std::string& scene)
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
  EXPECT_LE(differing, MAX_DIFFERING_PIXELS)
      << scene << " differs from its golden image; this run's picture is " << output;
}

namespace {

class GoldenTest : public DialogsTest {
 protected:
  // Takes the picture of the dialog in front once it has painted, then closes it.
  static void Capture(const std::string& scene)
  {
    Then([scene] { ExpectScreenMatches(scene); });
    Then([] { SendMessageW(Front(), WM_CLOSE, 0, 0); });
  }
};

TEST_F(GoldenTest, DayEntry)
{
  SYSTEMTIME day{};
  MakeDate(&day, 2004, 3, 17);
  auto* entry = static_cast<DiaryEntry*>(std::calloc(1, sizeof(DiaryEntry)));
  entry->date = day;
  entry->fluid = FLUID_STRETCHY_WHITE;
  entry->temperature = 14;
  entry->flags = FLAG_CRAMPS | FLAG_LOVE;
  std::wcscpy(entry->note, L"Long walk by the river.\r\nSlept well.");
  ASSERT_EQ(DiaryInsert(&day, entry), 1);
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
}  // namespace dialog_tests
