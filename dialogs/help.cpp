// The help window (template 123): a modeless, full-screen dialog whose only
// control is the HTML viewer, filled with the help page from the program
// file's folder (help.<four digits>.html in the language module's language,
// else help.html), or with "Help File is Not Available" when that cannot be
// read.
// ShowHelpWindow runs the window's own message loop, which takes only the help
// window's messages, so that the main window's input waits until it closes;
// meanwhile the main window, and with it its menu bar, is disabled, so that
// the bar shows that it takes nothing.
#include "dialogs/help.h"

#include "shellstate/shellstate.h"
#include "dialogs/common.h"
#include "resources/resource_ids.h"
#include "platform/filemap.h"
#include "platform/folders.h"
#include "platform/htmlview.h"
#include "platform/resource.h"
#include "platform/window.h"

#include <cstdio>
#include <cwchar>

static INT_PTR HelpDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM);
static int InitHelpDialog(HWND dialog);

namespace {

constexpr int PATH_CHARS = 260;
// The page's name, after the program file's folder.
constexpr const WCHAR* HELP_FILE_NAME = L"/help.html";

// Replaces what the viewer shows by text, 8-bit (wide false) or wide.
void ShowPage(HWND viewer, const void* text, bool wide)
{
  SendMessageW(viewer, DTM_CLEAR, 0, 0);
  SendMessageW(viewer, wide ? DTM_ADDTEXTW : DTM_ADDTEXT, 0, reinterpret_cast<LPARAM>(text));
  SendMessageW(viewer, DTM_ENDOFSOURCE, 0, 0);
}

void FocusViewer(HWND viewer)
{
  HWND inner = GetWindow(viewer, GW_CHILD);
  SetFocus(inner != nullptr ? inner : viewer);
}

// Shows the help page's bytes in the viewer. 1, or 0 when the file cannot be
// opened, mapped or viewed; every handle obtained is released on every path.
int ShowHelpFile(HWND viewer)
{
  WCHAR path[PATH_CHARS];
  GetHelpFilePath(path, PATH_CHARS);
  HANDLE file = CreateFileForMappingW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) {
    CloseHandle(file);
    return 0;
  }
  const void* bytes = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  if (bytes == nullptr) {
    CloseHandle(mapping);
    CloseHandle(file);
    return 0;
  }
  // The view ends with a zero byte after the file's last one.
  ShowPage(viewer, bytes, false);
  FocusViewer(viewer);
  UnmapViewOfFile(bytes);
  CloseHandle(mapping);
  CloseHandle(file);
  return 1;
}

// "/help.<digits>.html" for the language module in use, named by the four
// digits of the module's own file name (<program file>.<digits>.mui), else
// "/help.html": the page is chosen as the module was.
void HelpPageName(LPWSTR name, int capacity)
{
  std::swprintf(name, static_cast<size_t>(capacity), L"%ls", HELP_FILE_NAME);
  if (ResourceInstance == nullptr || ResourceInstance == ProgramInstance) return;
  WCHAR module[PATH_CHARS] = {};
  GetModuleFileNameW(ResourceInstance, module, PATH_CHARS);
  const size_t length = std::wcslen(module);
  constexpr size_t SUFFIX = 9;  // ".XXXX.mui"
  if (length < SUFFIX || module[length - SUFFIX] != L'.' || std::wcscmp(module + length - 4, L".mui") != 0) return;
  std::swprintf(name, static_cast<size_t>(capacity), L"/help.%.4ls.html", module + length - SUFFIX + 1);
}

}  // namespace

void ShowHelpWindow(HWND owner)
{
  const DLGTEMPLATE* dialogTemplate = FindDialogTemplate(IDD_HELP);
  if (dialogTemplate == nullptr) return;
  HWND window = CreateDialogIndirectParamW(ProgramInstance, dialogTemplate, owner, HelpDialogProc, 0);
  if (window == nullptr) return;
  EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  MSG message;
  while (IsWindow(window)) {
    const BOOL got = GetMessageW(&message, window, 0, 0);
    if (got == 0 || got == -1) break;
    // The dialog manager's keys: Enter and Escape close the window, like its OK button.
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (IsWindow(owner)) EnableWindow(owner, TRUE);
}

static INT_PTR HelpDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
  if (message == WM_INITDIALOG) {
    // A modeless window only records the -1; it stays and can be closed.
    if (!InitHelpDialog(dialog)) EndDialog(dialog, -1);
    return TRUE;
  }
  if (DialogRequestOf(message, wParam) != REQUEST_NONE) {
    // The owner takes input again first, so that the activation goes back to it.
    EnableWindow(GetParent(dialog), TRUE);
    DestroyWindow(dialog);
    return TRUE;
  }
  return message == WM_HOTKEY;
}

// 1 when the help page was shown, 0 otherwise.
static int InitHelpDialog(HWND dialog)
{
  if (!MakeDialogFullScreen(dialog)) return 0;
  SetWindowTextW(dialog, AppTitle);
  HWND viewer = GetDlgItem(dialog, IDC_HELP_VIEWER);
  LPCWSTR missing = LoadStringW(ResourceInstance, IDS_HELP_MISSING, nullptr, 0);
  ShowPage(viewer, missing != nullptr ? missing : L"", true);
  FocusViewer(viewer);
  RECT client{};
  GetClientRect(dialog, &client);
  SetWindowPos(viewer, nullptr, client.left, client.top, client.right - client.left, client.bottom - client.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return ShowHelpFile(viewer);
}

void GetHelpFilePath(LPWSTR buffer, int capacity)
{
  if (buffer == nullptr || capacity <= 0) return;
  buffer[0] = L'\0';
  GetModuleFileNameW(ProgramInstance, buffer, static_cast<DWORD>(capacity));
  buffer[capacity - 1] = L'\0';
  WCHAR* separator = std::wcsrchr(buffer, L'/');
  if (separator != nullptr) *separator = L'\0';
  const size_t folder = std::wcslen(buffer);
  WCHAR name[PATH_CHARS];
  HelpPageName(name, PATH_CHARS);
  if (folder + std::wcslen(name) < static_cast<size_t>(capacity)) std::wcscat(buffer, name);
  if (GetFileAttributesW(buffer) == INVALID_FILE_ATTRIBUTES && std::wcscmp(name, HELP_FILE_NAME) != 0) {
    buffer[folder] = L'\0';  // no page in her language: the English one
    if (folder + std::wcslen(HELP_FILE_NAME) < static_cast<size_t>(capacity)) std::wcscat(buffer, HELP_FILE_NAME);
  }
}
