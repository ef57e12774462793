// Buttons, check boxes and radio buttons driven through the real message
// path on the headless screen: taps and keys in; check state, notifications
// and pixels out.
#include "control_fixture.h"

namespace control_test {
namespace {

using ButtonTest = ControlTest;

// The check box square lies at the left, vertically centred in the 20-pixel height.
constexpr int BOX_HEIGHT = 20;
// Integer division gives (20 - 13) / 2 = 3, so the 13-pixel square covers rows 3 to 15. The tests
// probe row BOX_TOP + 7 = 10, one row below its centre.
constexpr int BOX_TOP = (BOX_HEIGHT - 13) / 2;

// The same pixel is read before the first tap and after each one, so ink found there must come
// from the check mark and not from the square's frame or the label.
TEST_F(ButtonTest, AutoCheckBoxTogglesOnTapAndNotifiesOnce)
{
  HWND box = Make(WC_BUTTONW, L"Cramps", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10, 100, BOX_HEIGHT, 1012);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_FALSE(IsInk(Pixel(box, 5, BOX_TOP + 7)));

  // x = 30 lies to the right of the 13-pixel square, so this also shows that a tap on the label
  // toggles the box.
  Tap(box, 30, 10);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  // ASSERT rather than EXPECT: the lines below index element 0, which must exist.
  ASSERT_EQ(Notifications().size(), 1u);
  EXPECT_EQ(Notifications()[0].id, 1012);
  EXPECT_EQ(Notifications()[0].code, BN_CLICKED);
  EXPECT_EQ(Notifications()[0].from, box);
  // The check mark runs through the lower middle of the square.
  EXPECT_TRUE(IsInk(Pixel(box, 5, BOX_TOP + 7)));

  Tap(box, 30, 10);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  // The list is not cleared between the taps, so the count covers both: one click each.
  EXPECT_EQ(CountOf(BN_CLICKED, box), 2);
  EXPECT_FALSE(IsInk(Pixel(box, 5, BOX_TOP + 7)));
}

TEST_F(ButtonTest, SettingTheCheckFromCodeDoesNotNotify)
{
  // The final check for an empty list covers both BM_SETCHECK messages, the one that sets the mark
  // and the one that removes it.
  HWND box = Make(WC_BUTTONW, L"PMS", BS_AUTOCHECKBOX, 10, 10, 100, BOX_HEIGHT, 1013);
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  Pump();
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_TRUE(IsInk(Pixel(box, 5, BOX_TOP + 7)));
  SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
  Pump();
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(ButtonTest, PlainCheckBoxNotifiesButLeavesTheCheckToItsParent)
{
  // BS_CHECKBOX lacks the automatic toggle of BS_AUTOCHECKBOX: a parent that wants the mark to
  // change must send BM_SETCHECK itself when BN_CLICKED arrives.
  HWND box = Make(WC_BUTTONW, L"Love", BS_CHECKBOX, 10, 10, 100, BOX_HEIGHT, 1014);
  Tap(box, 30, 10);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_EQ(CountOf(BN_CLICKED, box), 1);
}

TEST_F(ButtonTest, PushButtonIsPressedWhileTheStylusIsDownInside)
{
  HWND button = Make(WC_BUTTONW, L"Done", BS_PUSHBUTTON, 20, 100, 80, 24, 40023);
  // The middle of the 80 x 24 button, in screen coordinates because the headless pointer works on
  // the whole screen.
  POINT inside = ToScreen(button, 40, 12);
  HeadlessPointer(inside.x, inside.y, true);
  Pump();
  // The capture keeps pointer moves coming to the button after the stylus has left it; without it
  // the button could not notice the slide out and back.
  EXPECT_EQ(GetCapture(), button);
  EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_TRUE(Notifications().empty());

  // Out of the button the press lets go; back in it returns.
  POINT outside = ToScreen(button, 40, 60);
  // Row 60 is well below the 24-pixel height. The stylus stays down during both moves, so the
  // pressed state follows the position alone.
  HeadlessPointerMove(outside.x, outside.y);
  Pump();
  EXPECT_FALSE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  HeadlessPointerMove(inside.x, inside.y);
  Pump();
  EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);

  HeadlessPointer(inside.x, inside.y, false);
  Pump();
  // The capture must end with the release, or later pointer input would still go to this button.
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_EQ(CountOf(BN_CLICKED, button), 1);
}

TEST_F(ButtonTest, ReleasingOutsideIsNoClick)
{
  HWND button = Make(WC_BUTTONW, L"Cancel", BS_PUSHBUTTON, 20, 100, 80, 24, 40021);
  POINT inside = ToScreen(button, 40, 12);
  POINT outside = ToScreen(button, 150, 12);
  HeadlessPointer(inside.x, inside.y, true);
  Pump();
  // The release point is 150 pixels across, 70 beyond the right edge. The click is dropped, yet
  // the capture still has to be given back.
  HeadlessPointerMove(outside.x, outside.y);
  Pump();
  HeadlessPointer(outside.x, outside.y, false);
  Pump();
  EXPECT_TRUE(Notifications().empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, PressedFaceIsDrawnDifferently)
{
  HWND button = Make(WC_BUTTONW, L"Done", BS_PUSHBUTTON, 20, 100, 80, 24, 40023);
  // Sampled before the press as the reference; the last check compares with it again to show that
  // the release restores the face.
  COLORREF released = Pixel(button, 6, 4);
  POINT inside = ToScreen(button, 40, 12);
  HeadlessPointer(inside.x, inside.y, true);
  Pump();
  COLORREF pressed = Pixel(button, 6, 4);
  HeadlessPointer(inside.x, inside.y, false);
  Pump();
  EXPECT_NE(released, pressed);
  EXPECT_EQ(Pixel(button, 6, 4), released);
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButton)
{
  HWND box = Make(WC_BUTTONW, L"Secret", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10, 100, BOX_HEIGHT, 1016);
  HWND button = Make(WC_BUTTONW, L"Done", BS_PUSHBUTTON | WS_TABSTOP, 10, 100, 80, 24, 40023);
  SetFocus(box);
  Pump();
  Key(VK_SPACE);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(CountOf(BN_CLICKED, box), 1);

  SetFocus(button);
  Pump();
  // Press and release are sent separately here to show that the key down only pushes the button
  // and the click waits for the key up.
  HeadlessKeyState(VK_SPACE, true);
  Pump();
  EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_EQ(CountOf(BN_CLICKED, button), 0);
  HeadlessKeyState(VK_SPACE, false);
  Pump();
  EXPECT_EQ(CountOf(BN_CLICKED, button), 1);
  EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_FOCUS);
}

TEST_F(ButtonTest, TapTakesTheFocusAndShowsIt)
{
  HWND first = Make(WC_BUTTONW, L"One", BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 80, 24, 1);
  HWND second = Make(WC_BUTTONW, L"Two", BS_PUSHBUTTON | WS_TABSTOP, 100, 10, 80, 24, 2);
  // Starting with the focus on the other button makes the tap responsible for moving it.
  SetFocus(first);
  Pump();
  Tap(second, 40, 12);
  EXPECT_EQ(GetFocus(), second);
  EXPECT_FALSE(SendMessageW(first, BM_GETSTATE, 0, 0) & BST_FOCUS);
  EXPECT_TRUE(SendMessageW(second, BM_GETSTATE, 0, 0) & BST_FOCUS);
}

TEST_F(ButtonTest, DisabledButtonIgnoresTaps)
{
  HWND box = Make(WC_BUTTONW, L"Cramps", BS_AUTOCHECKBOX | WS_DISABLED, 10, 10, 100, BOX_HEIGHT, 1012);
  Tap(box, 30, 10);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(ButtonTest, DialogCodeTellsTheKindOfButton)
{
  struct Case {
    DWORD style;
    LRESULT code;
  };
  const Case cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {BS_CHECKBOX, DLGC_BUTTON},
      {BS_AUTOCHECKBOX, DLGC_BUTTON},
      {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
  };
  // The codes are compared whole, so an extra flag fails as well as a missing one. Each button is
  // destroyed before the next takes the same place and id.
  for (const Case& c : cases) {
    HWND button = Make(WC_BUTTONW, L"x", c.style, 10, 10, 80, 24, 5);
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), c.code) << "style " << c.style;
    DestroyWindow(button);
  }
}

TEST_F(ButtonTest, SetStyleMakesAndUnmakesTheDefaultButton)
{
  HWND button = Make(WC_BUTTONW, L"Done", BS_PUSHBUTTON, 10, 10, 80, 24, 40023);
  // Column 1 is the second from the left edge: inside a one-pixel frame it shows the face, but a
  // two-pixel frame covers it. That makes this pixel tell the two styles apart.
  COLORREF plainFrame = Pixel(button, 1, 12);
  SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // The default button's frame is two pixels thick.
  EXPECT_NE(Pixel(button, 1, 12), plainFrame);
  SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(Pixel(button, 1, 12), plainFrame);
}

TEST_F(ButtonTest, AutoRadioButtonsUncheckTheirGroupOnly)
{
  // WS_GROUP starts a new group at a and again at c, so a and b exclude each other while c stands
  // alone. Tapping b must therefore clear a and leave c checked.
  HWND a = Make(WC_BUTTONW, L"A", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 80, BOX_HEIGHT, 1);
  HWND b = Make(WC_BUTTONW, L"B", BS_AUTORADIOBUTTON, 10, 40, 80, BOX_HEIGHT, 2);
  HWND c = Make(WC_BUTTONW, L"C", BS_AUTORADIOBUTTON | WS_GROUP, 10, 70, 80, BOX_HEIGHT, 3);
  Tap(a, 5, 10);
  Tap(c, 5, 10);
  EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  Tap(b, 5, 10);
  EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(CountOf(BN_CLICKED, b), 1);
}

TEST_F(ButtonTest, ClickMessageActsAsATap)
{
  HWND box = Make(WC_BUTTONW, L"Protection", BS_AUTOCHECKBOX, 10, 10, 100, BOX_HEIGHT, 1015);
  // SendMessageW returns after the button has handled the message, so the results can be checked
  // without pumping.
  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(CountOf(BN_CLICKED, box), 1);
}

}  // namespace
}  // namespace control_test
