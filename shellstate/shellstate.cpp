// The shell state's one definition, LoadMessageText and CreateResourceMenuBar.
#include "shellstate/shellstate.h"

#include "platform/resource.h"
#include "platform/shell.h"
#include "platform/text.h"

// CreateResourceMenuBar and LoadMessageText read ResourceInstance anew at each call and keep no
// copy, so a change of module counts from the next call on.
HINSTANCE ProgramInstance = nullptr;
LCID UserLocale = 0;
HINSTANCE ResourceInstance = nullptr;
LPCWSTR AppTitle = nullptr;
HWND MainWindowHandle = nullptr;
HMODULE HtmlViewModule = nullptr;
HANDLE InstanceMutex = nullptr;

HWND CreateResourceMenuBar(HWND window, UINT menuBarId)
{
  SHMENUBARINFO info{};
  info.cbSize = SHMENUBARINFO_SIZE;
  info.hwndParent = window;
  info.nToolBarId = menuBarId;
  info.hInstRes = ResourceInstance;
  return SHCreateMenuBar(&info) ? info.hwndMB : nullptr;
}

LPWSTR LoadMessageText(UINT id)
{
  LPCWSTR text = LoadStringW(ResourceInstance, id, nullptr, 0);
  if (text == nullptr) return nullptr;
  LPWSTR copy = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is the address of a pointer, hence the
  // cast. The text is read as a message format, so an escape such as %n becomes a line break.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, text, 0, 0,
                                reinterpret_cast<LPWSTR>(&copy), 0, nullptr);
  if (length == 0) return nullptr;
  return copy;
}
