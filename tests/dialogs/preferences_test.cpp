// The preferences dialog, driven with taps, keys and typed text: what it shows,
// which values "Done" stores, the message of every refused range, and that a
// refusal followed by "Cancel" leaves every preference as it was.
#include "dialogs/preferences.h"

#include "dialog_fixture.h"

#include <vector>

namespace dialogs_test {
namespace {

// The six preferences as one value, so that a single comparison also catches a change to a field
// the test never touched. The initialisers in Current(), DEFAULTS and the range test are
// positional: the fertile period comes before the menstrual one, and reordering the fields would
// silently swap them.
struct Values {
  int cycleLength, fertilePeriod, menstrualPeriod, lutealPhaseLength, goal, temperatureFormat;
  bool operator==(const Values&) const = default;
};

// Reads the stored preferences through their getters, not the dialog's boxes, so it shows what
// "Done" really kept.
Values Current()
{
  return Values{GetCycleLength(),       GetFertilePeriod(), GetMenstrualPeriod(),
                GetLutealPhaseLength(), GetGoal(),          GetTemperatureFormat()};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Values.
// A failure then prints the fields separated by slashes, beginning 28/5/5/14 for DEFAULTS.
void PrintTo(const Values& v, std::ostream* out)
{
  *out << v.cycleLength << "/" << v.fertilePeriod << "/" << v.menstrualPeriod << "/" << v.lutealPhaseLength << "/"
       << v.goal << "/" << v.temperatureFormat;
}

const Values DEFAULTS{28, 5, 5, 14, GOAL_AVOID, TEMP_FAHRENHEIT};

class PreferencesTest : public DialogsTest {
 protected:
  // The text of a combo box's chosen item: its index first, then the item at that index.
  // CB_GETLBTEXT is given no buffer size, so an item may have at most 63 characters and the
  // terminator.
  static std::wstring Selected(HWND dialog, int id)
  {
    WCHAR text[64] = {};
    const LRESULT selected = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    return text;
  }
};

TEST_F(PreferencesTest, OpensWithTheCurrentValuesUnderTheProgramTitle)
{
  std::vector<std::wstring> shown;
  // The step is queued here and runs while ShowPreferencesDialog has the dialog open; the boxes
  // are gone once that call returns, so their texts are copied out. The order of the copies must
  // match the expected list below.
  Inspect([&shown](HWND dialog) {
    shown.push_back(TextOf(dialog));
    for (int id : {IDC_CYCLE_LENGTH, IDC_FERTILE_PERIOD, IDC_MENSTRUAL_PERIOD, IDC_LUTEAL_PHASE_LENGTH})
      shown.push_back(TextOf(GetDlgItem(dialog, id)));
    shown.push_back(Selected(dialog, IDC_GOAL));
    shown.push_back(Selected(dialog, IDC_TEMPERATURE_FORMAT));
  });
  Tap(IDM_CANCEL);
  ShowPreferencesDialog(owner);
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"Tavrin", L"28", L"5", L"5", L"14", L"Avoid Pregnancy",
                                              L"\u00b0F Fahrenheit"}));
}

TEST_F(PreferencesTest, ARefusedValueShowsItsMessageKeepsTheDialogAndChangesNothing)
{
  struct Case {
    int id;
    const WCHAR* text;
    UINT message;
  };
  // The numbers lie one outside each range: 22 and 36 around 23 to 35, 0 and 9 around 1 to 8, 11
  // and 17 around 12 to 16. An empty box is refused like a number out of range.
  const Case cases[] = {
      {IDC_CYCLE_LENGTH, L"36", 40020},        {IDC_CYCLE_LENGTH, L"22", 40020},
      {IDC_CYCLE_LENGTH, L"", 40020},          {IDC_MENSTRUAL_PERIOD, L"9", 40022},
      {IDC_MENSTRUAL_PERIOD, L"0", 40022},     {IDC_FERTILE_PERIOD, L"9", 40023},
      {IDC_FERTILE_PERIOD, L"", 40023},        {IDC_LUTEAL_PHASE_LENGTH, L"17", 40026},
      {IDC_LUTEAL_PHASE_LENGTH, L"11", 40026}, {IDC_LUTEAL_PHASE_LENGTH, L"", 40026},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edit " << c.id << " \"" << c.text << "\"");
    std::wstring message;
    std::wstring left;
    // Steps run in the order they are queued: the message box has to be answered before the dialog
    // can be inspected, and the last step must close the dialog or the call below would not
    // return.
    Type(c.id, c.text);
    Tap(IDM_DONE);
    AnswerMessage(&message);
    Inspect([&left, &c](HWND dialog) { left = TextOf(GetDlgItem(dialog, c.id)); });
    Tap(IDM_CANCEL);
    ShowPreferencesDialog(owner);
    EXPECT_EQ(message, LoadText(c.message));
    EXPECT_EQ(left, c.text) << "the dialog stays open with the user's text";
    EXPECT_EQ(Current(), DEFAULTS);
  }
}

