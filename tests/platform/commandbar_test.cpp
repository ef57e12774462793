// The command bar through the real message path: its place at the top of the
// parent, the order of its buttons with the combo box inserted before button 2
// (pixel positions), placeholders blank and inert, arrow buttons pressed and
// sending their command on release inside, and the notifications of the
// controls lying in it reaching the bar's parent.
#include "bars_fixture.h"

namespace {

using namespace bars_test;

class CommandBarTest : public BarsTest {
 protected:
  void SetUp() override
  {
    BarsTest::SetUp();
    bar_ = MakeProgramCommandBar();
    ASSERT_NE(bar_, nullptr);
  }

  HWND bar_ = nullptr;
};

TEST_F(CommandBarTest, LiesAcrossTheTopOfItsParent)
{
  RECT window{};
  GetWindowRect(bar_, &window);
  EXPECT_EQ(window.left, 0);
  EXPECT_EQ(window.top, 26) << "the parent's client top, in screen coordinates";
  EXPECT_EQ(window.right, 240);
  EXPECT_EQ(CommandBar_Height(bar_), COMMANDBAR_HEIGHT);
  EXPECT_EQ(GetDlgItem(parent_, IDC_COMMANDBAR), bar_);
  EXPECT_EQ(GetDlgItem(bar_, IDC_MONTHCOMBO), combo_);
}

TEST_F(CommandBarTest, TheComboBoxTakesItsPlaceBeforeButtonTwo)
{
  ASSERT_EQ(SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0), 8);
  struct Slot {
    int left;
    int right;
    int command;
  };
  // Double left, left, the combo box's slot, three placeholders, right, double right.
  const Slot slots[] = {
      {0, 24, IDB_FIRSTMONTH},   {24, 48, IDB_PREVMONTH},  {48, 120, -1}, {120, 144, 0}, {144, 168, 0}, {168, 192, 0},
      {192, 216, IDB_NEXTMONTH}, {216, 240, IDB_LASTMONTH}};
  for (int index = 0; index < 8; ++index) {
    SCOPED_TRACE(index);
    RECT rect = ItemRect(bar_, index);
    EXPECT_EQ(rect.left, slots[index].left);
    EXPECT_EQ(rect.right, slots[index].right);
    if (slots[index].command >= 0) {
      EXPECT_EQ(SendMessageW(bar_, TB_COMMANDTOINDEX, static_cast<WPARAM>(slots[index].command), 0),
                slots[index].command == 0 ? 3 : index);
    }
  }
  RECT combo{};
  GetWindowRect(combo_, &combo);
  EXPECT_EQ(combo.left, 49);
  EXPECT_EQ(combo.right - combo.left, 70);
  RECT edit{};
  GetWindowRect(yearEdit_, &edit);
  EXPECT_EQ(edit.left, 120) << "the year box lies over the placeholders";
  RECT spin{};
  GetWindowRect(yearSpin_, &spin);
  EXPECT_EQ(spin.right, 194) << "the up-down control sits inside the year box's right edge";
}

TEST_F(CommandBarTest, AnotherComboBoxPushesTheButtonsAfterItRight)
{
  HWND second = CommandBar_InsertComboBox(bar_, module_, 30, CBS_DROPDOWNLIST, 77, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ItemRect(bar_, 1).left, 32);
  RECT combo{};
  GetWindowRect(combo_, &combo);
  EXPECT_EQ(combo.left, 49 + 32);
  EXPECT_EQ(CommandBar_InsertComboBox(bar_, module_, 0, CBS_DROPDOWNLIST, 78, 0), nullptr);
}

