// Colour arithmetic of the day cells: integer conversions between COLORREF
// and hue-saturation-value, the lighten / darken steps, and the shades of the
// menstruation and fertile days built on them. Everything here is pure
// integer arithmetic with no drawing; PaintDayCell (views/daycell.h) is the
// caller.
#pragma once

#include "platform/types.h"

// Hue in whole degrees 0..359 (360 can come out of RgbToHsv and is read as 0),
// or -1 for a grey; saturation and value 0..255.
struct HsvColor {
  int hue;
  int saturation;
  int value;
};

inline constexpr int HUE_NONE = -1;

// Converts a colour; ties of the largest component go to red, then green.
HsvColor RgbToHsv(COLORREF color);

// Converts back; saturation 0 or hue -1 gives a grey of the value. Each
// component is taken to its low 8 bits.
COLORREF HsvToRgb(int hue, int saturation, int value);

// percent >= 100 raises the value by that percentage, moving any excess over
// 255 out of the saturation (toward white); 0 < percent < 100 darkens by the
// inverse percentage; percent <= 0 leaves the colour unchanged.
COLORREF LightenColor(COLORREF color, int percent);

// percent >= 100 divides the value by percent / 100; 0 < percent < 100
// lightens by the inverse percentage; percent <= 0 leaves the colour unchanged.
COLORREF DarkenColor(COLORREF color, int percent);

// Base colours of the shades.
inline constexpr COLORREF MENSTRUAL_BASE_COLOR = 0x001635FF;  // RGB(255, 53, 22)
inline constexpr COLORREF FERTILE_BASE_COLOR = 0x003EEF85;    // RGB(133, 239, 62)

// The shade of menstruation day dayIndex: the base colour on the first day,
// lighter by a ninth on each later one.
COLORREF MenstrualShade(COLORREF base, int dayIndex);

// The shade of fertile day dayIndex: the base colour on the first day, darker
// on days 1 to 3, lighter from day 4 (the ovulation day of a long window) on.
COLORREF FertileShade(COLORREF base, int dayIndex);
