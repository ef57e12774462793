// Threads: CreateThread runs a function on a thread of its own and gives a
// handle of the kernel-object registry (platform/handle.h); the handle is
// signalled when the function has returned, which WaitForSingleObject waits
// for, and GetExitCodeThread then gives its result. CloseHandle lets go of
// the handle; a thread still running runs on to its end.
//
// The implementation: base/thread.cpp.
#pragma once

#include "platform/handle.h"
#include "platform/types.h"

#include <cstddef>

struct SECURITY_ATTRIBUTES;  // not used: pass null

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD STILL_ACTIVE = 259;

// Runs start(parameter) on a new thread. Security, stack size and flags are
// not used (pass null, 0, 0); *threadId, when asked for, gets a number that
// tells the thread from the others. Null with ERROR_NOT_ENOUGH_MEMORY when
// no thread could be started.
HANDLE CreateThread(SECURITY_ATTRIBUTES* security, std::size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, DWORD* threadId);

// Waits at most milliseconds (INFINITE: without end) for the thread to end.
// WAIT_OBJECT_0 once it has, WAIT_TIMEOUT when it still runs, WAIT_FAILED
// with ERROR_INVALID_HANDLE for a handle that is no thread's. Everything the
// thread wrote before it ended is seen by the caller afterwards.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// The thread's result, or STILL_ACTIVE while it runs. FALSE with
// ERROR_INVALID_HANDLE for a handle that is no thread's.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
