// The preferences dialog (template 108): the six preferences.
#pragma once

#include "platform/types.h"

void ShowPreferencesDialog(HWND owner);
INT_PTR PreferencesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int InitPreferencesDialog(HWND dialog);
// 1 when every value was accepted, 0 after a refusal (which changes nothing).
int ApplyPreferencesDialog(HWND dialog);
