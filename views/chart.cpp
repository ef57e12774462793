// The chart control: its class, the window procedure, month steps, and the
// painting of the axes and the temperatures into the back buffer. What both
// views share is viewframe.cpp.
#include "views/chart.h"

#include "core/dates.h"
#include "core/diary.h"
#include "core/preferences.h"
#include "core/temperature_shift.h"
#include "platform/gdi.h"
#include "platform/locale.h"
#include "platform/window.h"
#include "views/drawres.h"
#include "shellstate/shellstate.h"

#include <cstdio>
#include <cwchar>

static LRESULT ChartWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
static void StepChartMonth(ChartState* state, int delta);
static void PaintChart(HWND /*window*/, HDC dc, const RECT* clientRect, const ChartState* state);

namespace {

// Draws one month of diary temperatures as dots joined by a line, over two labelled axes. The
// ChartState kept in the window holds just the date, the window and the back buffer:
// PlotTemperatures looks the temperatures up in the diary at each paint, so a changed entry shows
// as soon as the window is repainted. Arrow keys and UM_SETDATE change the date and invalidate the
// window, and OnPaint then has PaintChart fill the buffer before it is copied out. The axes and
// TemperaturePoint work out their margins separately and must agree.
constexpr int DAYS_PER_TICK = 5;
// The longest month, one point for each day; it sizes the array in PlotTemperatures.
constexpr int MAX_CHART_POINTS = 31;

ChartState* StateOf(HWND window) { return reinterpret_cast<ChartState*>(ViewFrameOf(window)); }

void DrawLine(HDC dc, int fromX, int fromY, int toX, int toY)
{
  MoveToEx(dc, fromX, fromY, nullptr);
  LineTo(dc, toX, toY);
}

// The step value as the locale writes numbers; when the locale cannot
// format it, the label is the "%0.2f" text itself.
void FormatTemperatureLabel(float value, WCHAR* label, int labelChars)
{
  WCHAR plain[64];
  std::swprintf(plain, 64, L"%0.2f", static_cast<double>(value));
  if (GetNumberFormatW(UserLocale, 0, plain, nullptr, label, labelChars) == 0)
    std::swprintf(label, static_cast<size_t>(labelChars), L"%ls", plain);
}

void PaintView(HWND window, HDC dc, const RECT* clientRect, ViewFrame* frame)
{
  PaintChart(window, dc, clientRect, reinterpret_cast<const ChartState*>(frame));
}

constexpr ViewClass CHART_VIEW = {CHART_CLASS_NAME, ChartWindowProc, sizeof(ChartState), nullptr, PaintView};

LRESULT OnKeyDown(HWND window, WPARAM key, LPARAM lParam)
{
  ChartState* state = StateOf(window);
  if (state == nullptr) return 0;
  if (key == VK_LEFT || key == VK_PRIOR)
    StepChartMonth(state, -1);
  else if (key == VK_RIGHT || key == VK_NEXT)
    StepChartMonth(state, 1);
  return DefWindowProcW(window, WM_KEYDOWN, key, lParam);
}

LRESULT OnMouseWheel(HWND window, WPARAM wParam)
{
  ChartState* state = StateOf(window);
  const int months = WheelMonthSteps(wParam);
  if (state != nullptr && months != 0) StepChartMonth(state, months);
  return 0;
}

}  // namespace

int RegisterChartClass() { return RegisterViewClass(&CHART_VIEW); }

int UnregisterChartClass() { return UnregisterViewClass(&CHART_VIEW); }

static LRESULT ChartWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_KEYDOWN: return OnKeyDown(window, wParam, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(window, wParam);
    case WM_LBUTTONDOWN: SetFocus(window); return 0;  // a tap gives the chart the keys
    default: return ViewFrameProc(&CHART_VIEW, window, message, wParam, lParam);
  }
}

// Moves the chart by delta months keeping the day, sends UM_MONTHCHANGED
// and repaints; a step past January 1601 or December 9999 does nothing.
static void StepChartMonth(ChartState* state, int delta)
{
  ViewFrame& view = state->view;
  const int index = view.year * 12 + (view.month - 1) + delta;
  if (!IsViewYear(index / 12)) return;  // January 1601 and December 9999 are the ends
  view.year = static_cast<WORD>(index / 12);
  view.month = static_cast<WORD>(index % 12 + 1);
  NotifyViewParent(&view, UM_MONTHCHANGED);
  InvalidateRect(view.window, nullptr, FALSE);
}

// ---- Painting ---------------------------------------------------------------------

POINT TemperaturePoint(const RECT* plot, int day, int temperature)
{
  // The 50 is the left margin of 35 plus 15 on the right, and the 45 below is 30 at the bottom
  // plus 15 at the top, as in the axis functions. Change them together, or the dots leave their
  // ticks.
  const int dayStep = (plot->right - plot->left - 50) / 6;
  const int temperatureStep = (plot->bottom - plot->top - 45) / 9;
  POINT point;
  // Multiplying before dividing keeps the days between ticks apart. In a plot of 290 x 225 at 0,
  // 0, dayStep is 40 and temperatureStep 20: day 2 falls at x = 35 + 40 / 5 = 43, and temperature
  // 10 at y = 195 - 200 / 5 = 155.
  point.x = plot->left + 35 + (dayStep * (day - 1)) / DAYS_PER_TICK;
  point.y = plot->bottom - 30 - (temperatureStep * temperature) / DAYS_PER_TICK;
  return point;
}

