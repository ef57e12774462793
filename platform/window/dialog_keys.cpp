// The dialog manager's keyboard: IsDialogMessageW and the tab and group order
// of a dialog's controls. The order is the z-order of the controls, which is
// the order of the template's items.
//
// A control keeps a key for itself by answering WM_GETDLGCODE: DLGC_WANTTAB
// for Tab, DLGC_WANTARROWS for the arrows, DLGC_WANTALLKEYS for every key
// (a multiline edit takes Enter this way).
#include "platform/dialog.h"

#include "platform/window/window_manager.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr UINT BUTTON_CLICKED = 0;           // BN_CLICKED
constexpr UINT EDIT_SET_SELECTION = 0x00B1;  // EM_SETSEL: a tab into an edit selects its text

// The style bits count, not the dialog's own visibility: a dialog is still
// hidden while WM_INITDIALOG chooses the first focus.
bool TakesFocus(HWND control)
{
  Window* record = FindWindowRecord(control);
  return record != nullptr && (record->style & WS_VISIBLE) != 0 && (record->style & WS_DISABLED) == 0;
}

DWORD StyleOf(HWND control)
{
  Window* record = FindWindowRecord(control);
  return record == nullptr ? 0 : record->style;
}

// The dialog's direct child that is control or contains it.
HWND DirectChild(HWND dialog, HWND control)
{
  Window* record = FindWindowRecord(control);
  while (record != nullptr && record->parent != dialog)
    record = FindWindowRecord(record->parent);
  return record == nullptr ? nullptr : record->handle;
}

std::vector<HWND> ControlsOf(HWND dialog)
{
  Window* record = FindWindowRecord(dialog);
  return record == nullptr ? std::vector<HWND>{} : record->children;
}

// Steps through the controls from start (exclusive), wrapping, and returns the
// first that accept passes; the start itself when it is the only one.
template <typename Accept>
HWND Step(const std::vector<HWND>& controls, HWND start, bool previous, Accept accept)
{
  if (controls.empty()) return nullptr;
  auto count = static_cast<long>(controls.size());
  auto found = std::find(controls.begin(), controls.end(), start);
  long index = found == controls.end() ? (previous ? 0 : -1) : static_cast<long>(found - controls.begin());
  for (long step = 1; step <= count; ++step) {
    long candidate = ((index + (previous ? -step : step)) % count + count) % count;
    if (accept(controls[static_cast<size_t>(candidate)])) return controls[static_cast<size_t>(candidate)];
  }
  return nullptr;
}

void SendCommand(HWND dialog, int id, HWND control)
{
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BUTTON_CLICKED),
               reinterpret_cast<LPARAM>(control));
}

// Enter: the focused push button, else the default push button, else IDOK.
void PressDefault(HWND dialog, HWND focused, LRESULT code)
{
  if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0 && DirectChild(dialog, focused) == focused) {
    SendCommand(dialog, GetDlgCtrlID(focused), focused);
    return;
  }
  int id = IDOK;
  LRESULT defaultId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(static_cast<DWORD_PTR>(defaultId)) == DC_HASDEFID) id = LOWORD(static_cast<DWORD_PTR>(defaultId));
  HWND button = GetDlgItem(dialog, id);
  if (button != nullptr && !IsWindowEnabled(button)) return;
  SendCommand(dialog, id, button);
}

void PressCancel(HWND dialog)
{
  HWND button = GetDlgItem(dialog, IDCANCEL);
  if (button != nullptr && !IsWindowEnabled(button)) return;
  SendCommand(dialog, IDCANCEL, button);
}

// Handles a key of the dialog manager; false when the key goes to the control.
bool HandleDialogKey(HWND dialog, MSG* message)
{
  HWND focused = message->hwnd;
  LRESULT code = SendMessageW(focused, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
  if ((code & DLGC_WANTALLKEYS) != 0) return false;
  switch (message->wParam) {
    case VK_TAB: {
      if ((code & DLGC_WANTTAB) != 0) return false;
      HWND next = GetNextDlgTabItem(dialog, focused, GetKeyState(VK_SHIFT) < 0 ? TRUE : FALSE);
      if (next != nullptr) FocusDialogControl(next);
      return true;
    }
    case VK_RETURN: PressDefault(dialog, focused, code); return true;
    case VK_ESCAPE: PressCancel(dialog); return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if ((code & DLGC_WANTARROWS) != 0 || DirectChild(dialog, focused) == nullptr) return false;
      HWND next = GetNextDlgGroupItem(dialog, focused, message->wParam == VK_LEFT || message->wParam == VK_UP);
      if (next != nullptr && next != focused) FocusDialogControl(next);
      return true;
    }
    default: return false;
  }
}

bool IsNavigationCharacter(WPARAM character) { return character == L'\t' || character == L'\r' || character == 0x1B; }

}  // namespace

void FocusDialogControl(HWND control)
{
  SetFocus(control);
  if ((SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0)
    SendMessageW(control, EDIT_SET_SELECTION, 0, -1);
}

}  // namespace platform

using namespace platform;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
  std::vector<HWND> controls = ControlsOf(dialog);
  HWND start = control == nullptr ? nullptr : DirectChild(dialog, control);
  return Step(controls, start, previous != FALSE,
              [](HWND candidate) { return TakesFocus(candidate) && (StyleOf(candidate) & WS_TABSTOP) != 0; });
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
  std::vector<HWND> controls = ControlsOf(dialog);
  HWND start = DirectChild(dialog, control);
  auto position = std::find(controls.begin(), controls.end(), start);
  if (position == controls.end()) return nullptr;
  // The group runs from the last WS_GROUP control at or before start up to the next WS_GROUP control.
  auto first = position;
  while (first != controls.begin() && (StyleOf(*first) & WS_GROUP) == 0)
    --first;
  auto last = position + 1;
  while (last != controls.end() && (StyleOf(*last) & WS_GROUP) == 0)
    ++last;
  std::vector<HWND> group(first, last);
  HWND next = Step(group, start, previous != FALSE, TakesFocus);
  return next == nullptr ? start : next;
}

BOOL IsDialogMessageW(HWND dialog, MSG* message)
{
  if (message == nullptr || FindWindowRecord(dialog) == nullptr ||
      (message->hwnd != dialog && !IsChild(dialog, message->hwnd)))
    return FALSE;
  if (message->message == WM_KEYDOWN && IsEnabledChain(FindWindowRecord(message->hwnd)) &&
      HandleDialogKey(dialog, message))
    return TRUE;
  if (message->message == WM_CHAR && IsNavigationCharacter(message->wParam)) {
    LRESULT code = SendMessageW(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
    if ((code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS)) == 0 && !(message->wParam == L'\t' && (code & DLGC_WANTTAB) != 0))
      return TRUE;  // the key already did its navigation
  }
  TranslateMessage(message);
  DispatchMessageW(message);
  return TRUE;
}
