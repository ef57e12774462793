// The help window (template 123): the help page beside the program file, in
// the language module's language when there is one, shown in the HTML viewer.
// It runs its own message loop and returns when it is closed.
#pragma once

#include "platform/types.h"

void ShowHelpWindow(HWND owner);
// The full path of the help page beside the program file, into buffer of
// capacity characters: help.<digits>.html when the language module in use
// (<program file>.<digits>.mui) has a page there, else help.html; the bare
// folder when the name does not fit.
void GetHelpFilePath(LPWSTR buffer, int capacity);
