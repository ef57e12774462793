// What loading and saving share: the file's names, the data file's path, the
// safety options of the DOM document, and keeping an unreadable file aside so
// that no save ever overwrites what could not be read.
#include "datafile/datafile_internal.h"

#include "core/preferences.h"

#include "platform/datetime.h"
#include "platform/folders.h"

#include <cwchar>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Set by a load that left the file (or part of it) unread; cleared once the
// file has been moved aside.
int keepDataFile = 0;

// Makes the file at path readable and writable by its owner only, as the data
// file is. 0 when it cannot be done.
int MakePrivate(const WCHAR* path)
{
  // A wide character is one code point; the standard library turns UTF-32
  // into the file system's UTF-8. It throws on what is no code point, which
  // a path the layer gave never holds: such a path is simply refused.
  std::u32string points;
  for (const WCHAR* at = path; *at != 0; ++at) {
    const auto c = static_cast<char32_t>(*at);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    points.push_back(c);
  }
  std::error_code error;
  std::filesystem::permissions(std::filesystem::path(points),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, error);
  return error ? 0 : 1;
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
    auto open = [](const char* name) { return std::string("<") + name + ">"; };
    auto close = [](const char* name) { return std::string("</") + name + ">"; };
    auto empty = [](const char* name) { return std::string("<") + name + "/>"; };
    auto dated = [&f](const char* name) { return std::string("<") + name + " " + f.date + "=\""; };
    FileTags t;
    t.declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    t.rootOpen = open(f.root), t.rootClose = close(f.root) + "\n";
    t.preferencesOpen = open(f.preferences), t.preferencesClose = close(f.preferences);
    for (int i = 0; i < PREFERENCE_COUNT; ++i) {
      t.preferenceOpen[i] = open(f.preferenceNames[i].element);
      t.preferenceClose[i] = close(f.preferenceNames[i].element);
    }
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
  if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, TRUE)) return 0;
  const std::size_t folderLength = std::wcslen(path);
  const std::size_t nameLength = std::wcslen(DATA_FILE_NAME);
  if (folderLength + nameLength >= static_cast<std::size_t>(MAX_PATH)) {
    path[0] = 0;
    return 0;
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

int KeepUnreadableDataFile(const WCHAR* path)
{
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return 1;
  // Her health data in another file is as private as the data file itself;
  // made so before the move, so that the kept name never shows it otherwise.
  // Should that fail (a file of another owner), keeping it still comes first.
  MakePrivate(path);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Room for the path, the suffix, and a counter.
  WCHAR keptPath[MAX_PATH + 48];
  const int stem = std::swprintf(keptPath, MAX_PATH + 48, L"%ls.unreadable-%04d%02d%02d-%02d%02d%02d", path, now.wYear,
                                 now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  if (stem < 0) return 0;
  for (int number = 0; number < 1000; ++number) {
    if (number > 0 && std::swprintf(keptPath + stem, MAX_PATH + 48 - stem, L"-%d", number) < 0) return 0;
    if (GetFileAttributesW(keptPath) != INVALID_FILE_ATTRIBUTES) continue;
    // MoveFileW never replaces, so a name taken meanwhile is not lost either.
    if (MoveFileW(path, keptPath)) return 1;
    if (GetFileAttributesW(keptPath) == INVALID_FILE_ATTRIBUTES) return 0;
  }
  return 0;
}
