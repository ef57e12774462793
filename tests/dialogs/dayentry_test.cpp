// The day entry dialog through EditDay, driven with taps, keys and typed text:
// what reaches the diary on "Done", that "Cancel" and closing change nothing,
// and what the controls show for an entry in both scales and number forms.
#include "dialogs/dayentry.h"

#include "dialog_fixture.h"

#include <cwchar>
#include <vector>

namespace dialogs_test {
namespace {

// Each test queues its taps, keys and readings first and then calls EditDay, which runs them from
// its own loop and returns once a queued step has ended the dialog. What the controls show is
// copied into locals by an Inspect step while the dialog is open; what reached the diary is
// checked after the call. A script therefore has to finish with a step that closes the dialog, or
// the loop is left waiting. The last test opens no dialog and checks the emptiness rule on a bare
// entry.
class DayEntryTest : public DialogsTest {
 protected:
  // Hands out the diary's own pointer, not a copy, so comparing it with what Store returned shows
  // whether an entry was changed in place or replaced.
  static DiaryEntry* Find(const SYSTEMTIME& date)
  {
    DiaryEntry* entry = nullptr;
    return DiaryFind(&date, &entry) ? entry : nullptr;
  }

  static std::vector<std::wstring> ListItems(HWND dialog, int id)
  {
    std::vector<std::wstring> items;
    const LRESULT count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      // CB_GETLBTEXT is given no buffer size, so an item's text has to fit in 64 characters with
      // its terminator.
      WCHAR text[64] = {};
      SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }

  static std::wstring SelectedItem(HWND dialog, int id)
  {
    const LRESULT selected = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    // CB_ERR is -1 and would become a huge index in the cast below, so it is answered first.
    if (selected == CB_ERR) return L"(none)";
    return ListItems(dialog, id)[static_cast<size_t>(selected)];
  }

  const SYSTEMTIME day = Day(2004, 3, 17);
};

TEST_F(DayEntryTest, DoneWithNothingChosenStoresNothing)
{
  Tap(IDM_DONE);
  EditDay(owner, &day);
  EXPECT_EQ(Find(day), nullptr);
}

TEST_F(DayEntryTest, LoveAloneStoresANewEntryWithItsBit)
{
  // The boxes' ids follow the bit order: box 3 stands for 1 << 3, the 8 expected in flags below.
  Tap(IDC_FLAG_FIRST + 3);
  Press(VK_RETURN);  // Enter on a check box presses "Done"
  EditDay(owner, &day);
  DiaryEntry* entry = Find(day);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->flags, 8u);
  EXPECT_EQ(entry->fluid, 0);
  EXPECT_EQ(entry->temperature, 0);
  EXPECT_EQ(NoteOf(entry), L"");
  EXPECT_EQ(entry->date.wYear, 2004);
  EXPECT_EQ(entry->date.wMonth, 3);
  EXPECT_EQ(entry->date.wDay, 17);
}

TEST_F(DayEntryTest, ErasingTheOnlyNoteRemovesTheEntry)
{
  // The note is the one thing recorded, so deleting its text leaves an entry with nothing in it,
  // which "Done" takes out of the diary instead of storing.
  Store(day, 0, 0, 0, L"walk");
  Type(IDC_NOTE, L"");
  Tap(IDM_DONE);
  EditDay(owner, &day);
  EXPECT_EQ(Find(day), nullptr);
}

TEST_F(DayEntryTest, EveryChoiceReachesTheStoredEntryInPlace)
{
  // Every field starts at a value other than the one chosen below, so a field that "Done" failed
  // to write would show. One flag is turned on and another off, to cover both directions.
  DiaryEntry* stored = Store(day, 1, 3, FLAG_SECRET, L"old");
  Tap(IDC_FLAG_FIRST + 1);  // Cramps on
  Tap(IDC_FLAG_FIRST + 5);  // Secret off
  Choose(IDC_FLUID, FLUID_NORMAL_BLEEDING);
  Choose(IDC_TEMPERATURE, 12);
  Type(IDC_NOTE, L"caf\u00e9");
  Press(VK_RETURN);  // a line break in the note, not "Done"
  Then([] { HeadlessText(L"tired"); });
  Inspect([](HWND dialog) { EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_NOTE)), L"caf\u00e9\r\ntired"); });
  Tap(IDM_DONE);
  EditDay(owner, &day);
  // The same pointer is expected, so the entry was updated and not exchanged for a new one. It is
  // an ASSERT because the lines below read through stored.
  ASSERT_EQ(Find(day), stored);
  EXPECT_EQ(stored->fluid, FLUID_NORMAL_BLEEDING);
  EXPECT_EQ(stored->temperature, 12);
  EXPECT_EQ(stored->flags, static_cast<std::uint32_t>(FLAG_CRAMPS));
  EXPECT_EQ(NoteOf(stored), L"caf\u00e9\r\ntired");
}

