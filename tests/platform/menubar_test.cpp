// The menu bar through the real message path: built from the program's
// descriptors 102 and 104, taps and soft keys opening its menus, the commands
// reaching the parent after the menu has closed, check marks set by command,
// and which bar the bottom band shows as the activation moves.
#include <string>

#include "bars_fixture.h"

namespace {

using bars_test::BarsTest;
using namespace bars_test;

// Reads a button's text back through TB_GETBUTTON. The iString field holds either a string index
// or a pointer, so a value up to 0xFFFF is taken as no text and gives "". A refused index gives
// "?" instead, which keeps a missing button apart from an unlabelled one. The text is copied into
// the result, so it stays valid after the bar is destroyed.
std::wstring Label(HWND bar, int index)
{
  TBBUTTON button{};
  if (!SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button))) return L"?";
  return button.iString > 0xFFFF ? reinterpret_cast<LPCWSTR>(button.iString) : L"";
}

struct ExpectedButton {
  int command;
  BYTE style;
  // Compared with the std::wstring from Label, so the characters are matched and not the pointers.
  const WCHAR* label;
};

class MenuBarTest : public BarsTest {};

// Both descriptors go through the same checks. Those in 102 carry TBSTYLE_DROPDOWN because they
// open menus; those in 104 lack it and send their command directly.
TEST_F(MenuBarTest, ButtonsComeFromTheDescriptorInOrder)
{
  struct Case {
    UINT descriptor;
    ExpectedButton buttons[2];
  };
  const Case cases[] = {
      {102,
       {{IDM_VIEWMENU, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, L"View"},
        {IDM_MAINMENU, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, L"Menu"}}},
      {104, {{40023, TBSTYLE_AUTOSIZE, L"Done"}, {40021, TBSTYLE_AUTOSIZE, L"Cancel"}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.descriptor);
    HWND bar = MakeMenuBar(test.descriptor);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 2);
    // Holds the right edge of the button before, so the first button must start at 0 and each
    // later one exactly where its neighbour ended, with no gap or overlap.
    int right = 0;
    for (int index = 0; index < 2; ++index) {
      TBBUTTON button{};
      SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
      EXPECT_EQ(button.idCommand, test.buttons[index].command);
      EXPECT_EQ(button.iBitmap, I_IMAGENONE);
      EXPECT_EQ(button.fsState, TBSTATE_ENABLED);
      EXPECT_EQ(button.fsStyle, test.buttons[index].style);
      EXPECT_EQ(Label(bar, index), test.buttons[index].label);
      RECT rect = ItemRect(bar, index);
      EXPECT_EQ(rect.left, right) << "buttons lie side by side from the left";
      EXPECT_GT(rect.right - rect.left, 30);
      right = rect.right;
    }
    RECT window{};
    GetWindowRect(bar, &window);
    // The bar fills the bottom 26 rows of the 320-pixel screen, from 294 to 320.
    EXPECT_EQ(window.top, 294);
    EXPECT_EQ(window.bottom, 320);
    EXPECT_EQ(window.right - window.left, 240);
    EXPECT_TRUE(IsWindowVisible(bar));
    // The bar goes before the next descriptor is tried, so the second pass does not share the band
    // with the first bar.
    DestroyWindow(bar);
  }
}

// Two labelled buttons and six image buttons make eight. The images take 6 * 24 = 144 pixels,
// which leaves at most 96 of the 240 for "View" and "Menu" together.
TEST_F(MenuBarTest, ImageButtonsFollowTheTextButtons)
{
  HWND bar = MakeProgramMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 8);
  int right = ItemRect(bar, 1).right;
  for (int index = 2; index < 8; ++index) {
    RECT rect = ItemRect(bar, index);
    EXPECT_EQ(rect.left, right);
    EXPECT_EQ(rect.right - rect.left, 24);
    right = rect.right;
  }
  EXPECT_LE(right, 240) << "the whole bar fits the screen";
}

