// What went wrong with her data file, told to her (see report.h). A message
// is composed from the string table in her language, with the paths and the
// reason as inserts; standard error gets the same text on one line. The main
// window asks at each activation whether one waits (HasPendingReport) and
// shows it from its own message once the activation is over.
#include "app/report.h"

#include "datafile/backup.h"
#include "datafile/datafile.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "resources/resource_ids.h"
#include "shellstate/shellstate.h"

#include <cstdio>
#include <string>

namespace {

// Where the run of saves stands: a failure is told once, until a save succeeds.
enum SaveReport { SAVES_WRITTEN, SAVE_FAILURE_UNTOLD, SAVE_FAILURE_TOLD };

SaveReport SaveState = SAVES_WRITTEN;
std::wstring StartMessage;  // what the start found, until it is shown
std::wstring SaveMessage;   // the failed save, while SAVE_FAILURE_UNTOLD

struct Reason {
  DWORD error;
  UINT text;
};

constexpr Reason REASONS[] = {
    {ERROR_DISK_FULL, IDS_REASON_DISK_FULL},           {ERROR_ACCESS_DENIED, IDS_REASON_ACCESS_DENIED},
    {ERROR_WRITE_PROTECT, IDS_REASON_WRITE_PROTECT},   {ERROR_PATH_NOT_FOUND, IDS_REASON_PATH_NOT_FOUND},
    {ERROR_FILE_NOT_FOUND, IDS_REASON_PATH_NOT_FOUND}, {ERROR_FILENAME_EXCED_RANGE, IDS_REASON_NAME_TOO_LONG},
    {ERROR_NOT_ENOUGH_MEMORY, IDS_REASON_NO_MEMORY},   {ERROR_OUTOFMEMORY, IDS_REASON_NO_MEMORY},
    {ERROR_GEN_FAILURE, IDS_REASON_DEVICE_ERROR},      {ERROR_WRITE_FAULT, IDS_REASON_DEVICE_ERROR},
    {ERROR_READ_FAULT, IDS_REASON_DEVICE_ERROR},       {ERROR_CANT_RESOLVE_FILENAME, IDS_REASON_LINK_UNREACHABLE},
    {ERROR_INVALID_DATA, IDS_REASON_DAMAGED},          {ERROR_FILE_TOO_LARGE, IDS_REASON_TOO_LARGE},
    {ERROR_DIRECTORY, IDS_REASON_IS_FOLDER},           {ERROR_TOO_MANY_OPEN_FILES, IDS_REASON_TOO_MANY_FILES},
    {ERROR_ALREADY_EXISTS, IDS_REASON_NAME_TAKEN},
};

// String id of her language's text with up to four wide-string inserts.
std::wstring Compose(UINT id, const DWORD_PTR* inserts)
{
  LPCWSTR pattern = LoadStringW(ResourceInstance, id, nullptr, 0);
  LPWSTR text = nullptr;
  if (pattern == nullptr ||
      FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                     pattern, 0, 0, reinterpret_cast<LPWSTR>(&text), 0, inserts) == 0)
    return std::wstring();
  std::wstring composed(text);
  LocalFree(text);
  return composed;
}

std::wstring ReasonText(DWORD error)
{
  for (const Reason& reason : REASONS)
    if (reason.error == error) return Compose(reason.text, nullptr);
  const DWORD_PTR code[] = {error};
  return Compose(IDS_REASON_OTHER, code);
}

std::wstring DataFilePath()
{
  WCHAR path[MAX_PATH];
  return BuildDataFilePath(path) ? std::wstring(path) : std::wstring(DATA_FILE_NAME + 1);
}

std::wstring BackupFolder()
{
  const std::string utf8 = BackupFolderPath();
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring folder(length > 0 ? static_cast<std::size_t>(length) : 1, L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, folder.data(), length);
  folder.pop_back();
  return folder;
}

