// The date picker "SysDateTimePick32": a field with the date in the locale's
// short (DTS_LONGDATEFORMAT: long) form and a button at its right that drops
// down the month calendar (controls/monthcal.cpp).
//
// With DTS_APPCANPARSE the field is an edit box, the picker's only child; its
// text is read (ParseLocaleDate) when it loses the focus, on Enter, and before
// DTM_GETSYSTEMTIME answers, so that a dialog's "Done" sees what was typed. A
// text that is no date in range keeps the previous date and is replaced by it.
//
// Only the user's changes notify (DTN_DATETIMECHANGE); DTM_SETSYSTEMTIME never
// does. The record is kept whole: choosing a day changes the date fields and
// keeps the time of day. Start reading at DatePickerWindowProc.
#include <algorithm>
#include <string>

#include "platform/controls.h"
#include "platform/controls/control_state.h"
#include "platform/controls/monthcal.h"
#include "platform/controls/control_helpers.h"
#include "platform/controls/painter.h"
#include "platform/datepicker.h"
#include "platform/datetime.h"
#include "platform/gdi.h"
#include "platform/locale.h"
#include "platform/locale/date_text.h"
#include "platform/window.h"

namespace platform {

LRESULT DatePickerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr int BUTTON_WIDTH = 15;
constexpr int TEXT_MARGIN = 3;
constexpr UINT VK_F4 = 0x73;  // opens and closes the calendar, as on desktop keyboards
constexpr SYSTEMTIME DEFAULT_MINIMUM = {1601, 1, 1, 1, 0, 0, 0, 0};
constexpr SYSTEMTIME DEFAULT_MAXIMUM = {9999, 12, 5, 31, 23, 59, 59, 999};

struct DatePickerState {
  SYSTEMTIME value = {};  // the whole record, time of day included
  bool hasDate = true;    // false: DTS_SHOWNONE with the box unchecked
  SYSTEMTIME minimum = DEFAULT_MINIMUM;
  SYSTEMTIME maximum = DEFAULT_MAXIMUM;
  HFONT font = nullptr;
  HWND edit = nullptr;      // DTS_APPCANPARSE: the typed text
  HWND calendar = nullptr;  // the open drop-down, or null
  bool focused = false;
};

ControlStates<DatePickerState> pickerStates;
// The edit boxes' own procedure, which the picker's edit box hands on to.
WNDPROC editClassProcedure = nullptr;

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

HGDIOBJ FontOf(const DatePickerState& state)
{
  return state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT);
}

// ---- Layout ------------------------------------------------------------------------------

RECT ButtonRect(HWND hwnd)
{
  RECT client = {};
  GetClientRect(hwnd, &client);
  return {std::max<LONG>(client.left, client.right - BUTTON_WIDTH), client.top, client.right, client.bottom};
}

RECT CheckRect(HWND hwnd)
{
  RECT client = {};
  GetClientRect(hwnd, &client);
  if (!(Style(hwnd) & DTS_SHOWNONE)) return {client.left, client.top, client.left, client.bottom};
  int top = (client.bottom - PAINTER_CHECK_SIZE) / 2;
  return {client.left + 3, top, client.left + 3 + PAINTER_CHECK_SIZE, top + PAINTER_CHECK_SIZE};
}

// Where the date is shown (and typed): inside the frame, between the check box and the button.
RECT FieldRect(HWND hwnd)
{
  RECT client = {};
  GetClientRect(hwnd, &client);
  RECT check = CheckRect(hwnd);
  LONG left = check.right > check.left ? check.right + 1 : client.left + 2;
  return {left, client.top + 2, std::max<LONG>(left, ButtonRect(hwnd).left - 1), client.bottom - 2};
}

// ---- The value ---------------------------------------------------------------------------

bool InRange(const DatePickerState& state, const SYSTEMTIME& date)
{
  long day = DaySerial(date);
  return day >= 0 && day >= DaySerial(state.minimum) && day <= DaySerial(state.maximum);
}

