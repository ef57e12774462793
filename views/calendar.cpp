// The calendar control: its class, the window procedure and its input
// handlers, the geometry shared by painting and hit testing, and the month
// layout. Start at CalendarWindowProc; what both views share is
// viewframe.cpp, the painting calendar_paint.cpp.
//
// The grid is built once per change and read twice: the 49 DayCell records
// serve both the painting and the hit testing.
#include "views/calendar.h"

#include "core/dates.h"
#include "platform/gdi.h"
#include "platform/locale.h"
#include "platform/window.h"
#include "shellstate/shellstate.h"

static LRESULT CalendarWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
static void SetSelection(CalendarState* state, WORD year, WORD month, WORD day);
static void MoveSelection(CalendarState* state, int days);
static void MoveSelectionByMonths(CalendarState* state, int months);

namespace {

CalendarState* StateOf(HWND window) { return reinterpret_cast<CalendarState*>(ViewFrameOf(window)); }

RECT ClientRectOf(HWND window)
{
  RECT client{0, 0, 0, 0};
  GetClientRect(window, &client);
  return client;
}

void InvalidateAll(HWND window) { InvalidateRect(window, nullptr, FALSE); }

void LayoutSelectedMonth(ViewFrame* frame)
{
  LayoutMonth(reinterpret_cast<CalendarState*>(frame), frame->year, frame->month);
}

// The month is laid out again at every paint, so the grid follows the locale's
// first day of the week.
void PaintView(HWND window, HDC dc, const RECT* clientRect, ViewFrame* frame)
{
  LayoutSelectedMonth(frame);
  PaintCalendar(window, dc, clientRect, reinterpret_cast<const CalendarState*>(frame));
}

constexpr ViewClass CALENDAR_VIEW = {CALENDAR_CLASS_NAME, CalendarWindowProc, sizeof(CalendarState),
                                     LayoutSelectedMonth, PaintView};

LRESULT OnKeyDown(HWND window, WPARAM key, LPARAM lParam)
{
  CalendarState* state = StateOf(window);
  if (state == nullptr) return 0;
  switch (key) {
    case VK_RETURN: NotifyViewParent(&state->view, UM_DAYACTIVATE); break;
    case VK_LEFT: MoveSelection(state, -1); break;
    case VK_UP: MoveSelection(state, -7); break;
    case VK_RIGHT: MoveSelection(state, 1); break;
    case VK_DOWN: MoveSelection(state, 7); break;
    case VK_PRIOR: MoveSelectionByMonths(state, -1); break;
    case VK_NEXT: MoveSelectionByMonths(state, 1); break;
    default: break;
  }
  return DefWindowProcW(window, WM_KEYDOWN, key, lParam);
}

LRESULT OnMouseWheel(HWND window, WPARAM wParam)
{
  CalendarState* state = StateOf(window);
  const int months = WheelMonthSteps(wParam);
  if (state != nullptr && months != 0) MoveSelectionByMonths(state, months);
  return 0;
}

// The cell containing the point in lParam, or null: the first cell whose
// rectangle holds it; the header band and the margins hold no cell.
const DayCell* CellAt(HWND window, const CalendarState* state, LPARAM lParam)
{
  const POINT point{static_cast<LONG>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                    static_cast<LONG>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
  for (int column = 0; column < CALENDAR_COLUMNS; ++column) {
    for (int row = 0; row < CALENDAR_ROWS; ++row) {
      const RECT cellRect = GetCellRect(window, column, row);
      if (PtInRect(&cellRect, point)) return &state->cells[column * CALENDAR_ROWS + row];
    }
  }
  return nullptr;
}

// The cell at the point becomes the selection, so a tap on a neighbouring
// month's day shows that month; a day before 1601 or after 9999 is not taken.
// Taps elsewhere change nothing. True when a day was selected.
bool SelectCellAt(HWND window, CalendarState* state, LPARAM lParam)
{
  const DayCell* cell = CellAt(window, state, lParam);
  if (cell == nullptr || !IsViewYear(cell->date.wYear)) return false;
  const SYSTEMTIME hit = cell->date;
  SetSelection(state, hit.wYear, hit.wMonth, hit.wDay);
  InvalidateAll(window);
  NotifyViewParent(&state->view, UM_DATESELECTED);
  return true;
}

// A tap also gives the calendar the keys, so that Enter opens the day tapped.
LRESULT OnLeftButtonDown(HWND window, LPARAM lParam)
{
  SetFocus(window);
  CalendarState* state = StateOf(window);
  if (state != nullptr) SelectCellAt(window, state, lParam);
  return 1;
}

// A double tap on a day opens it as Enter does.
LRESULT OnLeftButtonDoubleClick(HWND window, LPARAM lParam)
{
  CalendarState* state = StateOf(window);
  if (state != nullptr && SelectCellAt(window, state, lParam)) NotifyViewParent(&state->view, UM_DAYACTIVATE);
  return 1;
}

}  // namespace

int RegisterCalendarClass() { return RegisterViewClass(&CALENDAR_VIEW); }

int UnregisterCalendarClass() { return UnregisterViewClass(&CALENDAR_VIEW); }

static LRESULT CalendarWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_KEYDOWN: return OnKeyDown(window, wParam, lParam);
    case WM_LBUTTONDOWN: return OnLeftButtonDown(window, lParam);
    case WM_LBUTTONDBLCLK: return OnLeftButtonDoubleClick(window, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(window, wParam);
    default: return ViewFrameProc(&CALENDAR_VIEW, window, message, wParam, lParam);
  }
}

