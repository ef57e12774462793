// The channel's shared pieces: bounded reads and writes on a socket, the
// peer's credentials, and the hook table that lets the window manager reach
// both sides of the channel.
#include "platform/process/channel.h"

#include "platform/window/instance_hooks.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as a wait without end. Part of a
// millisecond is cut off, so 0.9 ms left gives 0 and poll only looks.
int MillisecondsLeft(Clock::time_point deadline)
{
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Waits until fd is ready for events; false on a timeout or an error.
bool WaitReady(int fd, short events, Clock::time_point deadline)
{
  for (;;) {
    pollfd entry{fd, events, 0};
    int ready = poll(&entry, 1, MillisecondsLeft(deadline));
    // A hangup counts as ready, so that the recv after it can still take bytes sent before the
    // peer closed, and then see the end.
    if (ready > 0) return (entry.revents & (events | POLLHUP)) != 0 && (entry.revents & POLLNVAL) == 0;
    // After a signal the loop polls again with only the time that remains.
    if (ready == 0 || errno != EINTR) return false;
  }
}

LONG_PTR CallFromHook(RemoteWindowCall call, HWND window, UINT_PTR a, UINT_PTR b, UINT_PTR c)
{
  return CallRemoteWindowOverChannel(call, window, a, b, c);
}

}  // namespace

bool ReadExactly(int fd, void* data, size_t size, int timeout)
{
  // One deadline covers every round: with a timeout of 3000, a first part that takes 2000 ms
  // leaves 1000 for the rest.
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
  auto* bytes = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    if (!WaitReady(fd, POLLIN, deadline)) return false;
    ssize_t got = recv(fd, bytes + done, size - done, MSG_DONTWAIT);
    // The peer ended before the record was full; the bytes already read stay in data.
    if (got == 0) return false;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

bool WriteExactly(int fd, const void* data, size_t size, int timeout)
{
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
  const auto* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    if (!WaitReady(fd, POLLOUT, deadline)) return false;
    // MSG_NOSIGNAL turns a write to a closed peer into an error here; otherwise SIGPIPE would by
    // default end the process.
    ssize_t sent = send(fd, bytes + done, size - done, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    // A stream socket may take only part, so the next round goes on from there.
    done += static_cast<size_t>(sent);
  }
  return true;
}

bool PeerCredentials(int fd, uid_t* uid, pid_t* pid)
{
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // The kernel supplies these values, not the peer's messages. On failure uid and pid stay
  // untouched.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials) return false;
  *uid = credentials.uid;
  *pid = credentials.pid;
  return true;
}

void InstallInstanceChannelHooks()
{
  // Static, since the pointer set below outlives this call; calling again sets the same table.
  static const InstanceChannelHooks hooks{ServeChannel,     ChannelListening,  WaitForChannel,
                                          FindRemoteWindow, EnumRemoteWindows, CallFromHook};
  instanceChannelHooks = &hooks;
}

}  // namespace platform