bool SameDate(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

std::wstring ShownText(HWND hwnd, const DatePickerState& state)
{
  WCHAR text[128] = {};
  DWORD form = (Style(hwnd) & DTS_LONGDATEFORMAT) ? DATE_LONGDATE : DATE_SHORTDATE;
  if (GetDateFormatW(LOCALE_USER_DEFAULT, form, &state.value, nullptr, text, 128) <= 0) return L"";
  return text;
}

// Puts the shown date into the edit box, unmodified and all selected when focused.
void RefreshText(HWND hwnd, DatePickerState& state)
{
  if (state.edit) {
    std::wstring text = ShownText(hwnd, state);
    SetWindowTextW(state.edit, text.c_str());
    SendMessageW(state.edit, EM_SETMODIFY, FALSE, 0);
    if (GetFocus() == state.edit) SendMessageW(state.edit, EM_SETSEL, 0, -1);
  }
  InvalidateRect(hwnd, nullptr, FALSE);
}

void NotifyChange(HWND hwnd, const DatePickerState& state)
{
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  NMDATETIMECHANGE change = {};
  change.nmhdr = {hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), DTN_DATETIMECHANGE};
  change.dwFlags = static_cast<DWORD>(state.hasDate ? GDT_VALID : GDT_NONE);
  change.st = state.value;
  SendMessageW(parent, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

void NotifyCode(HWND hwnd, UINT code)
{
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  NMHDR header = {hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code};
  SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// The user chose date (date fields only): the time of day is kept. Notifies
// when anything changed. Returns false for a date outside the range.
bool ChooseByUser(HWND hwnd, DatePickerState& state, const SYSTEMTIME& date)
{
  if (!InRange(state, date)) return false;
  bool changed = !state.hasDate || !SameDate(state.value, date);
  state.value.wYear = date.wYear;
  state.value.wMonth = date.wMonth;
  state.value.wDay = date.wDay;
  state.value.wDayOfWeek = DateOfSerial(DaySerial(date)).wDayOfWeek;
  state.hasDate = true;
  RefreshText(hwnd, state);
  if (changed) NotifyChange(hwnd, state);
  return true;
}

// The parent hears what was typed, with the picker's reading of it, and may
// read it otherwise (DTN_USERSTRINGW). True when *date is the date to take.
bool AskParentAboutText(HWND hwnd, const std::wstring& typed, bool read, SYSTEMTIME* date)
{
  NMDATETIMESTRINGW user = {};
  user.nmhdr = {hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), DTN_USERSTRINGW};
  user.pszUserString = typed.c_str();
  user.st = *date;
  user.dwFlags = static_cast<DWORD>(read ? GDT_VALID : GDT_ERROR);
  if (HWND parent = GetParent(hwnd))
    SendMessageW(parent, WM_NOTIFY, user.nmhdr.idFrom, reinterpret_cast<LPARAM>(&user));
  *date = user.st;
  return user.dwFlags == GDT_VALID;
}

// Reads what was typed into the edit box, if it was changed. An unreadable
// text, or a date outside the range, gives way to the previous date.
void CommitTypedText(HWND hwnd, DatePickerState& state, bool notify)
{
  if (!state.edit || !SendMessageW(state.edit, EM_GETMODIFY, 0, 0)) return;
  int length = GetWindowTextLengthW(state.edit);
  std::wstring typed(static_cast<size_t>(length) + 1, L'\0');
  typed.resize(static_cast<size_t>(GetWindowTextW(state.edit, typed.data(), length + 1)));
  SYSTEMTIME date = state.value;
  bool read = ParseLocaleDate(LOCALE_USER_DEFAULT, typed, &date) && InRange(state, date);
  if (!read) date = state.value;
  SendMessageW(state.edit, EM_SETMODIFY, FALSE, 0);  // read once, whatever the parent does meanwhile
  if (!AskParentAboutText(hwnd, typed, read, &date) || !IsWindow(hwnd)) {
    if (IsWindow(hwnd)) RefreshText(hwnd, state);
    return;
  }
  if (InRange(state, date)) {
    bool changed = !state.hasDate || !SameDate(state.value, date);
    state.value = date;
    state.hasDate = true;
    RefreshText(hwnd, state);
    if (changed && notify) NotifyChange(hwnd, state);
    return;
  }
  RefreshText(hwnd, state);
}

// ---- The drop-down -------------------------------------------------------------------------

void OpenCalendar(HWND hwnd, DatePickerState& state)
{
  if (state.calendar) return;
  CommitTypedText(hwnd, state, true);
  if (!IsWindow(hwnd)) return;
  NotifyCode(hwnd, DTN_DROPDOWN);
  if (!IsWindow(hwnd) || state.calendar) return;
  RECT anchor = {};
  GetWindowRect(hwnd, &anchor);
  MonthCalendarSetup setup = {state.value, state.minimum, state.maximum, state.font};
  if (!state.hasDate) GetLocalTime(&setup.selected);
  state.calendar = OpenMonthCalendar(hwnd, anchor, (Style(hwnd) & DTS_RIGHTALIGN) != 0, setup);
  // The picker itself keeps the focus while the calendar is open, and hands it its keys.
  if (state.calendar && GetFocus() != hwnd) SetFocus(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void OnCalendarClosed(HWND hwnd, DatePickerState& state, bool chosen, const SYSTEMTIME* date)
{
  state.calendar = nullptr;
  InvalidateRect(hwnd, nullptr, FALSE);
  if (state.edit && GetFocus() == hwnd) SetFocus(state.edit);
  NotifyCode(hwnd, DTN_CLOSEUP);
  if (!IsWindow(hwnd)) return;
  if (chosen && date) ChooseByUser(hwnd, state, *date);
}

// ---- Painting ------------------------------------------------------------------------------

void DrawPicker(HWND hwnd, HDC hdc, const RECT& client, const DatePickerState& state)
{
  bool enabled = IsWindowEnabled(hwnd) != 0;
  PaintDropDownBox(hdc, client, ButtonRect(hwnd), state.calendar != nullptr, enabled);
  RECT check = CheckRect(hwnd);
  if (check.right > check.left) PaintCheckBox(hdc, check.left, check.top, state.hasDate, false, enabled);
  if (!state.edit) {
    RECT field = FieldRect(hwnd);
    bool highlighted = state.focused && !state.calendar;
    if (highlighted) PaintSolid(hdc, field, PainterHighlightColor());
    HGDIOBJ old = SelectObject(hdc, FontOf(state));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, highlighted ? PainterHighlightTextColor() : PainterTextColor(enabled && state.hasDate));
    RECT textRect = {field.left + TEXT_MARGIN - 2, field.top, field.right - 1, field.bottom};
    std::wstring text = ShownText(hwnd, state);
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, old);
  }
}

// ---- Input ---------------------------------------------------------------------------------

// Keys of the picker itself (the calendar open, or no edit box): true when used.
bool OnKey(HWND hwnd, DatePickerState& state, UINT key)
{
  bool altHeld = (GetKeyState(VK_MENU) & 0x8000) != 0;
  if (state.calendar) {
    if (key == VK_F4) {
      CloseMonthCalendar(state.calendar, false);
      return true;
    }
    return MonthCalendarKey(state.calendar, key);
  }
  if (key == VK_F4 || (key == VK_DOWN && altHeld)) {
    OpenCalendar(hwnd, state);
    return true;
  }
  long day = DaySerial(state.value);
  switch (key) {
    case VK_UP: ChooseByUser(hwnd, state, DateOfSerial(day + 1)); return true;
    case VK_DOWN: ChooseByUser(hwnd, state, DateOfSerial(day - 1)); return true;
    case VK_SPACE:
      if (Style(hwnd) & DTS_SHOWNONE) {
        state.hasDate = !state.hasDate;
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyChange(hwnd, state);
      }
      return true;
    default: return false;
  }
}

// The picker's keys in front of the edit box's own procedure.
LRESULT EditWindowProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
  HWND hwnd = GetParent(edit);
  DatePickerState* state = pickerStates.Find(hwnd);
  if (state && message == WM_KEYDOWN) {
    bool altHeld = (GetKeyState(VK_MENU) & 0x8000) != 0;
    if (wParam == VK_F4 || (wParam == VK_DOWN && altHeld)) {
      OpenCalendar(hwnd, *state);
      return 0;
    }
    if (wParam == VK_RETURN) {
      CommitTypedText(hwnd, *state, true);
      return 0;
    }
  }
  return CallWindowProcW(editClassProcedure, edit, message, wParam, lParam);
}

void CreateEdit(HWND hwnd, DatePickerState& state)
{
  RECT field = FieldRect(hwnd);
  std::wstring text = ShownText(hwnd, state);
  state.edit = CreateWindowExW(0, WC_EDITW, text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, field.left, field.top,
                               field.right - field.left, field.bottom - field.top, hwnd, nullptr, nullptr, nullptr);
  if (!state.edit) return;
  editClassProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(state.edit, GWLP_WNDPROC));
  SetWindowLongPtrW(state.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditWindowProc));
}

