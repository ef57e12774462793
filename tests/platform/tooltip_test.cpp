// Tooltips of the menu bar's image buttons: shown after the stylus is held on
// a button or the pointer rests on it, given back as the tooltip window's
// text, hidden on release or when the pointer leaves; none for buttons
// without a text.
#include <string>

#include "bars_fixture.h"

namespace {

using namespace bars_test;

constexpr int WAIT = 2000;  // far above the tooltip's delay

class TooltipTest : public BarsTest {
 protected:
  void SetUp() override
  {
    BarsTest::SetUp();
    bar_ = MakeProgramMenuBar();
    ASSERT_NE(bar_, nullptr);
    tooltip_ = reinterpret_cast<HWND>(SendMessageW(bar_, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tooltip_, nullptr);
  }

  POINT Middle(int index)
  {
    RECT rect = ItemRect(bar_, index);
    return ToScreen(bar_, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }

  bool Shown() const { return IsWindowVisible(tooltip_) != FALSE; }

  HWND bar_ = nullptr;
  HWND tooltip_ = nullptr;
};

TEST_F(TooltipTest, PressAndHoldShowsTheButtonsTextUntilRelease)
{
  POINT chart = Middle(3);
  HeadlessPointer(chart.x, chart.y, true);
  Pump();
  EXPECT_FALSE(Shown()) << "not at once";
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }, WAIT));
  EXPECT_EQ(Text(tooltip_), L"Switch to graphic view");
  RECT rect{};
  GetWindowRect(tooltip_, &rect);
  EXPECT_LE(rect.bottom, 294) << "above the menu bar";
  EXPECT_GT(rect.right, rect.left);
  Pump();
  EXPECT_EQ(HeadlessPixel(rect.left + 1, rect.top + 1), GetSysColor(COLOR_INFOBK)) << "drawn on the screen";
  EXPECT_EQ(GetActiveWindow(), parent_);
  HeadlessPointer(chart.x, chart.y, false);
  Pump();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Commands(), std::vector<int>{IDM_CHART}) << "lifted inside, the button still acts";
}

TEST_F(TooltipTest, RestingPointerShowsItAndLeavingHidesIt)
{
  struct Case {
    int button;
    const WCHAR* text;
  };
  // Buttons 4 and 5 carry the texts 40064 and 40063, in that order.
  const Case cases[] = {{2, L"Switch to calendar view"}, {6, L"Start Cycle"}, {7, L"Clear Database"}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.button);
    POINT at = Middle(test.button);
    HeadlessPointerMove(at.x, at.y);
    ASSERT_TRUE(PumpUntil([&] { return Shown(); }, WAIT));
    EXPECT_EQ(Text(tooltip_), test.text);
    HeadlessPointerMove(120, 150);
    EXPECT_TRUE(PumpUntil([&] { return !Shown(); }, WAIT));
  }
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(TooltipTest, NoneForTextButtonsOrAShortVisit)
{
  POINT menu = Middle(1);
  HeadlessPointerMove(menu.x, menu.y);
  EXPECT_FALSE(PumpUntil([&] { return Shown(); }, 800));
  POINT today = Middle(4);
  HeadlessPointerMove(today.x, today.y);
  Pump();
  HeadlessPointerMove(120, 150);
  EXPECT_FALSE(PumpUntil([&] { return Shown(); }, 800)) << "the pointer left before the delay";
}

}  // namespace
