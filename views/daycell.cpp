// Day cell painting. What covers what is fixed by the order in PaintDayCell:
// background and goal icon, then the selection outline, then the diary icons,
// then the number.
#include "views/daycell.h"

#include "core/diary.h"
#include "core/prediction.h"
#include "platform/gdi.h"
#include "views/color.h"
#include "views/drawres.h"

#include <cwchar>

static void FillMenstrualShade(HDC dc, const RECT* rect, COLORREF base, int dayIndex);
static void FillFertileShade(HDC dc, const RECT* rect, COLORREF base, int dayIndex);
static void DrawGoalIcon(HDC dc, int goalClass, int x, int y);

namespace {

void FillWithColor(HDC dc, const RECT* rect, COLORREF color)
{
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, rect, brush);
  DeleteObject(brush);
}

void DrawOwnSizeIcon(HDC dc, int x, int y, HICON icon)
{
  if (icon != nullptr) DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

// Shade, or goal icon on a fertile shade, or grey for a neighbouring month's
// day without prediction; the core decides which (PredictDay).
void PaintCellBackground(const CellDrawInfo* info, const RECT* inner)
{
  DayPrediction prediction;
  PredictDay(&info->date, &prediction);
  switch (prediction.shows) {
    case SHOWS_MENSTRUATION:
      FillMenstrualShade(info->dc, inner, MENSTRUAL_BASE_COLOR, prediction.menstrualIndex);
      break;
    case SHOWS_FERTILE:
      FillFertileShade(info->dc, inner, FERTILE_BASE_COLOR, prediction.fertileIndex);
      DrawGoalIcon(info->dc, prediction.goalClass, inner->left, inner->bottom - GOAL_ICON_SIZE);
      break;
    case SHOWS_NOTHING:
      if (info->kind != InMonth && SharedResources.greyBrush != nullptr)
        FillRect(info->dc, inner, SharedResources.greyBrush);
      break;
  }
}

// Runs along the cell's grid lines, two pixels wide, over the neighbours' edges.
void PaintSelectionOutline(const CellDrawInfo* info)
{
  if (info->selected == 0 || SharedResources.selectionPen == nullptr) return;
  const RECT& cell = info->cellRect;
  const POINT corners[5] = {{cell.left, cell.top},
                            {cell.right, cell.top},
                            {cell.right, cell.bottom},
                            {cell.left, cell.bottom},
                            {cell.left, cell.top}};
  SelectObject(info->dc, SharedResources.selectionPen);
  Polyline(info->dc, corners, 5);
}

// The temperature icon sits in the lower-right corner, the note icon beside it.
void PaintDiaryMarks(const CellDrawInfo* info)
{
  DiaryEntry* entry = nullptr;
  if (!DiaryFind(&info->date, &entry)) return;
  const RECT& cell = info->cellRect;
  if (entry->temperature != 0) {
    DrawOwnSizeIcon(info->dc, cell.right - DIARY_ICON_WIDTH, cell.bottom - DIARY_ICON_HEIGHT,
                    SharedResources.temperatureIcon);
  }
  if (entry->flags != 0 || DiaryHasNote(entry) || entry->fluid != 0) {
    DrawOwnSizeIcon(info->dc, cell.right - 2 * DIARY_ICON_WIDTH, cell.bottom - DIARY_ICON_HEIGHT,
                    SharedResources.noteIcon);
  }
}

// The number is centred in the upper-left quarter of the cell.
void PaintDayNumber(const CellDrawInfo* info)
{
  const RECT& cell = info->cellRect;
  RECT text;
  text.left = cell.left + 2;
  text.top = cell.top + 1;
  text.right = cell.left + 2 + (cell.right - cell.left - 2) / 2;
  text.bottom = cell.top + 1 + (cell.bottom - cell.top - 1) / 2;
  WCHAR number[16];
  std::swprintf(number, 16, L"%d", static_cast<int>(info->date.wDay));
  if (SharedResources.smallFont != nullptr) SelectObject(info->dc, SharedResources.smallFont);
  DrawTextW(info->dc, number, -1, &text, DT_CENTER | DT_VCENTER);
}

}  // namespace

// Fill rect with a brush of the shade, made for this fill and deleted after it.
static void FillMenstrualShade(HDC dc, const RECT* rect, COLORREF base, int dayIndex)
{
  FillWithColor(dc, rect, MenstrualShade(base, dayIndex));
}

static void FillFertileShade(HDC dc, const RECT* rect, COLORREF base, int dayIndex)
{
  FillWithColor(dc, rect, FertileShade(base, dayIndex));
}

// Draws the 9 x 9 icon of the goal class (DAY_CLASS_) with its top-left corner
// at (x, y); any other class, or an absent icon, draws nothing.
static void DrawGoalIcon(HDC dc, int goalClass, int x, int y)
{
  HICON icon = nullptr;
  switch (goalClass) {
    case DAY_CLASS_AVOID: icon = SharedResources.avoidIcon; break;
    case DAY_CLASS_CONCEIVE: icon = SharedResources.conceiveIcon; break;
    case DAY_CLASS_GIRL: icon = SharedResources.girlIcon; break;
    case DAY_CLASS_BOY: icon = SharedResources.boyIcon; break;
    default: break;
  }
  DrawOwnSizeIcon(dc, x, y, icon);
}

void PaintDayCell(const CellDrawInfo* info)
{
  if (info == nullptr) return;
  const RECT& cell = info->cellRect;
  const RECT inner{cell.left + 2, cell.top + 2, cell.right - 1, cell.bottom - 1};
  PaintCellBackground(info, &inner);
  PaintSelectionOutline(info);
  PaintDiaryMarks(info);
  PaintDayNumber(info);
}
