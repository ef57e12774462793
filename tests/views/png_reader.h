// A small PNG reader for comparing screenshots with the golden images: 8-bit
// RGB or RGBA, not interlaced, any row filter. That is what the headless
// screen writes; anything else is refused.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;  // row by row, alpha dropped
};

// True and image filled when the file is a PNG of the kind above.
bool ReadPng(const std::string& path, PngImage* image);
