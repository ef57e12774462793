// The drop-down month calendar of the date picker: a title with the month and
// year between two arrow buttons, the day names from the locale's first day of
// the week, six weeks of days, and today's date at the bottom. The highlighted
// day is the one Enter or a tap chooses; today's cell carries a red frame.
//
// The grid of cells is built once per paint or tap (BuildMonthGrid) and read
// by both, so what is drawn is what is hit. Start reading at OpenMonthCalendar.
#include "platform/controls/monthcal.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/controls/control_state.h"
#include "platform/controls/control_helpers.h"
#include "platform/controls/painter.h"
#include "platform/datetime.h"
#include "platform/gdi.h"
#include "platform/locale.h"
#include "platform/screen/screen.h"
#include "platform/window/class_registry.h"

namespace platform {

// Drives a captured popup whose state lives from OpenMonthCalendar to WM_NCDESTROY. Taps arrive
// through this procedure and keys through MonthCalendarKey; both move the hot and shown days and
// ask for a repaint. Finish or WM_DESTROY ends the run and tells the owner at most once, guarded
// by the finished flag. The procedure is declared here because OpenMonthCalendar registers it
// above its definition.
LRESULT MonthCalendarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr const WCHAR* MONTHCAL_CLASS = L"LirabelMonthCalendar";
// FILETIME counts units of 100 ns, so a day is 24 * 3600 * 10,000,000 of them. Day serials are
// whole multiples of this, counted from 1 January 1601 = 0.
constexpr ULONGLONG TICKS_PER_DAY = 864000000000ULL;
constexpr int CELL_WIDTH = 32;
constexpr int CELL_HEIGHT = 18;
constexpr int TITLE_HEIGHT = 22;
constexpr int NAMES_HEIGHT = 16;
// With the sizes above this is 1 + 22 + 16 + 1 = 40, and TODAY_TOP becomes 40 + 6 * 18 = 148. The
// leading 1 is the window's frame.
constexpr int GRID_TOP = 1 + TITLE_HEIGHT + NAMES_HEIGHT + 1;  // below the names' rule
constexpr int ROWS = 6;
constexpr int TODAY_TOP = GRID_TOP + ROWS * CELL_HEIGHT;
constexpr int STEP_BUTTON_WIDTH = 22;
constexpr COLORREF TODAY_COLOR = RGB(200, 0, 0);

struct CalendarState {
  HWND owner = nullptr;
  // Kept between minimum and maximum: MoveHot clamps, and the stylus paths test the range before
  // they set it.
  long hot = 0;    // the highlighted day
  long shown = 0;  // a day of the month shown: the hot day's, but for taps on the days around it
  long minimum = 0;
  long maximum = 0;
  // Borrowed from the setup and not deleted here, so it must outlive the calendar. Null means the
  // system font.
  HFONT font = nullptr;
  bool stylusOnDays = false;  // the stylus went down on a day and follows the days
  bool finished = false;      // MONTHCAL_CLOSED was sent
};

ControlStates<CalendarState> calendarStates;

struct MonthCell {
  RECT rect;
  long serial;  // -1: no day (before 1601)
  bool inMonth;
};

// All rectangles are in client coordinates, so stylus positions can be tested against them
// directly.
struct MonthGrid {
  int year;
  int month;
  RECT title;
  RECT previous;
  RECT next;
  RECT today;
  std::array<RECT, 7> names;
  std::array<int, 7> weekdays;  // 0 = Sunday .. 6 = Saturday, per column
  std::array<MonthCell, 7 * ROWS> cells;
};

// The locale's first day of the week, 0 = Sunday .. 6 = Saturday.
int FirstWeekday()
{
  // The locale answers with one digit, "0" for Monday to "6" for Sunday, which is turned to the
  // Sunday-based count of wDayOfWeek: "0" gives 1, "6" gives 0. A failed call or an unexpected
  // character falls back to Sunday.
  WCHAR answer[4] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, answer, 4) <= 0) return 0;
  int mondayBased = answer[0] >= L'0' && answer[0] <= L'6' ? answer[0] - L'0' : 6;
  return (mondayBased + 1) % 7;
}

