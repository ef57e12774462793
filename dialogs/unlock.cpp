// The unlock dialog (template 112, with the "Done" / "Cancel" menu bar 104):
// asks for the password before a new launch brings the running program
// forward. AskUnlock reports whether the matching password was given; every
// other ending is a refusal. Wrong entries are not counted.
#include "dialogs/password.h"

#include "shellstate/shellstate.h"
#include "dialogs/common.h"
#include "resources/resource_ids.h"
#include "platform/shell.h"
#include "platform/window.h"

#include <cwchar>

namespace {

int InitUnlockDialog(HWND dialog)
{
  if (CreateResourceMenuBar(dialog, IDMB_UNLOCK) == nullptr || !MakeDialogFullScreen(dialog)) return 0;
  SetWindowTextW(dialog, AppTitle);
  return 1;
}

// "Done" of the unlock dialog: 1 when the entry matches the password exactly.
int IsUnlockEntryRight(HWND dialog)
{
  WCHAR entry[PASSWORD_ENTRY_CHARS];
  GetDlgItemTextW(dialog, IDC_PASSWORD, entry, PASSWORD_ENTRY_CHARS);
  return std::wcscmp(entry, GetLockPassword()) == 0 ? 1 : 0;
}

}  // namespace

int AskUnlock(HWND owner) { return RunModalDialog(owner, IDD_UNLOCK, UnlockDialogProc, 0) == 1 ? 1 : 0; }

INT_PTR UnlockDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
  if (message == WM_INITDIALOG) {
    if (!InitUnlockDialog(dialog)) EndDialog(dialog, -1);
    return TRUE;
  }
  switch (DialogRequestOf(message, wParam)) {
    case REQUEST_DONE:
      if (IsUnlockEntryRight(dialog))
        EndDialog(dialog, 1);
      else
        ShowErrorMessage(dialog, IDS_WRONG_PASSWORD);
      return TRUE;
    case REQUEST_CANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case REQUEST_CLOSE: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}
