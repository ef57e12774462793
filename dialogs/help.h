// The help window (template 123): help.html beside the program file, shown in
// the HTML viewer. It runs its own message loop and returns when it is closed.
#pragma once

#include "platform/types.h"

void ShowHelpWindow(HWND owner);
INT_PTR HelpDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1 when the help page was shown, 0 otherwise.
int InitHelpDialog(HWND dialog);
// The full path of help.html beside the program file, into buffer of capacity characters.
void GetHelpFilePath(LPWSTR buffer, int capacity);
