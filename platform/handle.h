// Kernel-object handles: the named mutex and the file-mapping objects are
// handles of one registry, closed with CloseHandle. A handle value that the
// registry did not hand out, or that was closed already, is refused, never
// dereferenced.
#pragma once

#include "platform/types.h"

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Closes a handle of the registry. FALSE with ERROR_INVALID_HANDLE for any
// other value (null and INVALID_HANDLE_VALUE included).
BOOL CloseHandle(HANDLE handle);
