// Placeholders that keep the program linkable until each dialog is built:
// every dialog shows nothing and reports "Cancel". Each definition moves to its
// dialog's own file when that dialog is written.
#include "dialogs/password.h"

int AskUnlock(HWND) { return 0; }
INT_PTR UnlockDialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
