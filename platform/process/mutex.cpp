// The named mutex: a lock file <name>.lock held with flock in the user's
// runtime folder. The holder answers on the channel at <name>.sock beside it;
// a process that finds the lock held learns where the running instance
// answers. Also the runtime folder's checks, and the two small process calls
// Sleep and CoInitializeEx. Start reading at CreateMutexW.
#include "platform/process.h"

#include "platform/base/handles.h"
#include "platform/error.h"
#include "platform/process/channel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

constexpr size_t MUTEX_NAME_LIMIT = 64;

// A folder we own, not a link, that nobody else may enter.
bool IsPrivateFolder(const std::string& path)
{
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

// path made private, or made with mode 0700 when missing.
bool EnsurePrivateFolder(const std::string& path)
{
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return IsPrivateFolder(path);
}

// The name as a file name: ASCII letters, digits, '_', '-', '.', not leading '.'.
bool MutexFileName(LPCWSTR name, std::string* out)
{
  if (name == nullptr || name[0] == L'\0' || name[0] == L'.') return false;
  out->clear();
  for (const WCHAR* c = name; *c != L'\0'; ++c) {
    bool allowed = (*c >= L'a' && *c <= L'z') || (*c >= L'A' && *c <= L'Z') || (*c >= L'0' && *c <= L'9') ||
                   *c == L'_' || *c == L'-' || *c == L'.';
    if (!allowed || out->size() >= MUTEX_NAME_LIMIT) return false;
    out->push_back(static_cast<char>(*c));
  }
  return true;
}

struct NamedMutex : KernelObject {
  int fd = -1;
  bool holder = false;
  std::string socketPath;
  ~NamedMutex() override
  {
    if (holder) {
      // Still under the lock: no other process can have bound the socket yet.
      StopChannelServer();
      unlink(socketPath.c_str());
    }
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::string InstanceRuntimeFolder()
{
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime)) {
    std::string folder = std::string(runtime) + "/lirabel";
    return EnsurePrivateFolder(folder) ? folder : std::string();
  }
  std::string folder = "/tmp/lirabel-" + std::to_string(geteuid());
  return EnsurePrivateFolder(folder) ? folder : std::string();
}

}  // namespace platform

using namespace platform;

HANDLE CreateMutexW(const SECURITY_ATTRIBUTES* /*attributes*/, BOOL /*initialOwner*/, LPCWSTR name)
{
  std::string fileName;
  if (!MutexFileName(name, &fileName)) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  std::string folder = InstanceRuntimeFolder();
  if (folder.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::string base = folder + "/" + fileName;
  auto mutex = std::make_unique<NamedMutex>();
  mutex->fd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (mutex->fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  InstallInstanceChannelHooks();
  mutex->socketPath = base + ".sock";
  if (flock(mutex->fd, LOCK_EX | LOCK_NB) == 0) {
    mutex->holder = true;
    SetRunningInstanceSocket({});
    unlink(mutex->socketPath.c_str());  // left by an instance that ended without cleaning up
    StartChannelServer(mutex->socketPath);
    HANDLE handle = RegisterKernelObject(std::move(mutex));
    SetLastError(ERROR_SUCCESS);
    return handle;
  }
  if (errno != EWOULDBLOCK) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  SetRunningInstanceSocket(mutex->socketPath);
  HANDLE handle = RegisterKernelObject(std::move(mutex));
  SetLastError(ERROR_ALREADY_EXISTS);
  return handle;
}

void Sleep(DWORD milliseconds)
{
  struct timespec delay {};
  delay.tv_sec = milliseconds / 1000;
  delay.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit)
{
  if (reserved != nullptr || (coInit & ~static_cast<DWORD>(0xE)) != 0) return E_INVALIDARG;
  return S_OK;
}
