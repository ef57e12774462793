// The "STATIC" class: labels (left, centred, right, one line or word-wrapped,
// '&' prefixes unless SS_NOPREFIX, vertically centred with SS_CENTERIMAGE) and
// icons (SS_ICON, from the window text's resource number or STM_SETICON). The
// text is the window text, kept by the window manager.
#include <string>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/controls/control_helpers.h"
#include "platform/controls/control_state.h"
#include "platform/controls/painter.h"
#include "platform/window.h"

namespace platform {

LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

struct StaticState {
  // Null means the system font, which OnPaint then selects.
  HFONT font = nullptr;
  HICON icon = nullptr;
  bool ownsIcon = false;  // loaded from the template's resource number
};

ControlStates<StaticState> staticStates;

DWORD StaticType(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & SS_TYPEMASK; }

// A dialog template names an icon by resource number: the window name is then
// either a MAKEINTRESOURCEW value or the ordinal form 0xFFFF, number.
UINT IconNumberFromName(LPCWSTR name)
{
  if (!name) return 0;
  // Must come before name[0] is read: such a name is a small number in a pointer's place and
  // cannot be dereferenced.
  if (IS_INTRESOURCE(name)) return static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
  if (name[0] == 0xFFFF) return static_cast<UINT>(name[1]);
  return 0;
}

void OnCreate(HWND hwnd, StaticState& state, const CREATESTRUCTW* create)
{
  if (StaticType(hwnd) != SS_ICON || !create) return;
  UINT number = IconNumberFromName(create->lpszName);
  if (number == 0) return;
  state.icon = static_cast<HICON>(LoadImageW(create->hInstance, MAKEINTRESOURCEW(number), IMAGE_ICON, 0, 0, 0));
  if (!state.icon && create->hInstance)
    state.icon = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(number), IMAGE_ICON, 0, 0, 0));
  state.ownsIcon = state.icon != nullptr;
}

void DropIcon(StaticState& state)
{
  // Only an icon loaded by OnCreate is destroyed; one set by STM_SETICON still belongs to whoever
  // sent it.
  if (state.ownsIcon && state.icon) DestroyIcon(state.icon);
  state.icon = nullptr;
  state.ownsIcon = false;
}

// The parent's brush, or the static colours when it chooses none.
HBRUSH BackgroundBrush(HWND hwnd, HDC hdc)
{
  if (GetParent(hwnd)) {
    // The parent may also set text and background colours in hdc while it answers. Its brush stays
    // its own and is not deleted here.
    LRESULT answer =
        SendMessageW(GetParent(hwnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd));
    if (answer) return reinterpret_cast<HBRUSH>(answer);
  }
  SetTextColor(hdc, GetSysColor(COLOR_STATICTEXT));
  SetBkColor(hdc, GetSysColor(COLOR_STATIC));
  // A system colour brush belongs to the system, so callers need not tell it from the parent's and
  // delete neither.
  return GetSysColorBrush(COLOR_STATIC);
}

UINT TextFormat(DWORD style)
{
  UINT format = 0;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_SINGLELINE; break;
    // SS_LEFT and any type not listed above are drawn as wrapped, left-aligned text.
    default: format = DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER works only on a single line, so wrapping is taken out: SS_CENTER with
  // SS_CENTERIMAGE becomes DT_CENTER, DT_SINGLELINE and DT_VCENTER.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  return format;
}

void DrawStatic(HWND hwnd, HDC hdc, const RECT& client, StaticState& state)
{
  SetTextColor(hdc, PainterTextColor(true));
  FillRect(hdc, &client, BackgroundBrush(hwnd, hdc));
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  if ((style & SS_TYPEMASK) == SS_ICON) {
    if (state.icon) DrawIconEx(hdc, client.left, client.top, state.icon, 0, 0, 0, nullptr, DI_NORMAL);
  } else {
    std::wstring text = WindowText(hwnd);
    HGDIOBJ oldFont = SelectObject(hdc, state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT));
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, PainterTextColor(false));
    SetBkMode(hdc, TRANSPARENT);
    RECT area = client;
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &area, TextFormat(style));
    SelectObject(hdc, oldFont);
  }
}

// Shows icon; returns the former one, or null when the control had loaded it
// itself (it is gone now).
HICON OnSetIcon(HWND hwnd, StaticState& state, HICON icon)
{
  HICON former = state.ownsIcon ? nullptr : state.icon;
  DropIcon(state);
  state.icon = icon;
  InvalidateRect(hwnd, nullptr, FALSE);
  return former;
}

// SS_NOTIFY: a tap tells the parent.
void OnStylusDown(HWND hwnd)
{
  if (GetWindowLongW(hwnd, GWL_STYLE) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
}

LRESULT OnStaticMessage(HWND hwnd, StaticState* state, UINT message, WPARAM wParam, LPARAM lParam)
{
  LRESULT result = 0;
  if (HandleFontTextEnable(hwnd, &state->font, message, wParam, lParam, &result)) return result;

  switch (message) {
    case WM_CREATE: OnCreate(hwnd, *state, reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
    case WM_NCDESTROY: DropIcon(*state); return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_PAINT: PaintControl(hwnd, *state, DrawStatic); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN: OnStylusDown(hwnd); return 0;
    case STM_SETICON: return reinterpret_cast<LRESULT>(OnSetIcon(hwnd, *state, reinterpret_cast<HICON>(wParam)));
    case STM_GETICON: return reinterpret_cast<LRESULT>(state->icon);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  return staticStates.Dispatch(hwnd, message, wParam, lParam, OnStaticMessage);
}

}  // namespace platform
