// The dialog item helpers: sending to, and setting and reading the text and
// the number of, a dialog's control by its id. Start at GetDlgItemInt, the
// only one with rules of its own.
#include "platform/dialog.h"

#include <cerrno>
#include <cstdint>
#include <cwchar>

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
  HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? 0 : SendMessageW(control, message, wParam, lParam);
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
  HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? FALSE : SetWindowTextW(control, text);
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount)
{
  if (text != nullptr && maxCount > 0) text[0] = L'\0';
  HWND control = GetDlgItem(dialog, id);
  return control == nullptr ? 0 : static_cast<UINT>(GetWindowTextW(control, text, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
  WCHAR text[16];
  if (isSigned)
    std::swprintf(text, 16, L"%d", static_cast<int>(value));
  else
    std::swprintf(text, 16, L"%u", value);
  return SetDlgItemTextW(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
  if (translated != nullptr) *translated = FALSE;
  WCHAR text[32];
  GetDlgItemTextW(dialog, id, text, 32);
  const WCHAR* start = text;
  while (*start == L' ')
    ++start;
  WCHAR* end = nullptr;
  errno = 0;
  long long value = std::wcstoll(start, &end, 10);
  while (end != nullptr && *end == L' ')
    ++end;
  bool valid = end != start && end != nullptr && *end == L'\0' && errno == 0 &&
               (isSigned ? value >= INT32_MIN && value <= INT32_MAX : value >= 0 && value <= UINT32_MAX);
  if (!valid) return 0;
  if (translated != nullptr) *translated = TRUE;
  return static_cast<UINT>(value);
}
