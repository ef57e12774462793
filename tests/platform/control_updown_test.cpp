// The up-down control with an edit box as its buddy, set up as the main
// window's year control is: upper limit 0, lower limit 2020, thousands
// separators in the buddy's text.
#include "control_fixture.h"

namespace control_test {
namespace {

// Each test gets a fresh pair of edit box and up-down as children of the parent window, so
// destroying the parent in the base TearDown takes both away.
class UpDownTest : public ControlTest {
 protected:
  void SetUp() override
  {
    // The base SetUp comes first because it creates parent_, which both controls need.
    ControlTest::SetUp();
    year_ = Make(WC_EDITW, L"", WS_BORDER, 120, 1, 74, 20, 10005);
    // The last three numbers are upper limit, lower limit and start. The upper limit is the
    // smaller number, so the up arrow counts down.
    spin_ =
        CreateUpDownControl(WS_CHILD | WS_VISIBLE | 0x216, 0, 0, 0, 0, parent_, 10006, nullptr, year_, 0, 2020, 2002);
    ASSERT_NE(spin_, nullptr);
    Pump();
    // Creating the pair writes "2,002" into the buddy; clearing afterwards lets a test count
    // EN_CHANGE from zero.
    Notifications().clear();
  }

  void TapArrow(bool up)
  {
    RECT rect = {};
    GetClientRect(spin_, &rect);
    // Aims at the middle of the upper or lower half: a client height of 20 gives y 5 or 15.
    Tap(spin_, rect.right / 2, up ? rect.bottom / 4 : rect.bottom * 3 / 4);
  }

  // The answer holds the position in its low word and an error flag in its high word, so comparing
  // it with a plain number also checks that the flag is clear.
  LRESULT Position() { return SendMessageW(spin_, UDM_GETPOS, 0, 0); }

  HWND year_ = nullptr;
  HWND spin_ = nullptr;
};

TEST_F(UpDownTest, StartsAtItsPositionInTheBuddyWithASeparator)
{
  EXPECT_EQ(Text(year_), L"2,002");
  EXPECT_EQ(Position(), 2002);
  EXPECT_EQ(SendMessageW(spin_, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(year_));
}

TEST_F(UpDownTest, SitsInsideTheBuddyAtItsRightEdge)
{
  RECT buddy = {};
  RECT spin = {};
  GetWindowRect(year_, &buddy);
  GetWindowRect(spin_, &spin);
  EXPECT_EQ(spin.left, buddy.right);
  // The buddy gives up room for the arrows, so the two together still span the 74 pixels it was
  // made with.
  EXPECT_EQ(spin.right - buddy.left, 74);
  EXPECT_EQ(spin.top, buddy.top);
  EXPECT_EQ(spin.bottom, buddy.bottom);
}

TEST_F(UpDownTest, UpArrowMovesTowardTheUpperLimit)
{
  SendMessageW(spin_, UDM_SETPOS, 0, MAKELPARAM(2004, 0));
  Notifications().clear();
  TapArrow(true);
  EXPECT_EQ(Position(), 2003);
  EXPECT_EQ(Text(year_), L"2,003");
  // The buddy reports the change that the up-down wrote into it.
  EXPECT_EQ(CountOf(EN_CHANGE, year_), 1);
  TapArrow(false);
  TapArrow(false);
  EXPECT_EQ(Position(), 2005);
}

TEST_F(UpDownTest, ParentIsAskedBeforeAStepAndMayRefuseIt)
{
  NotifyCodes().clear();
  ScrollCodes().clear();
  TapArrow(false);
  EXPECT_EQ(Position(), 2003);
  ASSERT_EQ(NotifyCodes().size(), 1u);
  EXPECT_EQ(NotifyCodes()[0], UDN_DELTAPOS);
  // The step is reported, then the end of the press.
  ASSERT_EQ(ScrollCodes().size(), 2u);
  EXPECT_EQ(ScrollCodes()[0], 4);  // SB_THUMBPOSITION
  EXPECT_EQ(ScrollCodes()[1], 8);  // SB_ENDSCROLL

  // A nonzero answer to UDN_DELTAPOS refuses the step; the base SetUp puts it back to 0 for the
  // next test.
  NotifyAnswer() = 1;
  TapArrow(false);
  EXPECT_EQ(Position(), 2003);
  EXPECT_EQ(Text(year_), L"2,003");
}

TEST_F(UpDownTest, ArrowsStopAtTheLimits)
{
  SendMessageW(spin_, UDM_SETPOS, 0, MAKELPARAM(2020, 0));
  TapArrow(false);
  EXPECT_EQ(Position(), 2020);
  SendMessageW(spin_, UDM_SETPOS, 0, MAKELPARAM(0, 0));
  EXPECT_EQ(Text(year_), L"0");
  TapArrow(true);
  EXPECT_EQ(Position(), 0);
  // A position past the limits is clamped, not refused: 5000 becomes 2020.
  SendMessageW(spin_, UDM_SETPOS, 0, MAKELPARAM(5000, 0));
  EXPECT_EQ(Position(), 2020);
}

TEST_F(UpDownTest, GetPosReadsWhatTheUserTyped)
{
  struct Case {
    const WCHAR* text;
    LRESULT result;
  };
  // The order of the rows matters: "1,998" is the last good reading before the bad ones, so those
  // fall back to 1998.
  const Case cases[] = {
      {L"1999", 1999},
      {L"1,998", 1998},
      {L"abc", MAKELPARAM(1998, 1)},  // no number: the last position, flagged
      {L"", MAKELPARAM(1998, 1)},
      {L"3000", MAKELPARAM(1998, 1)},  // out of the range
      {L"7", 7},
  };
  for (const Case& c : cases) {
    SetWindowTextW(year_, c.text);
    EXPECT_EQ(Position(), c.result) << "text " << static_cast<int>(std::wstring(c.text).size());
  }
  // The next step starts from the typed value.
  SetWindowTextW(year_, L"1990");
  TapArrow(false);
  EXPECT_EQ(Text(year_), L"1,991");
}

TEST_F(UpDownTest, RangeAndPositionRoundTrip)
{
  EXPECT_EQ(SendMessageW(spin_, UDM_GETRANGE, 0, 0), MAKELPARAM(0, 2020));
  // UDM_SETPOS answers with the position it replaces, here the initial 2002.
  EXPECT_EQ(SendMessageW(spin_, UDM_SETPOS, 0, MAKELPARAM(2010, 0)), 2002);
  SendMessageW(spin_, UDM_SETRANGE, 0, MAKELPARAM(2000, 1990));
  EXPECT_EQ(SendMessageW(spin_, UDM_GETRANGE, 0, 0), MAKELPARAM(2000, 1990));
  SendMessageW(spin_, UDM_SETPOS, 0, MAKELPARAM(1980, 0));
  EXPECT_EQ(Position(), 1990);
}

TEST_F(UpDownTest, NoThousandsWritesPlainDigits)
{
  HWND buddy = Make(WC_EDITW, L"", WS_BORDER, 10, 60, 74, 20, 1);
  HWND spin = CreateUpDownControl(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS, 0, 0, 0,
                                  0, parent_, 2, nullptr, buddy, 9999, 0, 1234);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(Text(buddy), L"1234");
}

}  // namespace
}  // namespace control_test
