// One full frame of the handheld screen as the calendar draws it: 49 filled
// cells, 49 day numbers and 100 grid and outline lines into a 240 x 320
// memory bitmap, then one BitBlt onto the (headless) screen and a present.
#include <benchmark/benchmark.h>

#include <cwchar>

#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/screen/screen.h"

namespace {

constexpr int WIDTH = 240;
constexpr int HEIGHT = 320;

void DrawFrame(HDC dc, HBRUSH background, HBRUSH cellBrush, HPEN gridPen)
{
  RECT all{0, 0, WIDTH, HEIGHT};
  FillRect(dc, &all, background);
  HGDIOBJ oldPen = SelectObject(dc, gridPen);
  SetBkMode(dc, TRANSPARENT);
  const int cellWidth = WIDTH / 7;
  const int cellHeight = (HEIGHT - 25) / 7;
  for (int column = 0; column < 7; ++column) {
    for (int row = 0; row < 7; ++row) {
      RECT cell{column * cellWidth + 2, 25 + row * cellHeight + 2, (column + 1) * cellWidth - 1,
                25 + (row + 1) * cellHeight - 1};
      FillRect(dc, &cell, cellBrush);
      wchar_t day[4];
      std::swprintf(day, 4, L"%d", column * 7 + row + 1);
      DrawTextW(dc, day, -1, &cell, DT_CENTER | DT_VCENTER);
    }
  }
  // 100 lines: grid lines and diagonal strokes.
  for (int i = 0; i < 50; ++i) {
    MoveToEx(dc, 0, 25 + i * 6, nullptr);
    LineTo(dc, WIDTH, 25 + i * 6);
    MoveToEx(dc, i * 4, 25, nullptr);
    LineTo(dc, WIDTH - i * 4, HEIGHT - 1);
  }
  SelectObject(dc, oldPen);
}

// The frame's objects and both device contexts, made once per benchmark.
struct FrameSetup {
  FrameSetup()
  {
    PlatformUseHeadless();
    memory = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(memory, WIDTH, HEIGHT);
    oldBitmap = SelectObject(memory, bitmap);
    RECT screenRect{0, 0, WIDTH, HEIGHT};
    screen = platform::CreateSurfaceDC(platform::ScreenSurface(), 0, 0, &screenRect, 1);
    background = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    cellBrush = CreateSolidBrush(RGB(255, 126, 106));
    gridPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_INACTIVEBORDER));
  }
  ~FrameSetup()
  {
    DeleteObject(gridPen);
    DeleteObject(cellBrush);
    DeleteObject(background);
    DeleteDC(screen);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
  HDC memory;
  HBITMAP bitmap;
  HGDIOBJ oldBitmap;
  HDC screen;
  HBRUSH background;
  HBRUSH cellBrush;
  HPEN gridPen;
};

void BM_FrameIntoMemoryAndOntoTheScreen(benchmark::State& state)
{
  FrameSetup frame;
  for (auto _ : state) {
    DrawFrame(frame.memory, frame.background, frame.cellBrush, frame.gridPen);
    BitBlt(frame.screen, 0, 0, WIDTH, HEIGHT, frame.memory, 0, 0, SRCCOPY);
    platform::ScreenPresent();
  }
}
BENCHMARK(BM_FrameIntoMemoryAndOntoTheScreen)->Unit(benchmark::kMicrosecond);

// The parts: drawing alone, and the copy onto the screen alone.
void BM_FrameIntoMemory(benchmark::State& state)
{
  FrameSetup frame;
  for (auto _ : state)
    DrawFrame(frame.memory, frame.background, frame.cellBrush, frame.gridPen);
}
BENCHMARK(BM_FrameIntoMemory)->Unit(benchmark::kMicrosecond);

void BM_FrameOntoTheScreen(benchmark::State& state)
{
  FrameSetup frame;
  DrawFrame(frame.memory, frame.background, frame.cellBrush, frame.gridPen);
  for (auto _ : state) {
    BitBlt(frame.screen, 0, 0, WIDTH, HEIGHT, frame.memory, 0, 0, SRCCOPY);
    platform::ScreenPresent();
  }
}
BENCHMARK(BM_FrameOntoTheScreen)->Unit(benchmark::kMicrosecond);

// One day number drawn into a cell, as the calendar draws it 49 times a frame:
// a string drawn before, and strings never drawn before (each one shaped anew,
// as every string was before shaped layouts were kept).
void BM_DayNumberDrawnAgain(benchmark::State& state)
{
  FrameSetup frame;
  SetBkMode(frame.memory, TRANSPARENT);
  RECT cell{2, 27, 33, 67};
  for (auto _ : state)
    DrawTextW(frame.memory, L"28", -1, &cell, DT_CENTER | DT_VCENTER);
}
BENCHMARK(BM_DayNumberDrawnAgain)->Unit(benchmark::kMicrosecond);

void BM_StringNeverDrawnBefore(benchmark::State& state)
{
  FrameSetup frame;
  SetBkMode(frame.memory, TRANSPARENT);
  RECT cell{2, 27, 33, 67};
  unsigned serial = 0;
  for (auto _ : state) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%u", 1000000u + serial++);
    DrawTextW(frame.memory, text, -1, &cell, DT_CENTER | DT_VCENTER);
  }
}
BENCHMARK(BM_StringNeverDrawnBefore)->Unit(benchmark::kMicrosecond);

}  // namespace
