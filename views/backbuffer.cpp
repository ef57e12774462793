// The views' shared back buffer. Declared in views/backbuffer.h.
#include "views/backbuffer.h"

#include "platform/gdi.h"
#include "platform/window.h"

// Creates, releases and copies to the screen an off-screen bitmap selected in a memory device
// context, keeping the displaced object for the release.
int CreateBackBuffer(HWND window, int width, int height, BackBuffer* buffer)
{
  *buffer = BackBuffer{nullptr, nullptr, nullptr};
  HDC windowDC = GetDC(window);
  if (windowDC == nullptr) return 0;
  HDC memoryDC = CreateCompatibleDC(windowDC);
  // Made from windowDC, since a new memory context holds a monochrome bitmap and would yield
  // another.
  HBITMAP bitmap = memoryDC == nullptr ? nullptr : CreateCompatibleBitmap(windowDC, width, height);
  ReleaseDC(window, windowDC);
  if (bitmap == nullptr) {
    if (memoryDC != nullptr) DeleteDC(memoryDC);
    return 0;
  }
  buffer->memoryDC = memoryDC;
  buffer->bitmap = bitmap;
  buffer->previousObject = SelectObject(memoryDC, bitmap);
  return 1;
}

void DestroyBackBuffer(BackBuffer* buffer)
{
  if (buffer->memoryDC != nullptr) {
    // Deselects the bitmap, which GDI cannot delete while a context holds it.
    SelectObject(buffer->memoryDC, buffer->previousObject);
    DeleteDC(buffer->memoryDC);
  }
  if (buffer->bitmap != nullptr) DeleteObject(buffer->bitmap);
  *buffer = BackBuffer{nullptr, nullptr, nullptr};
}

void CopyBackBuffer(const BackBuffer* buffer, HDC screenDC, const RECT* update)
{
  // BitBlt takes a size, not corners: left 10 and right 110 copy 100 columns.
  BitBlt(screenDC, update->left, update->top, update->right - update->left, update->bottom - update->top,
         buffer->memoryDC, update->left, update->top, SRCCOPY);
}
