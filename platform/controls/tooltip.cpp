// The tooltip window (TOOLTIPS_CLASSW): one line of text in a small framed
// box beside the thing it explains, topmost and never active, so it takes
// neither the focus nor the activation. Its window text is the text shown.
// The bars show and hide it (controls/commandbar.cpp); a tap on it passes to
// nothing and hides it.
#include <algorithm>
#include <string>

#include "platform/commandbar.h"
#include "platform/controls/commandbar_internal.h"
#include "platform/controls/control_helpers.h"
#include "platform/controls/painter.h"
#include "platform/gdi.h"
#include "platform/screen/screen.h"
#include "platform/window.h"

namespace platform {

namespace {

constexpr int TOOLTIP_PADDING_X = 4;
constexpr int TOOLTIP_PADDING_Y = 2;
constexpr int TOOLTIP_GAP = 2;  // between the tooltip and what it explains

std::wstring TextOf(HWND hwnd)
{
  int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(std::max(0, GetWindowTextW(hwnd, text.data(), length + 1))));
  return text;
}

void DrawTooltip(HWND hwnd, HDC hdc, const RECT& client)
{
  PaintSolid(hdc, client, GetSysColor(COLOR_INFOBK));
  PaintFrame(hdc, client, PainterFrameColor());
  HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(COLOR_INFOTEXT));
  std::wstring text = TextOf(hwnd);
  RECT area{client.left + TOOLTIP_PADDING_X, client.top, client.right - TOOLTIP_PADDING_X, client.bottom};
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &area,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetBkMode(hdc, oldMode);
  SelectObject(hdc, oldFont);
}

}  // namespace

LRESULT TooltipWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_PAINT: PaintControl(hwnd, DrawTooltip); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: HideTooltip(hwnd); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

HWND CreateTooltipWindow(HWND owner)
{
  HWND top = owner;
  while (GetParent(top) != nullptr && (GetWindowLongW(top, GWL_STYLE) & WS_CHILD) != 0)
    top = GetParent(top);
  return CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, TOOLTIPS_CLASSW, L"", WS_POPUP, 0, 0, 0, 0, top, nullptr,
                         nullptr, nullptr);
}

void ShowTooltip(HWND tooltip, LPCWSTR text, const RECT& anchor, bool above)
{
  if (!IsWindow(tooltip)) return;
  SetWindowTextW(tooltip, text);
  SIZE size = PainterTextExtent(tooltip, text);
  int width = std::min<int>(size.cx + 2 * TOOLTIP_PADDING_X, SCREEN_WIDTH);
  int height = size.cy + 2 * TOOLTIP_PADDING_Y;
  int x = std::clamp<int>((anchor.left + anchor.right - width) / 2, 0, SCREEN_WIDTH - width);
  int y = above ? anchor.top - TOOLTIP_GAP - height : anchor.bottom + TOOLTIP_GAP;
  y = std::clamp(y, 0, SCREEN_HEIGHT - height);
  SetWindowPos(tooltip, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(tooltip, nullptr, FALSE);
}

void HideTooltip(HWND tooltip)
{
  if (IsWindow(tooltip) && IsWindowVisible(tooltip)) ShowWindow(tooltip, SW_HIDE);
}

}  // namespace platform
