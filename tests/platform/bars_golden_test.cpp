// Whole-screen golden images of the bars: the main window's menu bar with its
// View menu open (a check mark on "Chart"), and its command bar with the month
// combo box and the year control, compared as golden_screen.h says (it gives
// the command that regenerates them).
#include <string>

#include "bars_fixture.h"
#include "golden_screen.h"

namespace {

using namespace bars_test;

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

  void ExpectScreenMatches(const std::string& scene)
  {
    Pump();
    golden_screen::ExpectScreenMatches(scene);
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
