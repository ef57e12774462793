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
