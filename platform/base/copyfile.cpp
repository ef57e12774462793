// CopyFileW of folders.h: a whole-file copy that appears at its name complete
// or not at all. The copy is written as a file without a name (O_TMPFILE) in
// the target's folder, or under a temporary name where the file system has no
// such files, flushed, given mode 0600 and only then linked or renamed to its
// name; the folder is flushed last. Start reading at CopyFileW. Also
// CreateHardLinkW, the other way to keep a file under a second name.
#include "platform/folders.h"

#include "platform/base/utf8.h"
#include "platform/error.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor()
  {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd)
  {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

bool ToUtf8(LPCWSTR path, std::string* out)
{
  return path != nullptr && path[0] != 0 && xmlutf8::AppendUtf8(path, nullptr, out);
}

// Copies every byte from source to target; false at the first failed read or
// write (a full disk among them).
bool CopyBytes(int source, int target)
{
  char buffer[65536];
  for (;;) {
    ssize_t got = read(source, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(target, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
  }
}

// The folder part of a path: "." without a slash, "/" for a file in the root.
std::string FolderOf(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string TemporaryName(const std::string& name, int attempt)
{
  return name + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

// Gives the complete, flushed file its name, from its temporary name or (when
// that is empty) from the unnamed file itself; a temporary name it gives the
// unnamed file on the way is left in temporaryName for the caller to clean up.
bool PlaceFile(int folder, int file, std::string* temporaryName, const std::string& name, bool failIfExists)
{
  if (temporaryName->empty()) {
    char procPath[64];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", file);
    if (failIfExists) return linkat(AT_FDCWD, procPath, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    for (int attempt = 0; temporaryName->empty() && attempt < 100; ++attempt)
      if (linkat(AT_FDCWD, procPath, folder, TemporaryName(name, attempt).c_str(), AT_SYMLINK_FOLLOW) == 0)
        *temporaryName = TemporaryName(name, attempt);
      else if (errno != EEXIST)
        return false;
    if (temporaryName->empty()) return false;
  }
  if (!failIfExists) return renameat(folder, temporaryName->c_str(), folder, name.c_str()) == 0;
  if (renameat2(folder, temporaryName->c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without it: a hard link refuses an existing name too.
  if (linkat(folder, temporaryName->c_str(), folder, name.c_str(), 0) != 0) return false;
  unlinkat(folder, temporaryName->c_str(), 0);
  return true;
}

}  // namespace

BOOL CreateHardLinkW(LPCWSTR newPath, LPCWSTR existingPath, SECURITY_ATTRIBUTES* /*security*/)
{
  std::string from;
  std::string to;
  if (!ToUtf8(existingPath, &from) || !ToUtf8(newPath, &to)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    SetLastError(errno == EEXIST   ? ERROR_ALREADY_EXISTS
                 : errno == EXDEV  ? ERROR_NOT_SAME_DEVICE
                 : errno == ENOENT ? ERROR_FILE_NOT_FOUND
                                   : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const Descriptor folder(open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) fsync(folder.Get());
  return TRUE;
}

BOOL CopyFileW(LPCWSTR existingPath, LPCWSTR newPath, BOOL failIfExists)
{
  std::string from;
  std::string to;
  if (!ToUtf8(existingPath, &from) || !ToUtf8(newPath, &to)) return FALSE;
  const std::size_t slash = to.rfind('/');
  const std::string folderPath = FolderOf(to);
  const std::string name = slash == std::string::npos ? to : to.substr(slash + 1);
  struct stat status {};
  Descriptor source(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  Descriptor folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (source.Get() < 0 || folder.Get() < 0 || name.empty() || fstat(source.Get(), &status) != 0 ||
      !S_ISREG(status.st_mode))
    return FALSE;
  if (failIfExists && faccessat(folder.Get(), name.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) return FALSE;

  std::string temporaryName;
  Descriptor target(openat(folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  for (int attempt = 0; target.Get() < 0 && attempt < 100; ++attempt) {
    temporaryName = TemporaryName(name, attempt);
    target.Reset(
        openat(folder.Get(), temporaryName.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (target.Get() < 0 && errno != EEXIST) return FALSE;
  }
  if (target.Get() < 0) return FALSE;
  bool done = fchmod(target.Get(), 0600) == 0 && CopyBytes(source.Get(), target.Get()) && fsync(target.Get()) == 0 &&
              PlaceFile(folder.Get(), target.Get(), &temporaryName, name, failIfExists != FALSE);
  if (!done) {
    if (!temporaryName.empty()) unlinkat(folder.Get(), temporaryName.c_str(), 0);
    return FALSE;
  }
  fsync(folder.Get());
  return TRUE;
}