TEST_F(CommandBarTest, PlaceholdersAreBlankAndInert)
{
  SetWindowPos(yearEdit_, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(yearSpin_, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  Pump();
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (int x = 121; x < 191; x += 3)
    for (int y = 2; y < 21; y += 3)
      EXPECT_EQ(Pixel(bar_, x, y), face) << x << "," << y;
  for (int index = 3; index < 6; ++index)
    TapButton(bar_, index);
  EXPECT_TRUE(Notifications().empty());
  EXPECT_EQ(Pixel(bar_, 130, 5), face) << "a tap leaves no pressed look";
}

TEST_F(CommandBarTest, AnArrowSendsItsCommandOnReleaseInside)
{
  RECT next = ItemRect(bar_, 6);
  POINT middle = ToScreen(bar_, (next.left + next.right) / 2, 12);
  HeadlessPointer(middle.x, middle.y, true);
  Pump();
  EXPECT_EQ(Pixel(bar_, next.left + 2, 3), GetSysColor(COLOR_HIGHLIGHT)) << "held down, it looks pressed";
  EXPECT_TRUE(Notifications().empty()) << "nothing before the release";
  HeadlessPointer(middle.x, middle.y, false);
  Pump();
  ASSERT_EQ(Commands(), std::vector<int>{IDB_NEXTMONTH});
  EXPECT_EQ(Notifications().front().from, bar_);
  EXPECT_EQ(Pixel(bar_, next.left + 2, 3), GetSysColor(COLOR_BTNFACE));

  // Slid off before the release: no command.
  Notifications().clear();
  HeadlessPointer(middle.x, middle.y, true);
  Pump();
  HeadlessPointerMove(middle.x, 150);
  Pump();
  EXPECT_EQ(Pixel(bar_, next.left + 2, 3), GetSysColor(COLOR_BTNFACE));
  HeadlessPointer(middle.x, 150, false);
  Pump();
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(CommandBarTest, TheControlsInTheBarTalkToItsParent)
{
  // The combo box: a tap drops the list, a tap on its third item chooses it.
  Tap(combo_, 30, 8);
  RECT list{};
  HWND dropped = FindWindowW(L"LirabelComboList", nullptr);
  ASSERT_NE(dropped, nullptr);
  GetWindowRect(dropped, &list);
  HeadlessTap(list.left + 20, list.bottom - 4);
  Pump();
  EXPECT_EQ(CountOf(CBN_SELCHANGE, combo_), 1);
  // The year control: its down arrow raises the year, the box tells its change.
  RECT spin{};
  GetClientRect(yearSpin_, &spin);
  Tap(yearSpin_, spin.right / 2, spin.bottom - 3);
  EXPECT_EQ(Text(yearEdit_), L"2,003");
  EXPECT_GE(CountOf(EN_CHANGE, yearEdit_), 1);
}

TEST_F(CommandBarTest, StatesSetFromCodeNeverNotify)
{
  EXPECT_TRUE(SendMessageW(bar_, TB_ENABLEBUTTON, IDB_PREVMONTH, FALSE));
  EXPECT_EQ(SendMessageW(bar_, TB_ISBUTTONENABLED, IDB_PREVMONTH, 0), FALSE);
  TapButton(bar_, 1);
  EXPECT_TRUE(SendMessageW(bar_, TB_SETSTATE, IDB_PREVMONTH, TBSTATE_ENABLED | TBSTATE_CHECKED));
  EXPECT_EQ(SendMessageW(bar_, TB_GETSTATE, IDB_PREVMONTH, 0), TBSTATE_ENABLED | TBSTATE_CHECKED);
  EXPECT_EQ(SendMessageW(bar_, TB_GETSTATE, 4242, 0), -1);
  EXPECT_TRUE(Notifications().empty());
  TapButton(bar_, 1);
  EXPECT_EQ(Commands(), std::vector<int>{IDB_PREVMONTH});
}

TEST_F(CommandBarTest, MissingBitmapsAndWindowsAreRefused)
{
  EXPECT_EQ(CommandBar_AddBitmap(bar_, module_, 4242, 7, 16, 16), -1);
  EXPECT_EQ(CommandBar_AddBitmap(bar_, module_, 122, 8, 16, 16), -1) << "bitmap 122 holds seven images";
  EXPECT_EQ(CommandBar_AddBitmap(bar_, module_, 121, 6, 16, 16), 7) << "added after the seven of bitmap 122";
  EXPECT_EQ(CommandBar_Create(module_, reinterpret_cast<HWND>(0x4321), 1), nullptr);
}

}  // namespace