// ---- Geometry -------------------------------------------------------------------

int CellWidth(HWND window)
{
  const RECT client = ClientRectOf(window);
  return (client.right - client.left) / CALENDAR_COLUMNS;
}

int CellHeight(HWND window)
{
  const RECT client = ClientRectOf(window);
  const int gridHeight = client.bottom - client.top - CALENDAR_HEADER_HEIGHT;
  // Rounds down: a client height of 268 leaves 243 under the header, so 34 for each row and 5
  // pixels over.
  return gridHeight > 0 ? gridHeight / CALENDAR_ROWS : 0;
}

int GridOffsetX(HWND window)
{
  const RECT client = ClientRectOf(window);
  // CellWidth rounds down, so 0 to 6 pixels are left. A width of 240 gives 34 for each column, 2
  // spare and an offset of 1.
  const int spare = client.right - client.left - CALENDAR_COLUMNS * CellWidth(window);
  return static_cast<int>(static_cast<unsigned>(spare) >> 1);
}

// Under 25 pixels of height there is no grid to centre.
int GridOffsetY(HWND window)
{
  const RECT client = ClientRectOf(window);
  const int spare = client.bottom - client.top - CALENDAR_HEADER_HEIGHT - CALENDAR_ROWS * CellHeight(window);
  return spare > 0 ? static_cast<int>(static_cast<unsigned>(spare) >> 1) : 0;
}

// With a client area of 240 x 268 the cells are 34 x 34 and the offsets 1 and 2, so column 2, row
// 1 has left 1 + 68 = 69 and top 2 + 34 + 25 = 61.
RECT GetCellRect(HWND window, int column, int row)
{
  const int width = CellWidth(window);
  const int height = CellHeight(window);
  RECT cell;
  cell.left = GridOffsetX(window) + column * width;
  cell.top = GridOffsetY(window) + row * height + CALENDAR_HEADER_HEIGHT;
  cell.right = cell.left + width;
  cell.bottom = cell.top + height;
  return cell;
}

RECT GetHeaderRect(HWND window, int column)
{
  RECT header;
  header.left = GridOffsetX(window) + column * CellWidth(window);
  header.top = 0;
  header.right = header.left + CellWidth(window);
  header.bottom = CALENDAR_HEADER_HEIGHT;
  return header;
}

// ---- Month layout and selection --------------------------------------------------

int ReadFirstDayOfWeek()
{
  // A failed or unexpected answer counts as Sunday, so the grid stays whole.
  WCHAR answer[2] = {0, 0};
  GetLocaleInfoW(UserLocale, LOCALE_IFIRSTDAYOFWEEK, answer, 2);
  if (answer[0] < L'0' || answer[0] > L'6') return 6;
  return answer[0] - L'0';
}

