// The go to date dialog (template 114): one date picker that starts at the
// caller's date; "Done" writes the picked date into the caller's record. Text
// typed into the picker that is no date is not passed over in silence: "Done"
// then says so and leaves the picker's text selected for another try.
#include "dialogs/gotodate.h"

#include "shellstate/shellstate.h"
#include "dialogs/common.h"
#include "resources/resource_ids.h"
#include "platform/controls.h"
#include "platform/datepicker.h"
#include "platform/datetime.h"
#include "platform/locale.h"
#include "platform/resource.h"
#include "platform/window.h"

#include <string>

static INT_PTR GotoDateDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr int DATE_TEXT_CHARS = 64;

// The last text she typed into the picker when it was no date, until a date
// is typed or chosen; empty otherwise. One go-to-date dialog is open at a time.
std::wstring RefusedText;
bool TypedTextRefused = false;

// Sizes and titles the dialog and starts the picker at the record's day, at
// the current time of day. 1, or 0 when the shell refuses.
int InitGotoDateDialog(HWND dialog, SYSTEMTIME* date)
{
  SYSTEMTIME start{};
  GetLocalTime(&start);
  if (date != nullptr) {
    start.wYear = date->wYear;
    start.wMonth = date->wMonth;
    start.wDay = date->wDay;
  }
  if (!MakeDialogFullScreen(dialog)) return 0;
  SetWindowTextW(dialog, AppTitle);
  SetWindowLongW(dialog, GWL_USERDATA, reinterpret_cast<LONG_PTR>(date));
  SendDlgItemMessageW(dialog, IDC_DATE_PICKER, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
  return 1;
}

// "Done": the picked date, with the picker's time of day, into the caller's
// record. 0, and the record untouched, when the text she typed last was no
// date (the picker reads what is still typed first).
int ReadPickedDate(HWND dialog)
{
  SYSTEMTIME picked{};
  SendDlgItemMessageW(dialog, IDC_DATE_PICKER, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&picked));
  if (TypedTextRefused) return 0;
  auto* date = reinterpret_cast<SYSTEMTIME*>(GetWindowLongW(dialog, GWL_USERDATA));
  if (date != nullptr) *date = picked;
  return 1;
}

// The message in her language, with what she typed and the date the picker
// shows as an example in place of %1 and %2.
void SayTextIsNoDate(HWND dialog)
{
  std::wstring message;
  LPCWSTR text = LoadStringW(ResourceInstance, IDS_GOTODATE_NOT_A_DATE, nullptr, 0);
  WCHAR example[DATE_TEXT_CHARS] = {};
  GetDlgItemTextW(dialog, IDC_DATE_PICKER, example, DATE_TEXT_CHARS);
  for (const WCHAR* at = text != nullptr ? text : L""; *at != L'\0'; ++at) {
    if (at[0] == L'%' && (at[1] == L'1' || at[1] == L'2')) {
      message += at[1] == L'1' ? RefusedText.c_str() : example;
      ++at;
    } else {
      message += *at;
    }
  }
  MessageBoxW(dialog, message.c_str(), nullptr, MB_ICONERROR);
  TypedTextRefused = false;
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_DATE_PICKER)), TRUE);
}

// The picker's notifications: whether what she typed last was a date.
void OnPickerNotify(const NMHDR* header)
{
  if (header == nullptr || header->idFrom != IDC_DATE_PICKER) return;
  if (header->code == DTN_USERSTRINGW) {
    const auto* typed = reinterpret_cast<const NMDATETIMESTRINGW*>(header);
    TypedTextRefused = typed->dwFlags != GDT_VALID;
    RefusedText = TypedTextRefused && typed->pszUserString != nullptr ? typed->pszUserString : L"";
  } else if (header->code == DTN_DATETIMECHANGE) {
    TypedTextRefused = false;  // a day chosen in the month calendar
  }
}

}  // namespace

int ShowGotoDateDialog(HWND owner, SYSTEMTIME* date)
{
  return RunModalDialog(owner, IDD_GOTODATE, GotoDateDialogProc, reinterpret_cast<LPARAM>(date)) == 0 ? 0 : 1;
}

static INT_PTR GotoDateDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_INITDIALOG) {
    TypedTextRefused = false;
    if (!InitGotoDateDialog(dialog, reinterpret_cast<SYSTEMTIME*>(lParam))) EndDialog(dialog, -1);
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    OnPickerNotify(reinterpret_cast<const NMHDR*>(lParam));
    return TRUE;
  }
  switch (DialogRequestOf(message, wParam)) {
    case REQUEST_DONE:
      if (!ReadPickedDate(dialog)) {
        SayTextIsNoDate(dialog);
        return TRUE;
      }
      EndDialog(dialog, 1);
      return TRUE;
    case REQUEST_CANCEL:
    case REQUEST_CLOSE: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}
