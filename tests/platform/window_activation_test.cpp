// Activation and focus: WM_ACTIVATE on every change of the active top-level
// window (also when the desktop window loses and regains the desktop's focus),
// WM_KILLFOCUS / WM_SETFOCUS, the remembered focus, SetForegroundWindow with
// owned windows, and the navigation bar that follows the active window.
#include "window_fixture.h"

namespace {

using window_test::Log;
using window_test::Only;
using window_test::PumpMessages;
using window_test::Received;
using window_test::WindowTest;

using WindowActivation = WindowTest;

// The WM_ACTIVATE messages of the log, as (window, state) pairs.
std::vector<std::pair<HWND, WORD>> Activations()
{
  // The log is read in arrival order and is not cleared here, so a test clears it just before the
  // step it examines. Otherwise the activations from creating its windows would be in the list
  // too.
  std::vector<std::pair<HWND, WORD>> found;
  for (const Received& received : Only(WM_ACTIVATE))
    found.emplace_back(received.window, LOWORD(received.wParam));
  return found;
}

TEST_F(WindowActivation, ShowingAWindowDeactivatesThePreviousOneFirst)
{
  HWND first = CreateTopLevel(WS_VISIBLE);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), first);
  Log().clear();
  // The owner argument matters later: when this popup is destroyed, activation has to go back to
  // `first`.
  HWND second = CreateTopLevel(WS_POPUP | WS_VISIBLE, 0, 26, 100, 100, first);
  using Pair = std::pair<HWND, WORD>;
  EXPECT_EQ(Activations(), (std::vector<Pair>{{first, WA_INACTIVE}, {second, WA_ACTIVE}}));
  // Index 0 is the WA_INACTIVE message to `first`, which relies on the order checked just above.
  auto deactivation = Only(WM_ACTIVATE)[0];
  EXPECT_EQ(reinterpret_cast<HWND>(deactivation.lParam), second);  // lParam: the other window
  EXPECT_EQ(GetFocus(), second);

  Log().clear();
  DestroyWindow(second);  // activation returns to the owner
  EXPECT_EQ(Activations(), (std::vector<Pair>{{second, WA_INACTIVE}, {first, WA_ACTIVE}}));
  EXPECT_EQ(GetActiveWindow(), first);
}

TEST_F(WindowActivation, TheDesktopLosingAndRegainingFocusDeactivatesAndReactivates)
{
  HWND window = CreateTopLevel(WS_VISIBLE);
  HWND child = CreateChild(window, 1, 0, 0, 10, 10);
  // The focus is put on a child rather than the top-level window, so the check after the desktop's
  // return can tell a remembered focus from one simply given to the active window.
  SetFocus(child);
  PumpMessages();
  Log().clear();
  HeadlessDesktopFocus(false);
  PumpMessages();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  // The exact activation list and the single kill and set counts below would expose any message
  // this repeated call produced.
  HeadlessDesktopFocus(false);  // no change: no message
  HeadlessDesktopFocus(true);
  PumpMessages();
  using Pair = std::pair<HWND, WORD>;
  EXPECT_EQ(Activations(), (std::vector<Pair>{{window, WA_INACTIVE}, {window, WA_ACTIVE}}));
  EXPECT_EQ(GetActiveWindow(), window);
  EXPECT_EQ(GetFocus(), child);  // the focus comes back where it was
  EXPECT_EQ(Only(WM_KILLFOCUS).size(), 1U);
  EXPECT_EQ(Only(WM_SETFOCUS).size(), 1U);
}

TEST_F(WindowActivation, ATapOnAnotherWindowActivatesItWithClickActive)
{
  // The windows span columns 0 to 99 and 120 to 219, so a tap at (10, 40) can only hit `left`.
  // `right` was shown last and is therefore the active one beforehand.
  HWND left = CreateTopLevel(WS_VISIBLE, 0, 26, 100, 100);
  HWND right = CreateTopLevel(WS_VISIBLE, 120, 26, 100, 100);
  PumpMessages();
  Log().clear();
  HeadlessTap(10, 40);
  PumpMessages();
  using Pair = std::pair<HWND, WORD>;
  EXPECT_EQ(Activations(), (std::vector<Pair>{{right, WA_INACTIVE}, {left, WA_CLICKACTIVE}}));
  EXPECT_EQ(GetActiveWindow(), left);
  // The activation comes before the tap itself.
  std::vector<UINT> order;
  // Both messages go to the same window, so their order in the log shows that the handler for the
  // tap already runs in an active window.
  for (const Received& received : Log())
    if (received.window == left && (received.message == WM_ACTIVATE || received.message == WM_LBUTTONDOWN))
      order.push_back(received.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_ACTIVATE, WM_LBUTTONDOWN}));
}

