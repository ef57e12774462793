// The shared drawing resources: creation in a fixed order, release, and
// re-creation after a change of the system colours or fonts.
#include "views/drawres.h"

#include "platform/gdi.h"
#include "platform/window.h"
#include "shellstate/shellstate.h"

// Fills, empties and refills the one shared record of icons, pen, font and brush. A null field
// means "not made yet" throughout: creation makes only the null fields, so a partly filled record
// can be completed by a further call, and release sets them all back to null. Recreation is
// release followed by creation, in that order.
DrawingResources SharedResources = {};

namespace {

// The width is fixed at 9 pixels for both kinds of icon, so only the height varies: 9 for goal
// icons, 17 for diary icons. The caller owns the handle.
HICON LoadProgramIcon(WORD id, int height)
{
  return static_cast<HICON>(
      LoadImageW(ProgramInstance, MAKEINTRESOURCEW(id), IMAGE_ICON, GOAL_ICON_SIZE, height, LR_DEFAULTCOLOR));
}

// The system font at 8 points for the screen's pixel density.
HFONT CreateSmallFont()
{
  HDC screenDC = GetDC(nullptr);
  LOGFONTW font{};
  GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(font), &font);
  // A negative height asks for character height without internal leading. At 96 pixels per inch
  // this is -96 * 8 / 72 = -10, the fraction being dropped.
  font.lfHeight = (-GetDeviceCaps(screenDC, LOGPIXELSY) * 8) / 72;
  HFONT result = CreateFontIndirectW(&font);
  ReleaseDC(nullptr, screenDC);
  return result;
}

}  // namespace

int CreateDrawingResources()
{
  DrawingResources& res = SharedResources;
  if (res.boyIcon == nullptr) res.boyIcon = LoadProgramIcon(IDI_BOY, GOAL_ICON_SIZE);
  if (res.girlIcon == nullptr) res.girlIcon = LoadProgramIcon(IDI_GIRL, GOAL_ICON_SIZE);
  if (res.conceiveIcon == nullptr) res.conceiveIcon = LoadProgramIcon(IDI_CONCEIVE, GOAL_ICON_SIZE);
  if (res.avoidIcon == nullptr) res.avoidIcon = LoadProgramIcon(IDI_AVOID, GOAL_ICON_SIZE);
  if (res.noteIcon == nullptr) res.noteIcon = LoadProgramIcon(IDI_NOTE, DIARY_ICON_HEIGHT);
  if (res.temperatureIcon == nullptr) res.temperatureIcon = LoadProgramIcon(IDI_TEMPERATURE, DIARY_ICON_HEIGHT);
  // The system colour is fixed into the pen here, so a later colour change shows only after
  // recreation.
  if (res.selectionPen == nullptr)
    res.selectionPen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_HIGHLIGHT | SYS_COLOR_INDEX_FLAG));
  if (res.smallFont == nullptr) res.smallFont = CreateSmallFont();
  if (res.greyBrush == nullptr)
    res.greyBrush = CreateSolidBrush(GetSysColor(COLOR_INACTIVEBORDER | SYS_COLOR_INDEX_FLAG));
  // Tests the whole record, so a call that found nothing to make also returns 1.
  return res.boyIcon != nullptr && res.girlIcon != nullptr && res.conceiveIcon != nullptr && res.avoidIcon != nullptr &&
                 res.noteIcon != nullptr && res.temperatureIcon != nullptr && res.selectionPen != nullptr &&
                 res.smallFont != nullptr && res.greyBrush != nullptr
             ? 1
             : 0;
}

void DestroyDrawingResources()
{
  DrawingResources& res = SharedResources;
  HICON* icons[] = {&res.conceiveIcon, &res.boyIcon,  &res.girlIcon,
                    &res.avoidIcon,    &res.noteIcon, &res.temperatureIcon};
  for (HICON* icon : icons)
    if (*icon != nullptr) DestroyIcon(*icon);
  if (res.selectionPen != nullptr) DeleteObject(res.selectionPen);
  if (res.smallFont != nullptr) DeleteObject(res.smallFont);
  if (res.greyBrush != nullptr) DeleteObject(res.greyBrush);
  // Without this, creation would skip the stale handles as already made.
  res = DrawingResources{};
}

int RecreateDrawingResources()
{
  DestroyDrawingResources();
  return CreateDrawingResources();
}
