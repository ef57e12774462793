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
