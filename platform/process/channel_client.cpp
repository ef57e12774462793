// A later launch's side of the single-instance channel: the proxy behind the
// window calls on the running instance's windows (instance_hooks.h) and
// QueryRunningInstance. Each call is one connection: connect, check that the
// peer is of our user, write one request, read its answer, each step within
// CHANNEL_STEP_TIMEOUT. The running instance's handles come back tagged with
// REMOTE_WINDOW_TAG. Start reading at Exchange.
#include "platform/process.h"

#include "platform/base/utf8.h"
#include "platform/process/channel.h"
#include "platform/window/instance_hooks.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr useconds_t CONNECT_RETRY_MICROSECONDS = 500;

struct Client {
  std::string socketPath;
  pid_t serverPid = 0;
};

Client& TheClient()
{
  static Client client;
  return client;
}

int ConnectToRunningInstance()
{
  Client& client = TheClient();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (client.socketPath.empty() || client.socketPath.size() >= sizeof address.sun_path ||
      ServesChannel(client.socketPath))
    return -1;
  std::memcpy(address.sun_path, client.socketPath.c_str(), client.socketPath.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // While the instance's queue of new connections is full (other peers
  // connecting), ask again at once and often, rather than wait in the queue
  // behind them.
  const auto deadline = Clock::now() + std::chrono::milliseconds(CHANNEL_STEP_TIMEOUT);
  int connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  while (connected != 0 && (errno == EAGAIN || errno == EINTR) && Clock::now() < deadline) {
    usleep(CONNECT_RETRY_MICROSECONDS);
    connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  uid_t uid = 0;
  pid_t pid = 0;
  if (connected != 0 || !PeerCredentials(fd, &uid, &pid) || uid != geteuid()) {
    close(fd);
    return -1;
  }
  client.serverPid = pid;
  return fd;
}

// One request and its answer. While the running instance reports that it is
// still working, the wait goes on up to totalTimeout milliseconds.
bool Exchange(ChannelRequest& request, ChannelAnswer* answer, int totalTimeout = CHANNEL_STEP_TIMEOUT)
{
  request.magic = CHANNEL_MAGIC;
  request.version = CHANNEL_VERSION;
  int fd = ConnectToRunningInstance();
  if (fd < 0) return false;
  bool answered = false;
  auto deadline = Clock::now() + std::chrono::milliseconds(totalTimeout);
  if (WriteExactly(fd, &request, sizeof request, CHANNEL_STEP_TIMEOUT)) {
    while (!answered && Clock::now() < deadline && ReadExactly(fd, answer, sizeof *answer, CHANNEL_STEP_TIMEOUT)) {
      if (answer->magic != CHANNEL_MAGIC || answer->version != CHANNEL_VERSION || answer->count > CHANNEL_MAX_WINDOWS ||
          (answer->kind != CHANNEL_ANSWER && answer->kind != CHANNEL_PENDING))
        break;
      answered = answer->kind == CHANNEL_ANSWER;
    }
  }
  close(fd);
  return answered;
}

// The running instance's handle value as a handle here; null for a value no
// window of it can have.
HWND RemoteHandle(std::uint64_t value)
{
  if (value == 0 || value >= REMOTE_WINDOW_TAG || (value & 1) != 0) return nullptr;
  return reinterpret_cast<HWND>(REMOTE_WINDOW_TAG | static_cast<UINT_PTR>(value));
}

bool PutText(LPCWSTR text, char (&field)[CHANNEL_TEXT_BYTES])
{
  std::string utf8;
  xmlutf8::AppendUtf8(text, nullptr, &utf8);
  if (utf8.size() >= sizeof field || utf8.find('\0') != std::string::npos) return false;
  std::memcpy(field, utf8.c_str(), utf8.size() + 1);
  return true;
}

}  // namespace

void SetRunningInstanceSocket(const std::string& socketPath)
{
  TheClient().socketPath = ServesChannel(socketPath) ? std::string() : socketPath;
}

HWND FindRemoteWindow(LPCWSTR className, LPCWSTR windowName)
{
  if (TheClient().socketPath.empty()) return nullptr;
  ChannelRequest request{};
  request.kind = CHANNEL_FIND_WINDOW;
  if (className != nullptr) {
    if (!PutText(className, request.className)) return nullptr;
    request.flags |= CHANNEL_HAS_CLASS;
  }
  if (windowName != nullptr) {
    if (!PutText(windowName, request.windowName)) return nullptr;
    request.flags |= CHANNEL_HAS_TITLE;
  }
  ChannelAnswer answer{};
  return Exchange(request, &answer) ? RemoteHandle(static_cast<std::uint64_t>(answer.value)) : nullptr;
}

void EnumRemoteWindows(WNDENUMPROC callback, LPARAM lParam)
{
  if (TheClient().socketPath.empty()) return;
  ChannelRequest request{};
  request.kind = CHANNEL_ENUM_WINDOWS;
  ChannelAnswer answer{};
  if (!Exchange(request, &answer)) return;
  for (std::uint32_t index = 0; index < answer.count; ++index) {
    HWND window = RemoteHandle(answer.windows[index]);
    if (window != nullptr && !callback(window, lParam)) return;
  }
}

LONG_PTR CallRemoteWindowOverChannel(int call, HWND window, UINT_PTR a, UINT_PTR b, UINT_PTR c)
{
  if (call == REMOTE_PROCESS_ID)
    return IsWindow(window) ? TheClient().serverPid : 0;  // IsWindow asks, and so learns the peer's id
  ChannelRequest request{};
  request.kind = CHANNEL_WINDOW_CALL;
  request.call = static_cast<std::uint32_t>(call);
  request.window = reinterpret_cast<UINT_PTR>(window) & ~REMOTE_WINDOW_TAG;
  request.arguments[0] = a;
  request.arguments[1] = b;
  request.arguments[2] = c;
  ChannelAnswer answer{};
  if (!Exchange(request, &answer)) return 0;
  if (call == REMOTE_GET_WINDOW)
    return reinterpret_cast<LONG_PTR>(RemoteHandle(static_cast<std::uint64_t>(answer.value)));
  return static_cast<LONG_PTR>(answer.value);
}

}  // namespace platform

BOOL QueryRunningInstance(UINT query, DWORD timeout, LONG* answer)
{
  platform::ChannelRequest request{};
  request.kind = platform::CHANNEL_QUERY;
  request.arguments[0] = query;
  platform::ChannelAnswer reply{};
  int total = static_cast<int>(std::min<DWORD>(timeout, 24u * 3600u * 1000u));
  if (!platform::Exchange(request, &reply, total)) return FALSE;
  if (answer != nullptr) *answer = static_cast<LONG>(reply.value);
  return TRUE;
}
