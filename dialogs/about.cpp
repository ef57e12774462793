// The About dialog (template 107): the program's name with the file version of
// the program file appended, read at run time through the version functions
// that the system library exports by name.
#include "dialogs/about.h"

#include "shellstate/shellstate.h"
#include "dialogs/common.h"
#include "resources/resource_ids.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

#include <cwchar>

static int InitAboutDialog(HWND dialog);
static void AppendVersionText(HWND dialog);

namespace {

constexpr int PATH_CHARS = 260;
constexpr int LABEL_CHARS = 256;
constexpr int VERSION_CHARS = 64;

// The three version functions of the system library.
struct VersionFunctions {
  // The pointers lead into the loaded library and may be called only until FreeLibrary.
  PFN_GETFILEVERSIONINFOSIZEW getSize;
  PFN_GETFILEVERSIONINFOW getInfo;
  PFN_VERQUERYVALUEW queryValue;
};

int FindVersionFunctions(HMODULE library, VersionFunctions* functions)
{
  functions->getSize =
      reinterpret_cast<PFN_GETFILEVERSIONINFOSIZEW>(GetProcAddressW(library, L"GetFileVersionInfoSizeW"));
  functions->getInfo = reinterpret_cast<PFN_GETFILEVERSIONINFOW>(GetProcAddressW(library, L"GetFileVersionInfoW"));
  functions->queryValue = reinterpret_cast<PFN_VERQUERYVALUEW>(GetProcAddressW(library, L"VerQueryValueW"));
  // All three are needed, so a single missing export counts as failure and none of them is called.
  return functions->getSize != nullptr && functions->getInfo != nullptr && functions->queryValue != nullptr ? 1 : 0;
}

// The program file's version as " major.minor.build.revision" into text; 1, or
// 0 when the version block cannot be read.
int FormatProgramVersion(const VersionFunctions& functions, WCHAR* text, int capacity)
{
  WCHAR path[PATH_CHARS];
  GetModuleFileNameW(nullptr, path, PATH_CHARS);
  DWORD handle = 0;
  const DWORD size = functions.getSize(path, &handle);
  if (size == 0) return 0;
  void* block = LocalAlloc(LMEM_ZEROINIT, size);
  if (block == nullptr) return 0;
  int formatted = 0;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (functions.getInfo(path, handle, size, block) &&
      functions.queryValue(block, L"\\", reinterpret_cast<LPVOID*>(&info), &length) && info != nullptr &&
      length >= sizeof(VS_FIXEDFILEINFO)) {
    std::swprintf(text, static_cast<size_t>(capacity), L" %u.%u.%u.%u", unsigned{HIWORD(info->dwFileVersionMS)},
                  unsigned{LOWORD(info->dwFileVersionMS)}, unsigned{HIWORD(info->dwFileVersionLS)},
                  unsigned{LOWORD(info->dwFileVersionLS)});
    formatted = 1;
  }
  LocalFree(block);
  return formatted;
}

}  // namespace

void ShowAboutDialog(HWND owner) { RunModalDialog(owner, IDD_ABOUT, AboutDialogProc, 0); }

INT_PTR AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
  return AnswerPlainDialog(dialog, message, wParam, InitAboutDialog, nullptr);
}

// 1 when initialised, 0 when the shell initialisation failed.
static int InitAboutDialog(HWND dialog)
{
  if (!MakeDialogFullScreen(dialog)) return 0;
  SetWindowTextW(dialog, AppTitle);
  AppendVersionText(dialog);
  return 1;
}

// Appends the program file's version to control 1031 when it can be read.
static void AppendVersionText(HWND dialog)
{
  HWND label = GetDlgItem(dialog, IDC_VERSION);
  HMODULE library = LoadLibraryW(L"\\Windows\\coredll.dll");
  if (library == nullptr) return;
  VersionFunctions functions{};
  WCHAR version[VERSION_CHARS];
  if (FindVersionFunctions(library, &functions) && FormatProgramVersion(functions, version, VERSION_CHARS)) {
    WCHAR text[LABEL_CHARS] = {};
    const int length = GetWindowTextW(label, text, LABEL_CHARS);
    if (length + static_cast<int>(std::wcslen(version)) < LABEL_CHARS - 1) {
      std::wcscat(text, version);
      SetWindowTextW(label, text);
    }
  }
  FreeLibrary(library);
}