TEST_F(WindowActivation, OwnedWindowsStayAboveTheirOwner)
{
  HWND main = CreateTopLevel(WS_VISIBLE);
  HWND palette = CreateTopLevel(WS_POPUP | WS_VISIBLE, 100, 200, 100, 50, main);
  HWND other = CreateTopLevel(WS_VISIBLE, 0, 26, 50, 50);
  PumpMessages();
  // The palette covers (100, 200) to (200, 250) and `other` covers (0, 26) to (50, 76), so (10,
  // 290) reaches the main window.
  HeadlessTap(10, 290);  // the main window, outside the other two
  PumpMessages();
  EXPECT_EQ(GetActiveWindow(), main);
  // From the top the order must be palette, main, other. The tap raises the main window over
  // `other`, but an owned window still stays in front of its owner.
  EXPECT_EQ(GetWindow(main, GW_HWNDFIRST), palette);
  EXPECT_EQ(GetWindow(palette, GW_HWNDNEXT), main);
  EXPECT_EQ(GetWindow(main, GW_HWNDNEXT), other);
}

TEST_F(WindowActivation, FocusMovesWithKillThenSetAndActivatesTheTopLevelWindow)
{
  HWND first = CreateTopLevel(WS_VISIBLE, 0, 26, 100, 100);
  HWND firstField = CreateChild(first, 1, 0, 0, 10, 10);
  HWND second = CreateTopLevel(WS_VISIBLE, 120, 26, 100, 100);
  HWND secondField = CreateChild(second, 2, 0, 0, 10, 10);
  SetFocus(secondField);
  Log().clear();
  // SetFocus returns the window that had the focus before. `firstField` lies in the inactive
  // top-level window, so the call has to activate `first` as well.
  EXPECT_EQ(SetFocus(firstField), secondField);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), firstField);
  auto kills = Only(WM_KILLFOCUS);
  // One kill and one set mean that the focus goes straight from field to field, without stopping
  // at `first` itself while that window is being activated.
  ASSERT_EQ(kills.size(), 1U);
  EXPECT_EQ(kills[0].window, secondField);
  auto sets = Only(WM_SETFOCUS);
  ASSERT_EQ(sets.size(), 1U);
  EXPECT_EQ(sets[0].window, firstField);
  // The wParam of WM_SETFOCUS names the window that lost the focus.
  EXPECT_EQ(reinterpret_cast<HWND>(sets[0].wParam), secondField);

  Log().clear();
  SetActiveWindow(second);  // its remembered focus comes back
  EXPECT_EQ(GetFocus(), secondField);
}

TEST_F(WindowActivation, FocusGivenToAHiddenWindowWaitsForItToBeShown)
{
  HWND main = CreateTopLevel(WS_VISIBLE);
  // Without WS_VISIBLE the dialog is neither shown nor activated, so the main window keeps the
  // focus.
  HWND dialog = CreateTopLevel(WS_POPUP, 0, 26, 100, 100, main);
  HWND field = CreateChild(dialog, 1, 0, 0, 10, 10);
  Log().clear();
  // The request is only remembered: no WM_SETFOCUS is sent until ShowWindow activates the dialog,
  // and then the field gets the focus without a second SetFocus.
  SetFocus(field);
  EXPECT_EQ(GetFocus(), main);
  EXPECT_TRUE(Only(WM_SETFOCUS).empty());
  ShowWindow(dialog, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(GetFocus(), field);
}

TEST_F(WindowActivation, HidingTheFocusTakesTheFocusAway)
{
  HWND top = CreateTopLevel(WS_VISIBLE);
  HWND field = CreateChild(top, 1, 0, 0, 10, 10);
  SetFocus(field);
  ShowWindow(field, SW_HIDE);
  // The focus becomes null; it does not move up to the parent, although that is still visible and
  // active.
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(IsWindowVisible(field));
}

TEST_F(WindowActivation, SetForegroundWindowWithTheLowBitBringsOwnedWindowsAlong)
{
  HWND main = CreateTopLevel(WS_VISIBLE);
  HWND dialog = CreateTopLevel(WS_POPUP | WS_VISIBLE, 0, 26, 100, 100, main);
  HWND other = CreateTopLevel(WS_VISIBLE);
  EXPECT_EQ(GetActiveWindow(), other);

  // The flag travels inside the handle value itself, so this works only while bit 0 of a real
  // handle is clear. A handle of 0x40, for instance, would be passed as 0x41.
  auto withOwned = reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(main) | 1);
  ASSERT_TRUE(SetForegroundWindow(withOwned));
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(GetWindow(other, GW_HWNDFIRST), dialog);
  EXPECT_EQ(GetWindow(dialog, GW_HWNDNEXT), main);

  // `other` is brought to the front again so that the next call has a change to make.
  SetForegroundWindow(other);
  EnableWindow(main, FALSE);  // as under a modal dialog
  SetForegroundWindow(withOwned);
  EXPECT_EQ(GetActiveWindow(), dialog);
}