void OnStylusDown(HWND hwnd, DatePickerState& state, int x)
{
  if (state.calendar) {
    CloseMonthCalendar(state.calendar, false);
    return;
  }
  if (GetFocus() != hwnd && GetFocus() != state.edit) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  RECT check = CheckRect(hwnd);
  if (check.right > check.left && x < check.right + 2) {
    state.hasDate = !state.hasDate;
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyChange(hwnd, state);
    return;
  }
  OpenCalendar(hwnd, state);
}

// ---- Messages ------------------------------------------------------------------------------

LRESULT OnSetSystemTime(HWND hwnd, DatePickerState& state, WPARAM flag, const SYSTEMTIME* date)
{
  if (flag == GDT_NONE) {
    if (!(Style(hwnd) & DTS_SHOWNONE)) return FALSE;
    state.hasDate = false;
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
  }
  FILETIME ticks = {};
  if (flag != GDT_VALID || !date || !SystemTimeToFileTime(date, &ticks) || !InRange(state, *date)) return FALSE;
  state.value = *date;
  FileTimeToSystemTime(&ticks, &state.value);  // the day of the week made right
  state.hasDate = true;
  RefreshText(hwnd, state);
  return TRUE;
}

LRESULT OnGetSystemTime(HWND hwnd, DatePickerState& state, SYSTEMTIME* date)
{
  if (!date) return GDT_ERROR;
  CommitTypedText(hwnd, state, false);
  if (!state.hasDate) return GDT_NONE;
  *date = state.value;
  return GDT_VALID;
}

