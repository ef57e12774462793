// The preferences dialog (template 108): the four day counts in edit boxes, the
// goal and the temperature scale in drop-down lists. "Done" hands each value
// to its setter and closes only when all were accepted; a refused value puts
// back every value of that "Done", so the dialog applies all six or none.
#include "dialogs/preferences.h"

#include "shellstate/shellstate.h"
#include "core/preferences.h"
#include "dialogs/common.h"
#include "resources/resource_ids.h"
#include "platform/controls.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

#include <cwchar>

static INT_PTR PreferencesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM);
static int InitPreferencesDialog(HWND dialog);
static int ApplyPreferencesDialog(HWND dialog);

namespace {

// Characters read from a day-count edit, the terminator included.
constexpr int NUMBER_CHARS = 30;
constexpr int TEXT_CHARS = 64;

// One day count: its edit, its setter and getter, and the message of a refusal.
struct DayCountField {
  int editId;
  int (*set)(int);
  int (*get)();
  UINT messageId;
};

// In the order in which they are written and checked.
constexpr DayCountField DayCountFields[] = {
    {IDC_CYCLE_LENGTH, SetCycleLength, GetCycleLength, IDS_CYCLE_LENGTH_RANGE},
    {IDC_MENSTRUAL_PERIOD, SetMenstrualPeriod, GetMenstrualPeriod, IDS_MENSTRUAL_PERIOD_RANGE},
    {IDC_FERTILE_PERIOD, SetFertilePeriod, GetFertilePeriod, IDS_FERTILE_PERIOD_RANGE},
    {IDC_LUTEAL_PHASE_LENGTH, SetLutealPhaseLength, GetLutealPhaseLength, IDS_LUTEAL_PHASE_RANGE},
};
constexpr int DAY_COUNT_FIELDS = sizeof(DayCountFields) / sizeof(DayCountFields[0]);

// "Avoid Pregnancy", "Conceive a child", "Conceive a girl", "Conceive a boy".
constexpr UINT GoalTexts[] = {IDS_GOAL_AVOID, IDS_GOAL_CONCEIVE, IDS_GOAL_GIRL, IDS_GOAL_BOY};
constexpr UINT TemperatureFormatTexts[] = {IDS_CELSIUS, IDS_FAHRENHEIT};

void FillList(HWND dialog, int id, const UINT* textIds, int count, int selected)
{
  WCHAR text[TEXT_CHARS];
  for (int i = 0; i < count; ++i) {
    LoadStringW(ResourceInstance, textIds[i], text, TEXT_CHARS);
    SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

}  // namespace

void ShowPreferencesDialog(HWND owner) { RunModalDialog(owner, IDD_PREFERENCES, PreferencesDialogProc, 0); }

static INT_PTR PreferencesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
  return AnswerPlainDialog(dialog, message, wParam, InitPreferencesDialog, ApplyPreferencesDialog) ||
         message == WM_HOTKEY;
}

static int InitPreferencesDialog(HWND dialog)
{
  if (!MakeDialogFullScreen(dialog)) return 0;
  SetWindowTextW(dialog, AppTitle);
  for (const DayCountField& field : DayCountFields) {
    WCHAR text[NUMBER_CHARS];
    std::swprintf(text, NUMBER_CHARS, L"%d", field.get());
    SetDlgItemTextW(dialog, field.editId, text);
  }
  FillList(dialog, IDC_GOAL, GoalTexts, 4, GetGoal() - 1);
  FillList(dialog, IDC_TEMPERATURE_FORMAT, TemperatureFormatTexts, 2, GetTemperatureFormat() - 1);
  return 1;
}

// 1 when every value was accepted, 0 after a refusal (which changes nothing).
static int ApplyPreferencesDialog(HWND dialog)
{
  int before[DAY_COUNT_FIELDS];
  for (int i = 0; i < DAY_COUNT_FIELDS; ++i)
    before[i] = DayCountFields[i].get();
  for (int i = 0; i < DAY_COUNT_FIELDS; ++i) {
    const DayCountField& field = DayCountFields[i];
    WCHAR text[NUMBER_CHARS];
    GetDlgItemTextW(dialog, field.editId, text, NUMBER_CHARS);
    if (field.set(static_cast<int>(_wtol(text))) != 0) {
      // The values accepted before this one go back, so "Cancel" changes nothing.
      for (int j = 0; j < i; ++j)
        DayCountFields[j].set(before[j]);
      RefuseEditValue(dialog, field.editId, field.messageId);
      return 0;
    }
  }
  SetGoal(static_cast<int>(SendDlgItemMessageW(dialog, IDC_GOAL, CB_GETCURSEL, 0, 0)) + 1);
  SetTemperatureFormat(static_cast<int>(SendDlgItemMessageW(dialog, IDC_TEMPERATURE_FORMAT, CB_GETCURSEL, 0, 0)) + 1);
  return 1;
}
