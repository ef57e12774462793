// The running instance's side of the single-instance channel: a listening
// Unix socket served from the message loops (instance_hooks.h), one request
// per connection. A peer of another user is closed at once; a peer that sends
// nothing for a moment, or a request that is not one complete, well-formed
// record within CHANNEL_REQUEST_TIMEOUT, is dropped, and idle peers give way
// to new ones; only the few calls a later launch makes are carried out, on this
// process's own top-level windows. Start reading at ServeChannel.
#include "platform/process.h"

#include "platform/base/utf8.h"
#include "platform/process/channel.h"
#include "platform/screen/screen.h"
#include "platform/window.h"
#include "platform/window/instance_hooks.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A bounded set of connections; when it is full, a new peer takes the place of
// the oldest idle one (nothing sent yet, nothing waiting to be read), so that
// idle peers can never keep a later launch out. The backlog is large enough
// for the connections that arrive between two turns of the message loop.
constexpr size_t MAX_CONNECTIONS = 64;
constexpr int LISTEN_BACKLOG = 128;
// A later launch writes its request as soon as it is connected: a peer that
// has sent nothing by then is idle and dropped.
constexpr int FIRST_BYTE_TIMEOUT = 500;

struct Connection {
  int fd = -1;
  Clock::time_point firstByteDeadline;
  Clock::time_point deadline;
  ChannelRequest request{};
  size_t received = 0;
  bool busy = false;  // its answer is being worked out (a dialog may be open)
  Clock::time_point lastKeepalive;
};

// The process-wide state. A listenFd of -1 means not serving. The handler and peerUid outlast
// StopChannelServer, so a restart keeps them.
struct Server {
  int listenFd = -1;
  std::string path;
  std::vector<std::shared_ptr<Connection>> connections;
  uid_t peerUid = geteuid();
  INSTANCEQUERYPROC queryHandler = nullptr;
};

Server& TheServer()
{
  static Server server;
  return server;
}

// May be called twice, as fd is then already -1. The entry stays in the list, so loops that are
// walking over it are not disturbed; ForgetClosedConnections removes it later.
void CloseConnection(Connection& connection)
{
  if (connection.fd >= 0) close(connection.fd);
  connection.fd = -1;
}

void ForgetClosedConnections()
{
  auto& connections = TheServer().connections;
  connections.erase(
      std::remove_if(connections.begin(), connections.end(), [](const auto& connection) { return connection->fd < 0; }),
      connections.end());
}

// A text field: terminated inside its array and well-formed UTF-8.
bool ReadText(const char (&field)[CHANNEL_TEXT_BYTES], std::wstring* text)
{
  // The search stops at the array's end: 1023 bytes and a terminator pass, 1024 bytes without one
  // are refused.
  const void* end = std::memchr(field, '\0', sizeof field);
  if (end == nullptr) return false;
  std::string_view bytes(field, static_cast<size_t>(static_cast<const char*>(end) - field));
  text->clear();
  return xmlutf8::AppendWide(bytes, text);
}

