// A parent may destroy a control while handling its notification (a "Close"
// button, a choice that rebuilds the form). The control must not touch its
// freed state afterwards; AddressSanitizer watches these tests.
#include "control_fixture.h"

namespace control_test {
namespace {

using DestroyTest = ControlTest;

void DestroyOn(WORD code)
{
  OnNotification() = [code](const Notification& notification) {
    if (notification.code == code) DestroyWindow(notification.from);
  };
}

TEST_F(DestroyTest, ButtonDestroyedByItsClick)
{
  HWND box = Make(WC_BUTTONW, L"Close", BS_AUTOCHECKBOX, 10, 10, 100, 20, 1);
  DestroyOn(BN_CLICKED);
  Tap(box, 30, 10);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DestroyTest, EditDestroyedByItsChange)
{
  HWND edit = Make(WC_EDITW, L"", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 100, 22, 2);
  SetFocus(edit);
  Pump();
  DestroyOn(EN_UPDATE);
  Type(L"ab");
  EXPECT_FALSE(IsWindow(edit));
}

TEST_F(DestroyTest, ComboDestroyedByItsChoice)
{
  HWND combo = Make(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST, 10, 10, 140, 120, 3);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"two"));
  Tap(combo, 20, 5);
  RECT box = {};
  GetWindowRect(combo, &box);
  DestroyOn(CBN_CLOSEUP);
  int itemHeight = (box.bottom - box.top) - 4;
  HeadlessTap(box.left + 20, box.bottom + 1 + itemHeight + itemHeight / 2);
  Pump();
  EXPECT_FALSE(IsWindow(combo));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DestroyTest, ComboDestroyedWhenItOpens)
{
  HWND combo = Make(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST, 10, 10, 140, 120, 3);
  DestroyOn(CBN_DROPDOWN);
  Tap(combo, 20, 5);
  EXPECT_FALSE(IsWindow(combo));
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace control_test
