// The last-error code: one value per thread, as each thread's calls report
// their own failures.
#include "platform/error.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD errorCode) { lastError = errorCode; }
