// Device-context state and object lifetimes: SaveDC / RestoreDC, selection
// and deletion of pens, brushes, fonts and bitmaps (an object deleted while
// selected must stay usable where it is selected), stock objects, device caps
// and system colours.
#include "canvas_fixture.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "platform/gdi.h"

namespace {

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);

// The canvas is 8 by 8, so a pixel can be read back only at coordinates from 0 to 7. Tests that
// select pens or brushes of their own put stock ones back before they finish, so that nothing they
// made is still held by dc_.
class DcState : public canvas_test::CanvasTest<8, 8> {
 protected:
  // Draws one pixel with the selected pen at (x, 0) and reads it back.
  COLORREF PenColourAt(int x)
  {
    // LineTo leaves out its end point, so a line from x to x + 1 covers exactly the pixel at x.
    // The call also moves the current position to (x + 1, 0).
    MoveToEx(dc_, x, 0, nullptr);
    LineTo(dc_, x + 1, 0);
    return GetPixel(dc_, x, 0);
  }
};

TEST_F(DcState, DefaultsAreBlackPenWhiteBrushSystemFontOpaqueBlackOnWhite)
{
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetTextColor(dc_), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc_), WHITE);
  EXPECT_EQ(GetBkMode(dc_), OPAQUE);
  // SetBkMode returns the mode it replaces, so OPAQUE here is the default seen one line earlier.
  // Zero is no mode at all and marks a refusal.
  EXPECT_EQ(SetBkMode(dc_, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(dc_, 7), 0);  // no such mode: refused, mode kept
  EXPECT_EQ(GetBkMode(dc_), TRANSPARENT);
}

TEST_F(DcState, RestoreDcBringsBackEverythingSaved)
{
  HPEN red = CreatePen(PS_SOLID, 1, RED);
  HPEN blue = CreatePen(PS_SOLID, 1, BLUE);
  HBRUSH brush = CreateSolidBrush(BLUE);
  // The first saved state has a red pen, red text, transparent mode and position (3, 3). The brush
  // and background colour are still the defaults, which is why the last restore is expected to
  // bring back WHITE_BRUSH and WHITE.
  SelectObject(dc_, red);
  SetTextColor(dc_, RED);
  SetBkMode(dc_, TRANSPARENT);
  MoveToEx(dc_, 3, 3, nullptr);
  EXPECT_EQ(SaveDC(dc_), 1);

  // Every setting checked at the end is changed here, the origin and the clip included, so a field
  // left out of the restore would show.
  SelectObject(dc_, blue);
  SelectObject(dc_, brush);
  SetTextColor(dc_, BLUE);
  SetBkColor(dc_, RED);
  SetBkMode(dc_, OPAQUE);
  SetViewportOrgEx(dc_, 2, 2, nullptr);
  IntersectClipRect(dc_, 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(dc_), 2);
  // This pen is in neither saved state. If a refused RestoreDC touched anything, the current pen
  // would turn blue or red.
  SelectObject(dc_, GetStockObject(NULL_PEN));

  EXPECT_FALSE(RestoreDC(dc_, 3));  // no such depth: nothing changes
  // Negative depths count back from the newest state: with two saved, -1 is depth 2, -2 is depth 1
  // and -3 is out of range.
  EXPECT_FALSE(RestoreDC(dc_, -3));
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), GetStockObject(NULL_PEN));

  EXPECT_TRUE(RestoreDC(dc_, -1));  // back to depth 2's state
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), blue);
  EXPECT_TRUE(RestoreDC(dc_, 1));  // and past it to the first
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), red);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetTextColor(dc_), RED);
  EXPECT_EQ(GetBkColor(dc_), WHITE);
  EXPECT_EQ(GetBkMode(dc_), TRANSPARENT);
  POINT origin;
  GetViewportOrgEx(dc_, &origin);
  EXPECT_EQ(origin.x, 0);
  POINT position;
  // MoveToEx reports the position it replaces, so this reads the restored (3, 3) while moving away
  // from it.
  MoveToEx(dc_, 0, 0, &position);
  EXPECT_EQ(position.x, 3);
  // The changed state allowed drawing in one pixel only, at (2, 2) on the device. Pixel (5, 0) can
  // turn red only if both clip and origin were restored.
  EXPECT_EQ(PenColourAt(5), RED);    // the clip is gone too
  EXPECT_FALSE(RestoreDC(dc_, -1));  // nothing left to restore
  // The stack is empty again, so numbering starts over at 1. This state holds the red pen.
  EXPECT_EQ(SaveDC(dc_), 1);

  SelectObject(dc_, GetStockObject(BLACK_PEN));
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(RestoreDC(dc_, 1));
  // The restore has just selected red again, so the stock pen must go back a second time before
  // red is deleted.
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_TRUE(DeleteObject(blue));
  EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(DcState, SelectObjectReturnsThePreviousObjectOfTheSameKind)
{
  // The kind of the handle decides which slot SelectObject changes. Selecting the brush leaves the
  // pen alone, so the pen call still returns BLACK_PEN and not the brush.
  HBRUSH brush = CreateSolidBrush(RED);
  HPEN pen = CreatePen(PS_SOLID, 1, RED);
  EXPECT_EQ(SelectObject(dc_, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc_, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc_, GetStockObject(WHITE_BRUSH)), brush);
  EXPECT_EQ(SelectObject(dc_, GetStockObject(BLACK_PEN)), pen);
  EXPECT_EQ(SelectObject(dc_, nullptr), nullptr);
  EXPECT_EQ(SelectObject(nullptr, brush), nullptr);
  EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  EXPECT_EQ(GetObjectType(bitmap_), OBJ_BITMAP);
  // Both were swapped out for stock objects above, so nothing holds them any more.
  DeleteObject(brush);
  DeleteObject(pen);
}

