// The go to date dialog (template 114): one date picker that starts at the
// caller's date; "Done" writes the picked date into the caller's record.
#include "dialogs/gotodate.h"

#include "shellstate/shellstate.h"
#include "dialogs/common.h"
#include "resources/resource_ids.h"
#include "platform/datepicker.h"
#include "platform/datetime.h"
#include "platform/window.h"

namespace {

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
  if (!MakeDialogFullScreen(dialog)) {
    return 0;
  }
  SetWindowTextW(dialog, AppTitle);
  SetWindowLongW(dialog, GWL_USERDATA, reinterpret_cast<LONG_PTR>(date));
  SendDlgItemMessageW(dialog, IDC_DATE_PICKER, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
  return 1;
}

// "Done": the picked date, with the picker's time of day, into the caller's record.
void ReadPickedDate(HWND dialog)
{
  auto* date = reinterpret_cast<SYSTEMTIME*>(GetWindowLongW(dialog, GWL_USERDATA));
  if (date != nullptr) {
    SendDlgItemMessageW(dialog, IDC_DATE_PICKER, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(date));
  }
}

}  // namespace

int ShowGotoDateDialog(HWND owner, SYSTEMTIME* date)
{
  return RunModalDialog(owner, IDD_GOTODATE, GotoDateDialogProc, reinterpret_cast<LPARAM>(date)) == 0 ? 0 : 1;
}

INT_PTR GotoDateDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_INITDIALOG) {
    if (!InitGotoDateDialog(dialog, reinterpret_cast<SYSTEMTIME*>(lParam))) {
      EndDialog(dialog, -1);
    }
    return TRUE;
  }
  switch (DialogRequestOf(message, wParam)) {
    case REQUEST_DONE:
      ReadPickedDate(dialog);
      EndDialog(dialog, 1);
      return TRUE;
    case REQUEST_CANCEL:
    case REQUEST_CLOSE: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}
