// The single-instance rule and the two functions it shares with the main
// window: CancelOpenDialogs and FindThreadTopWindow. The windows handled here
// may belong to another process: the platform's window calls reach the
// running instance's windows, and SendMessageW returns once it has handled
// the message. The password lock is asked of the running instance, whose
// memory alone holds the password.
#include "app/instance.h"

#include "shellstate/shellstate.h"
#include "dialogs/password.h"
#include "platform/error.h"
#include "platform/handle.h"
#include "platform/process.h"
#include "platform/window.h"

static HWND FindThreadTopWindow(HWND window);
static LONG AnswerInstanceQuery(UINT query);

namespace {

constexpr DWORD LOCK_QUESTION_TIMEOUT = 5000;

struct ThreadTopSearch {
  DWORD thread;
  HWND found;
};

BOOL TakeThreadTopWindow(HWND window, LPARAM lParam)
{
  auto* search = reinterpret_cast<ThreadTopSearch*>(lParam);
  if (GetWindowThreadProcessId(window, nullptr) != search->thread || !IsWindowVisible(window) ||
      !IsWindowEnabled(window) || (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0)
    return TRUE;
  search->found = window;
  return FALSE;
}

// The running instance's lock: 1 unlocked or no password required, 0 refused,
// -1 when it could not be asked.
int UnlockRunningInstance()
{
  LONG required = 0;
  if (!QueryRunningInstance(INSTANCE_QUERY_PASSWORD_REQUIRED, LOCK_QUESTION_TIMEOUT, &required)) return -1;
  if (required == 0) return 1;
  LONG unlocked = 0;
  if (!QueryRunningInstance(INSTANCE_QUERY_UNLOCK | INSTANCE_QUERY_SHOWS_WINDOW, UNLOCK_ANSWER_TIMEOUT, &unlocked))
    return -1;
  return unlocked == 1 ? 1 : 0;
}

// The running instance's main window, or null after two looks SINGLE_INSTANCE_RETRY_DELAY apart.
HWND FindRunningInstance(LPCWSTR className, LPCWSTR windowTitle)
{
  HWND window = FindWindowW(className, windowTitle);
  if (window == nullptr) {
    Sleep(SINGLE_INSTANCE_RETRY_DELAY);
    window = FindWindowW(className, windowTitle);
  }
  return window;
}

}  // namespace

HRESULT CheckSingleInstance(LPCWSTR className, LPCWSTR windowTitle, int* found)
{
  *found = 0;
  for (int attempt = 0; attempt < SINGLE_INSTANCE_ATTEMPTS; ++attempt) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, className);
    if (mutex == nullptr) return E_FAIL;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      InstanceMutex = mutex;
      SetInstanceQueryHandler(AnswerInstanceQuery);
      return S_OK;
    }
    CloseHandle(mutex);
    HWND window = FindRunningInstance(className, windowTitle);
    if (window == nullptr) continue;
    CancelOpenDialogs(window);
    int unlocked = UnlockRunningInstance();
    if (unlocked != 1) {
      if (unlocked == 0) SendMessageW(window, WM_CLOSE, 0, 0);
      return E_FAIL;
    }
    SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(window) | 1));
    UpdateWindow(window);
    *found = 1;
    return S_OK;
  }
  return E_FAIL;
}

void CancelOpenDialogs(HWND window)
{
  HWND top = FindThreadTopWindow(window);
  while (top != nullptr && IsWindow(top) && top != window) {
    HWND owner = GetWindow(top, GW_OWNER);
    SendMessageW(top, WM_COMMAND, IDCANCEL, 0);
    top = owner;
  }
}

// The topmost visible, enabled, activatable top-level window of window's
// thread, or null.
static HWND FindThreadTopWindow(HWND window)
{
  ThreadTopSearch search{GetWindowThreadProcessId(window, nullptr), nullptr};
  EnumWindows(TakeThreadTopWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The running instance's answer to a later launch's question: the password
// and its requirement stay in this process; only 0 or 1 leaves it.
static LONG AnswerInstanceQuery(UINT query)
{
  switch (query) {
    case INSTANCE_QUERY_PASSWORD_REQUIRED: return GetRequirePassword() != 0 ? 1 : 0;
    case INSTANCE_QUERY_UNLOCK:
      if (GetRequirePassword() == 0) return 1;
      CancelOpenDialogs(MainWindowHandle);
      return AskUnlock(MainWindowHandle) == 1 ? 1 : 0;
    default: return 0;
  }
}
