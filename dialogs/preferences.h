// The preferences dialog (template 108): the six preferences.
#pragma once

#include "platform/types.h"

void ShowPreferencesDialog(HWND owner);