TEST_F(WindowActivation, TheNavigationBarShowsTheActiveTitleAndItsOkButtonSendsIdOk)
{
  HWND main = CreateTopLevel(WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, 0, L"Tavrin");
  PumpMessages();
  EXPECT_STREQ(HeadlessDesktopTitle(), L"Tavrin");
  // The title is checked without pumping messages in between, so the new text must reach the
  // desktop title within the call itself.
  SetWindowTextW(main, L"Tavrin 3/17/2004");
  EXPECT_STREQ(HeadlessDesktopTitle(), L"Tavrin 3/17/2004");
  // This is the reference colour at the button's place while the active window has no OK button.
  // Comparing against it avoids fixing the bar's actual colours in the test.
  COLORREF withoutButton = HeadlessPixel(214, 13);

  HWND help = CreateTopLevel(WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, main, WS_EX_CAPTIONOKBTN, L"Help");
  PumpMessages();
  EXPECT_STREQ(HeadlessDesktopTitle(), L"Help");
  EXPECT_NE(HeadlessPixel(214, 13), withoutButton);  // the left of the button's ring
  Log().clear();
  // Row 13 lies above the work area, which starts at row 26, so the tap hits the bar and not the
  // help window. The bar turns it into a WM_COMMAND for the active window.
  HeadlessTap(225, 13);
  PumpMessages();
  auto commands = Only(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1U);
  EXPECT_EQ(commands[0].window, help);
  EXPECT_EQ(LOWORD(commands[0].wParam), IDOK);

  DestroyWindow(help);
  PumpMessages();
  EXPECT_STREQ(HeadlessDesktopTitle(), L"Tavrin 3/17/2004");
  Log().clear();
  HeadlessTap(225, 13);  // no button now
  PumpMessages();
  EXPECT_TRUE(Only(WM_COMMAND).empty());
}

// Pixels of the title area (left of the OK button) that differ from the bar's own colour.
int TitlePixels()
{
  // One pixel near the corner stands for the background, which holds as long as no title text is
  // drawn at (1, 1).
  COLORREF bar = HeadlessPixel(1, 1);
  int count = 0;
  // The scan covers the bar's 26 rows and stops at column 200, short of the OK button's ring at
  // column 214.
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 200; ++x)
      count += HeadlessPixel(x, y) != bar ? 1 : 0;
  return count;
}

TEST_F(WindowActivation, TheNavigationBarPaintsTheTitleAndClearsItWhenNoneIsActive)
{
  HWND window = CreateTopLevel(WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, 0, L"Tavrin");
  PumpMessages();
  int withTitle = TitlePixels();
  EXPECT_GT(withTitle, 20);
  SetWindowTextW(window, L"Tavrin 12/22/2026");
  PumpMessages();
  // The new title begins with the old one and adds a date, so it must colour more pixels.
  EXPECT_GT(TitlePixels(), withTitle);
  DestroyWindow(window);
  PumpMessages();
  // A count of zero shows that the old text was erased from the screen, not just dropped from the
  // desktop title.
  EXPECT_EQ(TitlePixels(), 0);
  EXPECT_STREQ(HeadlessDesktopTitle(), L"");
}

}  // namespace
