// Shared by the dialog tests: the program's world on the headless screen (its
// own resources, en_US, default preferences, an empty diary, no password) with
// a stand-in main window as owner, and script steps that act on the dialog in
// front the way the user does: taps on its controls, typed text and keys.
// Every step runs when the dialog's loop has nothing left to do.
#pragma once

#include "platform/window_fixture.h"

#include "shellstate/shellstate.h"
#include "core/diary.h"
#include "core/preferences.h"
#include "resources/resource_ids.h"
#include "dialogs/password.h"
#include "platform/controls.h"
#include "platform/datetime.h"
#include "platform/headless.h"
#include "platform/locale.h"
#include "platform/resource.h"

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <string>

namespace dialogs_test {

using window_test::Script;

// The message box's text control.
inline constexpr int MESSAGEBOX_TEXT_ID = 100;

class DialogsTest : public window_test::WindowTest {
 protected:
  void SetUp() override
  {
    WindowTest::SetUp();
    SetTestLocale("en_US");
    UserLocale = GetUserDefaultLCID();
    ProgramInstance = GetModuleHandleW(nullptr);
    ResourceInstance = ProgramInstance;
    AppTitle = LoadStringW(ResourceInstance, 1, nullptr, 0);
    ResetPreferencesForTest();
    DiaryClearAll();
    SetLockPassword(L"");
    SetRequirePassword(0);
    HeadlessClearScreen(RGB(255, 255, 255));
    owner = CreateTopLevel(WS_VISIBLE, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, 0, AppTitle);
    MainWindowHandle = owner;
    ASSERT_NE(owner, nullptr);
  }

  void TearDown() override
  {
    WindowTest::TearDown();
    MainWindowHandle = nullptr;
    DiaryClearAll();
    ResetPreferencesForTest();
    SetLockPassword(L"");
    SetRequirePassword(0);
    SetTestLocale(nullptr);
  }

  // Queues a step for the next idle moment of the running loop.
  static void Then(std::function<void()> step) { Script().push_back(std::move(step)); }

  // The dialog (or message box) in front.
  static HWND Front() { return GetActiveWindow(); }

  static SYSTEMTIME Day(WORD year, WORD month, WORD day)
  {
    SYSTEMTIME date{};
    MakeDate(&date, year, month, day);
    return date;
  }

  static std::wstring NoteOf(const DiaryEntry* entry)
  {
    WCHAR note[DIARY_NOTE_CHARS];
    DiaryGetNote(entry, note, DIARY_NOTE_CHARS);
    return note;
  }

  // Puts an entry for date into the diary, which owns it from then on.
  static DiaryEntry* Store(const SYSTEMTIME& date, int fluid, int temperature, DWORD flags, const WCHAR* note)
  {
    DiaryEntry* entry = DiaryAllocEntry();
    entry->date = date;
    entry->fluid = fluid;
    entry->temperature = temperature;
    entry->flags = flags;
    EXPECT_EQ(DiarySetNote(entry, note), 1);
    EXPECT_EQ(DiaryInsert(&date, entry), 1);
    return entry;
  }

  // A year and a half of cycles from 2 June 2003 for the Cycle History's
  // pictures: starts she marked and starts only her bleeding records show,
  // each with four days of bleeding, and a gap of months without records.
  static void StoreCycleHistory()
  {
    struct Start {
      int lengthBefore;  // days after the previous start
      bool marked;
    };
    const Start starts[] = {{0, true},   {29, true}, {27, true},  {31, false}, {29, false}, {28, true},
                            {113, true}, {29, true}, {30, false}, {28, true},  {27, true}};
    SYSTEMTIME start = Day(2003, 6, 2);
    for (const Start& next : starts) {
      AddDays(&start, next.lengthBefore);
      if (next.marked) SetCycleStart(&start);
      SYSTEMTIME bleeding = start;
      AddDays(&bleeding, next.marked ? 1 : 0);  // a period recorded a day after the mark is the mark's
      for (int day = 0; day < 4; ++day, AddDays(&bleeding, 1))
        Store(bleeding, day == 0 ? FLUID_HEAVY_BLEEDING : FLUID_NORMAL_BLEEDING, 0, 0, L"");
    }
  }

  static POINT CentreOf(HWND window)
  {
    RECT rect{};
    GetWindowRect(window, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }

  // A stylus tap on control id of the dialog in front.
  static void Tap(int id)
  {
    Then([id] {
      HWND control = GetDlgItem(Front(), id);
      ASSERT_NE(control, nullptr) << "no control " << id;
      POINT centre = CentreOf(control);
      HeadlessTap(centre.x, centre.y);
    });
  }

  static void Press(UINT key)
  {
    Then([key] { HeadlessKey(key); });
  }

  // Taps the edit, selects all of its text and types text over it (an empty
  // text deletes it).
  static void Type(int id, const std::wstring& text)
  {
    Tap(id);
    // Ctrl+A; the key state is the screen's, so Ctrl is held over a step of its own.
    Then([] { HeadlessKeyState(VK_CONTROL, true); });
    Press('A');
    Then([] { HeadlessKeyState(VK_CONTROL, false); });
    Then([text] {
      if (text.empty())
        HeadlessKey(VK_DELETE);
      else
        HeadlessText(text.c_str());
    });
  }

  // Opens the drop-down list id with a tap and chooses its item at position
  // with the keys.
  static void Choose(int id, int position)
  {
    Tap(id);
    Press(VK_HOME);
    for (int i = 0; i < position; ++i)
      Press(VK_DOWN);
    Press(VK_RETURN);
  }

  // Reads the text of the message box in front into *text, then answers it with Enter.
  static void AnswerMessage(std::wstring* text)
  {
    Then([text] {
      WCHAR shown[256] = {};
      GetDlgItemTextW(Front(), MESSAGEBOX_TEXT_ID, shown, 256);
      *text = shown;
      HeadlessKey(VK_RETURN);
    });
  }

  // Runs check on the dialog in front, then leaves the script's next step to end it.
  static void Inspect(std::function<void(HWND)> check)
  {
    Then([check] { check(Front()); });
  }

  static std::wstring TextOf(HWND window)
  {
    WCHAR text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
  }

  static std::wstring LoadText(UINT id)
  {
    LPCWSTR text = LoadStringW(ResourceInstance, id, nullptr, 0);
    return text != nullptr ? text : L"";
  }

  HWND owner = nullptr;
};

}  // namespace dialogs_test