// Changes one field at a time in a single record, so each refusal can be traced to one cause. The
// last call uses the same record with all fields good and must succeed.
TEST_F(MenuBarTest, RefusedWithoutItsDescriptorOrWithABadRecord)
{
  SHMENUBARINFO info{};
  info.cbSize = SHMENUBARINFO_SIZE;
  info.hwndParent = parent_;
  info.nToolBarId = 4242;  // no such descriptor
  info.hInstRes = module_;
  // A value that is not null is planted here, so the null check below proves that the failed call
  // cleared the field.
  info.hwndMB = reinterpret_cast<HWND>(1);
  EXPECT_FALSE(SHCreateMenuBar(&info));
  EXPECT_EQ(info.hwndMB, nullptr);

  // The descriptor is made valid before the size is spoiled, otherwise the call could still fail
  // for the earlier reason.
  info.nToolBarId = 102;
  info.cbSize = 12;
  EXPECT_FALSE(SHCreateMenuBar(&info));
  info.cbSize = sizeof(SHMENUBARINFO);
  info.hwndParent = reinterpret_cast<HWND>(0x1234);
  EXPECT_FALSE(SHCreateMenuBar(&info));
  EXPECT_FALSE(SHCreateMenuBar(nullptr));
  info.hwndParent = parent_;
  EXPECT_TRUE(SHCreateMenuBar(&info));
  EXPECT_NE(info.hwndMB, nullptr);
}

TEST_F(MenuBarTest, ChoosingChartSendsItsCommandAfterTheMenuHasClosed)
{
  HWND bar = MakeProgramMenuBar();
  // Starts as true so that the final check also fails if no notification ever arrives to overwrite
  // it.
  bool menuOpenAtCommand = true;
  // Runs at the moment the parent is notified, which is the only time the order can be seen:
  // afterwards the menu is gone either way.
  OnNotification() = [&](const control_test::Notification&) { menuOpenAtCommand = OpenMenuWindow() != nullptr; };
  TapButton(bar, 0);
  HWND menu = OpenMenuWindow();
  ASSERT_NE(menu, nullptr) << "a tap on View opens its menu";
  RECT menuRect{};
  GetWindowRect(menu, &menuRect);
  EXPECT_EQ(menuRect.bottom, 294) << "the menu opens above the bar";
  EXPECT_EQ(menuRect.left, 0);
  // Opening the menu alone must tell the parent nothing; the first notification has to be the
  // command itself.
  EXPECT_TRUE(Notifications().empty());
  // "Chart" is the second item: 20 pixels a row below a 2-pixel margin.
  HeadlessTap(menuRect.left + 30, menuRect.top + 2 + 20 + 10);
  Pump();
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  ASSERT_EQ(Commands(), std::vector<int>{IDM_CHART});
  EXPECT_FALSE(menuOpenAtCommand);
  EXPECT_EQ(GetActiveWindow(), parent_) << "the menu never took the activation";
}

// Covers two ways to dismiss a menu: a tap elsewhere on the screen, and a second tap on the button
// that opened it.
TEST_F(MenuBarTest, ATapOutsideOrOnItsButtonClosesTheMenuWithoutACommand)
{
  HWND bar = MakeProgramMenuBar();
  TapButton(bar, 0);
  ASSERT_NE(OpenMenuWindow(), nullptr);
  HeadlessTap(200, 100);
  Pump();
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  TapButton(bar, 1);
  ASSERT_NE(OpenMenuWindow(), nullptr);
  // The tap lands on the button whose menu is open. It must only close that menu; treating it as a
  // fresh press as well would open the menu again.
  TapButton(bar, 1);
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  EXPECT_TRUE(Notifications().empty());
}

// A tap on another button does two things at once: it closes the open menu and works the button it
// hits. A user therefore needs no extra tap to get rid of the menu first.
TEST_F(MenuBarTest, ATapOnAnotherButtonWhileAMenuIsOpenWorksThatButton)
{
  HWND bar = MakeProgramMenuBar();
  TapButton(bar, 0);
  HWND viewMenu = OpenMenuWindow();
  ASSERT_NE(viewMenu, nullptr);
  RECT viewRect{};
  GetWindowRect(viewMenu, &viewRect);
  TapButton(bar, 1);
  HWND mainMenu = OpenMenuWindow();
  ASSERT_NE(mainMenu, nullptr) << "the Menu button opened its own menu";
  RECT mainRect{};
  GetWindowRect(mainMenu, &mainRect);
  // Height tells the two menus apart, since a window handle alone does not show which menu it
  // belongs to.
  EXPECT_GT(mainRect.bottom - mainRect.top, viewRect.bottom - viewRect.top) << "the eight-item menu";
  // Index 3 is the second image button, as 0 and 1 are the labelled ones. It has no menu, so the
  // open one closes and the command is sent.
  TapButton(bar, 3);
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  EXPECT_EQ(Commands(), std::vector<int>{IDM_CHART}) << "the image button acted on the same tap";
}

