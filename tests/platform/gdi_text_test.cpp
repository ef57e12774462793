// Text: the pinned face and its sizes, DrawTextW's alignment, clipping,
// prefixes, word breaks, ellipsis and background, text extents and metrics.
// Glyph shapes are the font's business; these tests check where ink lands.
#include "canvas_fixture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace {

// Draws or measures text on a 120 by 60 canvas and judges the result by pixels: whatever is not
// exactly this white counts as ink, a filled background included. Most tests pick a background
// mode or font, call a text function, and compare the bounds of the ink or the measured size with
// the rectangle and the font's metrics. The later tests compare whole pictures instead, because a
// layout wrongly reused from the cache may differ in only a few pixels. Fonts a test makes are
// deselected before they are deleted.
constexpr COLORREF WHITE = RGB(255, 255, 255);

// Bounds are half open, so right - left is the width. The starting values lose against any real
// pixel; on an empty canvas they stay as they are, so check count before trusting the edges.
struct Ink {
  int left = 1 << 30;
  int top = 1 << 30;
  int right = -1;  // last inked column + 1
  int bottom = -1;
  int count = 0;
};

class TextCanvas : public canvas_test::CanvasTest<120, 60> {
 protected:
  void TearDown() override
  {
    // The stock font goes back in first, so the base class never tears down a canvas that still
    // has a test's own font selected.
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    CanvasTest::TearDown();
  }
  // Where pixels are not white.
  Ink FindInk() const
  {
    Ink ink;
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) {
        // Blended edge pixels count too, since the comparison is exact.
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
    // The count is passed explicitly, as this function takes no -1 for a terminated string, unlike
    // DrawTextW.
    EXPECT_TRUE(GetTextExtentPoint32W(dc_, text, static_cast<int>(std::wcslen(text)), &size));
    return size;
  }
  RECT Measure(const wchar_t* text, UINT format, int width = 0)
  {
    // The rectangle starts at the origin, so right and bottom come back as the text's width and
    // height. The width passed in matters only to formats that wrap or shorten, which is why it
    // defaults to 0.
    RECT rect{0, 0, width, 0};
    DrawTextW(dc_, text, -1, &rect, format | DT_CALCRECT);
    return rect;
  }
  HFONT MakeFont(LONG height, LONG weight, const wchar_t* face)
  {
    LOGFONTW logFont{};
    logFont.lfHeight = height;
    logFont.lfWeight = weight;
    // The structure was zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
    // stays terminated even when it is cut.
    std::wcsncpy(logFont.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&logFont);
  }
};

