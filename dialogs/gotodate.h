// The go to date dialog (template 114): one date picker.
#pragma once

#include "platform/types.h"

// On entry *date is the date to start from; after "Done" it holds the chosen
// date and the result is 1. 0 when cancelled, *date unchanged.
int ShowGotoDateDialog(HWND owner, SYSTEMTIME* date);