// The parent goes while its menu is still open, so both the bar and the menu window have to go
// with it.
TEST_F(MenuBarTest, DestroyingTheParentWithAMenuOpenClosesIt)
{
  HWND bar = MakeProgramMenuBar();
  TapButton(bar, 1);
  ASSERT_NE(OpenMenuWindow(), nullptr);
  DestroyWindow(parent_);
  Pump();
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  // With a menu left behind, Down and Return would choose an item and send a command to a
  // destroyed window.
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_TRUE(Notifications().empty());
  // The test destroyed the window that parent_ named, so a new one is made to let the member name
  // a live window again.
  parent_ = CreateWindowExW(0, control_test::PARENT_CLASS, L"Again", WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr,
                            nullptr, nullptr, nullptr);
}

// All cases run on one bar, so each must end with its menu closed or the next would start in the
// wrong state. Keys are sent one by one and the commands compared as a whole list.
TEST_F(MenuBarTest, KeyboardPathThroughTheMenus)
{
  HWND bar = MakeProgramMenuBar();
  (void)bar;
  struct Case {
    const char* name;
    std::vector<UINT> keys;
    std::vector<int> commands;
  };
  // Several cases end in VK_RETURN after the menu should have closed: if it were still open, that
  // key would send a command and the empty list would not match. In the separator case, six Downs
  // lead from the first item to IDM_CLEARDB; if the separator took a step, they would stop one
  // item short.
  const Case cases[] = {
      {"soft key 1 opens View with Calendar selected", {VK_TSOFT1, VK_RETURN}, {IDM_CALENDAR}},
      {"Down moves to Chart", {VK_TSOFT1, VK_DOWN, VK_RETURN}, {IDM_CHART}},
      {"Up from the first item wraps to Exit", {VK_TSOFT1, VK_UP, VK_RETURN}, {IDM_EXIT}},
      {"Escape closes without a command", {VK_TSOFT1, VK_DOWN, VK_ESCAPE, VK_RETURN}, {}},
      {"Down skips the separator",
       {VK_TSOFT2, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN},
       {IDM_CLEARDB}},
      {"Right moves to the next menu", {VK_F10, VK_RIGHT, VK_END, VK_RETURN}, {IDM_ABOUT}},
      {"the same soft key again closes the menu", {VK_TSOFT1, VK_TSOFT1, VK_RETURN}, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The record is shared by the cases, so commands of the case before must be dropped first.
    Notifications().clear();
    for (UINT key : test.keys)
      Key(key);
    EXPECT_EQ(OpenMenuWindow(), nullptr);
    EXPECT_EQ(Commands(), test.commands);
  }
}

// Longer labels (as a language module's "Ansicht" for "View") narrow the
// labelled buttons so that the last image button stays on the 240-pixel bar.
TEST_F(MenuBarTest, LongerLabelsStillLeaveEveryButtonOnTheBar)
{
  HWND bar = MakeProgramMenuBar();
  ASSERT_NE(bar, nullptr);
  // Taken before the extra button is added, as the width to compare with later.
  RECT view = ItemRect(bar, 0);
  TBBUTTON extra{
      I_IMAGENONE, 1, TBSTATE_ENABLED, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, {}, 0, reinterpret_cast<INT_PTR>(L"i")};
  // A ninth, labelled button stands in for longer labels. The six image buttons keep 144 pixels,
  // so three labelled buttons must now share the 96 that two had before.
  SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&extra));
  Pump();
  int count = static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
  ASSERT_EQ(count, 9);
  EXPECT_LE(ItemRect(bar, count - 1).right, 240) << "the last button is on the bar";
  RECT narrowed = ItemRect(bar, 0);
  EXPECT_LT(narrowed.right - narrowed.left, view.right - view.left) << "the labelled buttons gave up some padding";
  EXPECT_EQ(ItemRect(bar, 2).right - ItemRect(bar, 2).left, 24) << "image buttons keep their width";
}

// Index 1 of descriptor 104 is "Cancel" (40021), while soft key 1 works the first button, "Done"
// (40023). That is why the expected list has the higher number last.
TEST_F(MenuBarTest, PlainButtonsSendTheirCommand)
{
  HWND bar = MakeMenuBar(104);
  TapButton(bar, 1);
  Key(VK_TSOFT1);
  EXPECT_EQ(Commands(), (std::vector<int>{40021, 40023}));
  EXPECT_EQ(OpenMenuWindow(), nullptr);
}

