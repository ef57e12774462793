// Pixel tests of the rasteriser on a small memory bitmap: fills, lines, pens,
// rectangles, ellipses, polygons, pixels and block transfers, each against a
// picture computed by hand from the integer rules. A picture shows one
// character per pixel: '.' white, '#' black, 'b' blue, 'r' red, 'g' grey.
#include "canvas_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/gdi.h"

namespace {

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF GREY = RGB(128, 128, 128);

// Adds the text pictures to the shared 16 x 16 canvas. The tests rely on it starting white with a
// black one-pixel pen. A test that selects its own pen or brush selects a stock one again before
// deleting it, because GDI objects must not be deleted while a DC holds them.
class MemoryBitmap : public canvas_test::CanvasTest<16, 16> {
 protected:
  static constexpr int SIDE = WIDTH;

  // The pixels of columns left..right-1 and rows top..bottom-1, one text row per pixel row.
  std::string Picture(int left, int top, int right, int bottom) const
  {
    return PictureOf(dc_, left, top, right, bottom);
  }

  // Takes the DC as a parameter so that tests can also read other bitmaps, or the canvas through a
  // second DC that has no clip.
  static std::string PictureOf(HDC dc, int left, int top, int right, int bottom)
  {
    std::string picture;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        COLORREF color = GetPixel(dc, x, y);
        // Colours are compared exactly. Anything else, including the CLR_INVALID that GetPixel
        // returns outside the bitmap or the clip, becomes '?', which no expected picture contains.
        picture += color == WHITE   ? '.'
                   : color == BLACK ? '#'
                   : color == BLUE  ? 'b'
                   : color == RED   ? 'r'
                   : color == GREY  ? 'g'
                                    : '?';
      }
      picture += '\n';
    }
    return picture;
  }
};

TEST_F(MemoryBitmap, FillRectLeavesOutTheRightColumnAndBottomRow)
{
  HBRUSH blue = CreateSolidBrush(BLUE);
  // Covers columns 2 to 4 and rows 1 to 2: right and bottom are the first column and row left out.
  RECT rect{2, 1, 5, 3};
  EXPECT_TRUE(FillRect(dc_, &rect, blue));
  // An inverted rectangle counts as an empty one, so the call still succeeds; only the missing
  // brush below is an error.
  RECT inverted{5, 5, 3, 3};  // right before left: nothing
  EXPECT_TRUE(FillRect(dc_, &inverted, blue));
  EXPECT_EQ(Picture(0, 0, 6, 5),
            "......\n"
            "..bbb.\n"
            "..bbb.\n"
            "......\n"
            "......\n");
  EXPECT_EQ(FillRect(dc_, &rect, nullptr), 0);
  DeleteObject(blue);
}

struct LineCase {
  const char* name;
  POINT from;
  POINT to;
  const char* picture;  // columns 0..5, rows 0..3
};

// Runs each LineCase as a test of its own on a fresh canvas, so a failure names the direction that
// broke.
class Lines : public MemoryBitmap, public ::testing::WithParamInterface<LineCase> {};

TEST_P(Lines, LeaveOutTheEndPoint)
{
  const LineCase& line = GetParam();
  MoveToEx(dc_, line.from.x, line.from.y, nullptr);
  EXPECT_TRUE(LineTo(dc_, line.to.x, line.to.y));
  POINT position;
  // MoveToEx hands back the position it replaces, which is how the test reads where LineTo
  // stopped. That is the full end point, although its pixel was not painted.
  MoveToEx(dc_, 0, 0, &position);
  EXPECT_EQ(position.x, line.to.x);
  EXPECT_EQ(position.y, line.to.y);
  EXPECT_EQ(Picture(0, 0, 6, 4), line.picture);
}

