// Text: the pinned face and its sizes, DrawTextW's alignment, clipping,
// prefixes, word breaks, ellipsis and background, text extents and metrics.
// Glyph shapes are the font's business; these tests check where ink lands.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "platform/gdi.h"

namespace {

constexpr COLORREF WHITE = RGB(255, 255, 255);

struct Ink {
  int left = 1 << 30;
  int top = 1 << 30;
  int right = -1;  // last inked column + 1
  int bottom = -1;
  int count = 0;
};

class TextCanvas : public ::testing::Test {
 protected:
  static constexpr int WIDTH = 120;
  static constexpr int HEIGHT = 60;

  void SetUp() override
  {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, WIDTH, HEIGHT);
    previous_ = SelectObject(dc_, bitmap_);
    Clear();
  }
  void TearDown() override
  {
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  void Clear()
  {
    RECT all{0, 0, WIDTH, HEIGHT};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // Where pixels are not white.
  Ink FindInk() const
  {
    Ink ink;
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) {
        if (GetPixel(dc_, x, y) == WHITE) continue;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
        ++ink.count;
      }
    }
    return ink;
  }
  SIZE Extent(const wchar_t* text)
  {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc_, text, static_cast<int>(std::wcslen(text)), &size));
    return size;
  }
  RECT Measure(const wchar_t* text, UINT format, int width = 0)
  {
    RECT rect{0, 0, width, 0};
    DrawTextW(dc_, text, -1, &rect, format | DT_CALCRECT);
    return rect;
  }
  HFONT MakeFont(LONG height, LONG weight, const wchar_t* face)
  {
    LOGFONTW logFont{};
    logFont.lfHeight = height;
    logFont.lfWeight = weight;
    std::wcsncpy(logFont.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&logFont);
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

TEST_F(TextCanvas, CentredTextSitsInTheMiddleOfItsRectangle)
{
  SetBkMode(dc_, TRANSPARENT);
  RECT cell{20, 10, 60, 40};
  int height = DrawTextW(dc_, L"28", -1, &cell, DT_CENTER | DT_VCENTER);
  Ink ink = FindInk();
  ASSERT_GT(ink.count, 0);
  EXPECT_GE(ink.left, cell.left);
  EXPECT_LE(ink.right, cell.right);
  EXPECT_GE(ink.top, cell.top);
  EXPECT_LE(ink.bottom, cell.bottom);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 40.0, 1.5);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 25.0, 2.5);
  // With DT_VCENTER the result is the offset from the top to the text's bottom.
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  EXPECT_EQ(height, (30 - metrics.tmHeight) / 2 + metrics.tmHeight);
}

