// Painting of one day cell of the calendar, run by the calendar's parent in
// answer to UM_DRAWCELL: the predicted menstruation or fertile shade, the goal
// icon of a fertile day, the selection outline, the diary marks and the day
// number. Reads the predictions, the diary and the shared drawing resources.
#pragma once

#include "platform/types.h"
#include "views/color.h"
#include "views/protocol.h"

// Paints the cell described by info into info->dc. Draws nothing for a
// drawing resource that is absent; the number then uses the DC's font.
void PaintDayCell(const CellDrawInfo* info);

// Fill rect with a brush of the shade, made for this fill and deleted after it.
void FillMenstrualShade(HDC dc, const RECT* rect, COLORREF base, int dayIndex);
void FillFertileShade(HDC dc, const RECT* rect, COLORREF base, int dayIndex);

// Draws the 9 x 9 icon of the goal class (DAY_CLASS_) with its top-left corner
// at (x, y); any other class, or an absent icon, draws nothing.
void DrawGoalIcon(HDC dc, int goalClass, int x, int y);
