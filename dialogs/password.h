// The password lock: the password and its requirement, kept in this process's
// memory only; the security dialog (template 109, password.cpp) that sets them
// and the unlock dialog (template 112, unlock.cpp) that asks for the password.
#pragma once

#include "platform/types.h"

// Room for the password and its terminator.
inline constexpr int PASSWORD_CAPACITY = 256;
// A password edit is read into this many characters with the terminator, so at
// most its first 254 characters count.
inline constexpr int PASSWORD_ENTRY_CHARS = 255;

LPCWSTR GetLockPassword();
// 0 when stored; -1, nothing changed, for a text of PASSWORD_CAPACITY or more characters.
int SetLockPassword(LPCWSTR text);
int GetRequirePassword();
// Stores 1 for any non-zero value, else 0. Returns 0.
int SetRequirePassword(int value);

void ShowSecurityDialog(HWND owner);
// 1 when unlocked, 0 when refused.
int AskUnlock(HWND owner);
INT_PTR UnlockDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