TEST_F(TextCanvas, DefaultFormatIsLeftAndTopAligned)
{
  SetBkMode(dc_, TRANSPARENT);
  RECT rect{10, 5, 110, 55};
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  EXPECT_EQ(DrawTextW(dc_, L"36.05", -1, &rect, 0), metrics.tmHeight);
  Ink ink = FindInk();
  EXPECT_LE(ink.left, 12);
  EXPECT_LE(ink.top, 5 + metrics.tmHeight / 2);
  EXPECT_LE(ink.bottom, 5 + metrics.tmHeight);

  Clear();
  DrawTextW(dc_, L"36.05", -1, &rect, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  Ink right = FindInk();
  EXPECT_GE(right.right, 108);
  EXPECT_LE(right.right, 110);
  EXPECT_GE(right.bottom, 55 - metrics.tmDescent - 1);
  EXPECT_EQ(right.right - right.left, ink.right - ink.left);  // the same text, moved
}

TEST_F(TextCanvas, TextIsClippedToItsRectangleUnlessNoClip)
{
  SetBkMode(dc_, TRANSPARENT);
  RECT narrow{10, 10, 30, 30};
  DrawTextW(dc_, L"Temperature", -1, &narrow, DT_SINGLELINE);
  Ink ink = FindInk();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 30);
  Clear();
  DrawTextW(dc_, L"Temperature", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(FindInk().right, 30);
}

TEST_F(TextCanvas, CalcRectMeasuresWithoutDrawing)
{
  RECT rect = Measure(L"Start Cycle", DT_SINGLELINE);
  EXPECT_EQ(FindInk().count, 0);
  SIZE size = Extent(L"Start Cycle");
  EXPECT_EQ(rect.right, size.cx);
  EXPECT_EQ(rect.bottom, size.cy);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  EXPECT_EQ(size.cy, metrics.tmHeight);
  EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
  SIZE empty{};
  EXPECT_TRUE(GetTextExtentPoint32W(dc_, L"", 0, &empty));
  EXPECT_EQ(empty.cx, 0);
  EXPECT_FALSE(GetTextExtentPoint32W(dc_, L"x", -1, &empty));
}

TEST_F(TextCanvas, PrefixesUnderlineAndDoubleAmpersandsShowOne)
{
  EXPECT_EQ(Measure(L"&File", DT_SINGLELINE).right, Measure(L"File", DT_SINGLELINE).right);
  EXPECT_EQ(Measure(L"A&&B", DT_SINGLELINE).right, Measure(L"A&B", DT_SINGLELINE | DT_NOPREFIX).right);
  EXPECT_GT(Measure(L"&File", DT_SINGLELINE | DT_NOPREFIX).right, Measure(L"File", DT_SINGLELINE).right);

  SetBkMode(dc_, TRANSPARENT);
  RECT rect{5, 5, 100, 40};
  DrawTextW(dc_, L"File", -1, &rect, DT_SINGLELINE);
  Ink plain = FindInk();
  Clear();
  DrawTextW(dc_, L"&File", -1, &rect, DT_SINGLELINE);
  Ink underlined = FindInk();
  EXPECT_GT(underlined.count, plain.count);  // the underline under the F
  EXPECT_GE(underlined.bottom, plain.bottom);
}

TEST_F(TextCanvas, WordBreakWrapsWithinTheWidth)
{
  const wchar_t* text = L"Write notes, temperature, etc.";
  RECT single = Measure(text, DT_SINGLELINE);
  RECT wrapped = Measure(text, DT_WORDBREAK, 80);
  EXPECT_GT(single.right, 80);
  EXPECT_LE(wrapped.right, 80);
  EXPECT_GE(wrapped.bottom, 2 * single.bottom);
  // Line breaks in the text start new lines without DT_SINGLELINE.
  EXPECT_EQ(Measure(L"one\ntwo", 0).bottom, 2 * single.bottom);
  EXPECT_EQ(Measure(L"one\ntwo", DT_SINGLELINE).bottom, single.bottom);
}

TEST_F(TextCanvas, EndEllipsisKeepsTheTextInsideTheWidth)
{
  RECT rect = Measure(L"Conceive a child", DT_SINGLELINE | DT_END_ELLIPSIS, 40);
  EXPECT_LE(rect.right, 40);
  EXPECT_GT(rect.right, 0);
  SetBkMode(dc_, TRANSPARENT);
  RECT box{0, 0, 40, 20};
  DrawTextW(dc_, L"Conceive a child", -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(FindInk().right, 40);
}

TEST_F(TextCanvas, OpaqueModeFillsTheTextBoxWithTheBackgroundColour)
{
  SetBkColor(dc_, RGB(0, 0, 255));
  RECT rect{10, 10, 110, 50};
  int height = DrawTextW(dc_, L"Love", -1, &rect, 0);
  SIZE size = Extent(L"Love");
  EXPECT_EQ(GetPixel(dc_, 10, 10), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 10 + size.cx - 1, 10 + height - 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 10 + size.cx + 1, 10), WHITE);
  EXPECT_EQ(GetPixel(dc_, 10, 10 + height), WHITE);
}

TEST_F(TextCanvas, TextColourIsDrawnFullyWhereGlyphsCover)
{
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, RGB(255, 0, 0));
  HFONT big = MakeFont(-24, FW_BOLD, L"System");
  SelectObject(dc_, big);
  RECT rect{0, 0, WIDTH, HEIGHT};
  DrawTextW(dc_, L"IH", -1, &rect, 0);
  bool full = false;
  for (int y = 0; y < HEIGHT && !full; ++y) {
    for (int x = 0; x < WIDTH && !full; ++x) full = GetPixel(dc_, x, y) == RGB(255, 0, 0);
  }
  EXPECT_TRUE(full);
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  DeleteObject(big);
}