MonthGrid BuildMonthGrid(long day)
{
  SYSTEMTIME shown = DateOfSerial(day);
  MonthGrid grid = {};
  grid.year = shown.wYear;
  grid.month = shown.wMonth;
  grid.previous = {3, 3, 3 + STEP_BUTTON_WIDTH, TITLE_HEIGHT - 1};
  grid.next = {MONTHCAL_WIDTH - 3 - STEP_BUTTON_WIDTH, 3, MONTHCAL_WIDTH - 3, TITLE_HEIGHT - 1};
  grid.title = {grid.previous.right, 1, grid.next.left, 1 + TITLE_HEIGHT};
  grid.today = {1, TODAY_TOP, MONTHCAL_WIDTH - 1, MONTHCAL_HEIGHT - 1};
  int first = FirstWeekday();
  for (int column = 0; column < 7; ++column) {
    int left = 1 + column * CELL_WIDTH;
    grid.names[static_cast<size_t>(column)] = {left, 1 + TITLE_HEIGHT, left + CELL_WIDTH,
                                               1 + TITLE_HEIGHT + NAMES_HEIGHT};
    grid.weekdays[static_cast<size_t>(column)] = (first + column) % 7;
  }
  // SYSTEMTIME's third member is the day of the week, which the conversion ignores; the 1 after it
  // is the day of the month.
  SYSTEMTIME firstOfMonth = {shown.wYear, shown.wMonth, 0, 1, 0, 0, 0, 0};
  long start = DaySerial(firstOfMonth);
  // The number of cells before the 1st. A month that starts on Wednesday (3) in a Monday-first
  // week (1) gives (3 - 1 + 7) % 7 = 2; the + 7 keeps the remainder from going negative. At most 6
  // + 31 = 37 cells are needed, so six rows hold any month.
  int lead = (DateOfSerial(start).wDayOfWeek - first + 7) % 7;
  for (int index = 0; index < 7 * ROWS; ++index) {
    int row = index / 7;
    int column = index % 7;
    int left = 1 + column * CELL_WIDTH;
    int top = GRID_TOP + row * CELL_HEIGHT;
    long serial = start - lead + index;
    // In January 1601 the leading cells fall before serial 0. DateOfSerial would turn them into 1
    // January 1601 and so count them as in the month, hence the test before it is called.
    bool exists = serial >= 0;
    grid.cells[static_cast<size_t>(index)] = {{left, top, left + CELL_WIDTH, top + CELL_HEIGHT},
                                              exists ? serial : -1,
                                              exists && DateOfSerial(serial).wMonth == shown.wMonth};
  }
  return grid;
}

bool Inside(const RECT& rect, int x, int y)
{
  // Right and bottom edges are excluded, so a point on the border of two cells hits just one: x =
  // 33 belongs to the second column, not the first.
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

long TodaySerial()
{
  SYSTEMTIME now;
  GetLocalTime(&now);
  return DaySerial(now);
}

HGDIOBJ FontOf(const CalendarState& state)
{
  return state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT);
}

// The state's font in bold, for the title; the caller deletes it.
HFONT CreateBoldFont(const CalendarState& state)
{
  // Copies the font's description and changes only the weight, so face and height match the rest.
  // Null on failure makes PaintTitle use the plain font.
  LOGFONTW font = {};
  if (GetObjectW(FontOf(state), sizeof font, &font) == 0) return nullptr;
  font.lfWeight = 700;
  return CreateFontIndirectW(&font);
}

void DrawCentered(HDC hdc, const std::wstring& text, RECT rect)
{
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// The abbreviated name of a weekday (0 = Sunday), cut to two characters when
// it would not fit its column.
std::wstring DayName(HDC hdc, int weekday)
{
  WCHAR name[32] = {};
  // LOCALE_SABBREVDAYNAME1 is Monday and Sunday comes seventh, so Sunday (0) becomes offset 6 and
  // Monday (1) offset 0.
  int mondayBased = (weekday + 6) % 7;
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVDAYNAME1 + static_cast<LCTYPE>(mondayBased), name, 32) <= 0)
    return L"";
  std::wstring text = name;
  SIZE extent = {};
  // Measured with the font now selected in hdc, so the caller must have selected the one it draws
  // with.
  GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &extent);
  if (extent.cx > CELL_WIDTH - 2 && text.size() > 2) text.resize(2);
  return text;
}

