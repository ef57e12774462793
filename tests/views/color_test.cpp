// The colour arithmetic of the day cells: the shade table of the menstruation
// and fertile days, the HSV conversions on their own, and the domain edges of
// lighten / darken.
#include "views/color.h"

#include <gtest/gtest.h>

namespace {

// Pins exact RGB results for the two day shades and for the conversions to and from HsvColor,
// where hue is in degrees and saturation and value run from 0 to 255. The table test feeds each
// row's index to both shade functions; the other tests call the conversions and the percentage
// functions directly. They share only constant data, so their order does not matter.
struct ShadeCase {
  int index;
  COLORREF menstrual;
  COLORREF fertile;
};

// Red stays at 255 down the menstrual column while blue rises by 28 a row. The fertile column
// turns at index 4: green falls from 239 to 200, then stays at 255 while red and blue rise.
constexpr ShadeCase SHADES[] = {
    {0, RGB(255, 53, 22), RGB(133, 239, 62)},    {1, RGB(255, 77, 50), RGB(126, 227, 59)},
    {2, RGB(255, 102, 78), RGB(118, 213, 55)},   {3, RGB(255, 126, 106), RGB(111, 200, 52)},
    {4, RGB(255, 150, 134), RGB(163, 255, 102)}, {5, RGB(255, 174, 162), RGB(170, 255, 114)},
    {6, RGB(255, 199, 190), RGB(179, 255, 128)}, {7, RGB(255, 223, 218), RGB(186, 255, 140)},
};

TEST(ShadeTable, EveryMenstrualAndFertileDayHasItsColour)
{
  for (const ShadeCase& shade : SHADES) {
    SCOPED_TRACE(shade.index);
    EXPECT_EQ(MenstrualShade(MENSTRUAL_BASE_COLOR, shade.index), shade.menstrual);
    EXPECT_EQ(FertileShade(FERTILE_BASE_COLOR, shade.index), shade.fertile);
  }
}

TEST(ShadeTable, BaseColoursAreTheFirstDays)
{
  EXPECT_EQ(MENSTRUAL_BASE_COLOR, RGB(255, 53, 22));
  EXPECT_EQ(FERTILE_BASE_COLOR, RGB(133, 239, 62));
}

TEST(RgbToHsv, BaseColours)
{
  const HsvColor menstrual = RgbToHsv(RGB(255, 53, 22));
  // The channels span 255 - 22 = 233, so the hue is 60 * (53 - 22) / 233 = 7.98; cutting off the
  // fraction would give 7.
  EXPECT_EQ(menstrual.hue, 8);
  EXPECT_EQ(menstrual.saturation, 233);
  EXPECT_EQ(menstrual.value, 255);
  const HsvColor fertile = RgbToHsv(RGB(133, 239, 62));
  EXPECT_EQ(fertile.hue, 96);
  // Rounded as well: 255 * (239 - 62) / 239 = 188.85.
  EXPECT_EQ(fertile.saturation, 189);
  EXPECT_EQ(fertile.value, 239);
}

TEST(RgbToHsv, GreysHaveNoHue)
{
  for (COLORREF grey : {RGB(0, 0, 0), RGB(128, 128, 128), RGB(255, 255, 255)}) {
    const HsvColor hsv = RgbToHsv(grey);
    EXPECT_EQ(hsv.hue, HUE_NONE);
    EXPECT_EQ(hsv.saturation, 0);
    EXPECT_EQ(hsv.value, GetRValue(grey));
  }
}

// Pure colours land on each sector boundary, and converting back gives them again.
TEST(RgbToHsv, PrimaryAndSecondaryColoursRoundTrip)
{
  struct Case {
    COLORREF color;
    int hue;
  };
  const Case cases[] = {{RGB(255, 0, 0), 0},     {RGB(255, 255, 0), 60}, {RGB(0, 255, 0), 120},
                        {RGB(0, 255, 255), 180}, {RGB(0, 0, 255), 240},  {RGB(255, 0, 255), 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hue);
    const HsvColor hsv = RgbToHsv(c.color);
    EXPECT_EQ(hsv.hue, c.hue);
    EXPECT_EQ(hsv.saturation, 255);
    EXPECT_EQ(hsv.value, 255);
    EXPECT_EQ(HsvToRgb(hsv.hue, hsv.saturation, hsv.value), c.color);
  }
}

TEST(HsvToRgb, GreyAndFullCircle)
{
  EXPECT_EQ(HsvToRgb(HUE_NONE, 0, 200), RGB(200, 200, 200));
  // Without saturation the hue must not matter, even a valid one.
  EXPECT_EQ(HsvToRgb(120, 0, 90), RGB(90, 90, 90));
  // 360 degrees is read as 0.
  EXPECT_EQ(HsvToRgb(360, 255, 255), RGB(255, 0, 0));
}

TEST(LightenDarken, OutsideTheirDomainTheColourStays)
{
  const COLORREF color = RGB(12, 150, 99);
  EXPECT_EQ(LightenColor(color, -5), color);
  EXPECT_EQ(LightenColor(color, 0), color);
  EXPECT_EQ(DarkenColor(color, 0), color);
  EXPECT_EQ(DarkenColor(color, -1), color);
}

TEST(LightenDarken, BelowOneHundredTheyTurnIntoEachOther)
{
  const COLORREF color = RGB(133, 239, 62);
  // The pairs fit 10000 / percent in whole numbers: 10000 / 95 gives 105, and 10000 / 50 gives
  // 200.
  EXPECT_EQ(LightenColor(color, 95), DarkenColor(color, 105));
  EXPECT_EQ(DarkenColor(color, 50), LightenColor(color, 200));
  // Past full value the saturation gives way, down to white.
  EXPECT_EQ(LightenColor(RGB(255, 53, 22), 1000), RGB(255, 255, 255));
}

}  // namespace