TEST_F(TextCanvas, EveryFaceNameIsThePinnedFaceAndWeightsAboveSixHundredAreBold)
{
  const wchar_t* sample = L"Dr's appt. 12345";
  HFONT system = MakeFont(-12, FW_NORMAL, L"System");
  HFONT tahoma = MakeFont(-12, FW_NORMAL, L"Tahoma");
  HFONT courier = MakeFont(-12, FW_NORMAL, L"Courier New");
  HFONT semibold = MakeFont(-12, FW_SEMIBOLD, L"System");
  HFONT medium = MakeFont(-12, 500, L"System");
  SelectObject(dc_, system);
  LONG normalWidth = Extent(sample).cx;
  SelectObject(dc_, tahoma);
  EXPECT_EQ(Extent(sample).cx, normalWidth);
  SelectObject(dc_, courier);
  EXPECT_EQ(Extent(sample).cx, normalWidth);
  SelectObject(dc_, medium);
  EXPECT_EQ(Extent(sample).cx, normalWidth);
  SelectObject(dc_, semibold);
  EXPECT_GT(Extent(sample).cx, normalWidth);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  EXPECT_EQ(metrics.tmWeight, FW_BOLD);
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  for (HFONT font : {system, tahoma, courier, semibold, medium}) DeleteObject(font);
}

TEST_F(TextCanvas, HeightsNegativeForCharactersPositiveForCells)
{
  HFONT small = MakeFont(-10, FW_NORMAL, L"System");
  HFONT large = MakeFont(-20, FW_NORMAL, L"System");
  HFONT cell = MakeFont(20, FW_NORMAL, L"System");
  TEXTMETRICW smallMetrics{};
  TEXTMETRICW largeMetrics{};
  TEXTMETRICW cellMetrics{};
  SelectObject(dc_, small);
  GetTextMetricsW(dc_, &smallMetrics);
  SelectObject(dc_, large);
  GetTextMetricsW(dc_, &largeMetrics);
  SelectObject(dc_, cell);
  GetTextMetricsW(dc_, &cellMetrics);
  EXPECT_NEAR(largeMetrics.tmHeight, 2 * smallMetrics.tmHeight, 2);
  // A character height of 20 makes a line taller than 20; a cell height of 20 is the line.
  EXPECT_GT(largeMetrics.tmHeight, 20);
  EXPECT_NEAR(cellMetrics.tmHeight, 20, 1);
  EXPECT_GT(largeMetrics.tmInternalLeading, 0);
  EXPECT_EQ(cellMetrics.tmInternalLeading, cellMetrics.tmHeight - 17);
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  for (HFONT font : {small, large, cell}) DeleteObject(font);
}

TEST_F(TextCanvas, TextOutAndExtTextOut)
{
  SetBkMode(dc_, TRANSPARENT);
  EXPECT_TRUE(TextOutW(dc_, 50, 20, L"PMS", 3));
  Ink ink = FindInk();
  EXPECT_GE(ink.left, 50);
  EXPECT_GE(ink.top, 20);
  Clear();
  SetBkColor(dc_, RGB(0, 0, 255));
  RECT box{10, 10, 20, 20};
  EXPECT_TRUE(ExtTextOutW(dc_, 12, 12, ETO_OPAQUE | ETO_CLIPPED, &box, L"Cramps", 6, nullptr));
  EXPECT_EQ(GetPixel(dc_, 10, 10), RGB(0, 0, 255));
  Ink clipped = FindInk();
  EXPECT_EQ(clipped.left, 10);
  EXPECT_EQ(clipped.right, 20);
  EXPECT_EQ(clipped.bottom, 20);
}

TEST_F(TextCanvas, BadArgumentsDrawNothing)
{
  RECT rect{0, 0, 50, 20};
  EXPECT_EQ(DrawTextW(nullptr, L"x", -1, &rect, 0), 0);
  EXPECT_EQ(DrawTextW(dc_, nullptr, -1, &rect, 0), 0);
  EXPECT_EQ(DrawTextW(dc_, L"x", -1, nullptr, 0), 0);
  EXPECT_FALSE(GetTextMetricsW(dc_, nullptr));
  EXPECT_EQ(FindInk().count, 0);
  // A count shorter than the text draws only that much.
  RECT part{0, 0, 0, 0};
  DrawTextW(dc_, L"Secret", 3, &part, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(part.right, Extent(L"Sec").cx);
}

}  // namespace