// In the four shallow cases a point exactly between two rows goes to the upper one. From (0,0) to
// (4,2), x = 1 lies at 0.5 and takes row 0, and x = 3 lies at 1.5 and takes row 1. The reverse
// line picks the same rows and differs only in which end is left out. The names become test names,
// so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Pixels, Lines,
    ::testing::Values(LineCase{"Horizontal", {1, 1}, {5, 1}, "......\n.####.\n......\n......\n"},
                      LineCase{"Leftward", {5, 1}, {1, 1}, "......\n..####\n......\n......\n"},
                      LineCase{"Vertical", {2, 0}, {2, 3}, "..#...\n..#...\n..#...\n......\n"},
                      LineCase{"Diagonal", {0, 0}, {3, 3}, "#.....\n.#....\n..#...\n......\n"},
                      // Halfway between two rows: eastward lines keep the row, westward
                      // ones step, so that both directions cover the same pixels.
                      LineCase{"Shallow", {0, 0}, {4, 2}, "##....\n..##..\n......\n......\n"},
                      LineCase{"ShallowBackward", {4, 2}, {0, 0}, ".#....\n..##..\n....#.\n......\n"},
                      LineCase{"ShallowUpward", {0, 2}, {4, 0}, "...#..\n.##...\n#.....\n......\n"},
                      LineCase{"ShallowUpwardBackward", {4, 0}, {0, 2}, "...##.\n.##...\n......\n......\n"},
                      LineCase{"Steep", {0, 0}, {1, 3}, "#.....\n#.....\n.#....\n......\n"},
                      LineCase{"Point", {2, 2}, {2, 2}, "......\n......\n......\n......\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemoryBitmap, PolylineDrawsEveryCornerOnceAndKeepsThePosition)
{
  // The first corner is repeated to close the shape. Each side leaves out its end point, which the
  // next side then paints as its start; the last side's end, (1,1), was painted by the first.
  POINT square[5] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}, {1, 1}};
  MoveToEx(dc_, 7, 7, nullptr);
  EXPECT_TRUE(Polyline(dc_, square, 5));
  EXPECT_EQ(Picture(0, 0, 6, 5),
            "......\n"
            ".####.\n"
            ".#..#.\n"
            ".####.\n"
            "......\n");
  POINT position;
  // Still (7,7), the point set before the call: unlike LineTo, Polyline neither starts from the
  // current position nor moves it.
  MoveToEx(dc_, 0, 0, &position);
  EXPECT_EQ(position.x, 7);
  EXPECT_EQ(position.y, 7);
  EXPECT_FALSE(Polyline(dc_, square, 1));
}

