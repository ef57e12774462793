// The unlock dialog through AskUnlock: only the matching entry unlocks, a
// wrong one shows the message and keeps the dialog, and every other ending is
// a refusal. Its "Done" and "Cancel" are also on its own menu bar.
#include "dialogs/password.h"

#include "dialog_fixture.h"
#include "dialogs/common.h"

namespace dialogs_test {
namespace {

class UnlockTest : public DialogsTest {
 protected:
  void SetUp() override
  {
    DialogsTest::SetUp();
    SetLockPassword(L"Rose");
    SetRequirePassword(1);
  }

  // A tap on the menu bar's button with the given label, found on the screen
  // by the labels' order: "Done" left of "Cancel" in the menu-bar band.
  static void TapMenuBar(bool cancel)
  {
    Then([cancel] {
      HWND bar = nullptr;
      EnumWindows(
          [](HWND window, LPARAM found) {
            RECT rect{};
            GetWindowRect(window, &rect);
            if (IsWindowVisible(window) && rect.top >= 294 && rect.bottom <= 320) {
              *reinterpret_cast<HWND*>(found) = window;
              return FALSE;
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&bar));
      ASSERT_NE(bar, nullptr) << "no menu bar in the band";
      RECT rect{};
      GetWindowRect(bar, &rect);
      HeadlessTap(cancel ? rect.left + 60 : rect.left + 15, (rect.top + rect.bottom) / 2);
    });
  }
};

TEST_F(UnlockTest, OnlyTheMatchingEntryUnlocks)
{
  std::wstring message;
  std::wstring title;
  Inspect([&title](HWND dialog) { title = TextOf(dialog); });
  Type(IDC_PASSWORD, L"rose");
  Tap(IDM_DONE);
  AnswerMessage(&message);
  Type(IDC_PASSWORD, L"Rose");
  Press(VK_RETURN);
  EXPECT_EQ(AskUnlock(owner), 1);
  EXPECT_EQ(title, L"Tavrin");
  EXPECT_EQ(message, L"Wrong password, please try again.");
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(UnlockTest, WrongEntriesAreNotCounted)
{
  std::wstring messages[5];
  for (std::wstring& message : messages) {
    Type(IDC_PASSWORD, L"tulip");
    Tap(IDM_DONE);
    AnswerMessage(&message);
  }
  Type(IDC_PASSWORD, L"Rose");
  Tap(IDM_DONE);
  EXPECT_EQ(AskUnlock(owner), 1);
  for (const std::wstring& message : messages)
    EXPECT_EQ(message, L"Wrong password, please try again.");
}

TEST_F(UnlockTest, EveryOtherEndingRefuses)
{
  struct Case {
    const char* name;
    std::function<void()> end;
    INT_PTR result;  // the dialog's own end code
  };
  const Case cases[] = {
      {"Cancel button", [] { Tap(IDM_CANCEL); }, IDCANCEL},
      {"Escape", [] { Press(VK_ESCAPE); }, 0},
      {"IDCANCEL", [] { Then([] { SendMessageW(Front(), WM_COMMAND, IDCANCEL, 0); }); }, 0},
      {"WM_CLOSE", [] { Then([] { SendMessageW(Front(), WM_CLOSE, 0, 0); }); }, 0},
  };
  for (const Case& c : cases) {
    Type(IDC_PASSWORD, L"Rose");
    c.end();
    EXPECT_EQ(AskUnlock(owner), 0) << c.name;
    Type(IDC_PASSWORD, L"Rose");
    c.end();
    EXPECT_EQ(DialogBoxIndirectParamW(ResourceInstance, FindDialogTemplate(IDD_UNLOCK), owner, UnlockDialogProc, 0),
              c.result)
        << c.name;
  }
}

TEST_F(UnlockTest, TheMenuBarCarriesDoneAndCancel)
{
  Type(IDC_PASSWORD, L"Rose");
  TapMenuBar(false);
  EXPECT_EQ(AskUnlock(owner), 1);
  Type(IDC_PASSWORD, L"Rose");
  TapMenuBar(true);
  EXPECT_EQ(AskUnlock(owner), 0);
}

TEST_F(UnlockTest, TheFirst254CharactersCountAsInTheSecurityDialog)
{
  std::wstring typed;
  for (int i = 0; i < 300; ++i)
    typed += static_cast<WCHAR>(L'a' + i % 26);
  ASSERT_EQ(SetLockPassword(typed.substr(0, 254).c_str()), 0);
  for (const std::wstring& entry : {typed, typed.substr(0, 254)}) {
    Type(IDC_PASSWORD, entry);
    Tap(IDM_DONE);
    EXPECT_EQ(AskUnlock(owner), 1) << entry.size() << " characters";
  }
}

TEST_F(UnlockTest, AnEmptyPasswordIsUnlockedByAnEmptyEntry)
{
  SetLockPassword(L"");
  Tap(IDM_DONE);
  EXPECT_EQ(AskUnlock(owner), 1);
}

}  // namespace
}  // namespace dialogs_test
