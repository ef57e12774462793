// The program as a running instance for the single-instance tests: the real
// start sequence and message loop on the headless screen, with one of these
// states before a later launch comes:
//   --inactive         the desktop window has lost the focus (bare title)
//   --dialogs N        a stack of N modal dialogs over the main window
//   --quit-after MS    active, and "Exit" after MS milliseconds
//   --password ANSWER  inactive, with the password "secret" required; the
//                      unlock dialog is answered with it (right) or cancelled (refuse)
// It reports on stdout: "ready", "cancel <depth>" when dialog <depth> (1 =
// lowest) is told IDCANCEL, "title <text>" when the main window's title
// changes after "ready", and "exit <code>".
#include "app/mainwindow.h"
#include "shellstate/shellstate.h"
#include "app/winmain.h"
#include "datafile/datafile.h"
#include "dialogs/password.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"
#include "platform/window_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr UINT UM_OPENDIALOG = WM_APP + 1;
int DialogsWanted = 0;
bool WaitForBareTitle = false;
bool Ready = false;
std::string PasswordAnswer;
bool UnlockAnswered = false;
std::wstring LastTitle;

void Report(const std::string& line)
{
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string Utf8(const std::wstring& text)
{
  char bytes[512] = {};
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr);
  return bytes;
}

const DLGTEMPLATE* PeerDialogTemplate()
{
  static window_test::TemplateBuilder builder(WS_POPUP | WS_VISIBLE, 0, 0, 0, 120, 80, L"Peer dialog");
  return builder.Get();
}

// The state is reached once the save its deactivation started is on the disk.
void BecomeReady()
{
  WaitForDataFileSave();
  Ready = true;
  WCHAR title[256] = {};
  GetWindowTextW(MainWindowHandle, title, 256);
  LastTitle = title;
  Report("ready");
}

INT_PTR PeerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongW(dialog, DWL_USER, lParam);
      PostMessageW(dialog, UM_OPENDIALOG, 0, 0);
      return TRUE;
    case UM_OPENDIALOG: {
      int depth = static_cast<int>(GetWindowLongW(dialog, DWL_USER));
      if (depth < DialogsWanted)
        DialogBoxIndirectParamW(nullptr, PeerDialogTemplate(), dialog, PeerDialogProc, depth + 1);
      else
        BecomeReady();
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        Report("cancel " + std::to_string(GetWindowLongW(dialog, DWL_USER)));
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    default: return FALSE;
  }
}

// Runs whenever the loop waits: reports the title's changes.
bool WatchTitle()
{
  if (MainWindowHandle == nullptr || !IsWindow(MainWindowHandle)) return false;
  WCHAR title[256] = {};
  GetWindowTextW(MainWindowHandle, title, 256);
  if (!Ready) {
    if (WaitForBareTitle && std::wcscmp(title, AppTitle) == 0) BecomeReady();
    return false;
  }
  HWND active = GetActiveWindow();
  if (!PasswordAnswer.empty() && !UnlockAnswered && active != nullptr && active != MainWindowHandle) {
    UnlockAnswered = true;
    Report("unlock asked");
    if (PasswordAnswer == "right") {
      HeadlessText(L"secret");
      HeadlessKey(VK_RETURN);
    } else {
      HeadlessKey(VK_ESCAPE);
    }
    return true;
  }
  if (LastTitle != title) {
    LastTitle = title;
    Report("title " + Utf8(title));
  }
  return false;
}

void OpenDialogsOnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
  KillTimer(nullptr, id);
  DialogBoxIndirectParamW(nullptr, PeerDialogTemplate(), MainWindowHandle, PeerDialogProc, 1);
}

}  // namespace

int main(int argc, char** argv)
{
  bool inactive = false;
  int quitAfter = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--inactive") == 0) inactive = true;
    if (std::strcmp(argv[i], "--dialogs") == 0 && i + 1 < argc) DialogsWanted = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) quitAfter = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--password") == 0 && i + 1 < argc) PasswordAnswer = argv[++i];
  }
  PlatformUseHeadless();
  HeadlessSetIdleHandler(WatchTitle);
  int exitCode = 0;
  if (!StartProgram(GetModuleHandleW(nullptr), SW_SHOW, &exitCode)) {
    Report("exit " + std::to_string(exitCode));
    return exitCode;
  }
  if (!PasswordAnswer.empty()) {
    SetLockPassword(L"secret");
    SetRequirePassword(1);
    inactive = true;
  }
  if (DialogsWanted > 0) {
    SetTimer(nullptr, 0, 10, OpenDialogsOnTimer);
  } else {
    if (inactive) {
      WaitForBareTitle = true;
      HeadlessDesktopFocus(false);
    } else {
      BecomeReady();
    }
  }
  if (quitAfter > 0) {
    SetTimer(
        MainWindowHandle, 1, static_cast<UINT>(quitAfter),
        [](HWND window, UINT, UINT_PTR, DWORD) { PostMessageW(window, WM_COMMAND, IDM_EXIT, 0); });
  }
  exitCode = RunMessageLoop();
  AppCleanup();
  Report("exit " + std::to_string(exitCode));
  return exitCode;
}
