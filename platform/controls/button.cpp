// The "BUTTON" class: push buttons (plain and default), check boxes and radio
// buttons, automatic or not, and group boxes. The state record comes first,
// then the window procedure, which hands each message to an On... function;
// input goes through the shared tracker (controls/button_tracker.cpp) and every
// pixel through the painter (controls/painter.cpp).
#include <cwchar>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/controls/control_helpers.h"
#include "platform/controls/control_state.h"
#include "platform/controls/painter.h"
#include "platform/window.h"

namespace platform {

// Each button message enters here and goes through buttonStates to OnButtonMessage, which works on
// the window's ButtonState. Pointer and key input passes through the tracker, whose result
// OnTrackResult turns into a repaint and, for a click, a call of OnClicked; BM_CLICK reaches
// OnClicked directly. Automatic types then change their check mark by sending BM_SETCHECK, and the
// parent is told last. Painting reads the same record, so a state change only has to invalidate
// the window. The button type is not stored but read from the window style each time, which lets
// BM_SETSTYLE take effect at once.
LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

// What the window style cannot tell about one button. Nothing here deletes the font: the record
// only holds the handle.
struct ButtonState {
  ButtonTracker tracker;
  WPARAM check = BST_UNCHECKED;
  // Kept apart from tracker.pressed, so that code and stylus do not cancel each other; the button
  // looks pushed while either is set.
  bool pushedByCode = false;  // BM_SETSTATE TRUE
  bool focused = false;
  // Filled through HandleFontTextEnable; while null, DrawButton uses the system font.
  HFONT font = nullptr;
};

// OnButtonMessage uses its state pointer without testing it, so Dispatch has to hand it a valid
// record.
ControlStates<ButtonState> buttonStates;

// The low four bits are one number, not flags: BS_AUTORADIOBUTTON (9) contains the bit of
// BS_DEFPUSHBUTTON (1), so types must be compared with ==, never tested with &.
DWORD ButtonType(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool IsPushButton(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }
bool IsRadioButton(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsCheckable(DWORD type) { return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || IsRadioButton(type); }

// An automatic radio button, when clicked, is checked and unchecks the other
// automatic radio buttons of its group: the siblings from the nearest one at
// or before it that has WS_GROUP up to the next one that has it.
void CheckRadioInGroup(HWND hwnd)
{
  // Without a parent the list stays empty, the group search is skipped and the button is still
  // checked at the end.
  HWND parent = GetParent(hwnd);
  std::vector<HWND> siblings;
  for (HWND sibling = parent ? GetWindow(parent, GW_CHILD) : nullptr; sibling;
       sibling = GetWindow(sibling, GW_HWNDNEXT))
    siblings.push_back(sibling);
  auto startsGroup = [](HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_GROUP) != 0; };
  size_t self = 0;
  while (self < siblings.size() && siblings[self] != hwnd)
    ++self;
  if (self < siblings.size()) {
    // Walks back to the group's start, or to the first sibling when none has WS_GROUP. With A
    // (WS_GROUP), B, C, D (WS_GROUP) and C clicked, first goes from 2 to 0, the loop below visits
    // A, B and C, and stops at D.
    size_t first = self;
    while (first > 0 && !startsGroup(siblings[first]))
      --first;
    for (size_t index = first; index < siblings.size(); ++index) {
      HWND sibling = siblings[index];
      // The first window normally has WS_GROUP itself, so only a later one may end the group.
      if (index > first && startsGroup(sibling)) break;
      if (sibling == hwnd) continue;
      // Other classes use the same low style bits for their own purposes, so the class is checked
      // before the type. A longer class name is cut to 15 characters and still cannot equal
      // "BUTTON".
      WCHAR className[16] = {};
      GetClassNameW(sibling, className, 16);
      if (wcscasecmp(className, WC_BUTTONW) != 0) continue;
      if ((static_cast<DWORD>(GetWindowLongW(sibling, GWL_STYLE)) & BS_TYPEMASK) != BS_AUTORADIOBUTTON) continue;
      SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
  SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

// Non-automatic types only notify, leaving the check mark to the parent. BN_CLICKED comes last so
// that a parent asking BM_GETCHECK in its handler gets the new value.
void OnClicked(HWND hwnd)
{
  DWORD type = ButtonType(hwnd);
  if (type == BS_AUTOCHECKBOX) {
    LRESULT check = SendMessageW(hwnd, BM_GETCHECK, 0, 0);
    // An indeterminate box becomes checked, as does an unchecked one; only a checked one is
    // cleared.
    SendMessageW(hwnd, BM_SETCHECK, check == static_cast<LRESULT>(BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (type == BS_AUTORADIOBUTTON) {
    CheckRadioInGroup(hwnd);
  }
  NotifyParent(hwnd, BN_CLICKED);
}

// The brush behind a check box, radio button or group box: what the parent
// answers to WM_CTLCOLORSTATIC, else the dialogs' background colour.
HBRUSH BackgroundBrush(HWND hwnd, HDC hdc) { return ParentBackgroundBrush(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_STATIC); }

void PaintPush(HWND hwnd, HDC hdc, const ButtonState& state, const RECT& client, const std::wstring& text)
{
  PushButtonLook look = {};
  look.pressed = state.tracker.pressed || state.pushedByCode;
  look.isDefault = ButtonType(hwnd) == BS_DEFPUSHBUTTON;
  look.focused = state.focused;
  look.enabled = IsWindowEnabled(hwnd) != 0;
  PaintPushButton(hdc, client, look);
  // The label is drawn over the finished face, so its background must stay transparent.
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, PushButtonTextColor(look));
  RECT label = client;
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void PaintCheckable(HWND hwnd, HDC hdc, const ButtonState& state, const RECT& client, const std::wstring& text)
{
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  DWORD type = style & BS_TYPEMASK;
  bool enabled = IsWindowEnabled(hwnd) != 0;
  FillRect(hdc, &client, BackgroundBrush(hwnd, hdc));

  int boxTop = client.top + (client.bottom - client.top - PAINTER_CHECK_SIZE) / 2;
  bool boxRight = (style & BS_LEFTTEXT) != 0;
  int boxLeft = boxRight ? client.right - PAINTER_CHECK_SIZE : client.left;
  bool pressed = state.tracker.pressed || state.pushedByCode;
  // An indeterminate box is drawn like a checked one.
  bool checked = state.check != BST_UNCHECKED;
  if (IsRadioButton(type))
    PaintRadioButton(hdc, boxLeft, boxTop, checked, pressed, enabled);
  else
    PaintCheckBox(hdc, boxLeft, boxTop, checked, pressed, enabled);

  RECT label = client;
  if (boxRight)
    label.right = boxLeft - PAINTER_CHECK_GAP;
  else
    label.left = boxLeft + PAINTER_CHECK_SIZE + PAINTER_CHECK_GAP;
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, PainterTextColor(enabled));
  UINT format = DT_VCENTER | DT_SINGLELINE | (boxRight ? DT_RIGHT : DT_LEFT);
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &label, format);

  if (state.focused && !text.empty()) {
    // DT_CALCRECT only measures the text. The focus rectangle then surrounds the text rather than
    // the whole label area: in a label from 0 to 20 with text 16 high, top is 2 and the rectangle
    // runs from 1 to 19.
    RECT measured = {0, 0, label.right - label.left, label.bottom - label.top};
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
    int width = measured.right - measured.left;
    int height = measured.bottom - measured.top;
    int top = label.top + (label.bottom - label.top - height) / 2;
    int left = boxRight ? label.right - width : label.left;
    RECT focus = {left - 1, top - 1, left + width + 1, top + height + 1};
    // The one-pixel margin may reach past the window, for instance when the text is as high as the
    // client area.
    if (focus.left < client.left) focus.left = client.left;
    if (focus.top < client.top) focus.top = client.top;
    if (focus.right > client.right) focus.right = client.right;
    if (focus.bottom > client.bottom) focus.bottom = client.bottom;
    PaintFocusRectangle(hdc, focus);
  }
}

void PaintGroupBox(HWND hwnd, HDC hdc, const RECT& client, const std::wstring& text)
{
  FillRect(hdc, &client, BackgroundBrush(hwnd, hdc));
  TEXTMETRICW metrics = {};
  GetTextMetricsW(hdc, &metrics);
  RECT frame = client;
  // Puts the frame's top line through the middle of the title: with a text height of 16 it lies 8
  // pixels down. The metrics depend on the font DrawButton has already selected.
  frame.top += metrics.tmHeight / 2;
  PaintFrame(hdc, frame, GetSysColor(COLOR_BTNSHADOW));
  if (text.empty()) return;
  RECT label = {client.left + 6, client.top, client.right - 6, client.top + metrics.tmHeight};
  // The opaque text background wipes out the frame line behind the title.
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, GetSysColor(COLOR_STATIC));
  SetTextColor(hdc, PainterTextColor(IsWindowEnabled(hwnd) != 0));
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &label, DT_LEFT | DT_TOP | DT_SINGLELINE);
}

void DrawButton(HWND hwnd, HDC hdc, const RECT& client, ButtonState& state)
{
  // The former font is selected again at the end, so the device context does not keep the
  // control's font.
  HGDIOBJ oldFont = SelectObject(hdc, state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT));
  std::wstring text = WindowText(hwnd);
  DWORD type = ButtonType(hwnd);
  if (IsPushButton(type))
    PaintPush(hwnd, hdc, state, client, text);
  else if (type == BS_GROUPBOX)
    PaintGroupBox(hwnd, hdc, client, text);
  else
    PaintCheckable(hwnd, hdc, state, client, text);
  SelectObject(hdc, oldFont);
}

LRESULT OnGetDlgCode(HWND hwnd)
{
  switch (ButtonType(hwnd)) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

LRESULT OnSetCheck(HWND hwnd, ButtonState& state, WPARAM check)
{
  if (!IsCheckable(ButtonType(hwnd))) return 0;
  // Unknown values count as unchecked, so 5 is stored as 0. Radio buttons have no third state and
  // take BST_INDETERMINATE as checked.
  WPARAM value = check == BST_CHECKED || check == BST_INDETERMINATE ? check : BST_UNCHECKED;
  if (value == BST_INDETERMINATE && !(ButtonType(hwnd) == BS_CHECKBOX || ButtonType(hwnd) == BS_AUTOCHECKBOX))
    value = BST_CHECKED;
  if (state.check != value) {
    state.check = value;
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  return 0;
}

LRESULT OnSetStyle(HWND hwnd, WPARAM style, LPARAM redraw)
{
  DWORD current = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  // Only the type bits are replaced; WS_GROUP, BS_LEFTTEXT, BS_NOTIFY and the rest survive. The
  // check state is left alone too.
  DWORD updated = (current & ~BS_TYPEMASK) | (static_cast<DWORD>(style) & BS_TYPEMASK);
  if (updated != current) SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(updated));
  if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

void OnTrackResult(HWND hwnd, TrackResult result)
{
  // Invalidates before OnClicked, since the parent's handler may do anything, even destroy the
  // button. For the same reason OnButtonMessage does not touch the state after this function
  // returns.
  if (result == TrackResult::Changed || result == TrackResult::Clicked) InvalidateRect(hwnd, nullptr, FALSE);
  if (result == TrackResult::Clicked && ButtonType(hwnd) != BS_GROUPBOX) OnClicked(hwnd);
}

LRESULT OnButtonMessage(HWND hwnd, ButtonState* state, UINT message, WPARAM wParam, LPARAM lParam)
{
  LRESULT result = 0;
  // Runs before the switch; a message it handles is answered with its result and never reaches the
  // cases below.
  if (HandleFontTextEnable(hwnd, &state->font, message, wParam, lParam, &result)) return result;

  switch (message) {
    case WM_PAINT: PaintControl(hwnd, *state, DrawButton); return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
    case WM_GETDLGCODE: return OnGetDlgCode(hwnd);
    case WM_SETFOCUS:
      state->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (GetWindowLongW(hwnd, GWL_STYLE) & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      // The tracker hears of the lost focus, but its result is dropped: losing the focus never
      // clicks, and the repaint follows anyway.
      TrackButtonInput(state->tracker, hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      if (GetWindowLongW(hwnd, GWL_STYLE) & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A double click is passed on as a plain press, so the second of two quick taps counts as
      // well.
      OnTrackResult(hwnd, TrackButtonInput(state->tracker, hwnd, WM_LBUTTONDOWN, wParam, lParam));
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      OnTrackResult(hwnd, TrackButtonInput(state->tracker, hwnd, message, wParam, lParam));
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      TrackResult result = TrackButtonInput(state->tracker, hwnd, message, wParam, lParam);
      // Keys the tracker has no use for still get the default handling.
      if (result == TrackResult::Ignored) return DefWindowProcW(hwnd, message, wParam, lParam);
      OnTrackResult(hwnd, result);
      return 0;
    }
    case BM_GETCHECK: return static_cast<LRESULT>(state->check);
    case BM_SETCHECK: return OnSetCheck(hwnd, *state, wParam);
    case BM_GETSTATE:
      // The parts use separate bits: a checked, pushed and focused button answers 1 + 4 + 8 = 13.
      return static_cast<LRESULT>(state->check) | (state->tracker.pressed || state->pushedByCode ? BST_PUSHED : 0) |
             (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      if (state->pushedByCode != (wParam != 0)) {
        state->pushedByCode = wParam != 0;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case BM_SETSTYLE: return OnSetStyle(hwnd, wParam, lParam);
    case BM_CLICK:
      // Skips the tracker, so the button does not look pressed; a disabled button or a group box
      // ignores the message.
      if (IsWindowEnabled(hwnd) && ButtonType(hwnd) != BS_GROUPBOX) OnClicked(hwnd);
      return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  return buttonStates.Dispatch(hwnd, message, wParam, lParam, OnButtonMessage);
}

}  // namespace platform
