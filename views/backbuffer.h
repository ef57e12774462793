// The back buffer both views paint into: a memory device context with a bitmap
// as large as the window at creation (never resized). Every pixel reaching
// the screen is copied from it with one BitBlt of the update rectangle.
#pragma once

#include "platform/types.h"

struct BackBuffer {
  HDC memoryDC;            // what the view paints into
  HBITMAP bitmap;          // width x height, selected in memoryDC
  HGDIOBJ previousObject;  // selected in memoryDC before the bitmap
};

// Makes a back buffer of width x height compatible with window's device
// context. Returns 1; 0 when any part failed, with nothing held and *buffer
// left zero.
int CreateBackBuffer(HWND window, int width, int height, BackBuffer* buffer);

// Releases the buffer and zeroes it; harmless on a zero one.
void DestroyBackBuffer(BackBuffer* buffer);

// Copies the update rectangle from the buffer to the same place of screenDC.
void CopyBackBuffer(const BackBuffer* buffer, HDC screenDC, const RECT* update);