void LayoutMonth(CalendarState* state, WORD year, WORD month)
{
  SYSTEMTIME first;
  MakeDate(&first, year, month, 1);
  // Shifts from Monday = 0 to Sunday = 0: an answer of 0 becomes 1, and 6 becomes 0.
  const int firstDay = (ReadFirstDayOfWeek() + 1) % 7;  // 0 = Sunday, as wDayOfWeek

  const WORD previousYear = month > 1 ? year : static_cast<WORD>(year - 1);
  const WORD previousMonth = month > 1 ? static_cast<WORD>(month - 1) : 12;
  const WORD nextYear = month < 12 ? year : static_cast<WORD>(year + 1);
  const WORD nextMonth = month < 12 ? static_cast<WORD>(month + 1) : 1;
  SYSTEMTIME previous;
  SYSTEMTIME next;
  MakeDate(&previous, previousYear, previousMonth, 1);
  MakeDate(&next, nextYear, nextMonth, 1);

  // The number of cells before the 1st, 0 to 6. With weeks from Monday (firstDay 1), a 1st on
  // Wednesday gives (3 - 1 + 7) % 7 = 2, and one on Sunday gives 6; adding 7 keeps the remainder
  // from going negative.
  const int lead = (first.wDayOfWeek - firstDay + 7) % 7;
  // DaysInMonth is given the month counted from 0, while the dates here count from 1.
  const int monthDays = DaysInMonth(year, static_cast<WORD>(month - 1));
  const int previousDays = DaysInMonth(previous.wYear, static_cast<WORD>(previous.wMonth - 1));

  for (int position = 0; position < CALENDAR_CELLS; ++position) {
    // position runs along the rows, but the cells are stored by column: position 9 is column 2,
    // row 1, so element 2 * 7 + 1 = 15.
    DayCell& cell = state->cells[(position % CALENDAR_COLUMNS) * CALENDAR_ROWS + position / CALENDAR_COLUMNS];
    cell.date = SYSTEMTIME{};
    if (position < lead) {
      cell.kind = PrevMonth;
      cell.date.wYear = previous.wYear;
      cell.date.wMonth = previous.wMonth;
      // Ends on the previous month's last day: with 30 days and a lead of 2, positions 0 and 1
      // become 29 and 30.
      cell.date.wDay = static_cast<WORD>(previousDays - lead + 1 + position);
    } else if (position < lead + monthDays) {
      cell.kind = InMonth;
      cell.date.wYear = year;
      cell.date.wMonth = month;
      cell.date.wDay = static_cast<WORD>(position - lead + 1);
    } else {
      cell.kind = NextMonth;
      cell.date.wYear = next.wYear;
      cell.date.wMonth = next.wMonth;
      // Starts again at 1. At most 49 - 28 = 21 cells are left, so the following month alone fills
      // them.
      cell.date.wDay = static_cast<WORD>(position - lead - monthDays + 1);
    }
  }
}

// Stores the selected date as given (a day the month lacks is kept) and lays
// out its month.
static void SetSelection(CalendarState* state, WORD year, WORD month, WORD day)
{
  state->view.year = year;
  state->view.month = month;
  state->view.day = day;
  LayoutMonth(state, year, month);
}

namespace {

// The selection becomes date (within the years the views show), repaints and
// tells the parent.
void SelectDate(CalendarState* state, const SYSTEMTIME* date)
{
  if (!IsViewYear(date->wYear)) return;
  SetSelection(state, date->wYear, date->wMonth, date->wDay);
  InvalidateAll(state->view.window);
  NotifyViewParent(&state->view, UM_DATESELECTED);
}

}  // namespace

// Moves the selection by days, exactly across month and year ends, repaints
// and sends UM_DATESELECTED. Neither move leaves the years the views show.
static void MoveSelection(CalendarState* state, int days)
{
  SYSTEMTIME date;
  MakeDate(&date, state->view.year, state->view.month, state->view.day);
  AddDays(&date, days);
  SelectDate(state, &date);
}

// Moves the selection to the same day months away (the month's last day when
// it has fewer), repaints and sends UM_DATESELECTED.
static void MoveSelectionByMonths(CalendarState* state, int months)
{
  const ViewFrame& view = state->view;
  const int index = view.year * 12 + (view.month - 1) + months;
  const auto year = static_cast<WORD>(index / 12);
  const auto month = static_cast<WORD>(index % 12 + 1);
  const WORD lastDay = DaysInMonth(year, static_cast<WORD>(month - 1));
  SYSTEMTIME date;
  MakeDate(&date, year, month, view.day < lastDay ? view.day : lastDay);
  SelectDate(state, &date);
}