// A handle the peer names: one of this process's own top-level windows.
HWND OwnTopLevel(std::uint64_t value)
{
  // Tagged values are refused before IsWindow sees them, because window calls on a tagged handle
  // go out over the channel to another instance.
  if (value == 0 || value >= REMOTE_WINDOW_TAG) return nullptr;
  auto window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
  if (!IsWindow(window) || (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0) return nullptr;
  return window;
}

std::uint64_t HandleValue(HWND window) { return static_cast<std::uint64_t>(reinterpret_cast<UINT_PTR>(window)); }

// The messages a later launch sends: IDCANCEL to a dialog, WM_CLOSE.
bool IsAllowedMessage(std::uint64_t message, std::uint64_t wParam, std::uint64_t lParam)
{
  if (lParam != 0) return false;
  // The whole wParam must equal IDCANCEL, so a notification code in its high word is refused too.
  if (message == WM_COMMAND) return wParam == static_cast<std::uint64_t>(IDCANCEL);
  return message == WM_CLOSE && wParam == 0;
}

// Carries out a window call; false when the request is not one we carry out.
bool AnswerWindowCall(const ChannelRequest& request, ChannelAnswer* answer)
{
  // A null window is not a malformed request: with valid arguments the calls below answer 0 for
  // it. Returning false instead closes the connection without an answer.
  HWND window = OwnTopLevel(request.window);
  const std::uint64_t* arguments = request.arguments;
  switch (request.call) {
    case REMOTE_IS_WINDOW: answer->value = window != nullptr; return true;
    case REMOTE_IS_VISIBLE: answer->value = window != nullptr && IsWindowVisible(window); return true;
    case REMOTE_IS_ENABLED: answer->value = window != nullptr && IsWindowEnabled(window); return true;
    case REMOTE_THREAD_ID:
      answer->value = window != nullptr ? GetWindowThreadProcessId(window, nullptr) : 0;
      return true;
    case REMOTE_GET_LONG: {
      // The index is negative and arrives widened to 64 bits: GWL_STYLE, -16, comes as
      // 0xFFFFFFFFFFFFFFF0, and the casts make it -16 again.
      auto index = static_cast<int>(static_cast<std::int64_t>(arguments[0]));
      if (index != GWL_STYLE && index != GWL_EXSTYLE) return false;
      // The cast to DWORD keeps a style with its top bit set positive: 0x80000000 goes out as
      // 2147483648, not as a negative value.
      answer->value = window != nullptr ? static_cast<DWORD>(GetWindowLongW(window, index)) : 0;
      return true;
    }
    case REMOTE_GET_WINDOW:
      if (arguments[0] != GW_OWNER) return false;
      // The owner goes out as this process's plain handle value; the client adds its tag in
      // RemoteHandle.
      answer->value = window != nullptr ? static_cast<std::int64_t>(HandleValue(GetWindow(window, GW_OWNER))) : 0;
      return true;
    case REMOTE_SEND_MESSAGE:
      if (!IsAllowedMessage(arguments[0], arguments[1], arguments[2])) return false;
      answer->value = window != nullptr
                          ? SendMessageW(window, static_cast<UINT>(arguments[0]), static_cast<WPARAM>(arguments[1]), 0)
                          : 0;
      return true;
    case REMOTE_FOREGROUND: {
      // A window that is gone is answered with 0; a flag above 1 for an existing one drops the
      // request.
      if (arguments[0] > 1 || window == nullptr) return window == nullptr;
      // The flag travels in the handle's low bit, which is free because handles are even
      // (RemoteHandle refuses odd ones): 0x1234 with flag 1 becomes 0x1235.
      UINT_PTR value = reinterpret_cast<UINT_PTR>(window) | static_cast<UINT_PTR>(arguments[0]);
      answer->value = SetForegroundWindow(reinterpret_cast<HWND>(value));
      ScreenBringToFront();
      return true;
    }
    case REMOTE_UPDATE: answer->value = window != nullptr && UpdateWindow(window); return true;
    default: return false;
  }
}

BOOL AddWindowToAnswer(HWND window, LPARAM lParam)
{
  auto* answer = reinterpret_cast<ChannelAnswer*>(lParam);
  // A remote window is skipped and the enumeration goes on. Once 256 windows are stored, the next
  // one ends it, so count stays within what the client accepts.
  if (IsRemoteWindow(window) || answer->count >= CHANNEL_MAX_WINDOWS) return answer->count < CHANNEL_MAX_WINDOWS;
  answer->windows[answer->count++] = HandleValue(window);
  return TRUE;
}

// Works out the answer to a complete request; false drops it unanswered.
bool AnswerRequest(Connection& connection, ChannelAnswer* answer)
{
  const ChannelRequest& request = connection.request;
  if (request.magic != CHANNEL_MAGIC || request.version != CHANNEL_VERSION) return false;
  switch (request.kind) {
    case CHANNEL_FIND_WINDOW: {
      std::wstring className, windowName;
      bool hasClass = (request.flags & CHANNEL_HAS_CLASS) != 0, hasTitle = (request.flags & CHANNEL_HAS_TITLE) != 0;
      if ((request.flags & ~(CHANNEL_HAS_CLASS | CHANNEL_HAS_TITLE)) != 0 ||
          (hasClass && !ReadText(request.className, &className)) ||
          (hasTitle && !ReadText(request.windowName, &windowName)))
        return false;
      HWND found = FindWindowW(hasClass ? className.c_str() : nullptr, hasTitle ? windowName.c_str() : nullptr);
      answer->value = IsRemoteWindow(found) ? 0 : static_cast<std::int64_t>(HandleValue(found));
      return true;
    }
    case CHANNEL_ENUM_WINDOWS: EnumWindows(AddWindowToAnswer, reinterpret_cast<LPARAM>(answer)); return true;
    case CHANNEL_WINDOW_CALL: return AnswerWindowCall(request, answer);
    case CHANNEL_QUERY: {
      if (request.arguments[0] > 0xFFFFFFFFu) return false;
      INSTANCEQUERYPROC handler = TheServer().queryHandler;
      connection.busy = true;
      connection.lastKeepalive = Clock::now();
      auto query = static_cast<UINT>(request.arguments[0]);
      if ((query & INSTANCE_QUERY_SHOWS_WINDOW) != 0) ScreenBringToFront();
      answer->value = handler != nullptr ? handler(query & ~INSTANCE_QUERY_SHOWS_WINDOW) : 0;
      return true;
    }
    default: return false;
  }
}

void AnswerAndClose(Connection& connection)
{
  ChannelAnswer answer{};
  answer.magic = CHANNEL_MAGIC;
  answer.version = CHANNEL_VERSION;
  answer.kind = CHANNEL_ANSWER;
  if (AnswerRequest(connection, &answer) && connection.fd >= 0)
    WriteExactly(connection.fd, &answer, sizeof answer, CHANNEL_STEP_TIMEOUT);
  CloseConnection(connection);
}

void SendKeepalive(Connection& connection)
{
  // The client waits up to 3000 ms for each record, so one a second leaves room for a late round.
  if (Clock::now() - connection.lastKeepalive < std::chrono::milliseconds(CHANNEL_KEEPALIVE_INTERVAL)) return;
  connection.lastKeepalive = Clock::now();
  ChannelAnswer pending{};
  pending.magic = CHANNEL_MAGIC;
  pending.version = CHANNEL_VERSION;
  pending.kind = CHANNEL_PENDING;
  // The peer may have given up; its answer is then dropped when it comes.
  WriteExactly(connection.fd, &pending, sizeof pending, 100);
}

// Idle: not being answered, nothing read from it and nothing waiting to be.
bool IsIdle(const Connection& connection)
{
  if (connection.fd < 0 || connection.busy || connection.received > 0) return false;
  char byte;
  return recv(connection.fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && errno == EAGAIN;
}

// Makes room for a new peer: forgets the closed connections, else closes the
// oldest idle one (the list is in the order of arrival). False when every
// place is taken by a peer at work.
bool DropOldestIdlePeer()
{
  auto& connections = TheServer().connections;
  ForgetClosedConnections();
  if (connections.size() < MAX_CONNECTIONS) return true;
  for (auto at = connections.begin(); at != connections.end(); ++at) {
    if (!IsIdle(**at)) continue;
    CloseConnection(**at);
    connections.erase(at);
    return true;
  }
  return false;
}

void AcceptPeers()
{
  Server& server = TheServer();
  for (;;) {
    int fd = accept4(server.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    uid_t uid = 0;
    pid_t pid = 0;
    if (!PeerCredentials(fd, &uid, &pid) || uid != server.peerUid ||
        (server.connections.size() >= MAX_CONNECTIONS && !DropOldestIdlePeer())) {
      close(fd);
      continue;
    }
    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    const Clock::time_point now = Clock::now();
    connection->firstByteDeadline = now + std::chrono::milliseconds(FIRST_BYTE_TIMEOUT);
    connection->deadline = now + std::chrono::milliseconds(CHANNEL_REQUEST_TIMEOUT);
    server.connections.push_back(connection);
  }
}

// When a connection that is still to send its request is dropped.
Clock::time_point ReadDeadline(const Connection& connection)
{
  return connection.received == 0 ? connection.firstByteDeadline : connection.deadline;
}

// Reads what the peer sent; true once the whole request is in. A peer that
// ends, errs, sends more than one record or is too slow is dropped.
bool ReadRequest(Connection& connection)
{
  auto* bytes = reinterpret_cast<char*>(&connection.request);
  while (connection.received < sizeof connection.request) {
    ssize_t got =
        recv(connection.fd, bytes + connection.received, sizeof connection.request - connection.received, MSG_DONTWAIT);
    if (got > 0) {
      connection.received += static_cast<size_t>(got);
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (Clock::now() > ReadDeadline(connection)) CloseConnection(connection);
      return false;
    }
    CloseConnection(connection);
    return false;
  }
  char extra;
  if (recv(connection.fd, &extra, 1, MSG_DONTWAIT | MSG_PEEK) > 0) {
    CloseConnection(connection);
    return false;
  }
  return true;
}

}  // namespace

bool StartChannelServer(const std::string& socketPath)
{
  Server& server = TheServer();
  // There is one listening socket at a time, so an earlier one is closed first; after a failure
  // below, the server is left stopped.
  StopChannelServer();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // The mode is set before listen, because a Unix socket refuses connections until then and nobody
  // can connect under the wider default mode.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || chmod(socketPath.c_str(), 0600) != 0 ||
      listen(fd, LISTEN_BACKLOG) != 0) {
    close(fd);
    return false;
  }
  server.listenFd = fd;
  server.path = socketPath;
  return true;
}

// Leaves the socket file in place; the mutex's destructor removes it while it still holds the
// lock.
void StopChannelServer()
{
  Server& server = TheServer();
  for (auto& connection : server.connections)
    CloseConnection(*connection);
  server.connections.clear();
  if (server.listenFd >= 0) close(server.listenFd);
  server.listenFd = -1;
  server.path.clear();
}

// The client asks this before connecting, since a process calling itself would wait for an answer
// that its own message loop has to give.
bool ServesChannel(const std::string& socketPath)
{
  return TheServer().listenFd >= 0 && TheServer().path == socketPath;
}

void SetChannelPeerUidForTest(uid_t uid) { TheServer().peerUid = uid; }

// True when at least one complete request was handled, even if it was dropped unanswered;
// keepalives do not count.
bool ServeChannel()
{
  Server& server = TheServer();
  if (server.listenFd < 0) return false;
  AcceptPeers();
  bool served = false;
  // A snapshot: answering may run a dialog whose loop serves the channel again.
  std::vector<std::shared_ptr<Connection>> snapshot = server.connections;
  for (auto& connection : snapshot) {
    // A nested call may have closed this one since the snapshot was taken; the shared pointer
    // keeps the object itself alive.
    if (connection->fd < 0) continue;
    if (connection->busy) {
      SendKeepalive(*connection);
    } else if (ReadRequest(*connection)) {
      AnswerAndClose(*connection);
      served = true;
    }
  }
  ForgetClosedConnections();
  return served;
}

bool ChannelListening() { return TheServer().listenFd >= 0; }

void WaitForChannel(int timeout)
{
  Server& server = TheServer();
  std::vector<pollfd> entries{{server.listenFd, POLLIN, 0}};
  auto now = Clock::now();
  for (auto& connection : server.connections) {
    if (connection->fd < 0) continue;
    if (connection->busy) {
      timeout = timeout < 0 ? CHANNEL_KEEPALIVE_INTERVAL : std::min(timeout, CHANNEL_KEEPALIVE_INTERVAL);
      continue;
    }
    entries.push_back({connection->fd, POLLIN, 0});
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(ReadDeadline(*connection) - now).count() + 1;
    int bound = static_cast<int>(std::max<long long>(0, left));
    timeout = timeout < 0 ? bound : std::min(timeout, bound);
  }
  poll(entries.data(), entries.size(), timeout);  // EINTR (a signal) ends the wait too
}

}  // namespace platform

// Null is allowed: questions are then answered with 0. The handler runs inside ServeChannel, and
// so within the message loop that called it.
void SetInstanceQueryHandler(INSTANCEQUERYPROC handler) { platform::TheServer().queryHandler = handler; }