TEST_F(MenuBarTest, CheckMarksSetByCommandAreDrawn)
{
  HWND bar = MakeProgramMenuBar();
  // The submenu is asked for by the command of its button, passed in lParam, not by the button's
  // index.
  auto view = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, IDM_VIEWMENU));
  auto main = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, IDM_MAINMENU));
  ASSERT_TRUE(IsMenu(view));
  ASSERT_TRUE(IsMenu(main));
  EXPECT_NE(view, main);
  EXPECT_EQ(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, IDM_CALENDAR), 0) << "an image button has no menu";
  EXPECT_EQ(GetMenuItemCount(view), 5);
  EXPECT_EQ(GetMenuItemID(view, 1), static_cast<UINT>(IDM_CHART));

  EXPECT_EQ(CheckMenuItem(view, IDM_CALENDAR, MF_BYCOMMAND | MF_UNCHECKED), MF_UNCHECKED);
  // CheckMenuItem returns the state before the call. Setting the mark on Chart first gives
  // MF_UNCHECKED, and only the repeated call gives MF_CHECKED, which proves that the first one
  // took effect.
  EXPECT_EQ(CheckMenuItem(view, IDM_CHART, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(view, IDM_CHART, MF_BYCOMMAND | MF_CHECKED), MF_CHECKED);
  // An unknown command gives -1, which differs from both states. MF_BYCOMMAND is 0, so leaving it
  // out here and below changes nothing.
  EXPECT_EQ(CheckMenuItem(view, 12345, MF_CHECKED), static_cast<DWORD>(-1));
  EXPECT_EQ(GetMenuState(view, IDM_CHART, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(GetMenuState(view, IDM_CALENDAR, MF_BYCOMMAND) & MF_CHECKED, 0U);

  TapButton(bar, 0);
  HWND menu = OpenMenuWindow();
  ASSERT_NE(menu, nullptr);
  // Counts inked pixels where a row's check mark belongs. Rows are 20 pixels high below a 2-pixel
  // margin, and 3 pixels are left out at the top and bottom: row 1 is searched from y = 25 to 38
  // and x = 5 to 17.
  auto inkInCheckColumn = [&](int row) {
    int inked = 0;
    for (int y = 2 + row * 20 + 3; y < 2 + row * 20 + 17; ++y)
      for (int x = 5; x < 18; ++x)
        inked += control_test::IsInk(PixelOf(menu, x, y)) ? 1 : 0;
    return inked;
  };
  EXPECT_EQ(inkInCheckColumn(0), 0) << "Calendar carries no check mark";
  EXPECT_GT(inkInCheckColumn(1), 8) << "Chart carries its check mark";
  // Changed while the menu is open, the mark moves at once.
  CheckMenuItem(view, IDM_CHART, MF_UNCHECKED);
  // No Pump follows these changes, so the open menu must show them without the test running the
  // message loop itself.
  CheckMenuItem(view, IDM_CALENDAR, MF_CHECKED);
  EXPECT_GT(inkInCheckColumn(0), 8);
  EXPECT_EQ(inkInCheckColumn(1), 0);
  Key(VK_ESCAPE);
}

// Follows the activation through three owners of the screen: the parent, an owned window without a
// bar, and one with a bar. The messages are pumped after each change before the visibility is
// read.
TEST_F(MenuBarTest, TheActiveWindowsBarShows)
{
  HWND mainBar = MakeProgramMenuBar();
  // A window owned by the parent without a bar of its own keeps the parent's bar.
  HWND plain = CreateWindowExW(0, control_test::PARENT_CLASS, L"Plain", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, parent_,
                               nullptr, nullptr, nullptr);
  Pump();
  ASSERT_EQ(GetActiveWindow(), plain);
  EXPECT_TRUE(IsWindowVisible(mainBar));
  // Closed first, so that the activation is back with the parent before the second window is
  // tried.
  DestroyWindow(plain);
  Pump();
  // A dialog-like window with its own bar replaces the parent's while it is active.
  HWND unlock = CreateWindowExW(0, control_test::PARENT_CLASS, L"Unlock", WS_POPUP, 0, 26, 240, 268, parent_, nullptr,
                                nullptr, nullptr);
  // The bar is made while its window is still hidden, the way a dialog may build it before it is
  // shown, so making it must not displace the parent's bar.
  HWND unlockBar = MakeMenuBar(104, unlock);
  ASSERT_NE(unlockBar, nullptr);
  EXPECT_FALSE(IsWindowVisible(unlockBar)) << "hidden until its window is active";
  ShowWindow(unlock, SW_SHOW);
  Pump();
  EXPECT_TRUE(IsWindowVisible(unlockBar));
  EXPECT_FALSE(IsWindowVisible(mainBar));
  DestroyWindow(unlock);
  Pump();
  EXPECT_FALSE(IsWindow(unlockBar)) << "the bar goes with its window";
  EXPECT_TRUE(IsWindowVisible(mainBar));
}

// The screen's window losing the desktop's focus (another program taking it)
// leaves the bar in place; a dialog activated meanwhile shows its own bar.
TEST_F(MenuBarTest, TheBarStaysWhileTheDesktopHasLostTheFocus)
{
  HWND mainBar = MakeProgramMenuBar();
  Pump();
  ASSERT_TRUE(IsWindowVisible(mainBar));
  // Only the desktop's focus is taken away here; no window of the program is closed or activated.
  HeadlessDesktopFocus(false);
  Pump();
  EXPECT_TRUE(IsWindowVisible(mainBar)) << "the bar is still on the screen";
  HeadlessDesktopFocus(true);
  Pump();
  EXPECT_TRUE(IsWindowVisible(mainBar)) << "the bar is back with the focus";
  // The focus is lost again before the dialog is made, so its activation happens entirely without
  // the desktop's focus.
  HeadlessDesktopFocus(false);
  HWND unlock = CreateWindowExW(0, control_test::PARENT_CLASS, L"Unlock", WS_POPUP, 0, 26, 240, 268, parent_, nullptr,
                                nullptr, nullptr);
  HWND unlockBar = MakeMenuBar(104, unlock);
  ShowWindow(unlock, SW_SHOW);
  Pump();
  EXPECT_TRUE(IsWindowVisible(unlockBar)) << "the unlock dialog shown without the focus has its bar";
  EXPECT_FALSE(IsWindowVisible(mainBar));
  HeadlessDesktopFocus(true);
  DestroyWindow(unlock);
  Pump();
  EXPECT_TRUE(IsWindowVisible(mainBar));
}

// Input is tried in three ways: a button with a menu, an image button and a soft key. The parent
// is disabled first under another active window, then while it is active itself.
TEST_F(MenuBarTest, ABarOfADisabledWindowTakesNoInput)
{
  HWND bar = MakeProgramMenuBar();
  // As under a modal dialog: the parent disabled, an owned window active.
  EnableWindow(parent_, FALSE);
  HWND dialog = CreateWindowExW(0, control_test::PARENT_CLASS, L"Dialog", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268,
                                parent_, nullptr, nullptr, nullptr);
  Pump();
  // The dialog has no bar of its own, so the parent's stays visible although it must not react.
  ASSERT_TRUE(IsWindowVisible(bar));
  RECT view = ItemRect(bar, 0);
  int inked = 0;
  // Row 13 is the middle of the 26-pixel bar and crosses the letters of "View". A greyed label
  // leaves no pixel there dark enough to count as ink.
  for (int x = view.left; x < view.right; ++x)
    inked += control_test::IsInk(Pixel(bar, x, 13)) ? 1 : 0;
  EXPECT_EQ(inked, 0) << "its labels are drawn greyed";
  TapButton(bar, 0);
  TapButton(bar, 3);
  Key(VK_TSOFT1);
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  EXPECT_TRUE(Notifications().empty());
  // The parent is enabled before the dialog is destroyed, because a disabled window cannot take
  // the activation back.
  EnableWindow(parent_, TRUE);
  DestroyWindow(dialog);
  Pump();
  TapButton(bar, 3);
  // Exactly one command: the taps made while the parent was disabled were dropped, not kept for
  // later.
  EXPECT_EQ(Commands(), std::vector<int>{IDM_CHART});
  // Disabled from code while it stays active: the bar follows at once.
  EnableWindow(parent_, FALSE);
  TapButton(bar, 3);
  Key(VK_TSOFT2);
  EXPECT_EQ(OpenMenuWindow(), nullptr);
  // Still the single command from before, so neither the tap nor the soft key added one.
  EXPECT_EQ(Commands(), std::vector<int>{IDM_CHART});
  EnableWindow(parent_, TRUE);
}

}  // namespace
