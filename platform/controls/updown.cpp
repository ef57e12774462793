// The up-down control (UPDOWN_CLASSW): a pair of arrows that step a position
// within a range and, with UDS_SETBUDDYINT, write it into a buddy window as
// decimal text (with the locale's thousands separator unless UDS_NOTHOUSANDS)
// and read it back from there, so that what the user typed into the buddy
// counts. With UDS_ALIGNRIGHT it sits at the buddy's right edge, inside it.
//
// The up arrow moves the position toward the upper limit, the down arrow
// toward the lower one; when the upper limit is the smaller number, the up
// arrow therefore lowers the position. A step first asks the parent
// (WM_NOTIFY UDN_DELTAPOS, which may refuse it), then writes the buddy and
// reports WM_VSCROLL (WM_HSCROLL with UDS_HORZ). Holding the stylus on an
// arrow repeats the step.
#include <algorithm>
#include <string>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/controls/control_helpers.h"
#include "platform/controls/control_state.h"
#include "platform/controls/painter.h"
#include "platform/locale.h"
#include "platform/window.h"

namespace platform {

LRESULT UpDownWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr int UPDOWN_DEFAULT_WIDTH = 16;
constexpr UINT_PTR UPDOWN_REPEAT_TIMER = 1;
constexpr UINT UPDOWN_FIRST_DELAY = 400;  // milliseconds before the first repeat
constexpr UINT UPDOWN_REPEAT_DELAY = 100;

enum class Arrow { None, Up, Down };

struct UpDownState {
  int lower = 100;  // the platform's default range: 100 at the bottom, 0 at the top
  int upper = 0;
  int position = 0;
  HWND buddy = nullptr;
  Arrow pressed = Arrow::None;
  bool repeating = false;
};

ControlStates<UpDownState> upDownStates;

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

int Clamp(const UpDownState& state, int value)
{
  return std::clamp(value, std::min(state.lower, state.upper), std::max(state.lower, state.upper));
}

std::wstring ThousandsSeparator()
{
  WCHAR separator[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8) <= 0) return L",";
  return separator;
}

std::wstring FormatPosition(HWND hwnd, int value)
{
  std::wstring digits = std::to_wstring(value < 0 ? -static_cast<long long>(value) : value);
  if (!(Style(hwnd) & UDS_NOTHOUSANDS)) {
    std::wstring separator = ThousandsSeparator();
    for (size_t at = digits.size() > 3 ? digits.size() - 3 : 0; at > 0; at = at > 3 ? at - 3 : 0)
      digits.insert(at, separator);
  }
  return value < 0 ? L"-" + digits : digits;
}

