// The documents folder and the file calls of folders.h.
//
// The documents folder follows the XDG user-dirs convention: the line
// XDG_DOCUMENTS_DIR="..." of $XDG_CONFIG_HOME/user-dirs.dirs (the config home
// defaulting to $HOME/.config), whose value is "$HOME/..." or an absolute
// path; without one, $HOME/Documents. HOME falls back to the password entry.
#include "platform/folders.h"

#include "platform/base/utf8.h"
#include "platform/error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string HomeFolder()
{
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      entry.pw_dir != nullptr && entry.pw_dir[0] == '/')
    return entry.pw_dir;
  return std::string();
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs, expanded; empty when the
// file or the line is missing or its value is neither "$HOME/..." nor absolute.
// As when the shell reads the file, the last such line counts.
std::string ConfiguredDocumentsFolder(const std::string& home)
{
  const std::string config = UserBaseFolder("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return std::string();
  std::ifstream file(config + "/user-dirs.dirs");
  if (!file) return std::string();
  std::string folder;
  std::string line;
  static const std::string KEY = "XDG_DOCUMENTS_DIR=";
  while (std::getline(file, line)) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, KEY.size(), KEY) != 0) continue;
    at += KEY.size();
    if (at >= line.size() || line[at] != '"') continue;
    std::string value;
    bool closed = false;
    for (++at; at < line.size(); ++at) {
      if (line[at] == '\\' && at + 1 < line.size()) {
        value.push_back(line[++at]);
      } else if (line[at] == '"') {
        closed = true;
        break;
      } else {
        value.push_back(line[at]);
      }
    }
    if (!closed) continue;
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
      folder = home + value.substr(5);
    else if (!value.empty() && value[0] == '/')
      folder = value;
  }
  return folder;
}

bool IsFolder(const std::string& path)
{
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Makes every missing level of path with mode 0700.
bool MakeFolders(const std::string& path)
{
  if (IsFolder(path)) return true;
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string level = path.substr(0, slash);
    if (!level.empty()) {
      if (mkdir(level.c_str(), 0700) == 0)
        chmod(level.c_str(), 0700);  // exactly 0700, whatever the umask took away
      else if (errno != EEXIST)
        return false;
    }
    if (slash == std::string::npos) break;
  }
  if (IsFolder(path)) return true;
  errno = ENOTDIR;  // something that is no folder stands in the way
  return false;
}

BOOL FailWith(DWORD error)
{
  SetLastError(error);
  return FALSE;
}

bool ToUtf8(LPCWSTR path, std::string* out)
{
  return path != nullptr && path[0] != 0 && xmlutf8::AppendUtf8(path, nullptr, out);
}

}  // namespace

std::string UserBaseFolder(const char* variable, const char* belowHome)
{
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/" + belowHome;
}

BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int csidl, BOOL create)
{
  (void)owner;
  if (path == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  path[0] = 0;
  if (csidl != CSIDL_PERSONAL) return FailWith(ERROR_INVALID_PARAMETER);
  const std::string home = HomeFolder();
  if (home.empty()) return FailWith(ERROR_PATH_NOT_FOUND);
  std::string folder = ConfiguredDocumentsFolder(home);
  if (folder.empty()) folder = home + "/Documents";
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  if (!create && !IsFolder(folder)) return FailWith(ERROR_PATH_NOT_FOUND);
  if (create && !MakeFolders(folder)) return FailWith(ErrorCodeFromErrno(errno));
  std::wstring wide;
  if (!xmlutf8::AppendWide(folder, &wide)) return FailWith(ERROR_NO_UNICODE_TRANSLATION);
  if (wide.size() >= static_cast<std::size_t>(MAX_PATH)) return FailWith(ERROR_FILENAME_EXCED_RANGE);
  std::wmemcpy(path, wide.c_str(), wide.size() + 1);
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path)
{
  std::string file;
  struct stat status {};
  if (!ToUtf8(path, &file) || stat(file.c_str(), &status) != 0) return INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(status.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return access(file.c_str(), W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

BOOL MoveFileW(LPCWSTR existingPath, LPCWSTR newPath)
{
  std::string from;
  std::string to;
  if (!ToUtf8(existingPath, &from) || !ToUtf8(newPath, &to)) return FailWith(ERROR_INVALID_PARAMETER);
  // renameat2 with RENAME_NOREPLACE refuses an existing target atomically.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
  if (errno != EINVAL && errno != ENOSYS) return FailWith(ErrorCodeFromErrno(errno));
  // File systems without it: a hard link refuses an existing target too.
  if (link(from.c_str(), to.c_str()) != 0) return FailWith(ErrorCodeFromErrno(errno));
  if (unlink(from.c_str()) != 0) {
    const DWORD error = ErrorCodeFromErrno(errno);
    unlink(to.c_str());
    return FailWith(error);
  }
  return TRUE;
}