TEST_F(DcState, AnObjectDeletedWhileSelectedLivesUntilReleased)
{
  HPEN red = CreatePen(PS_SOLID, 1, RED);
  SelectObject(dc_, red);
  // From here red is held twice, by the saved state and as the current pen. The next line drops
  // only the second hold.
  SaveDC(dc_);
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(red));  // held by the saved state: freed later
  // A handle that still reports its type shows that the pen exists although DeleteObject has
  // already returned success.
  EXPECT_EQ(GetObjectType(red), OBJ_PEN);
  EXPECT_TRUE(RestoreDC(dc_, -1));
  EXPECT_EQ(PenColourAt(1), RED);                // still draws
  SelectObject(dc_, GetStockObject(BLACK_PEN));  // the last hold goes
  // Zero is the answer for a handle that names no object. Dropping the last hold is what frees the
  // pen, with no second DeleteObject.
  EXPECT_EQ(GetObjectType(red), 0u);
  EXPECT_FALSE(DeleteObject(red));  // a stale handle is refused, not freed twice
  EXPECT_EQ(SelectObject(dc_, red), nullptr);

  HBRUSH brush = CreateSolidBrush(BLUE);
  HDC other = CreateCompatibleDC(nullptr);
  // The same rule with another kind of hold: here the device context itself goes, not just a
  // selection in it.
  SelectObject(other, brush);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteDC(other));  // releases the brush, which goes
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_FALSE(DeleteDC(other));
}

TEST_F(DcState, ABitmapLivesInOneMemoryDcAtATime)
{
  // Bitmaps differ from pens and brushes: a second context can't select one in use, and deleting
  // it while selected fails instead of being put off.
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bitmap_), nullptr);  // already selected into dc_
  EXPECT_FALSE(DeleteObject(bitmap_));               // selected: refused
  // Taking bitmap_ out of dc_ is what frees it for the other context. The handle returned confirms
  // which bitmap was selected.
  HGDIOBJ mine = SelectObject(dc_, previous_);
  EXPECT_EQ(mine, bitmap_);
  HGDIOBJ stock = SelectObject(other, bitmap_);
  EXPECT_NE(stock, nullptr);
  // The stock bitmap goes back into other first, as dc_ couldn't take bitmap_ while other held it.
  // The canvas is then as the test found it.
  SelectObject(other, stock);
  SelectObject(dc_, bitmap_);
  DeleteDC(other);

  BITMAP info{};
  // GetObjectW returns the number of bytes it wrote, so a full structure gives its own size.
  EXPECT_EQ(GetObjectW(bitmap_, sizeof(info), &info), static_cast<int>(sizeof(info)));
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmHeight, 8);
}

TEST(Bitmaps, SizesAreCheckedAndEmptyOnesAreOnePixel)
{
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 4), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 4), nullptr);
  // One zero side is enough to give a one by one bitmap: 0 by 5 becomes 1 by 1, not 1 by 5.
  HBITMAP empty = CreateCompatibleBitmap(nullptr, 0, 5);
  ASSERT_NE(empty, nullptr);
  BITMAP info{};
  GetObjectW(empty, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmHeight, 1);
  DeleteObject(empty);

  // A new bitmap is black.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 3);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 0));
  // A selected bitmap can't be deleted, so the old one goes back before DeleteObject.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(StockObjects, AreSharedAndNeverDeleted)
{
  HGDIOBJ black = GetStockObject(BLACK_BRUSH);
  EXPECT_EQ(black, GetStockObject(BLACK_BRUSH));
  // Deleting a stock object reports success but does nothing, so code that deletes whatever it was
  // handed does no harm.
  EXPECT_TRUE(DeleteObject(black));
  EXPECT_EQ(GetObjectType(black), OBJ_BRUSH);
  EXPECT_EQ(GetStockObject(99), nullptr);
  LOGBRUSH brush{};
  GetObjectW(GetStockObject(NULL_BRUSH), sizeof(brush), &brush);
  EXPECT_EQ(brush.lbStyle, BS_NULL);
  LOGPEN pen{};
  GetObjectW(GetStockObject(WHITE_PEN), sizeof(pen), &pen);
  EXPECT_EQ(pen.lopnColor, RGB(255, 255, 255));
  // Two bytes can't hold a LOGPEN. The call returns 0 instead of a partial copy.
  EXPECT_EQ(GetObjectW(GetStockObject(WHITE_PEN), 2, &pen), 0);  // too small a buffer
}

