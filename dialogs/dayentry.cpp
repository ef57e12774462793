// The day entry dialog (template 113): the diary of one day. EditDay runs the
// dialog on a working copy of the day's entry and writes the result back into
// the diary only when the dialog ends with "Done"; the dialog itself writes
// into the working copy only on "Done". Start reading at EditDay.
#include "dialogs/dayentry.h"

#include "shellstate/shellstate.h"
#include "core/preferences.h"
#include "dialogs/common.h"
#include "resources/resource_ids.h"
#include "platform/controls.h"
#include "platform/locale.h"
#include "platform/resource.h"
#include "platform/window.h"

#include <cstdlib>
#include <cwchar>

static INT_PTR ShowDayEntryDialog(HWND owner, DiaryEntry* entry);
static INT_PTR DayEntryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
static int InitDayEntryDialog(HWND dialog, DiaryEntry* entry);
static int ReadDayEntryDialog(HWND dialog);

namespace {

constexpr int TEXT_CHARS = 64;
// "°C" or "°F": the first two characters of the scale's name and the terminator.
constexpr int UNIT_CHARS = 3;

void FillFluidList(HWND dialog)
{
  WCHAR text[TEXT_CHARS];
  for (const FluidInfo& fluid : FluidList) {
    LoadStringW(ResourceInstance, fluid.stringId, text, TEXT_CHARS);
    SendDlgItemMessageW(dialog, IDC_FLUID, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
}

// "None", then the 45 steps of the scale in the locale's number form.
void FillTemperatureList(HWND dialog, const float* steps)
{
  WCHAR text[TEXT_CHARS];
  LoadStringW(ResourceInstance, IDS_NO_TEMPERATURE, text, TEXT_CHARS);
  SendDlgItemMessageW(dialog, IDC_TEMPERATURE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  for (int step = 0; step < TEMPERATURE_STEPS; ++step) {
    WCHAR plain[TEXT_CHARS];
    std::swprintf(plain, TEXT_CHARS, L"%0.2f", static_cast<double>(steps[step]));
    if (GetNumberFormatW(UserLocale, 0, plain, nullptr, text, TEXT_CHARS) == 0) std::wcscpy(text, plain);
    SendDlgItemMessageW(dialog, IDC_TEMPERATURE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
}

// The list's selected position, or keep when nothing is selected: a stored
// value that has no item (only an edited data file holds one) stays as it was.
std::int32_t ReadListPosition(HWND dialog, int id, std::int32_t keep)
{
  LRESULT position = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
  return position == CB_ERR ? keep : static_cast<std::int32_t>(position);
}

}  // namespace

int IsEntryEmpty(const DiaryEntry* entry)
{
  if (entry == nullptr) return 0;
  return entry->fluid == 0 && entry->temperature == 0 && entry->flags == 0 && !DiaryHasNote(entry) ? 1 : 0;
}

void EditDay(HWND owner, const SYSTEMTIME* date)
{
  if (date == nullptr) return;
  HWND focus = GetFocus();
  // The working copy owns a copy of the note; without memory for it the
  // dialog does not open, since "Done" would then lose the note.
  DiaryEntry copy{};
  DiaryEntry* stored = nullptr;
  if (DiaryFind(date, &stored) && !DiaryCopyEntry(&copy, stored)) return;
  copy.date = *date;
  if (ShowDayEntryDialog(owner, &copy) != 0) {
    if (stored != nullptr) {
      DiaryMoveEntry(stored, &copy);
      if (IsEntryEmpty(stored)) {
        DiaryRemove(date);
        DiaryFreeEntry(stored, nullptr);
      }
    } else if (!IsEntryEmpty(&copy)) {
      DiaryEntry* added = DiaryAllocEntry();
      if (added != nullptr) {
        DiaryMoveEntry(added, &copy);
        added->date.wYear = date->wYear;
        added->date.wMonth = date->wMonth;
        added->date.wDay = date->wDay;
        if (!DiaryInsert(date, added)) DiaryFreeEntry(added, nullptr);
      }
    }
  }
  DiarySetNote(&copy, nullptr);
  if (focus != nullptr && IsWindow(focus)) SetFocus(focus);
}

// Runs dialog 113 on entry, the working copy. 1 "Done", 0 "Cancel" or closed,
// -1 when the dialog could not be made or set up.
static INT_PTR ShowDayEntryDialog(HWND owner, DiaryEntry* entry)
{
  return RunModalDialog(owner, IDD_DAYENTRY, DayEntryDialogProc, reinterpret_cast<LPARAM>(entry));
}

static INT_PTR DayEntryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_INITDIALOG) {
    if (!InitDayEntryDialog(dialog, reinterpret_cast<DiaryEntry*>(lParam))) EndDialog(dialog, -1);
    SetWindowLongW(dialog, GWL_USERDATA, lParam);
    return TRUE;
  }
  switch (DialogRequestOf(message, wParam)) {
    case REQUEST_DONE: EndDialog(dialog, ReadDayEntryDialog(dialog)); return TRUE;
    case REQUEST_CANCEL:
    case REQUEST_CLOSE: EndDialog(dialog, 0); return TRUE;
    default: return message == WM_HOTKEY;
  }
}

static int InitDayEntryDialog(HWND dialog, DiaryEntry* entry)
{
  if (entry == nullptr || !MakeDialogFullScreen(dialog)) return 0;
  WCHAR text[TEXT_CHARS];
  if (GetDateFormatW(UserLocale, DATE_SHORTDATE, &entry->date, nullptr, text, TEXT_CHARS) == 0) text[0] = L'\0';
  SetWindowTextW(dialog, text);

  FillFluidList(dialog);
  SendDlgItemMessageW(dialog, IDC_FLUID, CB_SETCURSEL, static_cast<WPARAM>(entry->fluid), 0);
  const bool fahrenheit = GetTemperatureFormat() == TEMP_FAHRENHEIT;
  FillTemperatureList(dialog, fahrenheit ? FahrenheitSteps : CelsiusSteps);
  SendDlgItemMessageW(dialog, IDC_TEMPERATURE, CB_SETCURSEL, static_cast<WPARAM>(entry->temperature), 0);

  for (int i = 0; i < DAY_FLAG_COUNT; ++i) {
    const bool set = (entry->flags & DayFlagList[i].bit) != 0;
    SendDlgItemMessageW(dialog, IDC_FLAG_FIRST + i, BM_SETCHECK, set ? BST_CHECKED : BST_UNCHECKED, 0);
  }

  WCHAR unit[UNIT_CHARS];
  LoadStringW(ResourceInstance, fahrenheit ? IDS_FAHRENHEIT : IDS_CELSIUS, unit, UNIT_CHARS);
  SendDlgItemMessageW(dialog, IDC_TEMPERATURE_UNIT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(unit));

  // The box takes no more than the note keeps, so nothing typed is lost unseen.
  SendDlgItemMessageW(dialog, IDC_NOTE, EM_LIMITTEXT, DIARY_NOTE_CHARS - 1, 0);
  WCHAR note[DIARY_NOTE_CHARS];
  DiaryGetNote(entry, note, DIARY_NOTE_CHARS);
  SetDlgItemTextW(dialog, IDC_NOTE, note);
  return 1;
}

// Writes the controls into the working copy. 0, the copy untouched, when
// there is no memory for the note: the dialog then ends as if cancelled.
static int ReadDayEntryDialog(HWND dialog)
{
  auto* entry = reinterpret_cast<DiaryEntry*>(GetWindowLongW(dialog, GWL_USERDATA));
  if (entry == nullptr) return 1;
  WCHAR note[DIARY_NOTE_CHARS];
  GetDlgItemTextW(dialog, IDC_NOTE, note, DIARY_NOTE_CHARS);
  if (!DiarySetNote(entry, note)) return 0;
  entry->fluid = ReadListPosition(dialog, IDC_FLUID, entry->fluid);
  entry->temperature = ReadListPosition(dialog, IDC_TEMPERATURE, entry->temperature);
  entry->flags = 0;
  for (int i = 0; i < DAY_FLAG_COUNT; ++i)
    if (SendDlgItemMessageW(dialog, IDC_FLAG_FIRST + i, BM_GETCHECK, 0, 0) != 0) entry->flags |= DayFlagList[i].bit;
  return 1;
}