std::wstring FormatDate(DWORD flags, const SYSTEMTIME& date)
{
  WCHAR text[128] = {};
  if (GetDateFormatW(LOCALE_USER_DEFAULT, flags, &date, nullptr, text, 128) <= 0) return L"";
  return text;
}

void PaintTitle(HDC hdc, const MonthGrid& grid, const CalendarState& state)
{
  SYSTEMTIME firstOfMonth = {static_cast<WORD>(grid.year), static_cast<WORD>(grid.month), 0, 1, 0, 0, 0, 0};
  long first = DaySerial(firstOfMonth);
  long last = first + MonthLength(grid.year, grid.month) - 1;
  PushButtonLook look = {false, false, false, true};
  // The left arrow is enabled while some day before this month can be chosen: if the minimum is
  // the 1st itself, it is disabled. The right arrow mirrors this with the month's last day.
  look.enabled = first > state.minimum;
  PaintPushButton(hdc, grid.previous, look);
  PaintArrow(hdc, grid.previous, ArrowDirection::Left, look.enabled);
  look.enabled = last < state.maximum;
  PaintPushButton(hdc, grid.next, look);
  PaintArrow(hdc, grid.next, ArrowDirection::Right, look.enabled);
  HFONT bold = CreateBoldFont(state);
  HGDIOBJ old = SelectObject(hdc, bold ? static_cast<HGDIOBJ>(bold) : FontOf(state));
  SetTextColor(hdc, PainterTextColor(true));
  DrawCentered(hdc, FormatDate(DATE_YEARMONTH, firstOfMonth), grid.title);
  // The bold font must be out of the device context before it is deleted.
  SelectObject(hdc, old);
  if (bold) DeleteObject(bold);
}

void PaintDays(HDC hdc, const MonthGrid& grid, const CalendarState& state)
{
  for (size_t column = 0; column < 7; ++column) {
    SetTextColor(hdc, PainterTextColor(true));
    DrawCentered(hdc, DayName(hdc, grid.weekdays[column]), grid.names[column]);
  }
  RECT rule = {4, GRID_TOP - 2, MONTHCAL_WIDTH - 4, GRID_TOP - 1};
  PaintSolid(hdc, rule, PainterFrameColor());
  long today = TodaySerial();
  for (const MonthCell& cell : grid.cells) {
    if (cell.serial < 0) continue;
    // Days outside the range are drawn greyed, and so are days of the neighbouring months; the
    // latter can still be tapped when they are in range.
    bool choosable = cell.serial >= state.minimum && cell.serial <= state.maximum;
    RECT inner = {cell.rect.left + 2, cell.rect.top + 1, cell.rect.right - 2, cell.rect.bottom - 1};
    bool hot = cell.serial == state.hot;
    // The fill comes first, then today's frame, then the number, so that a highlighted today shows
    // all three.
    if (hot) PaintSolid(hdc, inner, PainterHighlightColor());
    if (cell.serial == today) PaintFrame(hdc, inner, TODAY_COLOR);
    SetTextColor(hdc, hot ? PainterHighlightTextColor() : PainterTextColor(cell.inMonth && choosable));
    DrawCentered(hdc, std::to_wstring(DateOfSerial(cell.serial).wDay), cell.rect);
  }
}

