// What loading and saving share: the file's names, the data file's path, the
// safety options of the DOM document, what the load found and why a load or a
// save failed, and keeping an unreadable file aside so that no save ever
// overwrites what could not be read.
#include "datafile/datafile_internal.h"

#include "core/preferences.h"
#include "platform/base/utf8.h"
#include "platform/datetime.h"
#include "platform/error.h"
#include "platform/filemap.h"
#include "platform/folders.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set by a load that left the file (or part of it) unread; cleared once the
// file has been moved aside.
int keepDataFile = 0;
DataFileState dataFileState = DATAFILE_READ;
DWORD dataFileError = ERROR_SUCCESS;

// The path in the file system's UTF-8; false for what is no code point, which
// a path the layer gave never holds.
bool NativePath(const WCHAR* path, std::string* native)
{
  native->clear();
  return xmlutf8::AppendUtf8(path, nullptr, native) && !native->empty();
}

// Makes the file at path readable and writable by its owner only, as the data
// file is: a regular file only, reached without following a symbolic link, so
// that neither a link's target nor a folder ever changes. 0 when it is not
// done.
int MakePrivate(const WCHAR* path)
{
  std::string native;
  if (!NativePath(path, &native)) return 0;
  const int fd = open(native.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat status {};
  int done = 0;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    // A descriptor opened only as a path takes no fchmod; its /proc name
    // leads to this very file.
    char procPath[64];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    done = chmod(procPath, 0600) == 0 ? 1 : 0;
  }
  close(fd);
  return done;
}

// Why a file that is there could not be read.
DWORD UnreadReason(const std::string& native, const WCHAR* path)
{
  struct stat status {};
  if (stat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return ERROR_DIRECTORY;
  HANDLE file = CreateFileForMappingW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  if (status.st_size > XML_MAX_FILE_BYTES) return ERROR_FILE_TOO_LARGE;
  return ERROR_INVALID_DATA;  // its bytes are no complete data file
}

}  // namespace

const DataFileFormat FileFormat = {
    "lirabel",
    "preferences",
    "cycles",
    "diary",
    "cycledate",
    "id",
    "date",
    "fluid",
    "temperature",
    "flags",
    "note",
    {
        {"cyclelength", GetCycleLength, SetCycleLength},
        {"fertileperiod", GetFertilePeriod, SetFertilePeriod},
        {"menstrualperiod", GetMenstrualPeriod, SetMenstrualPeriod},
        {"lutealphaselength", GetLutealPhaseLength, SetLutealPhaseLength},
        {"goal", GetGoal, SetGoal},
        {"temperatureformat", GetTemperatureFormat, SetTemperatureFormat},
    },
    {"temperatureshift", GetTemperatureShift, SetTemperatureShift},
    {
        {FLAG_DOCTOR, "doctor"},
        {FLAG_CRAMPS, "cramps"},
        {FLAG_PMS, "pms"},
        {FLAG_LOVE, "love"},
        {FLAG_PROTECTION, "protection"},
        {FLAG_SECRET, "secret"},
    },
};

bool IsName(std::wstring_view name, const char* ascii)
{
  for (WCHAR c : name)
    if (*ascii == 0 || c != static_cast<unsigned char>(*ascii++)) return false;
  return *ascii == 0;
}

const FileTags& Tags()
{
  static const FileTags tags = [] {
    const DataFileFormat& f = FileFormat;
    auto tag = [](const std::string& text) {
      // Every name of the table is short; a longer one is the table's mistake.
      assert(text.size() < FILE_TAG_BYTES);
      FileTag made{};
      made.size = std::min(text.size(), FILE_TAG_BYTES - 1);
      std::memcpy(made.text, text.data(), made.size);
      return made;
    };
    auto open = [&tag](const char* name) { return tag(std::string("<") + name + ">"); };
    auto close = [&tag](const char* name) { return tag(std::string("</") + name + ">"); };
    auto empty = [&tag](const char* name) { return tag(std::string("<") + name + "/>"); };
    auto dated = [&tag, &f](const char* name) { return tag(std::string("<") + name + " " + f.date + "=\""); };
    FileTags t;
    t.declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    t.rootOpen = open(f.root), t.rootClose = tag(std::string("</") + f.root + ">\n");
    t.preferencesOpen = open(f.preferences), t.preferencesClose = close(f.preferences);
    for (int i = 0; i < PREFERENCE_COUNT; ++i) {
      t.preferenceOpen[i] = open(f.preferenceNames[i].element);
      t.preferenceClose[i] = close(f.preferenceNames[i].element);
    }
    t.temperatureShiftOpen = open(f.temperatureShift.element);
    t.temperatureShiftClose = close(f.temperatureShift.element);
    t.cyclesOpen = open(f.cycles), t.cyclesClose = close(f.cycles), t.cyclesEmpty = empty(f.cycles);
    t.cycleDateOpen = dated(f.cycleDate);
    t.diaryOpen = open(f.diary), t.diaryClose = close(f.diary), t.diaryEmpty = empty(f.diary);
    t.dayOpen = dated(f.day), t.dayClose = close(f.day);
    t.fluidOpen = open(f.fluid), t.fluidClose = close(f.fluid);
    t.temperatureOpen = open(f.temperature), t.temperatureClose = close(f.temperature);
    t.flagsOpen = open(f.flags), t.flagsClose = close(f.flags), t.flagsEmpty = empty(f.flags);
    for (int i = 0; i < DAY_FLAG_COUNT; ++i)
      t.flag[i] = empty(f.flagNames[i].element);
    t.noteOpen = open(f.note), t.noteClose = close(f.note);
    return t;
  }();
  return tags;
}