TEST_F(MemoryBitmap, TwoPixelPenOutlinesACellOverItsNeighboursEdges)
{
  // The selected day's outline around the cell {4, 4, 10, 9}: the pen covers
  // the grid line and the pixel before it on every side.
  HPEN pen = CreatePen(PS_SOLID, 2, BLUE);
  SelectObject(dc_, pen);
  // A two-pixel pen paints each coordinate and the one before it. The sides at x = 4 and x = 10
  // thus cover columns 3 to 4 and 9 to 10, and those at y = 4 and y = 9 cover rows 3 to 4 and 8 to
  // 9. The picture starts at (2,2), so column 3 is its second character.
  POINT outline[5] = {{4, 4}, {10, 4}, {10, 9}, {4, 9}, {4, 4}};
  EXPECT_TRUE(Polyline(dc_, outline, 5));
  EXPECT_EQ(Picture(2, 2, 12, 11),
            "..........\n"
            ".bbbbbbbb.\n"
            ".bbbbbbbb.\n"
            ".bb....bb.\n"
            ".bb....bb.\n"
            ".bb....bb.\n"
            ".bbbbbbbb.\n"
            ".bbbbbbbb.\n"
            "..........\n");
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST_F(MemoryBitmap, DashedPenLeavesGapsInTheBackgroundColourWhenOpaque)
{
  HPEN dash = CreatePen(PS_DASH, 1, BLACK);
  SelectObject(dc_, dash);
  SetBkColor(dc_, BLUE);
  MoveToEx(dc_, 0, 1, nullptr);
  // The pattern is 18 pixels on and 6 off, so a 16-pixel line ends before the first gap and shows
  // no blue even in opaque mode.
  LineTo(dc_, 16, 1);
  // From here on gaps are left unpainted instead of being filled with the background colour.
  SetBkMode(dc_, TRANSPARENT);
  POINT corner[3] = {{0, 3}, {10, 3}, {10, 13}};  // the pattern runs on across the corner
  Polyline(dc_, corner, 3);
  EXPECT_EQ(Picture(0, 1, 16, 2), "################\n");
  std::string column;
  for (int y = 3; y < 13; ++y)
    column += GetPixel(dc_, 10, y) == BLACK ? '#' : '.';
  // The horizontal side uses pattern pixels 0 to 9, so the vertical one starts at 10 and has 8
  // left before the gap. Restarting the pattern at the corner would give ten black pixels.
  EXPECT_EQ(column, "########..");  // pixels 10..17 of the pattern on, 18 and 19 off
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  DeleteObject(dash);

  // The gap of a long dashed line, opaque mode.
  HDC wide = CreateCompatibleDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(wide, 30, 1);
  HGDIOBJ old = SelectObject(wide, strip);
  HPEN dash2 = CreatePen(PS_DASH, 1, BLACK);
  SelectObject(wide, dash2);
  SetBkColor(wide, BLUE);
  RECT all{0, 0, 30, 1};
  // Painted white first so that blue in the picture can only have come from the pen's gaps.
  FillRect(wide, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  MoveToEx(wide, 0, 0, nullptr);
  LineTo(wide, 30, 0);
  // 18 on, 6 off in the background colour, then the first 6 of the next dash: 30 in all. The
  // background mode was never set on this DC, so opaque is the default.
  EXPECT_EQ(PictureOf(wide, 0, 0, 30, 1), "##################bbbbbb######\n");
  SelectObject(wide, GetStockObject(BLACK_PEN));
  // The strip has to leave the DC before it can be deleted, and the DC itself goes last.
  SelectObject(wide, old);
  DeleteObject(dash2);
  DeleteObject(strip);
  DeleteDC(wide);
}

TEST_F(MemoryBitmap, NullPenDrawsNoLine)
{
  SelectObject(dc_, GetStockObject(NULL_PEN));
  MoveToEx(dc_, 0, 0, nullptr);
  LineTo(dc_, 10, 0);
  EXPECT_EQ(Picture(0, 0, 10, 1), "..........\n");
}

TEST_F(MemoryBitmap, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
  HBRUSH blue = CreateSolidBrush(BLUE);
  SelectObject(dc_, blue);
  // The outline runs along columns 1 and 5 and rows 1 and 4, inside the right and bottom bounds,
  // and the brush fills the 3 x 2 pixels between.
  EXPECT_TRUE(Rectangle(dc_, 1, 1, 6, 5));
  SelectObject(dc_, GetStockObject(NULL_PEN));
  // With no outline the shape loses one more column and row: bounds of 8 to 11 would reach column
  // 10 with a pen, but the fill stops at 9.
  EXPECT_TRUE(Rectangle(dc_, 8, 1, 11, 4));  // filled 8..9 x 1..2
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  SelectObject(dc_, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(Rectangle(dc_, 12, 1, 15, 4));  // outline only
  EXPECT_EQ(Picture(0, 0, 16, 6),
            "................\n"
            ".#####..bb..###.\n"
            ".#bbb#..bb..#.#.\n"
            ".#bbb#......###.\n"
            ".#####..........\n"
            "................\n");
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  DeleteObject(blue);
}

TEST_F(MemoryBitmap, EllipseLiesInsideItsBoxWithoutTheRightColumnAndBottomRow)
{
  // The chart's temperature dot: Ellipse(x - 2, y - 2, x + 2, y + 2) at (4, 4).
  HBRUSH blue = CreateSolidBrush(BLUE);
  SelectObject(dc_, blue);
  // The box is columns and rows 2 to 5. In a 4 x 4 box only the four corner pixels fall outside
  // the curve, and the outline leaves a 2 x 2 middle for the brush.
  EXPECT_TRUE(Ellipse(dc_, 2, 2, 6, 6));
  SelectObject(dc_, GetStockObject(NULL_PEN));
  // The box is given one larger each way because the null pen shrinks it; what remains is again 4
  // x 4, with the same shape but filled throughout.
  EXPECT_TRUE(Ellipse(dc_, 8, 2, 13, 7));  // null pen: the 4 x 4 box 8..11, 2..5
  EXPECT_EQ(Picture(1, 1, 14, 8),
            ".............\n"
            "..##....bb...\n"
            ".#bb#..bbbb..\n"
            ".#bb#..bbbb..\n"
            "..##....bb...\n"
            ".............\n"
            ".............\n");
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  DeleteObject(blue);
}

TEST_F(MemoryBitmap, LargerEllipseIsSymmetricWithAThinOutline)
{
  SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  // White on white: the outline hides the rim of the black fill, so only the inside shows up as
  // black.
  SelectObject(dc_, GetStockObject(WHITE_PEN));
  Ellipse(dc_, 0, 0, 9, 7);
  // The box covers columns 0 to 8 and rows 0 to 6, so the mirror of x is 8 - x and that of y is 6
  // - y, with the centre at (4,3).
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(GetPixel(dc_, x, y), GetPixel(dc_, 8 - x, y)) << x << "," << y;
      EXPECT_EQ(GetPixel(dc_, x, y), GetPixel(dc_, x, 6 - y)) << x << "," << y;
    }
  }
  EXPECT_EQ(GetPixel(dc_, 0, 3), WHITE);  // outline touches the box's sides
  EXPECT_EQ(GetPixel(dc_, 4, 0), WHITE);
  EXPECT_EQ(GetPixel(dc_, 0, 0), WHITE);  // corner outside: untouched white
  EXPECT_EQ(GetPixel(dc_, 4, 3), BLACK);  // inside: the brush
  EXPECT_EQ(GetPixel(dc_, 9, 3), WHITE);
}

TEST_F(MemoryBitmap, PolygonFillsCentresInsideAndOutlinesWithThePen)
{
  HBRUSH blue = CreateSolidBrush(BLUE);
  SelectObject(dc_, blue);
  SelectObject(dc_, GetStockObject(NULL_PEN));
  // A pixel is filled when its centre lies inside. Centres 1.5 to 4.5 across and 1.5 to 3.5 down
  // give columns 1 to 4 and rows 1 to 3, with nothing in column 5 or row 4.
  POINT square[4] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  EXPECT_TRUE(Polygon(dc_, square, 4));
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  // Polygon closes the shape itself, so the first corner is not repeated as it is for Polyline.
  // The slanted side passes through column 15 - y on each row, for example column 13 on row 2.
  POINT triangle[3] = {{8, 1}, {14, 1}, {8, 7}};
  EXPECT_TRUE(Polygon(dc_, triangle, 3));
  EXPECT_EQ(Picture(0, 0, 15, 8),
            "...............\n"
            ".bbbb...#######\n"
            ".bbbb...#bbbb#.\n"
            ".bbbb...#bbb#..\n"
            "........#bb#...\n"
            "........#b#....\n"
            "........##.....\n"
            "........#......\n");
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  DeleteObject(blue);
}

TEST_F(MemoryBitmap, FrameRectInvertRectAndFocusRect)
{
  HBRUSH grey = CreateSolidBrush(GREY);
  RECT frame{1, 1, 5, 4};
  EXPECT_TRUE(FrameRect(dc_, &frame, grey));
  // Inverting white gives black, here in columns 6 to 7 and rows 1 to 2.
  RECT invert{6, 1, 8, 3};
  EXPECT_TRUE(InvertRect(dc_, &invert));
  EXPECT_EQ(Picture(0, 0, 9, 5),
            ".........\n"
            ".gggg.##.\n"
            ".g..g.##.\n"
            ".gggg....\n"
            ".........\n");
  RECT focus{1, 6, 6, 9};
  EXPECT_TRUE(DrawFocusRect(dc_, &focus));
  std::string once = Picture(0, 5, 8, 10);
  // Only asks that something was drawn; the exact dot pattern is left open. The picture reaches
  // one pixel or more beyond the rectangle on every side, so the blank check after the second call
  // also catches strays.
  EXPECT_NE(once, "........\n........\n........\n........\n........\n");
  EXPECT_EQ(GetPixel(dc_, 3, 7), WHITE);    // the inside is not touched
  // Removal works because the drawing inverts pixels, so it needs exactly the same rectangle as
  // the first call.
  EXPECT_TRUE(DrawFocusRect(dc_, &focus));  // a second call removes it
  EXPECT_EQ(Picture(0, 5, 8, 10), "........\n........\n........\n........\n........\n");
  DeleteObject(grey);
}

TEST_F(MemoryBitmap, SetPixelAndGetPixelStayInsideTheBitmap)
{
  EXPECT_EQ(SetPixel(dc_, 3, 4, RED), RED);
  EXPECT_EQ(GetPixel(dc_, 3, 4), RED);
  // Valid coordinates end at SIDE - 1, so this is the first column beyond the bitmap.
  EXPECT_EQ(SetPixel(dc_, SIDE, 0, RED), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc_, -1, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc_, 0, SIDE), CLR_INVALID);
}

