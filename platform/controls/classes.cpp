// Registration of the standard control classes (with the toolbar and tooltip
// classes) and the common-controls start-up call. As the process
// starts, this file adds RegisterControlClasses to the window manager's class
// registrars (window/class_registry.h), which
// run when a window of a class it does not know is asked for, so the controls
// exist without any set-up by the program; InitCommonControlsEx does the same.
// The controls library makes every program that links it link this file
// (platform/CMakeLists.txt: the linker is told to keep lirabel_control_classes).
#include "platform/commandbar.h"
#include "platform/controls.h"
#include "platform/controls/commandbar_internal.h"
#include "platform/controls/control_state.h"
#include "platform/datepicker.h"
#include "platform/window.h"
#include "platform/window/class_registry.h"

namespace platform {

LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DatePickerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

bool RegisterOne(LPCWSTR name, WNDPROC procedure)
{
  return RegisterLayerClass(name, procedure, CS_DBLCLKS | CS_PARENTDC);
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
  ok = RegisterOne(TOOLBARCLASSNAMEW, ToolbarWindowProc) && ok;
  ok = RegisterOne(TOOLTIPS_CLASSW, TooltipWindowProc) && ok;
  ok = RegisterOne(DATETIMEPICK_CLASSW, DatePickerWindowProc) && ok;
  registered = ok;
  return ok;
}

namespace {
[[maybe_unused]] const bool registrarAdded = (AddClassRegistrar(RegisterControlClasses), true);
}  // namespace

}  // namespace platform

// What the linker is told to keep, so that the registrar above is added.
extern "C" const int lirabel_control_classes = 1;

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
  if (!init) return FALSE;
  return platform::RegisterControlClasses() ? TRUE : FALSE;
}

void InitCommonControls() { platform::RegisterControlClasses(); }
