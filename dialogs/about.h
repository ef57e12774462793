// The About dialog (template 107): the program's name and version.
#pragma once

#include "platform/types.h"

void ShowAboutDialog(HWND owner);
INT_PTR AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
