// The go to date dialog: the picker starts at the caller's day, "Done" hands
// back the picked date with the picker's time of day, every other ending
// leaves the record alone.
#include "dialogs/gotodate.h"

#include "dialog_fixture.h"
#include "platform/datepicker.h"

namespace dialogs_test {
namespace {

// Each test queues its user steps first and calls ShowGotoDateDialog last, because the call
// returns only once those steps have closed the dialog. The checks then compare the return value
// and the caller's SYSTEMTIME, with the clock pinned so the time of day is predictable.
class GotoDateTest : public DialogsTest {
 protected:
  void SetUp() override
  {
    DialogsTest::SetUp();
    SYSTEMTIME now{};
    now.wYear = 2026;
    now.wMonth = 12;
    now.wDay = 22;
    now.wHour = 10;
    now.wMinute = 30;
    // The pinned day differs from March17(), so a picker that opened at today instead of the
    // caller's day would show up.
    SetTestLocalTime(&now);
  }

  void TearDown() override
  {
    SetTestLocalTime(nullptr);
    DialogsTest::TearDown();
  }

  static SYSTEMTIME March17()
  {
    SYSTEMTIME date{};
    MakeDate(&date, 2004, 3, 17);
    return date;
  }
};

TEST_F(GotoDateTest, StartsAtTheCallersDayAndDoneHandsItBackWithTheTimeOfDay)
{
  SYSTEMTIME date = March17();
  SYSTEMTIME shown{};
  std::wstring title;
  // The lambda writes to locals by reference, which works because it runs inside
  // ShowGotoDateDialog, before this function ends.
  Inspect([&](HWND dialog) {
    SendDlgItemMessageW(dialog, IDC_DATE_PICKER, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown));
    title = TextOf(dialog);
  });
  Tap(IDM_DONE);
  EXPECT_EQ(ShowGotoDateDialog(owner, &date), 1);
  EXPECT_EQ(title, L"Tavrin");
  EXPECT_EQ(shown.wYear, 2004);
  EXPECT_EQ(shown.wMonth, 3);
  EXPECT_EQ(shown.wDay, 17);
  EXPECT_EQ(date.wYear, 2004);
  EXPECT_EQ(date.wMonth, 3);
  EXPECT_EQ(date.wDay, 17);
  // 10:30 can only come from the pinned clock, since the record went in with midnight.
  EXPECT_EQ(date.wHour, 10);
  EXPECT_EQ(date.wMinute, 30);
}

TEST_F(GotoDateTest, ATypedDateIsHandedBackOnDone)
{
  SYSTEMTIME date = March17();
  Type(IDC_DATE_PICKER, L"4/2/2005");
  Press(VK_RETURN);
  EXPECT_EQ(ShowGotoDateDialog(owner, &date), 1);
  EXPECT_EQ(date.wYear, 2005);
  EXPECT_EQ(date.wMonth, 4);
  EXPECT_EQ(date.wDay, 2);
}

// Text that is no date, or a date outside 1601..9999, is not passed over: "Done"
// (by Enter or by a tap) says so with what she typed, the dialog stays with
// the picker's text selected, and what she types next is read.
TEST_F(GotoDateTest, TextThatIsNoDateIsToldOnDoneAndTypedAgain)
{
  struct Case {
    const WCHAR* typed;
    std::function<void()> done;
  };
  const Case cases[] = {
      {L"next Friday", [] { Press(VK_RETURN); }},
      {L"12/31/1600", [] { Tap(IDM_DONE); }},
      {L"1/1/10000", [] { Press(VK_RETURN); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "typed \"" << std::wstring(c.typed).c_str() << "\"");
    SYSTEMTIME date = March17();
    std::wstring message;
    bool pickerFocused = false;
    Type(IDC_DATE_PICKER, c.typed);
    c.done();
    AnswerMessage(&message);
    Inspect(
        [&pickerFocused](HWND dialog) { pickerFocused = IsChild(GetDlgItem(dialog, IDC_DATE_PICKER), GetFocus()); });
    Then([] { HeadlessText(L"4/2/2005"); });  // replaces the selected text
    Press(VK_RETURN);
    EXPECT_EQ(ShowGotoDateDialog(owner, &date), 1);
    EXPECT_EQ(message, L"\u201c" + std::wstring(c.typed) +
                           L"\u201d is not a date. Please type a date in the form the box shows, such as 3/17/2004.");
    EXPECT_TRUE(pickerFocused);
    EXPECT_EQ(date.wYear, 2005);
    EXPECT_EQ(date.wMonth, 4);
    EXPECT_EQ(date.wDay, 2);
  }
}

// A refusal is forgotten once a date is chosen: the message says only what is
// still wrong when "Done" is pressed.
TEST_F(GotoDateTest, ADateTypedAfterARefusedTextGoesThroughAtOnce)
{
  SYSTEMTIME date = March17();
  Type(IDC_DATE_PICKER, L"soon");
  Press(VK_TAB);  // leaving the field reads it
  Type(IDC_DATE_PICKER, L"5/6/2007");
  Tap(IDM_DONE);
  EXPECT_EQ(ShowGotoDateDialog(owner, &date), 1);
  EXPECT_EQ(date.wYear, 2007);
  EXPECT_EQ(date.wMonth, 5);
  EXPECT_EQ(date.wDay, 6);
}

TEST_F(GotoDateTest, CancelEscapeIdCancelAndClosingReturnZeroAndLeaveTheRecord)
{
  const std::vector<std::function<void()>> endings = {
      [] { Tap(IDM_CANCEL); },
      [] { Press(VK_ESCAPE); },
      [] { Then([] { SendMessageW(Front(), WM_COMMAND, IDCANCEL, 0); }); },
      [] { Then([] { SendMessageW(Front(), WM_CLOSE, 0, 0); }); },
  };
  for (const auto& end : endings) {
    SYSTEMTIME date = March17();
    // A new date is typed before each ending, so an unchanged record proves the entry was dropped,
    // not merely that nothing was picked.
    Type(IDC_DATE_PICKER, L"4/2/2005");
    end();
    EXPECT_EQ(ShowGotoDateDialog(owner, &date), 0);
    EXPECT_EQ(date.wYear, 2004);
    EXPECT_EQ(date.wMonth, 3);
    EXPECT_EQ(date.wDay, 17);
    // "Done" would have written hour 10 here, so 0 shows that the time of day was left alone too.
    EXPECT_EQ(date.wHour, 0);
  }
}

}  // namespace
}  // namespace dialogs_test
