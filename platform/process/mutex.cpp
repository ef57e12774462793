// The named mutex: a lock file <name>.lock held with flock in the user's
// runtime folder. The holder answers on the channel at <name>.sock beside it;
// a process that finds the lock held learns where the running instance
// answers. Also the runtime folder's checks, and the two small process calls
// Sleep and CoInitializeEx. Start reading at CreateMutexW.
#include "platform/process.h"

#include "platform/base/handles.h"
#include "platform/error.h"
#include "platform/folders.h"
#include "platform/process/channel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr size_t MUTEX_NAME_LIMIT = 64;

// Why path cannot be a private folder of ours, or empty when it is one. With
// make, a missing folder is made (mode 0700); with fixMode, a folder of ours
// that others may enter is closed to them (it lies in a private place).
std::string RefusalOf(const std::string& path, bool make, bool fixMode)
{
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT || !make) return std::strerror(errno);
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
      return std::string("it cannot be made: ") + std::strerror(errno);
    if (lstat(path.c_str(), &info) != 0) return std::strerror(errno);
  }
  if (S_ISLNK(info.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(info.st_mode)) return "it is no folder";
  if (info.st_uid != geteuid()) return "it belongs to another user (" + std::to_string(info.st_uid) + ")";
  if ((info.st_mode & 077) != 0 && !(fixMode && chmod(path.c_str(), 0700) == 0)) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return std::string("others may enter it (mode ") + mode + ")";
  }
  return std::string();
}

// The folder in her home for the lock and the socket: $XDG_CACHE_HOME/lirabel,
// else ~/.cache/lirabel; empty without a home.
std::string HomeRuntimeFolder()
{
  const std::string cache = UserBaseFolder("XDG_CACHE_HOME", ".cache");
  return cache.empty() ? std::string() : cache + "/lirabel";
}

// Makes each missing folder above path with mode 0700.
void MakeParents(const std::string& path)
{
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0700);
}

// Says each refusal once per process: CreateMutexW runs again at every attempt.
void TellOnce(const std::string& line)
{
  static std::set<std::string> told;
  if (!told.insert(line).second) return;
  std::fprintf(stderr, "lirabel: %s\n", line.c_str());
  std::fflush(stderr);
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

std::string InstanceRuntimeFolder(std::size_t longestName)
{
  struct Candidate {
    std::string folder;
    std::string parent;  // when set, must be private already, and is never changed
    bool inHome;         // her own place: missing levels are made, an open mode is closed
  };
  std::vector<Candidate> candidates;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] != '\0')
    candidates.push_back({std::string(runtime) + "/lirabel", runtime, false});
  candidates.push_back({"/tmp/lirabel-" + std::to_string(geteuid()), "", false});
  const std::string home = HomeRuntimeFolder();
  if (!home.empty()) candidates.push_back({home, "", true});
  std::vector<std::string> refused;
  for (const Candidate& candidate : candidates) {
    std::string why;
    if (candidate.folder[0] != '/') {
      why = "it is no absolute path";
    } else if (candidate.folder.size() + 1 + longestName >= sizeof(sockaddr_un::sun_path)) {
      why = "its path is too long for a socket";
    } else if (!candidate.parent.empty() && !(why = RefusalOf(candidate.parent, false, false)).empty()) {
      why = "its parent " + candidate.parent + " is not private: " + why;
    } else {
      if (candidate.inHome) MakeParents(candidate.folder);
      // Inside a private folder or her home, a mode that lets others in is hers to close.
      why = RefusalOf(candidate.folder, true, candidate.inHome || !candidate.parent.empty());
    }
    if (why.empty()) {
      for (const std::string& line : refused)
        TellOnce(line);
      if (!refused.empty()) TellOnce("using the runtime folder " + candidate.folder);
      return candidate.folder;
    }
    refused.push_back("refused the runtime folder " + candidate.folder + ": " + why);
  }
  for (const std::string& line : refused)
    TellOnce(line);
  TellOnce("no private runtime folder could be had");
  return std::string();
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
  std::string folder = InstanceRuntimeFolder(fileName.size() + std::strlen(".sock"));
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
