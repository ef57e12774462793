// What every dialog of the program does the same way: finding its template in
// the ResourceInstance and running it, filling the screen, and telling the
// user about a value she must correct.
#pragma once

#include "platform/dialog.h"
#include "platform/types.h"

// Dialog template templateId of the ResourceInstance, or null when the module
// has none.
const DLGTEMPLATE* FindDialogTemplate(UINT templateId);

// Runs dialog templateId modally, owned by owner, with procedure and param.
// The dialog's end code, or -1 when the template is missing or the dialog
// cannot be made.
INT_PTR RunModalDialog(HWND owner, UINT templateId, DLGPROC procedure, LPARAM param);

// Sizes the dialog to the full screen between the navigation bar and the
// menu-bar band. 1, or 0 when the shell refuses.
int MakeDialogFullScreen(HWND dialog);

// What a message asks of a dialog with "Done" and "Cancel".
enum DialogRequest : int {
  REQUEST_NONE = 0,
  REQUEST_DONE,    // WM_COMMAND IDOK or "Done" (40023)
  REQUEST_CANCEL,  // WM_COMMAND "Cancel" (40021)
  REQUEST_CLOSE,   // WM_COMMAND IDCANCEL (Escape, a second launch) or WM_CLOSE
};
DialogRequest DialogRequestOf(UINT message, WPARAM wParam);

// The procedure of a dialog that sets itself up and applies "Done", and no
// more: WM_INITDIALOG runs init (a set-up that fails ends the dialog with
// -1); "Done" ends it with 1 once apply accepts what she entered (apply
// returns 0 when she must correct something; null accepts anything);
// "Cancel" and closing end it with 0. TRUE for those messages, FALSE for
// any other.
INT_PTR AnswerPlainDialog(HWND dialog, UINT message, WPARAM wParam, int (*init)(HWND), int (*apply)(HWND));

// Shows string messageId of the ResourceInstance in an error box owned by
// dialog, without caption, and frees the text again.
void ShowErrorMessage(HWND dialog, UINT messageId);

// After a refused value: the error box, then the focus on the edit box editId
// with its whole text selected, so that what she types next replaces it.
void RefuseEditValue(HWND dialog, int editId, UINT messageId);
