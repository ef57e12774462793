// The password lock's values and the security dialog that sets them, driven
// with taps, keys and typed text.
#include "dialogs/password.h"

#include "dialog_fixture.h"

namespace dialogs_test {
namespace {

class SecurityTest : public DialogsTest {
 protected:
  // Letters run from A to Z and start over, so a cut shows which part was kept: of 300 letters the
  // first 254 begin with A, while the last 254 would begin with U (46 % 26 = 20).
  static std::wstring Letters(int count)
  {
    std::wstring text;
    for (int i = 0; i < count; ++i)
      text += static_cast<WCHAR>(L'A' + i % 26);
    return text;
  }
};

// Calls the setters directly with no dialog, so it does without the fixture and empties the
// password itself at the end.
TEST(LockValues, PasswordUpTo255CharactersIsStoredAndTheFlagIsZeroOrOne)
{
  const std::wstring longest(255, L'x');
  EXPECT_EQ(SetLockPassword(longest.c_str()), 0);
  EXPECT_EQ(std::wstring(GetLockPassword()), longest);
  EXPECT_EQ(SetLockPassword(std::wstring(256, L'y').c_str()), -1);
  EXPECT_EQ(std::wstring(GetLockPassword()), longest) << "a refused password changes nothing";
  // Any nonzero value should read back as exactly 1, hence a 7.
  EXPECT_EQ(SetRequirePassword(7), 0);
  EXPECT_EQ(GetRequirePassword(), 1);
  EXPECT_EQ(SetRequirePassword(0), 0);
  EXPECT_EQ(GetRequirePassword(), 0);
  SetLockPassword(L"");
}

TEST_F(SecurityTest, OpensWithTheCurrentValuesMaskedUnderTheProgramTitle)
{
  SetLockPassword(L"Rose");
  SetRequirePassword(1);
  std::wstring title;
  std::wstring entry;
  std::wstring again;
  LRESULT required = 0;
  Inspect([&](HWND dialog) {
    title = TextOf(dialog);
    // TextOf gives the box's real text, not the mask characters, so it can be compared with the
    // password.
    entry = TextOf(GetDlgItem(dialog, IDC_PASSWORD));
    again = TextOf(GetDlgItem(dialog, IDC_PASSWORD_AGAIN));
    required = SendDlgItemMessageW(dialog, IDC_REQUIRE_PASSWORD, BM_GETCHECK, 0, 0);
  });
  Tap(IDM_CANCEL);
  ShowSecurityDialog(owner);
  EXPECT_EQ(title, L"Tavrin");
  EXPECT_EQ(entry, L"Rose");
  EXPECT_EQ(again, L"Rose");
  EXPECT_EQ(required, BST_CHECKED);
}

TEST_F(SecurityTest, DifferentEntriesShowTheMessageKeepTheDialogAndStoreNothing)
{
  std::wstring message;
  bool stillOpen = false;
  // The entries differ only in the case of one letter, so the comparison has to be case-sensitive
  // to refuse them. The tap on the check box shows that a refusal holds back the flag too.
  Type(IDC_PASSWORD, L"lilac");
  Type(IDC_PASSWORD_AGAIN, L"Lilac");
  Tap(IDC_REQUIRE_PASSWORD);
  Tap(IDM_DONE);
  AnswerMessage(&message);
  Inspect([&stillOpen](HWND dialog) { stillOpen = GetDlgItem(dialog, IDC_PASSWORD_AGAIN) != nullptr; });
  Tap(IDM_CANCEL);
  ShowSecurityDialog(owner);
  EXPECT_EQ(message, L"Your passwords do not match");
  EXPECT_TRUE(stillOpen);
  EXPECT_STREQ(GetLockPassword(), L"");
  EXPECT_EQ(GetRequirePassword(), 0);
}

// The retyped entry takes the focus with its text selected: typing it again replaces it.
TEST_F(SecurityTest, AfterDifferentEntriesTheRetypedOneIsSelectedForTypingAgain)
{
  std::wstring message;
  Type(IDC_PASSWORD, L"lilac");
  Type(IDC_PASSWORD_AGAIN, L"Lilac");
  Tap(IDM_DONE);
  AnswerMessage(&message);
  // Typed into whichever box has the focus. Only replacing "Lilac" in the second box makes the
  // entries equal; typed into the first, or added to the old text, they would still differ and
  // "Done" would refuse again.
  Then([] { HeadlessText(L"lilac"); });
  Tap(IDM_DONE);
  ShowSecurityDialog(owner);
  EXPECT_EQ(message, L"Your passwords do not match");
  EXPECT_STREQ(GetLockPassword(), L"lilac");
}

TEST_F(SecurityTest, ThreeHundredCharactersKeepTheirFirst254)
{
  // Both boxes get the same 300 characters and are cut alike, so they still match. The 254 kept
  // are one fewer than the 255 SetLockPassword accepts.
  const std::wstring typed = Letters(300);
  Type(IDC_PASSWORD, typed);
  Type(IDC_PASSWORD_AGAIN, typed);
  Tap(IDC_REQUIRE_PASSWORD);
  Press(VK_RETURN);  // Enter presses "Done"
  ShowSecurityDialog(owner);
  EXPECT_EQ(std::wstring(GetLockPassword()), typed.substr(0, 254));
  EXPECT_EQ(GetRequirePassword(), 1);
}

TEST_F(SecurityTest, EmptyPasswordWithTheBoxCheckedIsAccepted)
{
  // An old password is set first so that an emptied one can be told from one left unchanged.
  SetLockPassword(L"old");
  Type(IDC_PASSWORD, L"");
  Type(IDC_PASSWORD_AGAIN, L"");
  Tap(IDC_REQUIRE_PASSWORD);
  Tap(IDM_DONE);
  ShowSecurityDialog(owner);
  EXPECT_STREQ(GetLockPassword(), L"");
  EXPECT_EQ(GetRequirePassword(), 1);
}

TEST_F(SecurityTest, DoneWithoutTouchingTheBoxesKeepsThePasswordAndAppliesTheCheck)
{
  // The boxes open filled with the stored password, so untouched they match and "Done" stores the
  // same text again. The tap toggles the check, which is why the flag starts at 1.
  SetLockPassword(L"Rose");
  SetRequirePassword(1);
  Tap(IDC_REQUIRE_PASSWORD);  // off
  Tap(IDM_DONE);
  ShowSecurityDialog(owner);
  EXPECT_STREQ(GetLockPassword(), L"Rose");
  EXPECT_EQ(GetRequirePassword(), 0);
}

TEST_F(SecurityTest, CancelEscapeAndClosingChangeNothing)
{
  const std::vector<std::function<void()>> endings = {
      [] { Tap(IDM_CANCEL); },
      [] { Press(VK_ESCAPE); },
      [] { Then([] { SendMessageW(Front(), WM_CLOSE, 0, 0); }); },
  };
  // Set once, before the loop, so each later pass also relies on the earlier endings having kept
  // it.
  SetLockPassword(L"Rose");
  for (const auto& end : endings) {
    // Both entries match, so "Done" would have accepted them; only the way the dialog ends keeps
    // "new" and the flag from being stored.
    Type(IDC_PASSWORD, L"new");
    Type(IDC_PASSWORD_AGAIN, L"new");
    Tap(IDC_REQUIRE_PASSWORD);
    end();
    ShowSecurityDialog(owner);
    EXPECT_STREQ(GetLockPassword(), L"Rose");
    EXPECT_EQ(GetRequirePassword(), 0);
  }
}

}  // namespace
}  // namespace dialogs_test