LRESULT OnSetRange(HWND hwnd, DatePickerState& state, WPARAM flags, const SYSTEMTIME* range)
{
  SYSTEMTIME minimum = DEFAULT_MINIMUM;
  SYSTEMTIME maximum = DEFAULT_MAXIMUM;
  if ((flags & GDTR_MIN) && range) minimum = range[0];
  if ((flags & GDTR_MAX) && range) maximum = range[1];
  long low = DaySerial(minimum);
  long high = DaySerial(maximum);
  if (low < 0 || high < 0 || low > high || high > DaySerial(DEFAULT_MAXIMUM)) return FALSE;
  state.minimum = minimum;
  state.maximum = maximum;
  // A date now outside the range moves to its nearer end, without notifying.
  long day = DaySerial(state.value);
  if (day < low || day > high) {
    SYSTEMTIME end = DateOfSerial(day < low ? low : high);
    state.value.wYear = end.wYear;
    state.value.wMonth = end.wMonth;
    state.value.wDay = end.wDay;
    state.value.wDayOfWeek = end.wDayOfWeek;
    RefreshText(hwnd, state);
  }
  return TRUE;
}

LRESULT OnGetText(HWND hwnd, const DatePickerState& state, WPARAM size, LPWSTR buffer)
{
  std::wstring text = ShownText(hwnd, state);
  if (!buffer || size == 0) return 0;
  size_t count = std::min(static_cast<size_t>(size) - 1, text.size());
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = L'\0';
  return static_cast<LRESULT>(count);
}

void OnCreate(HWND hwnd, DatePickerState& state)
{
  GetLocalTime(&state.value);
  if (Style(hwnd) & DTS_APPCANPARSE) CreateEdit(hwnd, state);
}

