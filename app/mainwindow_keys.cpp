// The main window's keys between its controls. The main window is no dialog,
// so the controls it keys between hand Tab over to it: the two views, the
// month list and the year box are subclassed, and their procedure takes Tab
// and Shift+Tab (the shown view, the month list, the year box, round), and in
// the year box Enter (back to the view, opening no day) and Escape (the year
// restored, back to the view). Everything else goes on to the control's own
// procedure. Start reading at NavigationKeysProc.
#include "app/mainwindow.h"

#include "platform/controls.h"
#include "platform/window.h"

namespace {

// The four controls and the procedures they had before.
struct Subclassed {
  HWND control;
  WNDPROC original;
};
constexpr int SUBCLASSED_CONTROLS = 4;
Subclassed Controls[SUBCLASSED_CONTROLS];

constexpr WPARAM TAB_CHARACTER = L'\t';
constexpr WPARAM RETURN_CHARACTER = L'\r';
constexpr WPARAM ESCAPE_CHARACTER = 0x1B;

WNDPROC OriginalProcedure(HWND control)
{
  for (const Subclassed& entry : Controls)
    if (entry.control == control) return entry.original;
  return nullptr;
}

HWND MainWindowOf(HWND control)
{
  HWND parent = GetParent(control);
  return GetDlgCtrlID(parent) == IDC_COMMANDBAR ? GetParent(parent) : parent;
}

bool IsYearBox(HWND control) { return GetDlgCtrlID(control) == IDC_YEAREDIT; }

// The focus moves one stop on in the round of the shown view, the month list
// and the year box (backward: one stop back). The year box comes with its
// text selected, so that typing replaces the year.
void MoveFocusAround(HWND window, HWND from, bool backward)
{
  HWND commandBar = GetDlgItem(window, IDC_COMMANDBAR);
  const HWND round[] = {VisibleView(window), GetDlgItem(commandBar, IDC_MONTHCOMBO),
                        GetDlgItem(commandBar, IDC_YEAREDIT)};
  int at = 0;  // a view, shown or not, counts as the first stop
  for (int i = 1; i < 3; ++i)
    if (round[i] == from) at = i;
  HWND next = round[(at + (backward ? 2 : 1)) % 3];
  SetFocus(next);
  if (IsYearBox(next)) SendMessageW(next, EM_SETSEL, 0, -1);
}

// A key that moves between the controls; false for the control's own keys.
bool OnNavigationKey(HWND control, WPARAM key)
{
  HWND window = MainWindowOf(control);
  if (key == VK_TAB) {
    MoveFocusAround(window, control, GetKeyState(VK_SHIFT) < 0);
    return true;
  }
  if (!IsYearBox(control) || (key != VK_RETURN && key != VK_ESCAPE)) return false;
  if (key == VK_ESCAPE) RestoreYearOnEntry(window);
  SetFocus(VisibleView(window));  // leaving the box puts a valid year back in it
  return true;
}

// The characters TranslateMessage makes of those keys: the key did its work already.
bool IsNavigationCharacter(HWND control, WPARAM character)
{
  return character == TAB_CHARACTER ||
         (IsYearBox(control) && (character == RETURN_CHARACTER || character == ESCAPE_CHARACTER));
}

LRESULT NavigationKeysProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
  WNDPROC original = OriginalProcedure(control);
  if (message == WM_KEYDOWN && OnNavigationKey(control, wParam)) return 0;
  if (message == WM_CHAR && IsNavigationCharacter(control, wParam)) return 0;
  if (message == WM_NCDESTROY) {
    for (Subclassed& entry : Controls)
      if (entry.control == control) entry = Subclassed{};
  }
  return CallWindowProcW(original, control, message, wParam, lParam);
}

}  // namespace

void InstallNavigationKeys(HWND window)
{
  HWND commandBar = GetDlgItem(window, IDC_COMMANDBAR);
  const HWND controls[SUBCLASSED_CONTROLS] = {GetDlgItem(window, IDC_CALENDAR), GetDlgItem(window, IDC_CHART),
                                              GetDlgItem(commandBar, IDC_MONTHCOMBO),
                                              GetDlgItem(commandBar, IDC_YEAREDIT)};
  for (int i = 0; i < SUBCLASSED_CONTROLS; ++i) {
    Controls[i].control = controls[i];
    Controls[i].original = controls[i] == nullptr
                               ? nullptr
                               : reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                                     controls[i], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NavigationKeysProc)));
  }
}