TEST_F(TextCanvas, CentredTextSitsInTheMiddleOfItsRectangle)
{
  SetBkMode(dc_, TRANSPARENT);
  // The cell's centre is x = (20 + 60) / 2 = 40 and y = (10 + 40) / 2 = 25. The vertical tolerance
  // is wider because the line box is what gets centred, and digits do not fill its descent.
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
  // The cell is 30 high. With a line height of 14, for example, the text starts (30 - 14) / 2 = 8
  // below the top and the result is 8 + 14 = 22.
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
  // Two pixels are allowed for the blank space a glyph may have at its left side.
  EXPECT_LE(ink.left, 12);
  EXPECT_LE(ink.top, 5 + metrics.tmHeight / 2);
  EXPECT_LE(ink.bottom, 5 + metrics.tmHeight);

  Clear();
  DrawTextW(dc_, L"36.05", -1, &rect, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  Ink right = FindInk();
  EXPECT_GE(right.right, 108);
  EXPECT_LE(right.right, 110);
  // Digits stand on the baseline, so their ink ends about tmDescent above the rectangle's bottom
  // edge at 55.
  EXPECT_GE(right.bottom, 55 - metrics.tmDescent - 1);
  EXPECT_EQ(right.right - right.left, ink.right - ink.left);  // the same text, moved
}

TEST_F(TextCanvas, TextIsClippedToItsRectangleUnlessNoClip)
{
  SetBkMode(dc_, TRANSPARENT);
  // Only 20 pixels wide, too narrow for the word, so the clip decides where the ink ends.
  RECT narrow{10, 10, 30, 30};
  DrawTextW(dc_, L"Temperature", -1, &narrow, DT_SINGLELINE);
  Ink ink = FindInk();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 30);
  Clear();
  DrawTextW(dc_, L"Temperature", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
  // The same call with DT_NOCLIP must run past the edge, which shows that the first result came
  // from clipping and not from short text.
  EXPECT_GT(FindInk().right, 30);
}

TEST_F(TextCanvas, CalcRectMeasuresWithoutDrawing)
{
  RECT rect = Measure(L"Start Cycle", DT_SINGLELINE);
  EXPECT_EQ(FindInk().count, 0);
  SIZE size = Extent(L"Start Cycle");
  // Both ways of measuring must agree, or a caller that sizes with one and draws with the other
  // would cut its text.
  EXPECT_EQ(rect.right, size.cx);
  EXPECT_EQ(rect.bottom, size.cy);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  EXPECT_EQ(size.cy, metrics.tmHeight);
  EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
  SIZE empty{};
  // Empty text is a valid request with width 0, whereas a negative count is refused.
  EXPECT_TRUE(GetTextExtentPoint32W(dc_, L"", 0, &empty));
  EXPECT_EQ(empty.cx, 0);
  EXPECT_FALSE(GetTextExtentPoint32W(dc_, L"x", -1, &empty));
}

TEST_F(TextCanvas, PrefixesUnderlineAndDoubleAmpersandsShowOne)
{
  // A single ampersand takes no room, a doubled one takes the room of one, and with DT_NOPREFIX it
  // is an ordinary character that widens the text.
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
  // The same text needs more than 80 pixels on one line, so at this width it must take at least
  // two lines, none of them wider than 80.
  RECT wrapped = Measure(text, DT_WORDBREAK, 80);
  EXPECT_GT(single.right, 80);
  EXPECT_LE(wrapped.right, 80);
  EXPECT_GE(wrapped.bottom, 2 * single.bottom);
  // Line breaks in the text start new lines without DT_SINGLELINE.
  EXPECT_EQ(Measure(L"one\ntwo", 0).bottom, 2 * single.bottom);
  // Here the line break must not add a second line.
  EXPECT_EQ(Measure(L"one\ntwo", DT_SINGLELINE).bottom, single.bottom);
}

TEST_F(TextCanvas, EndEllipsisKeepsTheTextInsideTheWidth)
{
  RECT rect = Measure(L"Conceive a child", DT_SINGLELINE | DT_END_ELLIPSIS, 40);
  EXPECT_LE(rect.right, 40);
  EXPECT_GT(rect.right, 0);
  SetBkMode(dc_, TRANSPARENT);
  RECT box{0, 0, 40, 20};
  // DT_NOCLIP is deliberate: without clipping, only the shortening itself can keep the ink within
  // 40 pixels.
  DrawTextW(dc_, L"Conceive a child", -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(FindInk().right, 40);
}

TEST_F(TextCanvas, OpaqueModeFillsTheTextBoxWithTheBackgroundColour)
{
  // The background mode is not touched here, so this relies on the canvas starting out opaque, the
  // default of a device context.
  SetBkColor(dc_, RGB(0, 0, 255));
  RECT rect{10, 10, 110, 50};
  int height = DrawTextW(dc_, L"Love", -1, &rect, 0);
  SIZE size = Extent(L"Love");
  EXPECT_EQ(GetPixel(dc_, 10, 10), RGB(0, 0, 255));
  // The last pixel inside the box, at its bottom right corner. The two probes below lie outside
  // it, to the right and in the first row underneath, and must still be white although the
  // rectangle reaches further.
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
  for (int y = 0; y < HEIGHT && !full; ++y)
    for (int x = 0; x < WIDTH && !full; ++x)
      full = GetPixel(dc_, x, y) == RGB(255, 0, 0);
  EXPECT_TRUE(full);
  // The font must leave the device context before it is deleted.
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
  // FW_SEMIBOLD is 600, so 500 and 600 bracket the switch: 500 must measure like normal weight,
  // while 600 itself is already bold.
  HFONT medium = MakeFont(-12, 500, L"System");
  SelectObject(dc_, system);
  LONG normalWidth = Extent(sample).cx;
  SelectObject(dc_, tahoma);
  // Equal widths for names as unlike as Tahoma and Courier New show that the face name does not
  // change the face.
  EXPECT_EQ(Extent(sample).cx, normalWidth);
  SelectObject(dc_, courier);
  EXPECT_EQ(Extent(sample).cx, normalWidth);
  SelectObject(dc_, medium);
  EXPECT_EQ(Extent(sample).cx, normalWidth);
  SelectObject(dc_, semibold);
  EXPECT_GT(Extent(sample).cx, normalWidth);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  // The metrics report the weight in use, not the 600 that was asked for.
  EXPECT_EQ(metrics.tmWeight, FW_BOLD);
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  for (HFONT font : {system, tahoma, courier, semibold, medium})
    DeleteObject(font);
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
  // Line heights are rounded to whole pixels, hence the tolerance of 2.
  EXPECT_NEAR(largeMetrics.tmHeight, 2 * smallMetrics.tmHeight, 2);
  // A character height of 20 makes a line taller than 20; a cell height of 20 is the line.
  EXPECT_GT(largeMetrics.tmHeight, 20);
  EXPECT_NEAR(cellMetrics.tmHeight, 20, 1);
  EXPECT_GT(largeMetrics.tmInternalLeading, 0);
  // Internal leading is line height minus character height, so this pins the character height
  // chosen for a 20 pixel cell at 17: a line of exactly 20 has a leading of 3.
  EXPECT_EQ(cellMetrics.tmInternalLeading, cellMetrics.tmHeight - 17);
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  for (HFONT font : {small, large, cell})
    DeleteObject(font);
}

TEST_F(TextCanvas, TextOutAndExtTextOut)
{
  SetBkMode(dc_, TRANSPARENT);
  EXPECT_TRUE(TextOutW(dc_, 50, 20, L"PMS", 3));
  Ink ink = FindInk();
  // The point given is the upper left corner of the text, not its baseline.
  EXPECT_GE(ink.left, 50);
  EXPECT_GE(ink.top, 20);
  Clear();
  SetBkColor(dc_, RGB(0, 0, 255));
  RECT box{10, 10, 20, 20};
  // The text starts inside the box but is too wide for it, so both flags are needed: one fills the
  // box, the other stops the glyphs at its edge.
  EXPECT_TRUE(ExtTextOutW(dc_, 12, 12, ETO_OPAQUE | ETO_CLIPPED, &box, L"Cramps", 6, nullptr));
  EXPECT_EQ(GetPixel(dc_, 10, 10), RGB(0, 0, 255));
  // The blue fill counts as ink, so the bounds found must be those of the box; glyphs past its
  // edge would push them outwards.
  Ink clipped = FindInk();
  EXPECT_EQ(clipped.left, 10);
  EXPECT_EQ(clipped.right, 20);
  EXPECT_EQ(clipped.bottom, 20);
}

// Shaped layouts are kept and drawn again; these check that a kept layout is
// only ever reused for a call that would have shaped exactly the same one.
class TextCache : public TextCanvas {
 protected:
  // Pixels go in row by row over the whole canvas, so comparing two snapshots compares every pixel
  // at its place.
  std::vector<COLORREF> Snapshot() const
  {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < HEIGHT; ++y)
      for (int x = 0; x < WIDTH; ++x)
        pixels.push_back(GetPixel(dc_, x, y));
    return pixels;
  }
  // The picture of text drawn alone in font (null: the stock font).
  std::vector<COLORREF> Picture(HFONT font, const wchar_t* text, UINT format, RECT rect = {4, 4, WIDTH - 4, HEIGHT - 4})
  {
    SelectObject(dc_, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    // The canvas is cleared before drawing, so the picture depends on this call alone and two
    // pictures can be compared.
    Clear();
    DrawTextW(dc_, text, -1, &rect, format);
    std::vector<COLORREF> picture = Snapshot();
    // Deselects the caller's font, which may then be deleted at once.
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    return picture;
  }
  // Weight and face are fixed, so two fonts made here differ only in the arguments that differ.
  HFONT MakeStyledFont(LONG height, bool italic, bool underline, bool strikeOut)
  {
    LOGFONTW logFont{};
    logFont.lfHeight = height;
    logFont.lfWeight = FW_NORMAL;
    logFont.lfItalic = italic ? 1 : 0;
    logFont.lfUnderline = underline ? 1 : 0;
    logFont.lfStrikeOut = strikeOut ? 1 : 0;
    std::wcscpy(logFont.lfFaceName, L"System");
    return CreateFontIndirectW(&logFont);
  }
};

// Every pair differs in one thing the layout depends on; drawing the first
// must not make the second come out like it.
TEST_F(TextCache, CallsThatDifferInOneThingDrawDifferently)
{
  SetBkMode(dc_, TRANSPARENT);
  HFONT plain = MakeStyledFont(-12, false, false, false);
  HFONT larger = MakeStyledFont(-16, false, false, false);
  HFONT italic = MakeStyledFont(-12, true, false, false);
  HFONT underlined = MakeStyledFont(-12, false, true, false);
  HFONT struck = MakeStyledFont(-12, false, false, true);
  HFONT bold = MakeFont(-12, FW_BOLD, L"System");
  // The first and second fields describe two calls that are alike except for what is named in the
  // first field, which also labels a failure.
  struct Pair {
    const char* what;
    HFONT firstFont, secondFont;
    const wchar_t* firstText;
    const wchar_t* secondText;
    UINT firstFormat, secondFormat;
    RECT firstRect, secondRect;
  };
  // 112 by 52 pixels. Rows about width use narrower rectangles: 40 against 60 pixels for the
  // ellipsis, 60 against 96 for wrapping.
  const RECT wide{4, 4, WIDTH - 4, HEIGHT - 4};
  const Pair pairs[] = {
      {"size", plain, larger, L"Ovulation", L"Ovulation", 0, 0, wide, wide},
      {"slant", plain, italic, L"Ovulation", L"Ovulation", 0, 0, wide, wide},
      {"weight", plain, bold, L"Ovulation", L"Ovulation", 0, 0, wide, wide},
      {"underline", plain, underlined, L"Ovulation", L"Ovulation", 0, 0, wide, wide},
      {"strike-out", plain, struck, L"Ovulation", L"Ovulation", 0, 0, wide, wide},
      {"underlined character", plain, plain, L"&File", L"F&ile", DT_SINGLELINE, DT_SINGLELINE, wide, wide},
      {"ellipsis width", plain, plain, L"Conceive a child", L"Conceive a child", DT_SINGLELINE | DT_END_ELLIPSIS,
       DT_SINGLELINE | DT_END_ELLIPSIS, RECT{4, 4, 44, 30}, RECT{4, 4, 64, 30}},
      {"wrap width", plain, plain, L"Write notes, temperature, etc.", L"Write notes, temperature, etc.", DT_WORDBREAK,
       DT_WORDBREAK, RECT{4, 4, 64, 56}, RECT{4, 4, 100, 56}},
      {"alignment", plain, plain, L"one\nlonger two", L"one\nlonger two", DT_CENTER, DT_RIGHT, wide, wide},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.what);
    std::vector<COLORREF> first = Picture(pair.firstFont, pair.firstText, pair.firstFormat, pair.firstRect);
    // Drawn straight after the first, when that layout has just been shaped and a lookup ignoring
    // the difference would find it.
    std::vector<COLORREF> second = Picture(pair.secondFont, pair.secondText, pair.secondFormat, pair.secondRect);
    EXPECT_NE(first, second);
    // Drawn again, each is what it was: the kept layouts belong to their calls.
    EXPECT_EQ(Picture(pair.secondFont, pair.secondText, pair.secondFormat, pair.secondRect), second);
    // By now both layouts have been requested, so this also shows that the second did not
    // overwrite the first.
    EXPECT_EQ(Picture(pair.firstFont, pair.firstText, pair.firstFormat, pair.firstRect), first);
  }
  for (HFONT font : {plain, larger, italic, underlined, struck, bold})
    DeleteObject(font);
}

// A new font may get the address of a deleted one; it must draw at its own
// size, never with the layouts shaped for the deleted font.
TEST_F(TextCache, ANewFontNeverDrawsWithADeletedFontsLayouts)
{
  SetBkMode(dc_, TRANSPARENT);
  HFONT reference = MakeStyledFont(-24, false, false, false);
  // Drawn with a font that lives through all rounds, so its address cannot be handed to one of the
  // fonts made below.
  const std::vector<COLORREF> large = Picture(reference, L"28", DT_SINGLELINE);
  // Whether an address is reused is up to the allocator, so the sequence is repeated; the failure
  // message tells if it happened in that round.
  for (int round = 0; round < 8; ++round) {
    HFONT small = MakeStyledFont(-10, false, false, false);
    // Drawing with the small font gives the cache a chance to keep its layout before the font is
    // deleted.
    const std::vector<COLORREF> smallPicture = Picture(small, L"28", DT_SINGLELINE);
    EXPECT_NE(smallPicture, large);
    DeleteObject(small);
    HFONT next = MakeStyledFont(-24, false, false, false);
    EXPECT_EQ(Picture(next, L"28", DT_SINGLELINE), large)
        << "round " << round << (next == small ? ", same address" : "");
    SIZE size{};
    SelectObject(dc_, next);
    GetTextExtentPoint32W(dc_, L"28", 2, &size);
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    // Measuring must not use the old layout either: a line of 24 pixel characters is taller than
    // 24, and one of 10 pixel characters would fall well short.
    EXPECT_GT(size.cy, 24);
    DeleteObject(next);
  }
  DeleteObject(reference);
}

// Many different strings keep the cache at its bound; a string whose layout
// was let go draws as before; long texts are never kept.
TEST_F(TextCache, StaysBoundedAndRedrawsWhatItLetGo)
{
  SetBkMode(dc_, TRANSPARENT);
  // The reference picture, taken before the flood of other strings.
  const std::vector<COLORREF> before = Picture(nullptr, L"Day 0", DT_SINGLELINE);
  // Each string is new and there are 50 more than the capacity, so the cache fills up whatever
  // earlier tests left in it.
  for (int i = 1; i <= platform::gdi::LAYOUT_CACHE_CAPACITY + 50; ++i) {
    std::wstring text = L"Day " + std::to_wstring(i);
    RECT rect{0, 0, WIDTH, HEIGHT};
    DrawTextW(dc_, text.c_str(), -1, &rect, DT_SINGLELINE);
    // Checked after each draw, so passing the bound even briefly is a failure.
    ASSERT_LE(platform::gdi::CachedLayoutCount(), platform::gdi::LAYOUT_CACHE_CAPACITY);
  }
  EXPECT_EQ(platform::gdi::CachedLayoutCount(), platform::gdi::LAYOUT_CACHE_CAPACITY);
  // More other strings than the cache can hold have been drawn since, so this text may have to be
  // shaped again; the picture must not show it.
  EXPECT_EQ(Picture(nullptr, L"Day 0", DT_SINGLELINE), before);

  const int kept = platform::gdi::CachedLayoutCount();
  std::wstring novel(4000, L'x');
  RECT measured{0, 0, 0, 0};
  DrawTextW(dc_, novel.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT);
  // 4000 characters wider than 4000 pixels in total means that the whole text was measured, not a
  // shortened part.
  EXPECT_GT(measured.right, 4000);  // shaped all the same
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint32W(dc_, novel.c_str(), static_cast<int>(novel.size()), &size));
  // Drawing and measuring must agree for such long texts as well.
  EXPECT_EQ(size.cx, measured.right);
  EXPECT_EQ(platform::gdi::CachedLayoutCount(), kept);
}

TEST_F(TextCanvas, BadArgumentsDrawNothing)
{
  RECT rect{0, 0, 50, 20};
  // Each call leaves out one required argument; DrawTextW answers 0, and the ink check after them
  // covers all the calls.
  EXPECT_EQ(DrawTextW(nullptr, L"x", -1, &rect, 0), 0);
  EXPECT_EQ(DrawTextW(dc_, nullptr, -1, &rect, 0), 0);
  EXPECT_EQ(DrawTextW(dc_, L"x", -1, nullptr, 0), 0);
  EXPECT_FALSE(GetTextMetricsW(dc_, nullptr));
  EXPECT_EQ(FindInk().count, 0);
  // A count shorter than the text draws only that much.
  RECT part{0, 0, 0, 0};
  // Three characters of "Secret" must measure exactly like "Sec", so the count wins over the
  // terminator.
  DrawTextW(dc_, L"Secret", 3, &part, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(part.right, Extent(L"Sec").cx);
}

}  // namespace