void OnSize(HWND hwnd, DatePickerState& state)
{
  if (!state.edit) return;
  RECT field = FieldRect(hwnd);
  SetWindowPos(state.edit, nullptr, field.left, field.top, field.right - field.left, field.bottom - field.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnSetFocus(HWND hwnd, DatePickerState& state)
{
  if (state.edit && !state.calendar) {
    SetFocus(state.edit);
    SendMessageW(state.edit, EM_SETSEL, 0, -1);
    return;
  }
  state.focused = true;
  InvalidateRect(hwnd, nullptr, FALSE);
}

void OnKillFocus(HWND hwnd, DatePickerState& state, HWND next)
{
  state.focused = false;
  InvalidateRect(hwnd, nullptr, FALSE);
  if (state.calendar && next != state.edit) CloseMonthCalendar(state.calendar, false);
}

// range[0] and range[1]: the earliest and the latest date she may choose.
LRESULT OnGetRange(const DatePickerState& state, SYSTEMTIME* range)
{
  if (!range) return 0;
  range[0] = state.minimum;
  range[1] = state.maximum;
  return static_cast<LRESULT>(GDTR_MIN | GDTR_MAX);
}

void CloseCalendar(const DatePickerState& state)
{
  if (state.calendar) CloseMonthCalendar(state.calendar, false);
}

// The font goes to the edit box of typed dates too.
void OnSetFont(HWND hwnd, DatePickerState& state, WPARAM font, LPARAM redraw)
{
  state.font = reinterpret_cast<HFONT>(font);
  if (state.edit) SendMessageW(state.edit, WM_SETFONT, font, redraw);
  if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
}

// Disabled, the picker closes its calendar; its edit box follows it.
void OnEnable(HWND hwnd, DatePickerState& state, bool enabled)
{
  if (!enabled) CloseCalendar(state);
  if (state.edit) EnableWindow(state.edit, enabled ? TRUE : FALSE);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The edit box of typed dates lost the focus: what she typed is read.
void OnEditCommand(HWND hwnd, DatePickerState& state, WORD code, HWND from)
{
  if (from == state.edit && code == EN_KILLFOCUS) CommitTypedText(hwnd, state, true);
}

LRESULT OnPickerMessage(HWND hwnd, DatePickerState* state, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_CREATE: OnCreate(hwnd, *state); return 0;
    case WM_DESTROY: CloseCalendar(*state); return 0;
    case WM_PAINT: PaintControl(hwnd, *state, DrawPicker); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: OnSize(hwnd, *state); return 0;
    case WM_SETFONT: OnSetFont(hwnd, *state, wParam, lParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
    case WM_GETTEXT: return OnGetText(hwnd, *state, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(ShownText(hwnd, *state).size());
    case WM_ENABLE: OnEnable(hwnd, *state, wParam != 0); return 0;
    case WM_GETDLGCODE: return PopupBoxDialogCode(state->calendar != nullptr, reinterpret_cast<const MSG*>(lParam));
    case WM_SETFOCUS: OnSetFocus(hwnd, *state); return 0;
    case WM_KILLFOCUS: OnKillFocus(hwnd, *state, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_COMMAND: OnEditCommand(hwnd, *state, HIWORD(wParam), reinterpret_cast<HWND>(lParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnStylusDown(hwnd, *state, GET_X_LPARAM(lParam)); return 0;
    case WM_KEYDOWN:
      return OnKey(hwnd, *state, static_cast<UINT>(wParam)) ? 0 : DefWindowProcW(hwnd, message, wParam, lParam);
    case MONTHCAL_CLOSED:
      OnCalendarClosed(hwnd, *state, wParam != 0, reinterpret_cast<const SYSTEMTIME*>(lParam));
      return 0;
    case DTM_GETSYSTEMTIME: return OnGetSystemTime(hwnd, *state, reinterpret_cast<SYSTEMTIME*>(lParam));
    case DTM_SETSYSTEMTIME: return OnSetSystemTime(hwnd, *state, wParam, reinterpret_cast<const SYSTEMTIME*>(lParam));
    case DTM_GETRANGE: return OnGetRange(*state, reinterpret_cast<SYSTEMTIME*>(lParam));
    case DTM_SETRANGE: return OnSetRange(hwnd, *state, wParam, reinterpret_cast<const SYSTEMTIME*>(lParam));
    case DTM_GETMONTHCAL: return reinterpret_cast<LRESULT>(state->calendar);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT DatePickerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  return pickerStates.Dispatch(hwnd, message, wParam, lParam, OnPickerMessage);
}

}  // namespace platform
