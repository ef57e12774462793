// The navigation bar, screen y 0..25: the active top-level window's title at
// the left and, for a window with WS_EX_CAPTIONOKBTN, a round "ok" button at
// the right, whose tap sends WM_COMMAND IDOK to that window (window/message.cpp). The
// desktop window's title follows the same title.
#include "platform/window.h"

#include "platform/gdi.h"
#include "platform/screen/screen.h"
#include "platform/window/window_manager.h"

namespace platform {

namespace {

constexpr COLORREF NAVBAR_COLOR = RGB(0x0B, 0x3D, 0x91);
constexpr COLORREF NAVBAR_TEXT_COLOR = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF OK_PRESSED_COLOR = RGB(0x5A, 0x8C, 0xD8);
// Right and bottom edges are exclusive, as PtInRect treats them. TITLE_AREA ends 4 pixels left of
// this circle, which keeps a long title from running under it.
constexpr RECT OK_BUTTON{SCREEN_WIDTH - 26, 2, SCREEN_WIDTH - 4, 24};  // 22 x 22 circle
constexpr RECT TITLE_AREA{6, 0, SCREEN_WIDTH - 30, NAVBAR_HEIGHT};

// The caller owns the returned font and deletes it once it is selected out of its DC. The negative
// lfHeight asks for a character height of 13 rather than a cell height.
HFONT CreateNavbarFont()
{
  LOGFONTW font{};
  font.lfHeight = -13;
  font.lfWeight = FW_BOLD;
  const WCHAR face[] = L"System";
  // The count includes the terminator: 7 elements for "System", indexes 0 to 6.
  for (size_t index = 0; index < sizeof(face) / sizeof(face[0]); ++index)
    font.lfFaceName[index] = face[index];
  return CreateFontIndirectW(&font);
}

}  // namespace

// Draws nothing itself: it stores the new state and sets navbarDirty, and PaintDesktopAndNavbar
// does the drawing later. With no active window the title is empty and the button goes away.
void UpdateNavbar()
{
  auto& manager = Wm();
  const Window* active = FindWindowRecord(manager.active);
  std::wstring title = active == nullptr ? L"" : active->text;
  bool okButton = active != nullptr && (active->exStyle & WS_EX_CAPTIONOKBTN) != 0;
  if (title == manager.navbarTitle && okButton == manager.navbarOkButton) return;
  if (title != manager.navbarTitle) ScreenSetDesktopTitle(title.c_str());
  manager.navbarTitle = title;
  manager.navbarOkButton = okButton;
  manager.navbarDirty = true;
}

bool NavbarOkButtonHit(int x, int y)
{
  POINT point{x, y};
  RECT area = OK_BUTTON;
  // The hit area becomes x SCREEN_WIDTH - 28 to SCREEN_WIDTH - 3 and y 0 to 25.
  InflateRect(&area, 2, 2);  // a little room for the stylus
  return Wm().navbarOkButton && PtInRect(&area, point) != FALSE;
}

void PaintNavbar()
{
  auto& manager = Wm();
  RECT bar{0, 0, SCREEN_WIDTH, NAVBAR_HEIGHT};
  HDC dc = CreateSurfaceDC(ScreenSurface(), 0, 0, &bar, 1);
  if (dc == nullptr) return;
  HBRUSH background = CreateSolidBrush(NAVBAR_COLOR);
  FillRect(dc, &bar, background);
  DeleteObject(background);

  HFONT font = CreateNavbarFont();
  HGDIOBJ oldFont = font == nullptr ? nullptr : SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, NAVBAR_TEXT_COLOR);
  RECT titleArea = TITLE_AREA;
  // DT_NOPREFIX draws an ampersand in a title as it is; DT_END_ELLIPSIS shortens a title that is
  // too wide.
  DrawTextW(dc, manager.navbarTitle.c_str(), -1, &titleArea,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);

  if (manager.navbarOkButton) {
    HPEN pen = CreatePen(PS_SOLID, 1, NAVBAR_TEXT_COLOR);
    HBRUSH fill = CreateSolidBrush(manager.navbarPressed ? OK_PRESSED_COLOR : NAVBAR_COLOR);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    Ellipse(dc, OK_BUTTON.left, OK_BUTTON.top, OK_BUTTON.right, OK_BUTTON.bottom);
    // GDI objects must be selected out of the DC before they are deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(fill);
    DeleteObject(pen);
    RECT label = OK_BUTTON;
    DrawTextW(dc, L"ok", -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  if (font != nullptr) DeleteObject(font);
  DeleteDC(dc);
  ScreenMarkDirty();
}

}  // namespace platform