TEST_F(MemoryBitmap, IntersectClipRectLimitsEveryDrawingCall)
{
  EXPECT_EQ(IntersectClipRect(dc_, 2, 2, 6, 5), SIMPLEREGION);
  RECT all{0, 0, SIDE, SIDE};
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Row 6 lies below the clip, which ends before row 5, so the whole line must vanish.
  MoveToEx(dc_, 0, 6, nullptr);
  LineTo(dc_, SIDE, 6);
  RECT box;
  EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.bottom, 5);
  EXPECT_EQ(GetPixel(dc_, 1, 1), CLR_INVALID);  // outside the clip
  // A new clip is intersected with the old one and can only shrink it. These two do not meet, so
  // nothing in dc_ can be drawn or read any more.
  EXPECT_EQ(IntersectClipRect(dc_, 10, 10, 12, 12), NULLREGION);
  HDC probe = CreateCompatibleDC(nullptr);
  // The inner call puts the old bitmap back into dc_ and returns the canvas; the outer one selects
  // the canvas into the probe and returns the probe's own bitmap. The move is needed because
  // GetPixel obeys the clip, and a bitmap can be in only one DC at a time.
  HGDIOBJ mine = SelectObject(probe, SelectObject(dc_, previous_));  // move the bitmap to an unclipped DC
  EXPECT_EQ(PictureOf(probe, 0, 0, 8, 7),
            "........\n"
            "........\n"
            "..####..\n"
            "..####..\n"
            "..####..\n"
            "........\n"
            "........\n");
  // The probe must let go of the canvas before dc_ can take it back on the next line.
  SelectObject(probe, mine);
  SelectObject(dc_, bitmap_);
  DeleteDC(probe);
}