// The message on standard error as one line: each run of line breaks a blank.
void WriteToStandardError(const std::wstring& message)
{
  std::wstring line;
  for (WCHAR c : message) {
    const bool lineBreak = c == L'\n' || c == L'\r';
    if (!lineBreak)
      line.push_back(c);
    else if (!line.empty() && line.back() != L' ')
      line.push_back(L' ');
  }
  const int length = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, bytes.data(), length, nullptr, nullptr);
  std::fprintf(stderr, "lirabel: %s\n", bytes.c_str());
  std::fflush(stderr);
}

// The save's message (IDS_SAVE_FAILED or IDS_SAVE_FAILED_AT_EXIT) for the reason of the last save.
std::wstring SaveFailureMessage(UINT id)
{
  const std::wstring reason = ReasonText(GetDataFileError());
  const std::wstring file = DataFilePath();
  const DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(file.c_str()), reinterpret_cast<DWORD_PTR>(reason.c_str())};
  return Compose(id, inserts);
}

}  // namespace

void ReportDataFileAtStart()
{
  SaveState = SAVES_WRITTEN;
  StartMessage.clear();
  SaveMessage.clear();
  const DataFileState state = GetDataFileState();
  if (state == DATAFILE_READ) return;
  const std::wstring reason = ReasonText(GetDataFileError());
  const std::wstring backups = BackupFolder();
  const std::wstring file = DataFilePath();
  const auto text = [](const std::wstring& value) { return reinterpret_cast<DWORD_PTR>(value.c_str()); };
  bool savesFail = true;  // for the reason told now
  if (state == DATAFILE_UNREAD) {
    WCHAR kept[KEPT_PATH_CHARS];
    if (KeepDataFileAside(kept)) {
      const std::wstring keptPath(kept);
      const DWORD_PTR inserts[] = {text(keptPath), text(reason), text(backups)};
      StartMessage = Compose(IDS_DATAFILE_KEPT_ASIDE, inserts);
      savesFail = false;
    } else if (GetDataFileError() != ERROR_SUCCESS) {
      const std::wstring notMoved = ReasonText(GetDataFileError());
      const DWORD_PTR inserts[] = {text(file), text(reason), text(backups), text(notMoved)};
      StartMessage = Compose(IDS_DATAFILE_NOT_KEPT, inserts);
    }
  } else if (state == DATAFILE_UNREACHABLE) {
    const DWORD_PTR inserts[] = {text(file), text(backups)};
    StartMessage = Compose(IDS_DATAFILE_UNREACHABLE, inserts);
  } else {
    const DWORD_PTR inserts[] = {text(reason), text(backups)};
    StartMessage = Compose(IDS_DATAFILE_NO_FOLDER, inserts);
  }
  if (StartMessage.empty()) return;
  WriteToStandardError(StartMessage);
  if (savesFail) SaveState = SAVE_FAILURE_TOLD;  // no second box for what she was just told
}

void NoteSaveResult(int saved)
{
  if (saved) {
    SaveState = SAVES_WRITTEN;
    SaveMessage.clear();
    return;
  }
  if (SaveState != SAVES_WRITTEN) return;
  SaveState = SAVE_FAILURE_UNTOLD;
  SaveMessage = SaveFailureMessage(IDS_SAVE_FAILED);
  WriteToStandardError(SaveMessage);
}

void NotePendingSave()
{
  if (IsDataFileSavePending()) NoteSaveResult(FinishSavingDataFile());
}

int HasPendingReport() { return !StartMessage.empty() || SaveState == SAVE_FAILURE_UNTOLD ? 1 : 0; }

void ShowPendingReport(HWND window)
{
  std::wstring message;
  if (!StartMessage.empty()) {
    message.swap(StartMessage);
  } else if (SaveState == SAVE_FAILURE_UNTOLD) {
    SaveState = SAVE_FAILURE_TOLD;
    message.swap(SaveMessage);
  }
  // Told before the box opens: opening it deactivates the main window, whose save may fail again.
  if (!message.empty()) MessageBoxW(window, message.c_str(), AppTitle, MB_OK | MB_ICONERROR);
}

void ReportFailedSaveAtExit() { WriteToStandardError(SaveFailureMessage(IDS_SAVE_FAILED_AT_EXIT)); }