void PaintToday(HDC hdc, const MonthGrid& grid)
{
  RECT mark = {grid.today.left + 8, grid.today.top + 4, grid.today.left + 20, grid.today.bottom - 4};
  PaintFrame(hdc, mark, TODAY_COLOR);
  RECT text = {mark.right + 6, grid.today.top, grid.today.right - 4, grid.today.bottom};
  SetTextColor(hdc, PainterTextColor(true));
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::wstring today = FormatDate(DATE_SHORTDATE, now);
  DrawTextW(hdc, today.c_str(), static_cast<int>(today.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawCalendar(HWND /*hwnd*/, HDC hdc, const RECT& client, const CalendarState& state)
{
  PaintSolid(hdc, client, PainterWindowColor());
  HGDIOBJ old = SelectObject(hdc, FontOf(state));
  // Without this the text would paint its own background over the highlight and the frames.
  SetBkMode(hdc, TRANSPARENT);
  MonthGrid grid = BuildMonthGrid(state.shown);
  PaintTitle(hdc, grid, state);
  PaintDays(hdc, grid, state);
  PaintToday(hdc, grid);
  PaintFrame(hdc, client, PainterFrameColor());
  SelectObject(hdc, old);
}

// Highlights another day and shows its month.
void MoveHot(HWND hwnd, CalendarState& state, long serial)
{
  serial = std::clamp(serial, state.minimum, state.maximum);
  // Both days are compared because a tap on a neighbouring month's day leaves shown behind. A key
  // that is clamped back to the same hot day must then still bring its month into view.
  if (serial == state.hot && serial == state.shown) return;
  state.hot = serial;
  state.shown = serial;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Highlights a day under the stylus; the shown month stays, so that the cells
// stay where the stylus is.
void MoveHotInPlace(HWND hwnd, CalendarState& state, long serial)
{
  // There is no clamping here: callers pass only serials they have found to be in range.
  if (serial == state.hot) return;
  state.hot = serial;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The same day of the month months away, cut to the length of that month.
long StepMonths(long serial, int months)
{
  SYSTEMTIME date = DateOfSerial(serial);
  // Counting months from year 0 makes the year carry by itself. January 2023 less one month is
  // 24276 - 1 = 24275, which gives year 2022 and remainder 11, so December. 31 March plus one
  // month becomes 30 April through the cut below.
  int index = date.wYear * 12 + (date.wMonth - 1) + months;
  int year = index / 12;
  int month = index % 12 + 1;
  // Before the calendar's first year the result is day 0, and past year 30000 the day stays as it
  // was; MoveHot then clamps either to the range.
  if (year < 1601) return 0;
  if (year > 30000) return serial;
  SYSTEMTIME stepped = {static_cast<WORD>(year),
                        static_cast<WORD>(month),
                        0,
                        static_cast<WORD>(std::min<int>(date.wDay, MonthLength(year, month))),
                        0,
                        0,
                        0,
                        0};
  return DaySerial(stepped);
}

// The highlighted day's number in the shown month (cut to its length): where
// the month arrows step from.
long HotInShownMonth(const CalendarState& state)
{
  // If 31 January is tapped in February's grid, February stays shown. Stepping on from 31 January
  // would land in February again; taking 28 February instead makes the next arrow reach March.
  SYSTEMTIME hot = DateOfSerial(state.hot);
  SYSTEMTIME shown = DateOfSerial(state.shown);
  shown.wDay = static_cast<WORD>(std::min<int>(hot.wDay, MonthLength(shown.wYear, shown.wMonth)));
  return DaySerial(shown);
}

void Finish(HWND hwnd, CalendarState& state, bool choose)
{
  if (state.finished) return;
  // Set before the capture is released and the window destroyed: both send messages back into the
  // window procedure at once, and WM_CAPTURECHANGED or WM_DESTROY would otherwise report a second
  // closing.
  state.finished = true;
  // The owner and the chosen date are copied now because WM_NCDESTROY frees the state inside
  // DestroyWindow; state must not be touched after that call. The owner gets a pointer to the
  // local date, valid only while it handles the message.
  HWND owner = state.owner;
  SYSTEMTIME chosen = DateOfSerial(state.hot);
  if (GetCapture() == hwnd) ReleaseCapture();
  DestroyWindow(hwnd);
  // The calendar is gone before the owner hears of it: its handling may open
  // another one or destroy itself.
  if (IsWindow(owner))
    SendMessageW(owner, MONTHCAL_CLOSED, choose ? 1 : 0, choose ? reinterpret_cast<LPARAM>(&chosen) : 0);
}

void OnStylusDown(HWND hwnd, CalendarState& state, int x, int y)
{
  // The capture sends taps from outside the window here too, with coordinates that may be
  // negative.
  RECT client = {};
  GetClientRect(hwnd, &client);
  if (!Inside(client, x, y)) {
    Finish(hwnd, state, false);  // a tap outside
    return;
  }
  MonthGrid grid = BuildMonthGrid(state.shown);
  if (Inside(grid.previous, x, y)) {
    MoveHot(hwnd, state, StepMonths(HotInShownMonth(state), -1));
    return;
  }
  if (Inside(grid.next, x, y)) {
    MoveHot(hwnd, state, StepMonths(HotInShownMonth(state), 1));
    return;
  }
  if (Inside(grid.today, x, y)) {
    long today = TodaySerial();
    if (today >= state.minimum && today <= state.maximum) {
      // Needs no repaint, as Finish destroys the window next.
      state.hot = today;
      Finish(hwnd, state, true);
    }
    return;
  }
  for (const MonthCell& cell : grid.cells) {
    // The minimum is at least 0, so this test also rejects the cells marked -1.
    if (cell.serial >= state.minimum && cell.serial <= state.maximum && Inside(cell.rect, x, y)) {
      state.stylusOnDays = true;
      MoveHotInPlace(hwnd, state, cell.serial);
      return;
    }
  }
}

// The stylus dragged over the days: the highlight follows; lifted on a day,
// that day is chosen.
void OnStylusMove(HWND hwnd, CalendarState& state, int x, int y, bool lifted)
{
  // Ignores moves and lifts that did not begin on a day, such as the lift after tapping an arrow.
  if (!state.stylusOnDays) return;
  // Cleared wherever the lift happens: lifted off the days, nothing is chosen and the calendar
  // stays open with its last highlight.
  if (lifted) state.stylusOnDays = false;
  MonthGrid grid = BuildMonthGrid(state.shown);
  for (const MonthCell& cell : grid.cells) {
    if (cell.serial >= state.minimum && cell.serial <= state.maximum && Inside(cell.rect, x, y)) {
      MoveHotInPlace(hwnd, state, cell.serial);
      if (lifted) Finish(hwnd, state, true);
      return;
    }
  }
}

}  // namespace

long DaySerial(const SYSTEMTIME& date)
{
  // Drops the time of day, so any moment of a date gives the same serial. A date the system cannot
  // convert gives -1.
  SYSTEMTIME day = {date.wYear, date.wMonth, 0, date.wDay, 0, 0, 0, 0};
  FILETIME ticks = {};
  if (!SystemTimeToFileTime(&day, &ticks)) return -1;
  ULONGLONG count = (static_cast<ULONGLONG>(ticks.dwHighDateTime) << 32) | ticks.dwLowDateTime;
  return static_cast<long>(count / TICKS_PER_DAY);
}

SYSTEMTIME DateOfSerial(long serial)
{
  // Negative serials, including DaySerial's -1, are read as day 0, 1 January 1601.
  ULONGLONG count = static_cast<ULONGLONG>(std::max(0L, serial)) * TICKS_PER_DAY;
  FILETIME ticks = {static_cast<DWORD>(count), static_cast<DWORD>(count >> 32)};
  SYSTEMTIME date = {};
  FileTimeToSystemTime(&ticks, &date);
  return date;
}

HWND OpenMonthCalendar(HWND owner, const RECT& anchor, bool alignRight, const MonthCalendarSetup& setup)
{
  if (!RegisterLayerClass(MONTHCAL_CLASS, MonthCalendarWindowProc)) return nullptr;
  int x = alignRight ? anchor.right - MONTHCAL_WIDTH : anchor.left;
  x = std::clamp(x, 0, SCREEN_WIDTH - MONTHCAL_WIDTH);
  int y = anchor.bottom;
  // Opens below the anchor if it fits, else above it if that stays under the work area's top, else
  // against the screen's bottom edge, covering part of the anchor if need be.
  if (y + MONTHCAL_HEIGHT > SCREEN_HEIGHT)
    y = anchor.top - MONTHCAL_HEIGHT >= WORKAREA_TOP ? anchor.top - MONTHCAL_HEIGHT : SCREEN_HEIGHT - MONTHCAL_HEIGHT;
  HWND calendar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, MONTHCAL_CLASS, L"", WS_POPUP, x, y, MONTHCAL_WIDTH,
                                  MONTHCAL_HEIGHT, owner, nullptr, nullptr, nullptr);
  if (!calendar) return nullptr;
  // The state is attached only after creation, so messages sent during CreateWindowExW find none
  // and get the default handling.
  CalendarState* state = calendarStates.Create(calendar);
  state->owner = owner;
  // These steps keep 0 <= minimum <= maximum, which std::clamp requires. An invalid minimum (-1)
  // becomes 0, an invalid or smaller maximum becomes the minimum, and an invalid selection ends up
  // at the minimum.
  state->minimum = std::max(0L, DaySerial(setup.minimum));
  state->maximum = std::max(state->minimum, DaySerial(setup.maximum));
  state->hot = std::clamp(DaySerial(setup.selected), state->minimum, state->maximum);
  state->shown = state->hot;
  state->font = setup.font;
  ShowWindow(calendar, SW_SHOWNOACTIVATE);
  // Brings taps anywhere to the calendar, which is how one outside closes it.
  SetCapture(calendar);
  return calendar;
}

// The popup is shown without activation and its procedure handles no keys, so they must be passed
// in here. True means the key was used, even if the range kept the highlight in place. After Enter
// or Escape the calendar no longer exists.
bool MonthCalendarKey(HWND calendar, UINT virtualKey)
{
  CalendarState* state = calendarStates.Find(calendar);
  if (!state) return false;
  SYSTEMTIME hot = DateOfSerial(state->hot);
  switch (virtualKey) {
    case VK_LEFT: MoveHot(calendar, *state, state->hot - 1); return true;
    case VK_RIGHT: MoveHot(calendar, *state, state->hot + 1); return true;
    case VK_UP: MoveHot(calendar, *state, state->hot - 7); return true;
    case VK_DOWN: MoveHot(calendar, *state, state->hot + 7); return true;
    case VK_PRIOR: MoveHot(calendar, *state, StepMonths(state->hot, -1)); return true;
    case VK_NEXT: MoveHot(calendar, *state, StepMonths(state->hot, 1)); return true;
    // From the 17th this goes back 16 days to the 1st; End in a 30-day month goes forward 30 - 17
    // = 13.
    case VK_HOME: MoveHot(calendar, *state, state->hot - (hot.wDay - 1)); return true;
    case VK_END: MoveHot(calendar, *state, state->hot + (MonthLength(hot.wYear, hot.wMonth) - hot.wDay)); return true;
    case VK_RETURN: Finish(calendar, *state, true); return true;
    case VK_ESCAPE: Finish(calendar, *state, false); return true;
    default: return false;
  }
}

void CloseMonthCalendar(HWND calendar, bool choose)
{
  if (CalendarState* state = calendarStates.Find(calendar)) Finish(calendar, *state, choose);
}

LRESULT MonthCalendarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  CalendarState* state = calendarStates.Find(hwnd);
  if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
  int x = GET_X_LPARAM(lParam);
  int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_PAINT: PaintControl(hwnd, *state, DrawCalendar); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    // A quick second tap may arrive as a double click; treating it as a press lets fast taps on an
    // arrow each step a month.
    case WM_LBUTTONDBLCLK: OnStylusDown(hwnd, *state, x, y); return 0;
    case WM_MOUSEMOVE: OnStylusMove(hwnd, *state, x, y, false); return 0;
    case WM_LBUTTONUP: OnStylusMove(hwnd, *state, x, y, true); return 0;
    case WM_CAPTURECHANGED:
      // Someone else took the pointer: the calendar goes away unchosen.
      if (reinterpret_cast<HWND>(lParam) != hwnd) Finish(hwnd, *state, false);
      return 0;
    case WM_DESTROY:
      // Destroyed from outside (with its owner): the owner still hears of it.
      if (!state->finished) {
        state->finished = true;
        if (GetCapture() == hwnd) ReleaseCapture();
        if (IsWindow(state->owner)) SendMessageW(state->owner, MONTHCAL_CLOSED, 0, 0);
      }
      return 0;
    // The state is freed here and not in WM_DESTROY, which still reads it.
    case WM_NCDESTROY: calendarStates.Destroy(hwnd); return DefWindowProcW(hwnd, message, wParam, lParam);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace platform
