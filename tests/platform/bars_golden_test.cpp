// Whole-screen golden images of the bars: the main window's menu bar with its
// View menu open (a check mark on "Chart"), and its command bar with the month
// combo box and the year control. Each scene is painted on the headless
// screen, written to LIRABEL_TEST_TMP, and compared with
// tests/platform/golden/<scene>.png within a small tolerance.
//
// After a deliberate change of the pictures, regenerate the goldens (then look
// at every one of them before committing) with:
//
//   LIRABEL_REGENERATE_GOLDEN=1 build/test/tests/test_platform --gtest_filter='BarsGolden*'
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bars_fixture.h"
#include "views/png_reader.h"

namespace {

using namespace bars_test;

// Largest difference of one colour channel that still counts as equal, and the
// number of pixels that may exceed it (text edges of another font renderer).
constexpr int CHANNEL_TOLERANCE = 16;
constexpr int MAX_DIFFERING_PIXELS = 40;

std::filesystem::path GoldenPath(const std::string& scene)
{
  return std::filesystem::path(LIRABEL_SOURCE_DIR) / "tests" / "platform" / "golden" / (scene + ".png");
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
  int red = std::abs(GetRValue(a) - GetRValue(b));
  int green = std::abs(GetGValue(a) - GetGValue(b));
  int blue = std::abs(GetBValue(a) - GetBValue(b));
  return std::max(red, std::max(green, blue));
}

class BarsGolden : public BarsTest {
 protected:
  void SetUp() override
  {
    BarsTest::SetUp();
    SetWindowTextW(parent_, LoadStringW(module_, 1, nullptr, 0));
    commandBar_ = MakeProgramCommandBar();
    menuBar_ = MakeProgramMenuBar();
    ASSERT_NE(commandBar_, nullptr);
    ASSERT_NE(menuBar_, nullptr);
    SendMessageW(combo_, CB_SETCURSEL, 2, 0);
    SendMessageW(yearSpin_, UDM_SETPOS, 0, MAKELPARAM(2004, 0));
    Pump();
  }

  // Writes the screen and compares it with the scene's golden image, or
  // replaces the golden image when regeneration is asked for.
  void ExpectScreenMatches(const std::string& scene)
  {
    Pump();
    std::filesystem::path output = OutputPath(scene);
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

  HWND commandBar_ = nullptr;
  HWND menuBar_ = nullptr;
};

TEST_F(BarsGolden, MenuBarWithTheViewMenuOpen)
{
  auto view = reinterpret_cast<HMENU>(SendMessageW(menuBar_, SHCMBM_GETSUBMENU, 0, IDM_VIEWMENU));
  CheckMenuItem(view, IDM_CHART, MF_BYCOMMAND | MF_CHECKED);
  Key(VK_TSOFT1);
  Key(VK_DOWN);
  ASSERT_NE(OpenMenuWindow(), nullptr);
  ExpectScreenMatches("menubar_view_menu");
  Key(VK_ESCAPE);
}

TEST_F(BarsGolden, CommandBarWithMonthAndYear)
{
  // The previous-month arrow held down: it shows pressed.
  RECT previous = ItemRect(commandBar_, 1);
  POINT point = ToScreen(commandBar_, (previous.left + previous.right) / 2, 12);
  HeadlessPointer(point.x, point.y, true);
  Pump();
  ExpectScreenMatches("commandbar_month_year");
  HeadlessPointer(point.x, point.y, false);
  Pump();
}

}  // namespace
