// What every standard control does alike. Declared in controls/control_helpers.h.
#include "platform/controls/control_helpers.h"

#include "platform/gdi.h"
#include "platform/window.h"

#include <algorithm>

namespace platform {

void PaintControl(HWND window, const std::function<void(HDC, const RECT&)>& draw)
{
  PAINTSTRUCT paint = {};
  HDC hdc = BeginPaint(window, &paint);
  if (!hdc) return;
  RECT client = {};
  GetClientRect(window, &client);
  draw(hdc, client);
  EndPaint(window, &paint);
}

void PaintControl(HWND window, void (*draw)(HWND, HDC, const RECT&))
{
  PaintControl(
      window, [&](HDC hdc, const RECT& client) { draw(window, hdc, client); });
}

LRESULT PopupBoxDialogCode(bool popupOpen, const MSG* pending)
{
  LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (popupOpen && pending && pending->message == WM_KEYDOWN &&
      (pending->wParam == VK_RETURN || pending->wParam == VK_ESCAPE))
    code |= DLGC_WANTMESSAGE;
  return code;
}

void NotifyParent(HWND control, WORD code)
{
  HWND parent = GetParent(control);
  if (!parent) return;
  // The send is synchronous, so the parent's handler has finished, and may even have destroyed the
  // control, by the time this returns.
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

std::wstring WindowText(HWND window)
{
  int length = GetWindowTextLengthW(window);
  // One extra character leaves room for the terminating null: a length of 5 makes a buffer of 6,
  // cut back to 5 below.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = GetWindowTextW(window, text.data(), length + 1);
  // Trims to what was really copied, which drops the null and gives an empty string when nothing
  // was.
  text.resize(static_cast<size_t>(std::max(0, copied)));
  return text;
}

HBRUSH ParentBackgroundBrush(HWND control, HDC hdc, UINT message, int fallbackColor)
{
  HWND parent = GetParent(control);
  if (parent) {
    LRESULT answer = SendMessageW(parent, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(control));
    if (answer) return reinterpret_cast<HBRUSH>(answer);
  }
  return GetSysColorBrush(fallbackColor);
}

// Only the font handle is stored; the previous font is not deleted here. On false, *result is left
// untouched.
bool HandleFontTextEnable(HWND hwnd, HFONT* font, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
  switch (message) {
    case WM_SETFONT:
      *font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      *result = 0;
      return true;
    case WM_GETFONT: *result = reinterpret_cast<LRESULT>(*font); return true;
    case WM_SETTEXT:
      *result = DefWindowProcW(hwnd, message, wParam, lParam);
      // Comes after the default procedure has stored the text, so the repaint shows the new one.
      InvalidateRect(hwnd, nullptr, FALSE);
      return true;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      *result = 0;
      return true;
    default: return false;
  }
}

}  // namespace platform
