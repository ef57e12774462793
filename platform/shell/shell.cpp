// SHInitDialog: full-screen dialogs and the navigation bar's OK button.
#include "platform/shell.h"

#include "platform/screen/screen.h"
#include "platform/window/window_manager.h"

BOOL SHInitDialog(const SHINITDLGINFO* info)
{
  if (info == nullptr || !IsWindow(info->hDlg)) return FALSE;
  if ((info->dwMask & SHIDIM_FLAGS) == 0) return TRUE;
  HWND dialog = info->hDlg;
  DWORD flags = info->dwFlags;
  if ((flags & SHIDIF_DONEBUTTON) != 0) {
    SetWindowLongW(dialog, GWL_EXSTYLE,
                   GetWindowLongW(dialog, GWL_EXSTYLE) | static_cast<LONG_PTR>(WS_EX_CAPTIONOKBTN));
  }
  if ((flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) != 0) {
    // Between the navigation bar and the menu-bar band, or down to the screen's
    // bottom for a dialog without a menu bar.
    int bottom = (flags & SHIDIF_FULLSCREENNOMENUBAR) != 0 ? platform::SCREEN_HEIGHT : platform::MENUBAR_TOP;
    SetWindowPos(dialog, nullptr, 0, platform::WORKAREA_TOP, platform::SCREEN_WIDTH, bottom - platform::WORKAREA_TOP,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}
