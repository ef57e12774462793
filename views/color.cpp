// Colour arithmetic: RGB <-> HSV in integers with rounding, and the lighten /
// darken steps built on them. The rounding forms (adding half the divisor
// before dividing) are what make the shade table come out exactly.
#include "views/color.h"

namespace {

// 60 * part / range rounded half up, the hue contribution inside one sector.
int HueTerm(int part, int range) { return (120 * part + range) / (2 * range); }

}  // namespace

HsvColor RgbToHsv(COLORREF color)
{
  const int red = GetRValue(color);
  const int green = GetGValue(color);
  const int blue = GetBValue(color);

  // Ties go to red before green before blue; the hue formulas below rely on it.
  int largest = red;
  if (green > red) largest = green;
  if (blue > largest) largest = blue;
  int smallest = red;
  if (green < smallest) smallest = green;
  if (blue < smallest) smallest = blue;
  const int range = largest - smallest;

  HsvColor result{HUE_NONE, 0, largest};
  if (largest == 0) return result;
  result.saturation = (510 * range + largest) / (2 * largest);
  if (result.saturation == 0) return result;

  if (largest == red)
    result.hue = green >= blue ? HueTerm(green - blue, range) : 300 + HueTerm(range - (blue - green), range);
  else if (largest == green)
    result.hue = blue > red ? 120 + HueTerm(blue - red, range) : 60 + HueTerm(range - (red - blue), range);
  else
    result.hue = red > green ? 240 + HueTerm(red - green, range) : 180 + HueTerm(range - (green - red), range);
  return result;
}

COLORREF HsvToRgb(int hue, int saturation, int value)
{
  int red = value;
  int green = value;
  int blue = value;

  if (saturation != 0 && hue != HUE_NONE) {
    // Any other negative hue is folded into 0..359 as well, so that every
    // input lands in one of the six sectors.
    hue %= 360;
    if (hue < 0) hue += 360;
    const int sector = hue / 60;
    const int fraction = hue % 60;
    const int low = ((255 - saturation) * value * 2 + 255) / 510;
    // 15300 = 255 * 60; doubling and adding 7650 before dividing by 30600
    // rounds the quotient to the nearest whole number.
    const int falling = (2 * (value * (15300 - saturation * fraction) + 7650)) / 30600;
    const int rising = (2 * (value * (15300 - saturation * (60 - fraction)) + 7650)) / 30600;
    switch (sector) {
      case 0:
        red = value;
        green = rising;
        blue = low;
        break;
      case 1:
        red = falling;
        green = value;
        blue = low;
        break;
      case 2:
        red = low;
        green = value;
        blue = rising;
        break;
      case 3:
        red = low;
        green = falling;
        blue = value;
        break;
      case 4:
        red = rising;
        green = low;
        blue = value;
        break;
      default:
        red = value;
        green = low;
        blue = falling;
        break;
    }
  }
  return static_cast<COLORREF>(red & 0xFF) | (static_cast<COLORREF>(green & 0xFF) << 8) |
         (static_cast<COLORREF>(blue & 0xFF) << 16);
}

COLORREF LightenColor(COLORREF color, int percent)
{
  // A percent of 0 has no inverse; it leaves the colour as it is.
  if (percent <= 0) return color;
  if (percent < 100) return DarkenColor(color, 10000 / percent);
  const HsvColor hsv = RgbToHsv(color);
  int value = hsv.value * percent / 100;
  int saturation = hsv.saturation;
  if (value > 255) {
    saturation -= value - 255;
    if (saturation < 0) saturation = 0;
    value = 255;
  }
  return HsvToRgb(hsv.hue, saturation, value);
}

COLORREF DarkenColor(COLORREF color, int percent)
{
  if (percent <= 0) return color;
  if (percent < 100) return LightenColor(color, 10000 / percent);
  const HsvColor hsv = RgbToHsv(color);
  return HsvToRgb(hsv.hue, hsv.saturation, hsv.value * 100 / percent);
}

COLORREF MenstrualShade(COLORREF base, int dayIndex)
{
  const int step = dayIndex >= 1 && dayIndex <= 8 ? dayIndex * 100 / 9 : 0;
  return LightenColor(base, 100 + step);
}

COLORREF FertileShade(COLORREF base, int dayIndex)
{
  const int step = dayIndex >= 1 && dayIndex <= 8 ? dayIndex * 100 / 18 : 0;
  return LightenColor(base, dayIndex < 4 ? 100 - step : 100 + step);
}
