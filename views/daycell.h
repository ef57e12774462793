// Painting of one day cell of the calendar, run by the calendar's parent in
// answer to UM_DRAWCELL: the predicted menstruation or fertile shade, the goal
// icon of a fertile day, the selection outline, the diary marks and the day
// number. Reads the predictions, the diary and the shared drawing resources.
#pragma once

#include "platform/types.h"
#include "views/protocol.h"

// Base colours of the shades.
inline constexpr COLORREF MENSTRUAL_BASE_COLOR = 0x001635FF;  // RGB(255, 53, 22)
inline constexpr COLORREF FERTILE_BASE_COLOR = 0x003EEF85;    // RGB(133, 239, 62)

// Paints the cell described by info into info->dc. Draws nothing for a
// drawing resource that is absent; the number then uses the DC's font.
void PaintDayCell(const CellDrawInfo* info);

// The shade of menstruation day dayIndex (0 = full base colour, later days lighter).
COLORREF MenstrualShade(COLORREF base, int dayIndex);

// The shade of fertile day dayIndex (days 1..3 darker, 4 onward lighter).
COLORREF FertileShade(COLORREF base, int dayIndex);

// Fill rect with a brush of the shade, made for this fill and deleted after it.
void FillMenstrualShade(HDC dc, const RECT* rect, COLORREF base, int dayIndex);
void FillFertileShade(HDC dc, const RECT* rect, COLORREF base, int dayIndex);

// Draws the 9 x 9 icon of the goal class (DAY_CLASS_) with its top-left corner
// at (x, y); any other class, or an absent icon, draws nothing.
void DrawGoalIcon(HDC dc, int goalClass, int x, int y);
