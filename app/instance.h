// The single-instance rule: a second launch finds the running instance
// through the named mutex and its main window's class and bare title, cancels
// its open dialogs, asks for the password when the running instance requires
// one, and brings it forward. The running instance answers the lock's two
// questions over the platform's channel (AnswerInstanceQuery). Start reading
// at CheckSingleInstance.
#pragma once

#include "platform/types.h"

inline constexpr int SINGLE_INSTANCE_ATTEMPTS = 5;
inline constexpr DWORD SINGLE_INSTANCE_RETRY_DELAY = 500;

// The lock's questions to the running instance (QueryRunningInstance).
inline constexpr UINT INSTANCE_QUERY_PASSWORD_REQUIRED = 1;  // GetRequirePassword of the running instance
inline constexpr UINT INSTANCE_QUERY_UNLOCK = 2;             // AskUnlock owned by its main window: 1 unlocked
// How long a later launch waits for her to answer the unlock dialog.
inline constexpr DWORD UNLOCK_ANSWER_TIMEOUT = 10 * 60 * 1000;

// S_OK when this is the only instance (InstanceMutex then holds the mutex) or
// when a running instance was brought forward (*found 1); E_FAIL when there is
// no mutex, no running instance's window was found in SINGLE_INSTANCE_ATTEMPTS
// attempts, its lock could not be asked, or the unlock was refused (the
// running instance is then closed).
HRESULT CheckSingleInstance(LPCWSTR className, LPCWSTR windowTitle, int* found);

// Sends IDCANCEL to the dialogs open over window, topmost first; window itself gets nothing.
void CancelOpenDialogs(HWND window);
