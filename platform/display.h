// How the desktop window shows the 240 x 320 screen: every screen pixel as a
// square of whole window pixels, so that text stays crisp. The factor is
// chosen from the display (the largest that fits it) unless the program asks
// for one; when the window manager resizes the window, the screen is drawn
// at the largest whole factor that fits the new size, centred, and the
// pointer is mapped back to screen pixels. The headless screen has no factor.
#pragma once

inline constexpr int SCREEN_SCALE_LARGEST = 8;

// Asks for the window's factor, 1..SCREEN_SCALE_LARGEST; 0 (and any other
// value) lets the display choose. Call it before the first window is made;
// later calls change nothing.
void PlatformSetScreenScale(int scale);