// After the message the refused box has the focus with its text selected, so
// that what she types next replaces it: "40", then "30" typed gives 30.
TEST_F(PreferencesTest, TheRefusedBoxTakesTheFocusWithItsTextSelected)
{
  std::wstring message;
  bool refusedBoxFocused = false;
  Type(IDC_CYCLE_LENGTH, L"26");
  Type(IDC_LUTEAL_PHASE_LENGTH, L"40");
  Tap(IDM_DONE);
  AnswerMessage(&message);
  Inspect([&refusedBoxFocused](HWND dialog) {
    refusedBoxFocused = GetFocus() == GetDlgItem(dialog, IDC_LUTEAL_PHASE_LENGTH);
  });
  // Unlike Type, this names no box: the characters go wherever the focus is. 13 is stored only if
  // it replaces the selected 40; added to it, the number would be out of range again.
  Then([] { HeadlessText(L"13"); });
  Tap(IDM_DONE);
  ShowPreferencesDialog(owner);
  EXPECT_EQ(message, LoadText(40026));
  EXPECT_TRUE(refusedBoxFocused);
  EXPECT_EQ(GetLutealPhaseLength(), 13);
  EXPECT_EQ(GetCycleLength(), 26);
}

TEST_F(PreferencesTest, MessagesOfTheTwoShortRangesSayWhichField)
{
  // The wording is spelled out here because the other tests compare a message with LoadText of the
  // same id, which would pass whatever the text said.
  EXPECT_EQ(LoadText(40022), L"Menstrual period length must be between 1 and 8 days!");
  EXPECT_EQ(LoadText(40023), L"Fertile period length must be between 1 and 8 days!");
}

TEST_F(PreferencesTest, CancelAfterARefusalKeepsEvenTheValuesAcceptedBeforeIt)
{
  std::wstring message;
  // 30 is a valid cycle length and 17 is one over the luteal limit. If "Done" stored each value as
  // soon as it passed, the 30 would outlive the cancel and differ from the default 28.
  Type(IDC_CYCLE_LENGTH, L"30");
  Type(IDC_LUTEAL_PHASE_LENGTH, L"17");
  Tap(IDM_DONE);
  AnswerMessage(&message);
  Tap(IDM_CANCEL);
  ShowPreferencesDialog(owner);
  EXPECT_EQ(message, LoadText(40026));
  EXPECT_EQ(Current(), DEFAULTS);
}

TEST_F(PreferencesTest, TheEndsOfEveryRangeAreAccepted)
{
  // Between them the two rows put each of the four numbers at its lowest and its highest. The
  // second pass opens on the values stored by the first, so all four boxes are typed afresh.
  const Values ends[] = {{23, 8, 8, 12, GOAL_AVOID, TEMP_FAHRENHEIT}, {35, 1, 1, 16, GOAL_AVOID, TEMP_FAHRENHEIT}};
  for (const Values& v : ends) {
    Type(IDC_CYCLE_LENGTH, std::to_wstring(v.cycleLength));
    Type(IDC_FERTILE_PERIOD, std::to_wstring(v.fertilePeriod));
    Type(IDC_MENSTRUAL_PERIOD, std::to_wstring(v.menstrualPeriod));
    Type(IDC_LUTEAL_PHASE_LENGTH, std::to_wstring(v.lutealPhaseLength));
    Tap(IDM_DONE);
    ShowPreferencesDialog(owner);
    EXPECT_EQ(Current(), v);
  }
}

TEST_F(PreferencesTest, ConceiveABoyAndCelsiusAreStored)
{
  // The choices are given by position in the list, counted from zero; the checks below tie those
  // positions to the stored constants.
  Choose(IDC_GOAL, 3);
  Choose(IDC_TEMPERATURE_FORMAT, 0);
  Press(VK_RETURN);  // Enter presses "Done"
  ShowPreferencesDialog(owner);
  EXPECT_EQ(GetGoal(), GOAL_BOY);
  EXPECT_EQ(GetTemperatureFormat(), TEMP_CELSIUS);
}

TEST_F(PreferencesTest, CancelEscapeAndClosingChangeNothing)
{
  // Each ending is a function because calling it queues its step, which must come after the edits.
  // Front() is called inside the queued step, when the dialog is already open.
  const std::vector<std::function<void()>> endings = {
      [] { Tap(IDM_CANCEL); },
      [] { Press(VK_ESCAPE); },
      [] { Then([] { SendMessageW(Front(), WM_CLOSE, 0, 0); }); },
  };
  for (const auto& end : endings) {
    Type(IDC_CYCLE_LENGTH, L"30");
    Choose(IDC_GOAL, 2);
    end();
    ShowPreferencesDialog(owner);
    EXPECT_EQ(Current(), DEFAULTS);
  }
}

}  // namespace
}  // namespace dialogs_test
