// Inside the layer only: the small hook through which the window manager
// reaches the single-instance channel of platform/process/ without linking it.
// The channel installs the table when the process first opens a named mutex;
// without it every window call stays local and the loops wait as before.
//
// Windows of the running instance in another process carry REMOTE_WINDOW_TAG
// in their handle value (local handles are small counters), so each window
// call can tell them apart with one test and hand them to the proxy.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

namespace platform {

inline constexpr UINT_PTR REMOTE_WINDOW_TAG = static_cast<UINT_PTR>(1) << 48;

inline bool IsRemoteWindow(HWND window) { return (reinterpret_cast<UINT_PTR>(window) & REMOTE_WINDOW_TAG) != 0; }

// The window calls the proxy answers for a remote window.
enum RemoteWindowCall {
  REMOTE_IS_WINDOW,
  REMOTE_IS_VISIBLE,
  REMOTE_IS_ENABLED,
  REMOTE_GET_LONG,    // a: the index
  REMOTE_GET_WINDOW,  // a: the command; the result is a handle
  REMOTE_THREAD_ID,
  REMOTE_PROCESS_ID,
  REMOTE_SEND_MESSAGE,  // a: message, b: wParam, c: lParam
  REMOTE_FOREGROUND,    // a: 1 to bring the owned windows too
  REMOTE_UPDATE,
};

struct InstanceChannelHooks {
  // The running instance's side, called by the message loops.
  bool (*serve)();            // serves what is ready now, without waiting; true when it did something
  bool (*listening)();        // true while this process answers on a channel
  void (*wait)(int timeout);  // waits at most timeout ms (-1: no end) for a peer to write
  // A later launch's side, called by the window calls.
  HWND (*find)(LPCWSTR className, LPCWSTR windowName);  // null when there is no running instance
  void (*enumerate)(WNDENUMPROC callback, LPARAM lParam);
  LONG_PTR (*call)(RemoteWindowCall call, HWND window, UINT_PTR a, UINT_PTR b, UINT_PTR c);
};

inline const InstanceChannelHooks* instanceChannelHooks = nullptr;

// The answer of a window call on a remote window (0 while no channel is installed).
inline LONG_PTR CallRemoteWindow(RemoteWindowCall call, HWND window, UINT_PTR a = 0, UINT_PTR b = 0, UINT_PTR c = 0)
{
  return instanceChannelHooks != nullptr ? instanceChannelHooks->call(call, window, a, b, c) : 0;
}

}  // namespace platform