TEST(Pens, KeepTheirStyleWidthAndColour)
{
  // The first two fields go to CreatePen, the other two are what GetObjectW must report
  // afterwards.
  struct Case {
    int style;
    int width;
    UINT expectedStyle;
    LONG expectedWidth;
  };
  // A width of 0 reads back as 1, the thinnest pen there is.
  const Case cases[] = {
      {PS_SOLID, 2, PS_SOLID, 2}, {PS_SOLID, 0, PS_SOLID, 1},
      {PS_DASH, 1, PS_DASH, 1},   {PS_DASH, 3, PS_SOLID, 3},  // dashes are for one-pixel pens only
      {PS_NULL, 1, PS_NULL, 1},
  };
  for (const Case& c : cases) {
    HPEN pen = CreatePen(c.style, c.width, RGB(1, 2, 3));
    ASSERT_NE(pen, nullptr);
    LOGPEN info{};
    EXPECT_EQ(GetObjectW(pen, sizeof(info), &info), static_cast<int>(sizeof(info)));
    EXPECT_EQ(info.lopnStyle, c.expectedStyle) << c.style << " " << c.width;
    EXPECT_EQ(info.lopnWidth.x, c.expectedWidth) << c.style << " " << c.width;
    EXPECT_EQ(info.lopnColor, RGB(1, 2, 3));
    DeleteObject(pen);
  }
  EXPECT_EQ(CreatePen(7, 1, 0), nullptr);
}

TEST(StockObjects, SystemFontGivesTheSmallFontOfTheViews)
{
  LOGFONTW logFont{};
  ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(logFont), &logFont), static_cast<int>(sizeof(logFont)));
  EXPECT_STREQ(logFont.lfFaceName, L"System");
  // A negative height is a character height, a positive one a cell height.
  EXPECT_LT(logFont.lfHeight, 0);
  EXPECT_EQ(logFont.lfWeight, FW_NORMAL);
  HDC screen = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
  // Eight points at 96 dots per inch: -96 * 8 is -768, and -768 / 72 is -10.67, which integer
  // division cuts to -10.
  logFont.lfHeight = (-GetDeviceCaps(screen, LOGPIXELSY) * 8) / 72;
  EXPECT_EQ(logFont.lfHeight, -10);
  HFONT small = CreateFontIndirectW(&logFont);
  ASSERT_NE(small, nullptr);
  LOGFONTW back{};
  GetObjectW(small, sizeof(back), &back);
  EXPECT_EQ(back.lfHeight, -10);
  EXPECT_STREQ(back.lfFaceName, L"System");
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
  DeleteObject(small);
  DeleteDC(screen);
}

TEST(SystemColours, TakeTheIndexWithOrWithoutTheFlag)
{
  const int indexes[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_INACTIVEBORDER,
                         COLOR_MENU,   COLOR_BTNFACE,    COLOR_BTNTEXT,   COLOR_GRAYTEXT};
  for (int index : indexes) {
    // The flag must not change the result, so the flagged and plain index have to agree for the
    // colour and, below, for the brush.
    EXPECT_EQ(GetSysColor(index | SYS_COLOR_INDEX_FLAG), GetSysColor(index)) << index;
    HBRUSH brush = GetSysColorBrush(index | SYS_COLOR_INDEX_FLAG);
    LOGBRUSH info{};
    GetObjectW(brush, sizeof(info), &info);
    EXPECT_EQ(info.lbColor, GetSysColor(index)) << index;
    EXPECT_TRUE(DeleteObject(brush));  // owned by the system: still there
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
  }
  // Text stands out from its background, the highlight from the window, the
  // grid from the window.
  EXPECT_NE(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_NE(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT));
  EXPECT_NE(GetSysColor(COLOR_INACTIVEBORDER), GetSysColor(COLOR_WINDOW));
  EXPECT_NE(GetSysColor(COLOR_MENU), GetSysColor(COLOR_WINDOW));
  // An index outside the table gives no brush at all, not a default one.
  EXPECT_EQ(GetSysColorBrush(200), nullptr);
}

}  // namespace