// Ticks every 5 days; the tick labelled 5k stands where day 5k + 1 is plotted.
static void DrawDayAxis(HDC dc, const RECT* plot)
{
  const int firstX = plot->left + 35;
  const int lastX = plot->right - 15;
  const int y = plot->bottom - 30;
  const int spacing = (lastX - firstX) / 6;
  DrawLine(dc, firstX, y, lastX, y);
  for (int k = 1; k <= 6; ++k) {
    const int x = firstX + k * spacing;
    DrawLine(dc, x, y - 5, x, y + 5);
    WCHAR label[16];
    std::swprintf(label, 16, L"%d", DAYS_PER_TICK * k);
    RECT labelRect{x - 3, y + 5, x + 20, y + 25};
    DrawTextW(dc, label, -1, &labelRect, 0);
  }
}

// Ten labels, nine ticks; each label sits level with the dots of its step.
static void DrawTemperatureAxis(HDC dc, const RECT* plot)
{
  const int x = plot->left + 35;
  const int topY = plot->top + 15;
  const int bottomY = plot->bottom - 30;
  const int spacing = (bottomY - topY) / 9;
  DrawLine(dc, x, topY, x, bottomY);
  const bool celsius = GetTemperatureFormat() == TEMP_CELSIUS;
  for (int i = 0; i <= 9; ++i) {
    const int y = bottomY - (i + 1) * spacing;
    if (i <= 8) DrawLine(dc, plot->left + 30, y, plot->left + 40, y);
    const int step = i <= 8 ? 5 * i : TEMPERATURE_STEPS - 1;
    WCHAR label[64];
    FormatTemperatureLabel(celsius ? CelsiusStepValue(step) : FahrenheitStepValue(step), label, 64);
    RECT labelRect{plot->left + 2, y + 10, plot->left + 50, y + 30};
    DrawTextW(dc, label, -1, &labelRect, 0);
  }
}

// A dot per recorded day, then one line through them all in day order, over
// the dots; days without a temperature are simply left out of the line.
static void PlotTemperatures(HDC dc, const ChartState* state, const RECT* plot)
{
  const ViewFrame& view = state->view;
  const int days = DaysInMonth(view.year, static_cast<WORD>(view.month - 1));
  POINT points[MAX_CHART_POINTS];
  int count = 0;
  for (int day = 1; day <= days && count < MAX_CHART_POINTS; ++day) {
    SYSTEMTIME date;
    MakeDate(&date, view.year, view.month, static_cast<WORD>(day));
    DiaryEntry* entry = nullptr;
    if (!DiaryFind(&date, &entry) || entry->temperature == 0) continue;
    const POINT point = TemperaturePoint(plot, day, entry->temperature);
    Ellipse(dc, point.x - 2, point.y - 2, point.x + 2, point.y + 2);
    points[count++] = point;
  }
  if (count > 0) Polyline(dc, points, count);
}

// The month's temperature shift, when there is one: the coverline and the ring.
static void DrawTemperatureShift(HDC dc, const ChartState* state, const RECT* plot)
{
  const ViewFrame& view = state->view;
  MonthTemperatureShift shift{};
  if (!FindMonthTemperatureShift(view.year, view.month, &shift)) return;
  const int saved = SaveDC(dc);
  if (saved == 0) return;
  HPEN shiftPen = CreatePen(PS_SOLID, 1, CHART_SHIFT_COLOR);
  SelectObject(dc, shiftPen);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  // The coverline spans the day axis, from day 1 to the axis's end.
  const POINT cover = TemperaturePoint(plot, 1, shift.coverline);
  DrawLine(dc, cover.x, cover.y, plot->right - 15, cover.y);
  const POINT high = TemperaturePoint(plot, shift.day, shift.temperature);
  Ellipse(dc, high.x - CHART_SHIFT_RING, high.y - CHART_SHIFT_RING, high.x + CHART_SHIFT_RING,
          high.y + CHART_SHIFT_RING);
  RestoreDC(dc, saved);
  DeleteObject(shiftPen);
}

// Paints the whole chart into the back buffer dc.
static void PaintChart(HWND /*window*/, HDC dc, const RECT* clientRect, const ChartState* state)
{
  const int saved = SaveDC(dc);
  if (saved == 0) return;
  HBRUSH whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH blueBrush = CreateSolidBrush(RGB(0, 0, 255));
  HPEN blackPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  SelectObject(dc, whiteBrush);
  SelectObject(dc, blackPen);
  if (SharedResources.smallFont != nullptr) SelectObject(dc, SharedResources.smallFont);
  FillRect(dc, clientRect, whiteBrush);

  const RECT plot = CHART_PLOT_RECT;
  DrawDayAxis(dc, &plot);
  DrawTemperatureAxis(dc, &plot);
  if (GetTemperatureShift()) {
    // Under the dots and their line, which stay as they are.
    DrawTemperatureShift(dc, state, &plot);
  }
  SelectObject(dc, blueBrush);
  PlotTemperatures(dc, state, &plot);

  RestoreDC(dc, saved);
  DeleteObject(whiteBrush);
  DeleteObject(blueBrush);
  DeleteObject(blackPen);
}