// Reads a position from the buddy's text: an optional sign and digits, with
// the thousands separator allowed between them. False for anything else.
bool ParsePosition(const std::wstring& text, int* value)
{
  std::wstring separator = ThousandsSeparator();
  size_t at = 0;
  while (at < text.size() && text[at] == L' ')
    ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
  long long number = 0;
  int digits = 0;
  while (at < text.size()) {
    if (text[at] >= L'0' && text[at] <= L'9') {
      number = number * 10 + (text[at] - L'0');
      if (number > 0x7FFFFFFF) return false;
      ++digits;
      ++at;
    } else if (!separator.empty() && digits > 0 && text.compare(at, separator.size(), separator) == 0) {
      at += separator.size();
    } else if (text[at] == L' ') {
      ++at;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  *value = static_cast<int>(negative ? -number : number);
  return true;
}

bool SetsBuddyInt(HWND hwnd, const UpDownState& state)
{
  return state.buddy && IsWindow(state.buddy) && (Style(hwnd) & UDS_SETBUDDYINT);
}

void WriteBuddy(HWND hwnd, const UpDownState& state)
{
  if (SetsBuddyInt(hwnd, state)) SetWindowTextW(state.buddy, FormatPosition(hwnd, state.position).c_str());
}

// The position the buddy's text shows: false (position untouched) when the
// text is no number within the range.
bool ReadBuddy(HWND hwnd, UpDownState& state)
{
  if (!SetsBuddyInt(hwnd, state)) return true;
  std::wstring text = WindowText(state.buddy);
  int value = 0;
  if (!ParsePosition(text, &value) || Clamp(state, value) != value) return false;
  state.position = value;
  return true;
}

// Places the control at the buddy's right (or left) edge, inside it, and
// narrows the buddy by the control's width.
void AlignToBuddy(HWND hwnd, const UpDownState& state)
{
  DWORD style = Style(hwnd);
  if (!state.buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  HWND parent = GetParent(hwnd);
  RECT buddy = {};
  GetWindowRect(state.buddy, &buddy);
  POINT corner = {buddy.left, buddy.top};
  ScreenToClient(parent, &corner);
  int width = UPDOWN_DEFAULT_WIDTH;
  int buddyWidth = buddy.right - buddy.left;
  int height = buddy.bottom - buddy.top;
  if (buddyWidth <= width) return;
  if (style & UDS_ALIGNRIGHT) {
    MoveWindow(state.buddy, corner.x, corner.y, buddyWidth - width, height, TRUE);
    MoveWindow(hwnd, corner.x + buddyWidth - width, corner.y, width, height, TRUE);
  } else {
    MoveWindow(state.buddy, corner.x + width, corner.y, buddyWidth - width, height, TRUE);
    MoveWindow(hwnd, corner.x, corner.y, width, height, TRUE);
  }
}

void SetBuddy(HWND hwnd, UpDownState& state, HWND buddy)
{
  state.buddy = buddy;
  AlignToBuddy(hwnd, state);
  WriteBuddy(hwnd, state);
}

// One step of the user's: toward upper for the up arrow, toward lower for the
// down arrow, wrapping with UDS_WRAP.
void Step(HWND hwnd, UpDownState& state, Arrow arrow)
{
  ReadBuddy(hwnd, state);
  int toward = arrow == Arrow::Up ? state.upper : state.lower;
  int away = arrow == Arrow::Up ? state.lower : state.upper;
  int delta = toward >= away ? 1 : -1;
  if (state.lower == state.upper) return;
  int target = state.position + delta;
  if (Clamp(state, target) != target) {
    if (!(Style(hwnd) & UDS_WRAP)) return;
    target = away;
  }
  HWND parent = GetParent(hwnd);
  NMUPDOWN change = {};
  change.hdr.hwndFrom = hwnd;
  change.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  change.hdr.code = UDN_DELTAPOS;
  change.iPos = state.position;
  change.iDelta = target - state.position;
  if (parent && SendMessageW(parent, WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change))) return;
  if (!IsWindow(hwnd)) return;  // the parent's handling may destroy the control
  state.position = target;
  int position = state.position;
  WriteBuddy(hwnd, state);
  if (parent && IsWindow(hwnd)) {
    UINT scroll = (Style(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    SendMessageW(parent, scroll, MAKEWPARAM(static_cast<WORD>(SB_THUMBPOSITION), static_cast<WORD>(position)),
                 reinterpret_cast<LPARAM>(hwnd));
  }
}

Arrow ArrowAt(HWND hwnd, int x, int y)
{
  RECT client = {};
  GetClientRect(hwnd, &client);
  if (x < 0 || y < 0 || x >= client.right || y >= client.bottom) return Arrow::None;
  if (Style(hwnd) & UDS_HORZ) return x >= client.right / 2 ? Arrow::Up : Arrow::Down;
  return y < client.bottom / 2 ? Arrow::Up : Arrow::Down;
}

void DrawUpDown(HWND hwnd, HDC hdc, const RECT& client, const UpDownState& state)
{
  bool horizontal = (Style(hwnd) & UDS_HORZ) != 0;
  bool enabled = IsWindowEnabled(hwnd) != 0;
  RECT up = client;
  RECT down = client;
  if (horizontal) {
    down.right = client.right / 2;
    up.left = down.right;
  } else {
    up.bottom = client.bottom / 2;
    down.top = up.bottom;
  }
  PushButtonLook look = {};
  look.enabled = enabled;
  look.pressed = state.pressed == Arrow::Up;
  PaintPushButton(hdc, up, look);
  look.pressed = state.pressed == Arrow::Down;
  PaintPushButton(hdc, down, look);
  PaintArrow(hdc, up, horizontal ? ArrowDirection::Right : ArrowDirection::Up, enabled);
  PaintArrow(hdc, down, horizontal ? ArrowDirection::Left : ArrowDirection::Down, enabled);
}

void Release(HWND hwnd, UpDownState& state)
{
  if (state.pressed == Arrow::None) return;
  state.pressed = Arrow::None;
  KillTimer(hwnd, UPDOWN_REPEAT_TIMER);
  state.repeating = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  InvalidateRect(hwnd, nullptr, FALSE);
  HWND parent = GetParent(hwnd);
  if (parent) {
    UINT scroll = (Style(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    SendMessageW(parent, scroll, MAKEWPARAM(static_cast<WORD>(SB_ENDSCROLL), static_cast<WORD>(state.position)),
                 reinterpret_cast<LPARAM>(hwnd));
  }
}

// UDS_AUTOBUDDY: the window before the control in the z-order is its buddy.
LRESULT OnCreate(HWND hwnd, UpDownState& state)
{
  if (Style(hwnd) & UDS_AUTOBUDDY) {
    HWND previous = GetWindow(hwnd, GW_HWNDPREV);
    if (previous) SetBuddy(hwnd, state, previous);
  }
  return 0;
}

// A press on an arrow steps once at once, then repeats while it is held.
LRESULT OnStylusDown(HWND hwnd, UpDownState& state, LPARAM lParam)
{
  Arrow arrow = ArrowAt(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  if (arrow == Arrow::None) return 0;
  state.pressed = arrow;
  SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  Step(hwnd, state, arrow);
  SetTimer(hwnd, UPDOWN_REPEAT_TIMER, UPDOWN_FIRST_DELAY, nullptr);
  return 0;
}

// The first delay over, the held arrow steps at the repeat rate.
LRESULT OnTimer(HWND hwnd, UpDownState& state, WPARAM timer)
{
  if (timer != UPDOWN_REPEAT_TIMER) return 0;
  if (state.pressed == Arrow::None) {
    KillTimer(hwnd, UPDOWN_REPEAT_TIMER);
    return 0;
  }
  if (!state.repeating) {
    state.repeating = true;
    SetTimer(hwnd, UPDOWN_REPEAT_TIMER, UPDOWN_REPEAT_DELAY, nullptr);
  }
  Step(hwnd, state, state.pressed);
  return 0;
}

// Someone else took the pointer: the press ends.
LRESULT OnCaptureChanged(HWND hwnd, UpDownState& state, HWND newCapture)
{
  if (newCapture != hwnd) Release(hwnd, state);
  return 0;
}

LRESULT OnEnable(HWND hwnd, UpDownState& state, WPARAM enabled)
{
  if (!enabled) Release(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

// lParam: the upper end in the low word, the lower in the high one.
LRESULT OnSetRange(UpDownState& state, LPARAM lParam)
{
  state.upper = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
  state.lower = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
  state.position = Clamp(state, state.position);
  return 0;
}

LRESULT OnGetRange(const UpDownState& state)
{
  return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(state.upper), static_cast<WORD>(state.lower)));
}

// Sets the position (clamped to the range) and writes it into the buddy;
// returns the former one.
LRESULT OnSetPos(HWND hwnd, UpDownState& state, LPARAM lParam)
{
  int former = state.position;
  state.position = Clamp(state, static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
  WriteBuddy(hwnd, state);
  return static_cast<LRESULT>(static_cast<WORD>(former));
}

// The position, read again from the buddy; the high word is 1 when the
// buddy's text was no number of the range.
LRESULT OnGetPos(HWND hwnd, UpDownState& state)
{
  bool valid = ReadBuddy(hwnd, state);
  return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(state.position), valid ? 0 : 1));
}

// Takes buddy as the buddy; returns the former one.
LRESULT OnSetBuddy(HWND hwnd, UpDownState& state, HWND buddy)
{
  HWND former = state.buddy;
  SetBuddy(hwnd, state, buddy);
  return reinterpret_cast<LRESULT>(former);
}

LRESULT OnUpDownMessage(HWND hwnd, UpDownState* state, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_CREATE: return OnCreate(hwnd, *state);
    case WM_PAINT: PaintControl(hwnd, *state, DrawUpDown); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnStylusDown(hwnd, *state, lParam);
    case WM_TIMER: return OnTimer(hwnd, *state, wParam);
    case WM_LBUTTONUP: Release(hwnd, *state); return 0;
    case WM_CAPTURECHANGED: return OnCaptureChanged(hwnd, *state, reinterpret_cast<HWND>(lParam));
    case WM_ENABLE: return OnEnable(hwnd, *state, wParam);
    case UDM_SETRANGE: return OnSetRange(*state, lParam);
    case UDM_GETRANGE: return OnGetRange(*state);
    case UDM_SETPOS: return OnSetPos(hwnd, *state, lParam);
    case UDM_GETPOS: return OnGetPos(hwnd, *state);
    case UDM_SETBUDDY: return OnSetBuddy(hwnd, *state, reinterpret_cast<HWND>(wParam));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(state->buddy);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT UpDownWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  return upDownStates.Dispatch(hwnd, message, wParam, lParam, OnUpDownMessage);
}

}  // namespace platform

HWND CreateUpDownControl(DWORD style, int x, int y, int width, int height, HWND parent, int id, HINSTANCE instance,
                         HWND buddy, int upper, int lower, int position)
{
  platform::RegisterControlClasses();
  // The buddy is given here, so the control must not pick its previous
  // sibling at creation; the style keeps UDS_AUTOBUDDY all the same.
  HWND control = CreateWindowExW(0, UPDOWN_CLASSW, L"", style & ~UDS_AUTOBUDDY, x, y, width, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (!control) return nullptr;
  SetWindowLongW(control, GWL_STYLE, static_cast<LONG_PTR>(style | WS_CHILD));
  SendMessageW(control, UDM_SETRANGE, 0,
               MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(upper)), static_cast<WORD>(static_cast<SHORT>(lower))));
  // The position first, so that the buddy shows it as soon as it is attached.
  SendMessageW(control, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(position)), 0));
  if (buddy) {
    SendMessageW(control, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
  } else if (style & UDS_AUTOBUDDY) {
    HWND previous = GetWindow(control, GW_HWNDPREV);
    if (previous) SendMessageW(control, UDM_SETBUDDY, reinterpret_cast<WPARAM>(previous), 0);
  }
  return control;
}
