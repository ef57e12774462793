// A running instance for the channel tests: on the headless screen it opens a
// main window (class "PeerMain", title "Peer"), takes the named mutex given
// as its first argument and serves the channel from its message loop, with
// --dialogs N a stack of N modal dialogs open (each owned by the one below),
// so that every answer comes from inside modal loops. It reports on stdout:
//   ready            the mutex is held and the dialogs are open
//   cancel <depth>   dialog <depth> (1 = lowest) was told IDCANCEL
//   close            the main window got WM_CLOSE
//   query <n>        the question n was asked (answered n * 10)
//   exit <code>      the loop ended
// --foreign-uid serves only a peer of another user id (so the test, of ours, is refused).
#include "platform/dialog.h"
#include "platform/error.h"
#include "platform/handle.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "platform/process/channel.h"
#include "platform/window.h"
#include "platform/window_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr UINT UM_OPENDIALOG = WM_APP + 1;
int DialogsWanted = 0;

void Report(const std::string& line)
{
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

const DLGTEMPLATE* PeerDialogTemplate()
{
  static window_test::TemplateBuilder builder(WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 60, L"Peer dialog");
  return builder.Get();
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
        Report("ready");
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

LRESULT PeerMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case UM_OPENDIALOG:
      if (DialogsWanted == 0)
        Report("ready");
      else
        DialogBoxIndirectParamW(nullptr, PeerDialogTemplate(), window, PeerDialogProc, 1);
      return 0;
    case WM_CLOSE:
      Report("close");
      DestroyWindow(window);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

LONG AnswerQuestion(UINT query)
{
  Report("query " + std::to_string(query));
  return static_cast<LONG>(query * 10);
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) return 2;
  bool foreign = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dialogs") == 0 && i + 1 < argc) DialogsWanted = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--foreign-uid") == 0) foreign = true;
  }
  PlatformUseHeadless();
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = PeerMainProc;
  windowClass.lpszClassName = L"PeerMain";
  RegisterClassW(&windowClass);
  HWND main = CreateWindowExW(0, L"PeerMain", L"Peer", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  std::wstring name(argv[1], argv[1] + std::strlen(argv[1]));
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (main == nullptr || mutex == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) return 3;
  if (foreign) platform::SetChannelPeerUidForTest(getuid() + 1);
  SetInstanceQueryHandler(AnswerQuestion);
  PostMessageW(main, UM_OPENDIALOG, 0, 0);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  Report("exit " + std::to_string(message.wParam));
  return static_cast<int>(message.wParam);
}
