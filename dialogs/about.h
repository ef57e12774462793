// The About dialog (template 107): the program's name and version.
#pragma once

#include "platform/types.h"

void ShowAboutDialog(HWND owner);
INT_PTR AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1 when initialised, 0 when the shell initialisation failed.
int InitAboutDialog(HWND dialog);
// Appends the program file's version to control 1031 when it can be read.
void AppendVersionText(HWND dialog);
