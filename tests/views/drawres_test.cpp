// The shared drawing resources: creation of exactly the missing objects,
// release, and re-creation.
#include "platform/gdi.h"
#include "view_parent.h"
#include "views/drawres.h"

#include <gtest/gtest.h>

namespace {

// Follows the handles in the global SharedResources record through creation, a partial refill,
// release and re-creation, then reads the GDI objects back to check their attributes. The tests
// expect the record to be filled when their body starts, and they change it in place. Handles
// copied beforehand show which objects a later CreateDrawingResources call left alone.
class DrawingResourcesTest : public ViewTest {};

bool AllPresent(const DrawingResources& res)
{
  return res.conceiveIcon != nullptr && res.boyIcon != nullptr && res.girlIcon != nullptr && res.avoidIcon != nullptr &&
         res.noteIcon != nullptr && res.temperatureIcon != nullptr && res.selectionPen != nullptr &&
         res.smallFont != nullptr && res.greyBrush != nullptr;
}

// Not the negation of AllPresent: a partly filled record fails both.
bool AllAbsent(const DrawingResources& res)
{
  return res.conceiveIcon == nullptr && res.boyIcon == nullptr && res.girlIcon == nullptr && res.avoidIcon == nullptr &&
         res.noteIcon == nullptr && res.temperatureIcon == nullptr && res.selectionPen == nullptr &&
         res.smallFont == nullptr && res.greyBrush == nullptr;
}

TEST_F(DrawingResourcesTest, CreatedOnceAndKeptOnASecondCall)
{
  ASSERT_TRUE(AllPresent(SharedResources));
  // Copies the handle values, not the objects, so equality below means that nothing was replaced.
  const DrawingResources first = SharedResources;
  EXPECT_EQ(CreateDrawingResources(), 1);
  EXPECT_EQ(SharedResources.boyIcon, first.boyIcon);
  EXPECT_EQ(SharedResources.temperatureIcon, first.temperatureIcon);
  EXPECT_EQ(SharedResources.selectionPen, first.selectionPen);
  EXPECT_EQ(SharedResources.smallFont, first.smallFont);
  EXPECT_EQ(SharedResources.greyBrush, first.greyBrush);
}

TEST_F(DrawingResourcesTest, OnlyTheMissingFieldsAreMade)
{
  const DrawingResources before = SharedResources;
  DeleteObject(SharedResources.greyBrush);
  // The null marks the field as missing. The brush is deleted first because its handle is lost
  // here.
  SharedResources.greyBrush = nullptr;
  EXPECT_EQ(CreateDrawingResources(), 1);
  // Compared with null rather than the old handle, since a new object may be given a freed
  // handle's value.
  EXPECT_NE(SharedResources.greyBrush, nullptr);
  EXPECT_EQ(SharedResources.smallFont, before.smallFont);
  EXPECT_EQ(SharedResources.noteIcon, before.noteIcon);
}

TEST_F(DrawingResourcesTest, DestroyEmptiesTheRecordAndIsHarmlessTwice)
{
  DestroyDrawingResources();
  EXPECT_TRUE(AllAbsent(SharedResources));
  DestroyDrawingResources();
  EXPECT_TRUE(AllAbsent(SharedResources));
  EXPECT_EQ(RecreateDrawingResources(), 1);
  EXPECT_TRUE(AllPresent(SharedResources));
}

// The system font at 8 points on a 96 dpi screen, and the system colours.
TEST_F(DrawingResourcesTest, FontPenAndBrushFollowTheSystem)
{
  LOGFONTW font{};
  ASSERT_NE(GetObjectW(SharedResources.smallFont, sizeof(font), &font), 0);
  // 8 * 96 / 72 = 10.67, cut to 10; a negative height asks for character height instead of cell
  // height.
  EXPECT_EQ(font.lfHeight, -10);
  LOGFONTW system{};
  ASSERT_NE(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(system), &system), 0);
  EXPECT_EQ(font.lfWeight, system.lfWeight);
  // Wrapped in strings to compare the text; the bare arrays would compare as addresses.
  EXPECT_EQ(std::wstring(font.lfFaceName), std::wstring(system.lfFaceName));

  LOGPEN pen{};
  ASSERT_NE(GetObjectW(SharedResources.selectionPen, sizeof(pen), &pen), 0);
  EXPECT_EQ(pen.lopnWidth.x, 2);
  EXPECT_EQ(pen.lopnColor, GetSysColor(COLOR_HIGHLIGHT));
  LOGBRUSH brush{};
  ASSERT_NE(GetObjectW(SharedResources.greyBrush, sizeof(brush), &brush), 0);
  EXPECT_EQ(brush.lbColor, GetSysColor(COLOR_INACTIVEBORDER));
}

}  // namespace
