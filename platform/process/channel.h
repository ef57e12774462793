// Inside the layer: the single-instance channel's wire format and the pieces
// its two sides share. One connection carries one request and its answer;
// both are records of a fixed size, so a reader knows at once when a message
// is complete, and anything that is not exactly such a record is dropped.
//
// The running instance's side is channel_server.cpp, a later launch's side
// channel_client.cpp; mutex.cpp starts the one or the other.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace platform {

inline constexpr std::uint32_t CHANNEL_MAGIC = 0x4C524243;  // "LRBC"
inline constexpr std::uint16_t CHANNEL_VERSION = 1;
inline constexpr int CHANNEL_TEXT_BYTES = 1024;  // UTF-8 with its terminator
inline constexpr int CHANNEL_MAX_WINDOWS = 256;  // top-level windows in one EnumWindows answer

// How long one step of an exchange may take (connecting, writing, each answer).
inline constexpr int CHANNEL_STEP_TIMEOUT = 3000;
// How long the running instance gives a peer to write its whole request.
inline constexpr int CHANNEL_REQUEST_TIMEOUT = 2000;
// While a question's answer is being worked out, the peer hears this often that it is.
inline constexpr int CHANNEL_KEEPALIVE_INTERVAL = 1000;

enum ChannelRequestKind : std::uint16_t {
  CHANNEL_FIND_WINDOW = 1,  // className, windowName (either may be absent)
  CHANNEL_ENUM_WINDOWS,     // the top-level windows, topmost first
  CHANNEL_WINDOW_CALL,      // window, call (RemoteWindowCall), arguments
  CHANNEL_QUERY,            // the program's question in arguments[0]
  CHANNEL_KIND_END,
};

enum ChannelAnswerKind : std::uint16_t {
  CHANNEL_ANSWER = 1,
  CHANNEL_PENDING,  // still working on it: wait for the answer
};

struct ChannelRequest {
  std::uint32_t magic;
  std::uint16_t version;
  std::uint16_t kind;
  std::uint32_t call;
  std::uint32_t flags;  // CHANNEL_HAS_CLASS, CHANNEL_HAS_TITLE
  std::uint64_t window;
  std::uint64_t arguments[3];
  char className[CHANNEL_TEXT_BYTES];
  char windowName[CHANNEL_TEXT_BYTES];
};

inline constexpr std::uint32_t CHANNEL_HAS_CLASS = 1;
inline constexpr std::uint32_t CHANNEL_HAS_TITLE = 2;

struct ChannelAnswer {
  std::uint32_t magic;
  std::uint16_t version;
  std::uint16_t kind;
  std::int64_t value;
  std::uint32_t count;  // windows[0..count) for CHANNEL_ENUM_WINDOWS
  std::uint32_t reserved;
  std::uint64_t windows[CHANNEL_MAX_WINDOWS];
};

// The runtime folder for the lock files and sockets, private to this user
// and made when missing, the first of: $XDG_RUNTIME_DIR/lirabel (when that
// folder is ours and nobody else may enter it), /tmp/lirabel-<uid>,
// $XDG_CACHE_HOME/lirabel or ~/.cache/lirabel. A folder that is not ours, is a
// link, no folder, open to others, or so long that a name of longestName
// bytes in it would not fit a socket's address is refused, and each refusal
// is said once on standard error with the folder taken instead. The same
// environment always gives the same folder, so a later launch finds the first.
// Empty when none can be had.
std::string InstanceRuntimeFolder(std::size_t longestName);

// The server's side (channel_server.cpp). Starts answering at socketPath;
// false when the socket cannot be made (the mutex still works).
bool StartChannelServer(const std::string& socketPath);
void StopChannelServer();

// Tests only: the user id a peer must have to be served (default: ours).
void SetChannelPeerUidForTest(uid_t uid);
// True when this process answers at socketPath.
bool ServesChannel(const std::string& socketPath);
// The hook table's server entries (instance_hooks.h).
bool ServeChannel();
bool ChannelListening();
void WaitForChannel(int timeout);

// The client's side (channel_client.cpp): the instance that holds the mutex
// answers at socketPath (empty: no running instance known).
void SetRunningInstanceSocket(const std::string& socketPath);
// The hook table's client entries (instance_hooks.h).
HWND FindRemoteWindow(LPCWSTR className, LPCWSTR windowName);
void EnumRemoteWindows(WNDENUMPROC callback, LPARAM lParam);
LONG_PTR CallRemoteWindowOverChannel(int call, HWND window, UINT_PTR a, UINT_PTR b, UINT_PTR c);

// Installs the window manager's hook table (instance_hooks.h), once.
void InstallInstanceChannelHooks();

// Reads or writes exactly size bytes within timeout milliseconds in all; false
// on a timeout, an error or the peer's end.
bool ReadExactly(int fd, void* data, size_t size, int timeout);
bool WriteExactly(int fd, const void* data, size_t size, int timeout);

// The connected peer's user id and process id (SO_PEERCRED).
bool PeerCredentials(int fd, uid_t* uid, pid_t* pid);

}  // namespace platform
