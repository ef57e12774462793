// Painting of the calendar control into its back buffer: background, the band
// of abbreviated day names, the grid lines and the 49 cells. The calendar knows
// nothing of cycles or the diary; the parent paints each cell in answer to
// UM_DRAWCELL, and only a declined cell gets the bare day number from here.
#include "views/calendar.h"

#include "platform/gdi.h"
#include "platform/locale.h"
#include "platform/window.h"
#include "shellstate/shellstate.h"

#include <cwchar>

namespace {

void DrawLine(HDC dc, int fromX, int fromY, int toX, int toY)
{
  MoveToEx(dc, fromX, fromY, nullptr);
  LineTo(dc, toX, toY);
}

// The first two characters of each abbreviated day name, starting with the
// locale's first day of the week.
void PaintDayNames(HWND window, HDC dc)
{
  const int firstDay = ReadFirstDayOfWeek();
  for (int column = 0; column < CALENDAR_COLUMNS; ++column) {
    WCHAR name[256] = {0};
    const LCTYPE nameType = LOCALE_SABBREVDAYNAME1 + static_cast<LCTYPE>((column + firstDay) % 7);
    GetLocaleInfoW(UserLocale, nameType, name, 256);
    name[255] = 0;
    const int length = static_cast<int>(std::wcslen(name));
    RECT header = GetHeaderRect(window, column);
    DrawTextW(dc, name, length < 2 ? length : 2, &header, DT_CENTER | DT_VCENTER);
  }
}

void PaintGridLines(HWND window, HDC dc, const RECT* clientRect)
{
  const int offsetX = GridOffsetX(window);
  const int offsetY = GridOffsetY(window);
  const int width = CellWidth(window);
  const int height = CellHeight(window);
  for (int i = 0; i < CALENDAR_COLUMNS; ++i) {
    const int x = offsetX + i * width;
    DrawLine(dc, x, clientRect->top + CALENDAR_HEADER_HEIGHT, x, clientRect->bottom);
    const int y = offsetY + i * height + CALENDAR_HEADER_HEIGHT;
    DrawLine(dc, clientRect->left, y, clientRect->right, y);
  }
}

void SendPaintNotification(HWND window, HDC dc, const RECT* clientRect, UINT message)
{
  if ((static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & CALS_PAINTNOTIFY) == 0) return;
  ViewPaintInfo info{dc, *clientRect, window};
  SendMessageW(GetParent(window), message, 0, reinterpret_cast<LPARAM>(&info));
}

void PaintCells(HWND window, HDC dc, const CalendarState* state)
{
  HWND parent = GetParent(window);
  for (int column = 0; column < CALENDAR_COLUMNS; ++column) {
    for (int row = 0; row < CALENDAR_ROWS; ++row) {
      const DayCell& cell = state->cells[column * CALENDAR_ROWS + row];
      CellDrawInfo info{};
      info.date = cell.date;
      info.kind = cell.kind;
      info.selected = cell.date.wDay == state->view.day && cell.date.wMonth == state->view.month &&
                              cell.date.wYear == state->view.year
                          ? 1
                          : 0;
      info.column = static_cast<BYTE>(column);
      info.row = static_cast<BYTE>(row);
      info.cellRect = GetCellRect(window, column, row);
      info.dc = dc;
      info.calendar = state->view.window;
      if (SendMessageW(parent, UM_DRAWCELL, 0, reinterpret_cast<LPARAM>(&info)) != 0) continue;
      WCHAR number[16];
      std::swprintf(number, 16, L"%d", static_cast<int>(cell.date.wDay));
      DrawTextW(dc, number, -1, &info.cellRect, DT_CENTER | DT_VCENTER);
    }
  }
}

}  // namespace

void PaintCalendar(HWND window, HDC dc, const RECT* clientRect, const CalendarState* state)
{
  const int saved = SaveDC(dc);
  if (saved == 0) return;
  HBRUSH backgroundBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
  HBRUSH headerBrush = CreateSolidBrush(GetSysColor(COLOR_MENU | SYS_COLOR_INDEX_FLAG));
  HPEN gridPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_INACTIVEBORDER | SYS_COLOR_INDEX_FLAG));

  SelectObject(dc, backgroundBrush);
  SelectObject(dc, gridPen);
  FillRect(dc, clientRect, backgroundBrush);

  // Too low for the header band and one row of cells: the background alone.
  if (clientRect->bottom - clientRect->top >= CALENDAR_HEADER_HEIGHT) {
    SelectObject(dc, headerBrush);
    const RECT band{clientRect->left, clientRect->top, clientRect->right, clientRect->top + CALENDAR_HEADER_HEIGHT};
    FillRect(dc, &band, headerBrush);
    DrawLine(dc, clientRect->left, clientRect->top + CALENDAR_HEADER_HEIGHT, clientRect->right,
             clientRect->top + CALENDAR_HEADER_HEIGHT);

    SetBkMode(dc, TRANSPARENT);
    PaintDayNames(window, dc);
    PaintGridLines(window, dc, clientRect);
    SendPaintNotification(window, dc, clientRect, UM_PREPAINT);
    PaintCells(window, dc, state);
    SendPaintNotification(window, dc, clientRect, UM_POSTPAINT);
  }

  RestoreDC(dc, saved);
  DeleteObject(backgroundBrush);
  DeleteObject(headerBrush);
  DeleteObject(gridPen);
}
