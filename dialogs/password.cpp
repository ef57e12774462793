// The password lock and the security dialog (template 109) that sets it. The
// password and its requirement live in this process's memory only: they begin
// empty and off, are never written anywhere, and only the security dialog
// changes them. The unlock dialog that asks for the password is unlock.cpp.
#include "dialogs/password.h"

#include "shellstate/shellstate.h"
#include "dialogs/common.h"
#include "resources/resource_ids.h"
#include "platform/controls.h"
#include "platform/window.h"

#include <cwchar>

static INT_PTR SecurityDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM);

namespace {

WCHAR LockPassword[PASSWORD_CAPACITY];
int RequirePassword = 0;

int InitSecurityDialog(HWND dialog)
{
  if (!MakeDialogFullScreen(dialog)) return 0;
  SetWindowTextW(dialog, AppTitle);
  SendDlgItemMessageW(dialog, IDC_REQUIRE_PASSWORD, BM_SETCHECK, RequirePassword ? BST_CHECKED : BST_UNCHECKED, 0);
  SetDlgItemTextW(dialog, IDC_PASSWORD, LockPassword);
  SetDlgItemTextW(dialog, IDC_PASSWORD_AGAIN, LockPassword);
  return 1;
}

// "Done" of the security dialog: both entries must match; the requirement is
// stored first, then the password. 1 when both were stored.
int ApplySecurityDialog(HWND dialog)
{
  const LRESULT required = SendDlgItemMessageW(dialog, IDC_REQUIRE_PASSWORD, BM_GETCHECK, 0, 0);
  WCHAR entry[PASSWORD_ENTRY_CHARS];
  WCHAR again[PASSWORD_ENTRY_CHARS];
  GetDlgItemTextW(dialog, IDC_PASSWORD, entry, PASSWORD_ENTRY_CHARS);
  GetDlgItemTextW(dialog, IDC_PASSWORD_AGAIN, again, PASSWORD_ENTRY_CHARS);
  // The retyped entry is the one to correct when the two differ.
  if (std::wcscmp(entry, again) != 0) {
    RefuseEditValue(dialog, IDC_PASSWORD_AGAIN, IDS_PASSWORDS_DIFFER);
    return 0;
  }
  SetRequirePassword(static_cast<int>(required));
  if (SetLockPassword(entry) != 0) {
    RefuseEditValue(dialog, IDC_PASSWORD, IDS_PASSWORD_TOO_LONG);
    return 0;
  }
  return 1;
}

}  // namespace

LPCWSTR GetLockPassword() { return LockPassword; }

int SetLockPassword(LPCWSTR text)
{
  if (text == nullptr || std::wcslen(text) >= PASSWORD_CAPACITY) return -1;
  std::wcscpy(LockPassword, text);
  return 0;
}

int GetRequirePassword() { return RequirePassword; }

int SetRequirePassword(int value)
{
  RequirePassword = value != 0 ? 1 : 0;
  return 0;
}

void ShowSecurityDialog(HWND owner) { RunModalDialog(owner, IDD_SECURITY, SecurityDialogProc, 0); }

static INT_PTR SecurityDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
  return AnswerPlainDialog(dialog, message, wParam, InitSecurityDialog, ApplySecurityDialog) || message == WM_HOTKEY;
}