TEST_F(DayEntryTest, CancelEscapeAndClosingChangeNothing)
{
  const std::vector<std::function<void()>> endings = {
      [] { Tap(IDM_CANCEL); },
      [] { Press(VK_ESCAPE); },
      [] { Then([] { SendMessageW(Front(), WM_CLOSE, 0, 0); }); },
      [] { Then([] { SendMessageW(Front(), WM_COMMAND, IDCANCEL, 0); }); },
  };
  // One entry serves all four endings, so a change that slipped through one of them would still be
  // there to fail the checks.
  DiaryEntry* stored = Store(day, 2, 7, FLAG_PMS, L"note");
  for (const auto& end : endings) {
    Tap(IDC_FLAG_FIRST);
    Choose(IDC_FLUID, 5);
    Type(IDC_NOTE, L"changed");
    end();
    EditDay(owner, &day);
    ASSERT_EQ(Find(day), stored);
    EXPECT_EQ(stored->fluid, 2);
    EXPECT_EQ(stored->temperature, 7);
    EXPECT_EQ(stored->flags, static_cast<std::uint32_t>(FLAG_PMS));
    EXPECT_EQ(NoteOf(stored), L"note");
  }
}

TEST_F(DayEntryTest, TitleIsTheDayInTheShortDateForm)
{
  std::wstring title;
  Inspect([&title](HWND dialog) { title = TextOf(dialog); });
  Tap(IDM_CANCEL);
  EditDay(owner, &day);
  EXPECT_EQ(title, L"3/17/2004");
}

TEST_F(DayEntryTest, TemperatureListsAndUnitFollowTheScaleAndTheLocale)
{
  struct Case {
    const char* locale;
    int scale;
    std::vector<std::wstring> first;  // "None" and the steps 0..5
    std::wstring last;
    std::wstring unit;
    std::wstring stepFive;  // what a stored temperature of 5 selects
  };
  // Positions 1 to 5 are half degrees Celsius apart, and from position 5 on the steps are finer:
  // 0.05 in Celsius, 0.10 in Fahrenheit. The last of the 46 items is position 45, 40 fine steps
  // on: 36.00 + 40 * 0.05 = 38.00 and 96.80 + 40 * 0.10 = 100.80. The Fahrenheit list is thus not
  // a conversion of the Celsius one, as 38.00 would convert to 100.40.
  const Case cases[] = {
      {"en_US",
       TEMP_FAHRENHEIT,
       {L"None", L"93.20", L"94.10", L"95.00", L"95.90", L"96.80", L"96.90"},
       L"100.80",
       L"\u00b0F",
       L"96.80"},
      {"en_US",
       TEMP_CELSIUS,
       {L"None", L"34.00", L"34.50", L"35.00", L"35.50", L"36.00", L"36.05"},
       L"38.00",
       L"\u00b0C",
       L"36.00"},
      {"de_DE",
       TEMP_CELSIUS,
       {L"None", L"34,00", L"34,50", L"35,00", L"35,50", L"36,00", L"36,05"},
       L"38,00",
       L"\u00b0C",
       L"36,00"},
  };
  Store(day, 0, 5, 0, L"");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + (c.scale == TEMP_CELSIUS ? " Celsius" : " Fahrenheit"));
    SetTestLocale(c.locale);
    // Read again after the locale is switched, since UserLocale would otherwise keep the previous
    // case's locale and the German decimal commas would not appear.
    UserLocale = GetUserDefaultLCID();
    ASSERT_EQ(SetTemperatureFormat(c.scale), 0);
    std::vector<std::wstring> items;
    std::wstring unit;
    std::wstring selected;
    Inspect([&](HWND dialog) {
      items = ListItems(dialog, IDC_TEMPERATURE);
      unit = TextOf(GetDlgItem(dialog, IDC_TEMPERATURE_UNIT));
      selected = SelectedItem(dialog, IDC_TEMPERATURE);
    });
    Tap(IDM_CANCEL);
    EditDay(owner, &day);
    // Stops here on a short list, because the next line takes the first seven items by iterator.
    ASSERT_EQ(items.size(), 46u);
    EXPECT_EQ(std::vector<std::wstring>(items.begin(), items.begin() + 7), c.first);
    EXPECT_EQ(items.back(), c.last);
    EXPECT_EQ(unit, c.unit);
    EXPECT_EQ(selected, c.stepFive);
  }
}

