// Processes: the named mutex, Sleep, COM's initialisation, and the channel
// through which a later launch of the program reaches the instance that runs.
//
// A named mutex is a lock file held with flock in the user's runtime folder
// ($XDG_RUNTIME_DIR/lirabel, else a private folder /tmp/lirabel-<uid>, else
// one in her home, ~/.cache/lirabel; each mode 0700 and refused, with the
// reason on standard error, when another user owns it, it is a link or others
// may enter; see InstanceRuntimeFolder in process/channel.h).
// The process that holds the lock also answers on a Unix socket beside it
// (<name>.sock), from its message loops, modal loops included. A process whose
// CreateMutexW found the mutex held reaches that instance's top-level windows
// through the ordinary window calls: FindWindowW and EnumWindows also report
// the running instance's windows, and IsWindow, IsWindowVisible,
// IsWindowEnabled, GetWindowLongW (GWL_STYLE, GWL_EXSTYLE), GetWindow
// (GW_OWNER), GetWindowThreadProcessId, SendMessageW (WM_COMMAND with IDCANCEL,
// WM_CLOSE), SetForegroundWindow and UpdateWindow work on them. SendMessageW
// returns once the running instance has handled the message.
//
// Only a peer of the same user is served or asked (SO_PEERCRED); every message
// has a fixed size and is checked field by field; every wait has a timeout, so
// a peer that stops answering costs the caller a few seconds, never a hang.
//
// The implementation: process/mutex.cpp (lock file, runtime folder),
// process/channel_server.cpp (the running instance's side),
// process/channel_client.cpp (the proxy for a later launch),
// process/channel.h (the wire format). Start reading at CreateMutexW.
#pragma once

#include "platform/types.h"

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};

// Opens the named mutex (letters, digits, '_', '-' and '.', not starting with
// '.', at most 64 characters), creating it when no process holds it. The
// first holder gets a handle with GetLastError() 0 and answers on the channel
// until CloseHandle or its end. When another process (or another handle of
// this one) holds it: a handle with ERROR_ALREADY_EXISTS, and the window calls
// above reach that process. Null with ERROR_INVALID_NAME for a bad or missing
// name, ERROR_ACCESS_DENIED when the runtime folder is unsafe or cannot be
// made. attributes and initialOwner are accepted and not used.
HANDLE CreateMutexW(const SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, LPCWSTR name);

void Sleep(DWORD milliseconds);

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Prepares the thread for the layer's COM-shaped objects (the XML DOM), which
// need nothing: S_OK, or E_INVALIDARG for a non-null reserved pointer or
// unknown flags.
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);

// ---- The program's own questions to the running instance ---------------------------

// Answers a program-defined question (a number) that a later launch asks; it
// runs on the GUI thread from a message loop and may run a modal dialog. Only
// the question's number and the 32-bit answer cross between the processes.
using INSTANCEQUERYPROC = LONG (*)(UINT query);

// A question with this bit shows a dialog: the running instance's desktop
// window comes to the front before the answerer runs (which sees the question
// without the bit).
inline constexpr UINT INSTANCE_QUERY_SHOWS_WINDOW = 0x80000000u;

// The running instance's answerer (null: every question is answered 0).
void SetInstanceQueryHandler(INSTANCEQUERYPROC handler);

// Asks the instance found by the last CreateMutexW with ERROR_ALREADY_EXISTS.
// While that instance works on the answer (a dialog is open) it keeps the
// connection alive; the answer must come within timeout milliseconds, and any
// silence of more than a few seconds ends the wait. FALSE when there is no
// such instance, it is gone, or it did not answer in time.
BOOL QueryRunningInstance(UINT query, DWORD timeout, LONG* answer);
