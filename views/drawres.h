// The drawing resources: one process-wide record of the icons, pen, font and
// brush shared by every paint of the day cells and the chart's labels. They
// are made at start, released on WM_HIBERNATE and at exit, and made again on
// the next activation. Painting copes with any field being null.
#pragma once

#include "platform/types.h"
#include "resources/resource_ids.h"  // IDI_GIRL ... IDI_TEMPERATURE

inline constexpr int GOAL_ICON_SIZE = 9;
inline constexpr int DIARY_ICON_WIDTH = 9;
inline constexpr int DIARY_ICON_HEIGHT = 17;

// Each field is null when absent.
struct DrawingResources {
  HICON conceiveIcon;     // goal class 2
  HICON boyIcon;          // goal class 4
  HICON girlIcon;         // goal class 3
  HICON avoidIcon;        // goal class 1
  HICON noteIcon;         // a day with flags, a note or a fluid entry
  HICON temperatureIcon;  // a day with a temperature
  HPEN selectionPen;      // outline of the selected day, width 2
  HFONT smallFont;        // the system font at 8 points: day numbers, chart labels
  HBRUSH greyBrush;       // neighbouring-month days without a prediction
};

// The one record; all null until CreateDrawingResources.
extern DrawingResources SharedResources;

// Makes every field that is null, leaving the others as they are. Returns 1
// when all nine exist afterwards, 0 when any creation failed (that field stays
// null and the next call tries it again).
int CreateDrawingResources();

// Releases every field and sets all to null; harmless on an empty record.
void DestroyDrawingResources();

// Destroys and makes all again (new system colours and font). Returns as
// CreateDrawingResources.
int RecreateDrawingResources();
