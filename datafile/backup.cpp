// Daily backups of the data file (see backup.h). The day's copy is the file
// the save is about to replace, given a second name in the backups folder:
// the save renames its new file over the old name, which leaves the old file
// to the backup alone, so keeping it costs no bytes. Where that cannot be
// (the backups on another file system, a data file that is not private), the
// layer's CopyFileW copies it: byte for byte, mode 0600, complete under its
// name or not there at all. Start reading at BackUpDataFile.
#include "datafile/backup.h"

#include "core/dates.h"
#include "platform/base/utf8.h"
#include "platform/datetime.h"
#include "platform/folders.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char BACKUP_PREFIX[] = "lirabel-";
constexpr const char BACKUP_SUFFIX[] = ".xml";
constexpr std::size_t BACKUP_NAME_LENGTH = 22;  // "lirabel-YYYY-MM-DD.xml"

// "lirabel-YYYY-MM-DD.xml" for the day.
std::string BackupName(const SYSTEMTIME* day)
{
  char name[32];
  std::snprintf(name, sizeof name, "%s%04d-%02d-%02d%s", BACKUP_PREFIX, day->wYear % 10000, day->wMonth, day->wDay,
                BACKUP_SUFFIX);
  return name;
}

// True for the names this module gives its copies, and only those: the date
// in the name must be a real day. Other files in the folder (a "lirabel-2026-02-30.xml"
// among them) neither count toward the copies kept nor are ever removed.
bool IsBackupName(const std::string& name)
{
  if (name.size() != BACKUP_NAME_LENGTH || name.rfind(BACKUP_PREFIX, 0) != 0 ||
      name.compare(name.size() - 4, 4, BACKUP_SUFFIX) != 0)
    return false;
  for (std::size_t at = 8; at < 18; ++at) {
    bool dash = at == 12 || at == 15;
    if (dash ? name[at] != '-' : (name[at] < '0' || name[at] > '9')) return false;
  }
  const auto year = static_cast<WORD>(std::stoi(name.substr(8, 4)));
  const int month = std::stoi(name.substr(13, 2));
  const int day = std::stoi(name.substr(16, 2));
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, static_cast<WORD>(month - 1));
}

// Makes each missing level of folder with mode 0700, and the last level 0700
// whatever it was. False when it is not a folder afterwards.
bool MakePrivateFolder(const fs::path& folder)
{
  std::error_code error;
  fs::path level;
  for (const fs::path& part : folder) {
    level /= part;
    if (fs::is_directory(level, error)) continue;
    if (!fs::create_directory(level, error) && !fs::is_directory(level, error)) return false;
    fs::permissions(level, fs::perms::owner_all, fs::perm_options::replace, error);
  }
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  return !error && fs::is_directory(folder, error);
}

// Removes the oldest copies (by the date in their names) beyond BACKUP_KEEP_COPIES.
void RemoveOldBackups(const fs::path& folder)
{
  std::error_code error;
  std::vector<std::string> names;
  for (fs::directory_iterator item(folder, error), end; !error && item != end; item.increment(error))
    if (IsBackupName(item->path().filename().string())) names.push_back(item->path().filename().string());
  std::sort(names.begin(), names.end());
  for (std::size_t index = 0; index + BACKUP_KEEP_COPIES < names.size(); ++index)
    fs::remove(folder / names[index], error);
}

// Whether the file is exactly as private as a backup must be (mode 0600), so
// that a second name of it may stand in the backups folder.
bool IsPrivateFile(const std::string& path)
{
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return !error && fs::is_regular_file(status) &&
         status.permissions() == (fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace

std::string BackupFolderPath()
{
  const std::string data = UserBaseFolder("XDG_DATA_HOME", ".local/share");
  return data.empty() ? std::string() : data + "/lirabel/backups";
}

int BackUpDataFile(const WCHAR* dataFilePath, const std::string& backupFolder, const SYSTEMTIME* today)
{
  std::string dataFile;
  if (dataFilePath == nullptr || !xmlutf8::AppendUtf8(dataFilePath, nullptr, &dataFile)) return 0;
  std::error_code error;
  if (!fs::is_regular_file(dataFile, error)) return 1;  // nothing saved yet: nothing to keep
  if (backupFolder.empty()) return 0;
  const fs::path folder(backupFolder);
  const fs::path backup = folder / BackupName(today);
  if (fs::exists(fs::symlink_status(backup, error))) return 1;  // today's copy was made by an earlier save
  if (!MakePrivateFolder(folder)) return 0;
  std::wstring backupPath;
  xmlutf8::AppendWide(backup.string(), &backupPath);
  const bool linked = IsPrivateFile(dataFile) && CreateHardLinkW(backupPath.c_str(), dataFilePath, nullptr);
  if (!linked && !CopyFileW(dataFilePath, backupPath.c_str(), TRUE)) return 0;
  RemoveOldBackups(folder);
  return 1;
}

int KeepDataFileCopy(const WCHAR* dataFilePath, const char* purpose, std::string* copyPath)
{
  copyPath->clear();
  std::string dataFile;
  if (dataFilePath == nullptr || !xmlutf8::AppendUtf8(dataFilePath, nullptr, &dataFile)) return 0;
  std::error_code error;
  if (!fs::exists(fs::symlink_status(dataFile, error))) return 1;  // nothing saved yet: nothing to keep
  const std::string folderPath = BackupFolderPath();
  if (folderPath.empty() || !MakePrivateFolder(folderPath)) return 0;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char stem[64];
  std::snprintf(stem, sizeof stem, "%s%04d-%02d-%02d-%02d%02d%02d-%s", BACKUP_PREFIX, now.wYear % 10000, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond, purpose);
  for (int number = 0; number < 100; ++number) {
    const std::string name = std::string(stem) + (number > 0 ? "-" + std::to_string(number) : "") + BACKUP_SUFFIX;
    const fs::path copy = fs::path(folderPath) / name;
    if (fs::exists(fs::symlink_status(copy, error))) continue;
    std::wstring wideCopy;
    xmlutf8::AppendWide(copy.string(), &wideCopy);
    // CopyFileW never replaces, so a name taken meanwhile is not lost either.
    if (CopyFileW(dataFilePath, wideCopy.c_str(), TRUE)) {
      *copyPath = copy.string();
      return 1;
    }
    if (!fs::exists(fs::symlink_status(copy, error))) return 0;
  }
  return 0;
}
