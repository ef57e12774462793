// The drop-down list combo box on the headless screen: filling and selecting
// from code (silent), choosing by tap and by keys (CBN_SELCHANGE), and the
// list's opening and closing.
#include "control_fixture.h"

namespace control_test {
namespace {

class ComboTest : public ControlTest {
 protected:
  // The items go in without CBS_SORT, so they keep their order and the indexes 0 to 3 used by the
  // tests are the order of the list below.
  HWND MakeGoals()
  {
    // The height of 120 makes room for the dropped list. The closed box stays one line high, which
    // TheClosedBoxIsOneLineHigh checks.
    HWND combo = Make(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 10, 10, 140, 120, 1002);
    for (const WCHAR* goal : {L"Avoid Pregnancy", L"Conceive a child", L"Conceive a girl", L"Conceive a boy"})
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(goal));
    // The notification log belongs to the fixture. Emptying it here lets a test count just what it
    // causes after the setup.
    Notifications().clear();
    return combo;
  }

  static LRESULT Selected(HWND combo) { return SendMessageW(combo, CB_GETCURSEL, 0, 0); }

  // The screen point of item index of the open list.
  static POINT ItemPoint(HWND combo, int index)
  {
    RECT box = {};
    GetWindowRect(combo, &box);
    // A row is taken to be as high as the closed box less 4 pixels, and the first row to start one
    // pixel below the box. For a box 24 high with its bottom at 100, item 2 is aimed at 100 + 1 +
    // 2 * 20 + 10 = 151, the middle of the third row. A change to the control's borders or row
    // height must be followed here.
    int itemHeight = (box.bottom - box.top) - 4;
    return {box.left + 20, box.bottom + 1 + index * itemHeight + itemHeight / 2};
  }
};

TEST_F(ComboTest, ItemsAndSelectionFromCodeAreSilent)
{
  HWND combo = MakeGoals();
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(Selected(combo), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 3, 0), 3);
  EXPECT_EQ(Selected(combo), 3);
  EXPECT_EQ(Text(combo), L"Conceive a boy");
  WCHAR item[32] = {};
  // The result is the length without the terminator: 16 characters for "Conceive a child".
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item)), 16);
  EXPECT_EQ(std::wstring(item), L"Conceive a child");
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 0, 0), 15);
  // An index past the last item fails and also clears the selection, so the earlier choice of item
  // 3 is lost.
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 9, 0), CB_ERR);
  EXPECT_EQ(Selected(combo), CB_ERR);
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(ComboTest, TheClosedBoxIsOneLineHigh)
{
  HWND combo = MakeGoals();
  RECT box = {};
  GetWindowRect(combo, &box);
  EXPECT_LT(box.bottom - box.top, 40);
  EXPECT_EQ(box.right - box.left, 140);
}

TEST_F(ComboTest, TappingAnItemOfTheOpenListChoosesIt)
{
  HWND combo = MakeGoals();
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  Tap(combo, 20, 5);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  EXPECT_EQ(CountOf(CBN_DROPDOWN, combo), 1);
  POINT item = ItemPoint(combo, 2);
  // HeadlessTap takes screen coordinates, unlike Tap, which takes a point inside the control. Pump
  // then has the input handled before the state is read.
  HeadlessTap(item.x, item.y);
  Pump();
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(Selected(combo), 2);
  EXPECT_EQ(CountOf(CBN_SELCHANGE, combo), 1);
  EXPECT_EQ(CountOf(CBN_CLOSEUP, combo), 1);
}

TEST_F(ComboTest, PressingDraggingAndLiftingOnAnItemChoosesIt)
{
  HWND combo = MakeGoals();
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  POINT box = ToScreen(combo, 20, 5);
  HeadlessPointer(box.x, box.y, true);
  Pump();
  // The list must open on the press, before the lift. The test stops here if it did not, since
  // ItemPoint means something only for an open list.
  ASSERT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  POINT item = ItemPoint(combo, 3);
  HeadlessPointerMove(item.x, item.y);
  Pump();
  HeadlessPointer(item.x, item.y, false);
  Pump();
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(Selected(combo), 3);
  EXPECT_EQ(CountOf(CBN_SELCHANGE, combo), 1);
}

TEST_F(ComboTest, TappingOutsideTheListClosesItUnchanged)
{
  HWND combo = MakeGoals();
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  Tap(combo, 20, 5);
  ASSERT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  HeadlessTap(230, 300);
  Pump();
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(Selected(combo), 1);
  EXPECT_EQ(CountOf(CBN_SELCHANGE, combo), 0);
  // A capture left behind after closing would keep sending pointer input to the combo box.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboTest, KeysChooseInTheClosedAndTheOpenBox)
{
  HWND combo = MakeGoals();
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  SetFocus(combo);
  Pump();
  // In the closed box each arrow key that moves the selection takes effect at once and sends its
  // own CBN_SELCHANGE.
  Key(VK_DOWN);
  EXPECT_EQ(Selected(combo), 1);
  EXPECT_EQ(CountOf(CBN_SELCHANGE, combo), 1);
  Key(VK_UP);
  Key(VK_UP);  // already at the first item: no change, no notification
  EXPECT_EQ(Selected(combo), 0);
  EXPECT_EQ(CountOf(CBN_SELCHANGE, combo), 2);

  // Open, move down twice, Escape: nothing chosen. Then again with Enter.
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  // In the open list the arrows only prepare a choice. Escape drops it and Enter makes it, so the
  // two steps from item 0 to item 2 add one notification and the total goes from 2 to 3.
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  EXPECT_EQ(Selected(combo), 0);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Selected(combo), 2);
  EXPECT_EQ(CountOf(CBN_SELCHANGE, combo), 3);
}

TEST_F(ComboTest, TypedInitialJumpsToTheNextMatchingItem)
{
  HWND combo = MakeGoals();
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  SetFocus(combo);
  Pump();
  // The search ignores case, starts after the selected item and wraps round: from 0, "c" finds 1,
  // the next "c" finds 2, and "a" passes the end and comes back to 0.
  Type(L"c");
  EXPECT_EQ(Selected(combo), 1);
  Type(L"c");
  EXPECT_EQ(Selected(combo), 2);
  Type(L"a");
  EXPECT_EQ(Selected(combo), 0);
}

TEST_F(ComboTest, InsertAndDeleteKeepTheSelectionOnItsItem)
{
  HWND combo = MakeGoals();
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  // The return value is the index of the new item. The selection follows its text, so "Conceive a
  // child" moves from 1 to 2.
  EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(L"First")), 0);
  EXPECT_EQ(Selected(combo), 2);
  EXPECT_EQ(Text(combo), L"Conceive a child");
  // Deleting returns the number of items left, 4 of 5. The selected item itself is removed here,
  // so no neighbour takes over the selection.
  EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 2, 0), 4);
  EXPECT_EQ(Selected(combo), CB_ERR);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
}

TEST_F(ComboTest, SortedBoxKeepsItsItemsInOrder)
{
  HWND combo = Make(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | CBS_SORT, 10, 10, 140, 120, 1);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"b"));
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"c"));
  // CB_ADDSTRING returns the place where the item landed: "a" is added last but sorts to index 0.
  EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"a")), 0);
}

}  // namespace
}  // namespace control_test