TEST_F(DayEntryTest, FluidListHoldsTheSevenTextsInValueOrder)
{
  std::vector<std::wstring> items;
  Inspect([&items](HWND dialog) { items = ListItems(dialog, IDC_FLUID); });
  Tap(IDM_CANCEL);
  EditDay(owner, &day);
  // The position is the stored value, which is why Choose can be given a FLUID_ constant as its
  // position.
  EXPECT_EQ(items, (std::vector<std::wstring>{L"Dry", L"Slight Bleeding", L"Normal Bleeding", L"Heavy Bleeding",
                                              L"Intermenstrual", L"Cloudy, Sticky", L"Stretchy, White"}));
}

TEST_F(DayEntryTest, EveryFlagBoxShowsItsBit)
{
  for (int bit = 0; bit < DAY_FLAG_COUNT; ++bit) {
    // The same day is stored anew for each bit, so the previous entry has to go first.
    DiaryClearAll();
    Store(day, 0, 0, 1u << bit, L"");
    std::vector<LRESULT> checks;
    Inspect([&checks](HWND dialog) {
      for (int i = 0; i < DAY_FLAG_COUNT; ++i)
        checks.push_back(SendDlgItemMessageW(dialog, IDC_FLAG_FIRST + i, BM_GETCHECK, 0, 0));
    });
    Tap(IDM_CANCEL);
    EditDay(owner, &day);
    for (int i = 0; i < DAY_FLAG_COUNT; ++i) {
      // All boxes are compared, not just the one set, so a bit that also showed in another box
      // would fail.
      EXPECT_EQ(checks[static_cast<size_t>(i)], i == bit ? BST_CHECKED : BST_UNCHECKED)
          << "bit " << bit << " box " << i;
    }
  }
}

// The note box takes no more than the 511 characters the note keeps: what
// she sees in it is what is stored, nothing is dropped unseen.
TEST_F(DayEntryTest, ANoteOf600CharactersTypedStopsAtThe511ThatAreKept)
{
  // A running alphabet instead of one repeated letter, so that a lost or shifted character changes
  // the text. The last one kept has index 510, and 510 % 26 = 16 makes it a 'q'.
  std::wstring typed;
  for (int i = 0; i < 600; ++i)
    typed += static_cast<WCHAR>(L'a' + i % 26);
  std::wstring shown;
  Type(IDC_NOTE, typed);
  Inspect([&shown](HWND dialog) { shown = TextOf(GetDlgItem(dialog, IDC_NOTE)); });
  Tap(IDM_DONE);
  EditDay(owner, &day);
  EXPECT_EQ(shown, typed.substr(0, 511));
  DiaryEntry* entry = Find(day);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(NoteOf(entry), shown);
}

TEST_F(DayEntryTest, AStoredValueWithoutListItemIsKeptOnDone)
{
  // Both values lie past their lists: fluid positions end at 6 and temperature positions at 45.
  // Neither list has a selection then, and "Done" must not write that missing selection over the 9
  // and the 50.
  DiaryEntry* stored = Store(day, 9, 50, 0, L"");
  std::wstring fluid;
  std::wstring temperature;
  Inspect([&](HWND dialog) {
    fluid = SelectedItem(dialog, IDC_FLUID);
    temperature = SelectedItem(dialog, IDC_TEMPERATURE);
  });
  // A real change elsewhere, so that "Done" has something to store while the two odd values stay.
  Tap(IDC_FLAG_FIRST + 2);
  Tap(IDM_DONE);
  EditDay(owner, &day);
  EXPECT_EQ(fluid, L"(none)");
  EXPECT_EQ(temperature, L"(none)");
  ASSERT_EQ(Find(day), stored);
  EXPECT_EQ(stored->fluid, 9);
  EXPECT_EQ(stored->temperature, 50);
  EXPECT_EQ(stored->flags, static_cast<std::uint32_t>(FLAG_PMS));
}

TEST_F(DayEntryTest, FocusGoesBackAndTheOwnerIsUsableAgain)
{
  SetFocus(owner);
  Tap(IDM_CANCEL);
  EditDay(owner, &day);
  EXPECT_EQ(GetFocus(), owner);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST(EntryEmptiness, OnlyAnEntryWithNothingRecordedIsEmpty)
{
  DiaryEntry entry{};
  EXPECT_EQ(IsEntryEmpty(&entry), 1);
  EXPECT_EQ(IsEntryEmpty(nullptr), 0);
  // A single space counts as a recorded note; text is not trimmed before the entry is judged.
  ASSERT_EQ(DiarySetNote(&entry, L" "), 1);
  EXPECT_EQ(IsEntryEmpty(&entry), 0);
  DiarySetNote(&entry, nullptr);
  EXPECT_EQ(IsEntryEmpty(&entry), 1);
  entry.temperature = 1;
  EXPECT_EQ(IsEntryEmpty(&entry), 0);
}

}  // namespace
}  // namespace dialogs_test
