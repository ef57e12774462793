// Shared by the drawing tests: a fixture with a memory device context and a
// WIDTH x HEIGHT bitmap selected into it, cleared to white, all given back at
// the end. A test class derives from CanvasTest<width, height> and draws on dc_.
#pragma once

#include <gtest/gtest.h>

#include "platform/gdi.h"

namespace canvas_test {

template <int CANVAS_WIDTH, int CANVAS_HEIGHT>
class CanvasTest : public ::testing::Test {
 protected:
  static constexpr int WIDTH = CANVAS_WIDTH;
  static constexpr int HEIGHT = CANVAS_HEIGHT;

  void SetUp() override
  {
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc_, nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, WIDTH, HEIGHT);
    ASSERT_NE(bitmap_, nullptr);
    previous_ = SelectObject(dc_, bitmap_);
    ASSERT_NE(previous_, nullptr);
    Clear();
  }

  void TearDown() override
  {
    SelectObject(dc_, previous_);
    EXPECT_TRUE(DeleteObject(bitmap_));
    EXPECT_TRUE(DeleteDC(dc_));
  }

  // Paints the whole canvas white.
  void Clear()
  {
    RECT all{0, 0, WIDTH, HEIGHT};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace canvas_test
