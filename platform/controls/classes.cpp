// Registration of the standard control classes (with the toolbar, tooltip,
// menu-bar and menu window classes) and the common-controls
// start-up call. The window manager calls RegisterControlClasses when a
// window of a class it does not know is asked for, so the controls exist
// without any set-up by the program; InitCommonControlsEx does the same.
#include "platform/commandbar.h"
#include "platform/controls.h"
#include "platform/controls/commandbar_internal.h"
#include "platform/controls/control_state.h"
#include "platform/datepicker.h"
#include "platform/window.h"
#include "platform/window/menu_internal.h"

namespace platform {

LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DatePickerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MenuBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

bool RegisterOne(LPCWSTR name, WNDPROC procedure)
{
  WNDCLASSW existing = {};
  if (GetClassInfoW(nullptr, name, &existing)) return true;
  WNDCLASSW windowClass = {};
  windowClass.style = CS_DBLCLKS | CS_PARENTDC;
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = name;
  return RegisterClassW(&windowClass) != 0;
}

}  // namespace

bool RegisterControlClasses()
{
  static bool registered = false;
  if (registered) return true;
  bool ok = RegisterOne(WC_BUTTONW, ButtonWindowProc);
  ok = RegisterOne(WC_STATICW, StaticWindowProc) && ok;
  ok = RegisterOne(WC_EDITW, EditWindowProc) && ok;
  ok = RegisterOne(WC_COMBOBOXW, ComboWindowProc) && ok;
  ok = RegisterOne(UPDOWN_CLASSW, UpDownWindowProc) && ok;
  ok = RegisterOne(DATETIMEPICK_CLASSW, DatePickerWindowProc) && ok;
  ok = RegisterOne(TOOLBARCLASSNAMEW, ToolbarWindowProc) && ok;
  ok = RegisterOne(TOOLTIPS_CLASSW, TooltipWindowProc) && ok;
  ok = RegisterOne(MENUBAR_CLASS, MenuBarWindowProc) && ok;
  ok = RegisterOne(MENU_WINDOW_CLASS, MenuWindowProc) && ok;
  registered = ok;
  return ok;
}

}  // namespace platform

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
  if (!init) return FALSE;
  return platform::RegisterControlClasses() ? TRUE : FALSE;
}

void InitCommonControls() { platform::RegisterControlClasses(); }
