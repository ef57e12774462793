// The shared steps of the program's dialogs; see common.h.
#include "dialogs/common.h"

#include "shellstate/shellstate.h"
#include "resources/resource_ids.h"
#include "platform/controls.h"
#include "platform/resource.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/window.h"

// Starts dialogs from templates in ResourceInstance and reduces their messages to a few outcomes.
// RunModalDialog looks up the template and returns only once the dialog has ended through
// EndDialog. AnswerPlainDialog can serve as the body of a dialog procedure, sorting messages
// through DialogRequestOf.
const DLGTEMPLATE* FindDialogTemplate(UINT templateId)
{
  HRSRC resource = FindResourceW(ResourceInstance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
  if (resource == nullptr) return nullptr;
  HGLOBAL data = LoadResource(ResourceInstance, resource);
  if (data == nullptr) return nullptr;
  return static_cast<const DLGTEMPLATE*>(LockResource(data));
}

INT_PTR RunModalDialog(HWND owner, UINT templateId, DLGPROC procedure, LPARAM param)
{
  const DLGTEMPLATE* dialogTemplate = FindDialogTemplate(templateId);
  if (dialogTemplate == nullptr) return -1;
  return DialogBoxIndirectParamW(ResourceInstance, dialogTemplate, owner, procedure, param);
}

int MakeDialogFullScreen(HWND dialog)
{
  SHINITDLGINFO info{};
  info.dwMask = SHIDIM_FLAGS;
  info.hDlg = dialog;
  info.dwFlags = SHIDIF_SIZEDLGFULLSCREEN;
  return SHInitDialog(&info) ? 1 : 0;
}

DialogRequest DialogRequestOf(UINT message, WPARAM wParam)
{
  if (message == WM_CLOSE) return REQUEST_CLOSE;
  if (message != WM_COMMAND) return REQUEST_NONE;
  // The low word is the control or menu id; the notification code in the high word is ignored.
  switch (LOWORD(wParam)) {
    case IDOK:
    case IDM_DONE: return REQUEST_DONE;
    case IDM_CANCEL: return REQUEST_CANCEL;
    case IDCANCEL: return REQUEST_CLOSE;
    default: return REQUEST_NONE;
  }
}

INT_PTR AnswerPlainDialog(HWND dialog, UINT message, WPARAM wParam, int (*init)(HWND), int (*apply)(HWND))
{
  if (message == WM_INITDIALOG) {
    // EndDialog only marks the dialog to end, so the procedure still returns normally.
    if (!init(dialog)) EndDialog(dialog, -1);
    return TRUE;
  }
  switch (DialogRequestOf(message, wParam)) {
    case REQUEST_DONE:
      // apply runs first, while the controls still exist; its 0 leaves the dialog open.
      if (apply == nullptr || apply(dialog)) EndDialog(dialog, 1);
      return TRUE;
    case REQUEST_CANCEL:
    case REQUEST_CLOSE: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}

void ShowErrorMessage(HWND dialog, UINT messageId)
{
  LPWSTR text = LoadMessageText(messageId);
  MessageBoxW(dialog, text, nullptr, MB_ICONERROR);
  // MessageBoxW returns only after the box is dismissed, so the text is no longer in use.
  LocalFree(text);
}

void RefuseEditValue(HWND dialog, int editId, UINT messageId)
{
  ShowErrorMessage(dialog, messageId);
  // TRUE makes wParam a window handle. Unlike SetFocus, this message also selects the text and
  // updates the default button.
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, editId)), TRUE);
}