int BuildDataFilePath(WCHAR* path)
{
  std::wmemset(path, 0, MAX_PATH);
  if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, TRUE)) return FailDataFile(GetLastError());
  const std::size_t folderLength = std::wcslen(path);
  const std::size_t nameLength = std::wcslen(DATA_FILE_NAME);
  if (folderLength + nameLength >= static_cast<std::size_t>(MAX_PATH)) {
    path[0] = 0;
    return FailDataFile(ERROR_FILENAME_EXCED_RANGE);
  }
  std::wmemcpy(path + folderLength, DATA_FILE_NAME, nameLength + 1);
  return 1;
}

void ClearSafetyOptions(XmlDocument* document)
{
  if (document == nullptr) return;
  document->put_async(VARIANT_FALSE);
  DWORD supported = 0;
  DWORD enabled = 0;
  if (FAILED(document->GetInterfaceSafetyOptions(&supported, &enabled))) return;
  document->SetInterfaceSafetyOptions(supported, 0);
}

void SetKeepDataFile(int keep) { keepDataFile = keep; }

int GetKeepDataFile() { return keepDataFile; }

void SetDataFileState(DataFileState state, DWORD error)
{
  dataFileState = state;
  dataFileError = error;
}

void SetDataFileError(DWORD error) { dataFileError = error; }

int FailDataFile(DWORD error)
{
  dataFileError = error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
  return 0;
}

DataFileState GetDataFileState() { return dataFileState; }

DWORD GetDataFileError() { return dataFileError; }

int NoteUnreadDataFile(const WCHAR* path)
{
  std::string native;
  struct stat link {};
  if (!NativePath(path, &native) || lstat(native.c_str(), &link) != 0) return 1;  // first run: nothing to read
  struct stat target {};
  if (S_ISLNK(link.st_mode) && stat(native.c_str(), &target) != 0) {
    // Her file is there, where the link leads, when the share or the disk is
    // back: a fresh file in the link's place would hide it.
    SetDataFileState(DATAFILE_UNREACHABLE, ERROR_CANT_RESOLVE_FILENAME);
    return 0;
  }
  SetKeepDataFile(1);
  SetDataFileState(DATAFILE_UNREAD, UnreadReason(native, path));
  return 0;
}

int KeepUnreadableDataFile(const WCHAR* path, const SYSTEMTIME* now, WCHAR* keptPath, DWORD* error)
{
  if (keptPath != nullptr) keptPath[0] = 0;
  *error = ERROR_SUCCESS;
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return 1;
  // Her health data in another file is as private as the data file itself;
  // made so before the move, so that the kept name never shows it otherwise.
  // Should that fail (a file of another owner), keeping it still comes first.
  MakePrivate(path);
  WCHAR kept[KEPT_PATH_CHARS];
  const int stem = std::swprintf(kept, KEPT_PATH_CHARS, L"%ls.unreadable-%04d%02d%02d-%02d%02d%02d", path, now->wYear,
                                 now->wMonth, now->wDay, now->wHour, now->wMinute, now->wSecond);
  for (int number = 0; number < 1000; ++number) {
    if (stem < 0 || (number > 0 && std::swprintf(kept + stem, KEPT_PATH_CHARS - stem, L"-%d", number) < 0)) {
      *error = ERROR_FILENAME_EXCED_RANGE;
      return 0;
    }
    if (GetFileAttributesW(kept) != INVALID_FILE_ATTRIBUTES) continue;
    // MoveFileW never replaces, so a name taken meanwhile is not lost either.
    if (MoveFileW(path, kept)) {
      if (keptPath != nullptr) std::wcscpy(keptPath, kept);
      *error = ERROR_SUCCESS;
      return 1;
    }
    *error = GetLastError();
    if (GetFileAttributesW(kept) == INVALID_FILE_ATTRIBUTES) return 0;
  }
  *error = ERROR_ALREADY_EXISTS;
  return 0;
}

int KeepDataFileAside(WCHAR* keptPath)
{
  keptPath[0] = 0;
  SetDataFileError(ERROR_SUCCESS);
  WCHAR path[MAX_PATH];
  if (!keepDataFile || !BuildDataFilePath(path)) return 0;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  DWORD error = ERROR_SUCCESS;
  if (!KeepUnreadableDataFile(path, &now, keptPath, &error)) return FailDataFile(error);
  keepDataFile = 0;
  return keptPath[0] != 0 ? 1 : 0;  // a file gone meanwhile needs keeping no more
}