TEST_F(MemoryBitmap, BitBltCopiesOnlyWhatTheSourceHas)
{
  HDC source = CreateCompatibleDC(dc_);
  HBITMAP picture = CreateCompatibleBitmap(source, 3, 2);
  HGDIOBJ old = SelectObject(source, picture);
  SetPixel(source, 0, 0, RED);
  SetPixel(source, 1, 0, BLUE);
  SetPixel(source, 2, 0, BLACK);
  SetPixel(source, 0, 1, GREY);
  SetPixel(source, 1, 1, WHITE);
  SetPixel(source, 2, 1, RED);
  // Wider and taller than the source, and starting left of it: only the source's pixels arrive.
  EXPECT_TRUE(BitBlt(dc_, 1, 1, 6, 4, source, -1, 0, SRCCOPY));
  // The source starts at -1, so its column 0 lands on column 2 and its three columns fill 2 to 4;
  // rows 0 and 1 land on 1 and 2. Columns 1, 5 and 6 and the rows below have no source pixel and
  // stay as they were. The '.' between 'g' and 'r' is the copied white pixel.
  EXPECT_EQ(Picture(0, 0, 7, 4),
            ".......\n"
            "..rb#..\n"
            "..g.r..\n"
            ".......\n");
  EXPECT_FALSE(BitBlt(dc_, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  // A negative width is refused rather than taken as a mirrored copy.
  EXPECT_FALSE(BitBlt(dc_, 0, 0, -1, 1, source, 0, 0, SRCCOPY));
  SelectObject(source, old);
  DeleteObject(picture);
  DeleteDC(source);
}

TEST_F(MemoryBitmap, BitBltWithinOneBitmapMayOverlap)
{
  for (int x = 0; x < 4; ++x)
    SetPixel(dc_, x, 0, x % 2 == 0 ? RED : BLUE);
  // The row "rbrb" moves right by one onto itself. A plain left-to-right copy would reread pixels
  // it had just written and smear the first red across; the expected "rrbrb" needs the old values.
  EXPECT_TRUE(BitBlt(dc_, 1, 0, 4, 1, dc_, 0, 0, SRCCOPY));
  EXPECT_EQ(Picture(0, 0, 6, 1), "rrbrb.\n");
}

TEST_F(MemoryBitmap, BitBltOntoAClippedViewport)
{
  HDC source = CreateCompatibleDC(nullptr);
  HBITMAP fill = CreateCompatibleBitmap(source, 4, 4);  // black
  HGDIOBJ old = SelectObject(source, fill);
  // Logical (0,0) now means surface (2,1). Both the clip and the target of the copy are given in
  // logical units, so both shift, and of the 4 x 4 source only the clipped 2 x 2 arrives.
  SetViewportOrgEx(dc_, 2, 1, nullptr);
  IntersectClipRect(dc_, 0, 0, 2, 2);  // surface 2..3 x 1..2
  BitBlt(dc_, 0, 0, 4, 4, source, 0, 0, SRCCOPY);
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  SelectObject(source, old);
  DeleteObject(fill);
  DeleteDC(source);
  HDC probe = CreateCompatibleDC(nullptr);
  // As in the clip test, the canvas moves to an unclipped DC to be read, since resetting the
  // viewport does not lift the clip.
  HGDIOBJ mine = SelectObject(probe, SelectObject(dc_, previous_));
  EXPECT_EQ(PictureOf(probe, 0, 0, 6, 4), "......\n..##..\n..##..\n......\n");
  SelectObject(probe, mine);
  SelectObject(dc_, bitmap_);
  DeleteDC(probe);
}

TEST_F(MemoryBitmap, PatBltFillsWithTheBrushOrAFixedColour)
{
  HBRUSH blue = CreateSolidBrush(BLUE);
  SelectObject(dc_, blue);
  EXPECT_TRUE(PatBlt(dc_, 0, 0, 2, 1, PATCOPY));
  EXPECT_TRUE(PatBlt(dc_, 2, 0, 2, 1, BLACKNESS));
  // Inverts what is already there: white becomes black, so columns 4 and 5 look the same as the
  // BLACKNESS pair before them.
  EXPECT_TRUE(PatBlt(dc_, 4, 0, 2, 1, DSTINVERT));
  // PATCOPY reads no source, so a null source DC is accepted here, whereas SRCCOPY refuses it.
  EXPECT_TRUE(BitBlt(dc_, 6, 0, 1, 1, nullptr, 0, 0, PATCOPY));
  EXPECT_EQ(Picture(0, 0, 8, 1), "bb####b.\n");
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  DeleteObject(blue);
}

TEST_F(MemoryBitmap, CoordinatesAtTheEndsOfTheIntegerRangeAreClippedNotOverflowed)
{
  // Each of these must finish at once and stay inside the bitmap (the
  // sanitizers report any overflow on the way).
  RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  EXPECT_TRUE(FillRect(dc_, &huge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(Picture(0, 0, 3, 1), "###\n");
  FillRect(dc_, &huge, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  MoveToEx(dc_, INT_MIN, 5, nullptr);
  EXPECT_TRUE(LineTo(dc_, INT_MAX, 5));
  // The line starts and ends far outside, yet must cross all 16 columns on row 5.
  EXPECT_EQ(Picture(0, 5, SIDE, 6), std::string(SIDE, '#') + "\n");
  MoveToEx(dc_, INT_MIN, INT_MIN, nullptr);
  EXPECT_TRUE(LineTo(dc_, INT_MAX, INT_MAX));
  HPEN dash = CreatePen(PS_DASH, 1, BLUE);
  SelectObject(dc_, dash);
  // With the dashed pen the position in the pattern must also be worked out over these lengths
  // without overflow. The same points then serve as a polygon.
  POINT far[3] = {{INT_MIN, 8}, {INT_MAX, 8}, {0, INT_MIN}};
  EXPECT_TRUE(Polyline(dc_, far, 3));
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  DeleteObject(dash);
  EXPECT_TRUE(Polygon(dc_, far, 3));
  EXPECT_TRUE(Rectangle(dc_, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  EXPECT_FALSE(Ellipse(dc_, INT_MIN, INT_MIN, INT_MAX, INT_MAX));  // refused: far beyond any surface
  EXPECT_TRUE(Ellipse(dc_, -15000, -15000, 15000, 15000));
  EXPECT_TRUE(DrawFocusRect(dc_, &huge));
  EXPECT_TRUE(InvertRect(dc_, &huge));
  // The last two numbers are a width and height: INT_MIN + INT_MAX is -1, so the area ends left of
  // and above the bitmap. The call succeeds without painting.
  EXPECT_TRUE(PatBlt(dc_, INT_MIN, INT_MIN, INT_MAX, INT_MAX, WHITENESS));
  EXPECT_TRUE(BitBlt(dc_, INT_MIN, INT_MIN, INT_MAX, INT_MAX, dc_, INT_MAX, INT_MAX, SRCCOPY));
  EXPECT_NE(IntersectClipRect(dc_, INT_MIN, INT_MIN, INT_MAX, INT_MAX), ERROR);
  EXPECT_GT(DrawTextW(dc_, L"Far", -1, &huge, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
  // Almost no room is left before INT_MAX, so adding the text's width to the left edge would wrap
  // to a negative right edge. The check below rules that out.
  RECT measure{INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX};
  DrawTextW(dc_, L"Far", -1, &measure, DT_CALCRECT);
  EXPECT_GE(measure.right, measure.left);
  // Adding this origin to the corners of the huge rectangle would overflow in both directions, for
  // example INT_MAX + INT_MAX on the right.
  EXPECT_TRUE(SetViewportOrgEx(dc_, INT_MAX, INT_MIN, nullptr));
  EXPECT_TRUE(FillRect(dc_, &huge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  SetViewportOrgEx(dc_, 0, 0, nullptr);
}

}  // namespace
