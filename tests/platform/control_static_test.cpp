// Static texts and icons on the headless screen: where the text's ink lies for
// each alignment, repainting after WM_SETTEXT, and icons set from code.
#include <cstring>
#include <vector>

#include "control_fixture.h"

namespace control_test {
namespace {

using StaticTest = ControlTest;

// Whether any pixel of the column band [left, right) of the control is ink.
bool InkBetween(HWND control, int left, int right, int height)
{
  for (int x = left; x < right; ++x) {
    for (int y = 0; y < height; ++y)
      if (IsInk(ControlTest::PixelOf(control, x, y))) return true;
  }
  return false;
}

TEST_F(StaticTest, TextLiesWhereItsAlignmentSays)
{
  struct Case {
    DWORD style;
    bool inkLeft;
    bool inkMiddle;
    bool inkRight;
  };
  const Case cases[] = {
      {SS_LEFT, true, false, false},
      {SS_CENTER, false, true, false},
      {SS_RIGHT, false, false, true},
  };
  for (const Case& c : cases) {
    HWND label = Make(WC_STATICW, L"ii", c.style, 10, 10, 150, 16, -1);
    EXPECT_EQ(InkBetween(label, 0, 20, 16), c.inkLeft) << "style " << c.style;
    EXPECT_EQ(InkBetween(label, 65, 85, 16), c.inkMiddle) << "style " << c.style;
    EXPECT_EQ(InkBetween(label, 130, 150, 16), c.inkRight) << "style " << c.style;
    DestroyWindow(label);
    Pump();
  }
}

TEST_F(StaticTest, NewTextIsPainted)
{
  HWND label = Make(WC_STATICW, L"", SS_LEFT, 10, 10, 150, 16, 1020);
  EXPECT_FALSE(InkBetween(label, 0, 40, 16));
  SetWindowTextW(label, L"°C");
  EXPECT_EQ(Text(label), L"°C");
  EXPECT_TRUE(InkBetween(label, 0, 40, 16));
}

TEST_F(StaticTest, LongTextWrapsOntoMoreLines)
{
  HWND label =
      Make(WC_STATICW, L"Please, enter your password here to unlock the application", SS_LEFT, 10, 10, 120, 60, -1);
  // The second line (below the first line's height) carries ink too.
  Pump();
  bool lowerInk = false;
  for (int x = 0; x < 120 && !lowerInk; ++x)
    for (int y = 20; y < 34 && !lowerInk; ++y)
      lowerInk = IsInk(Pixel(label, x, y));
  EXPECT_TRUE(lowerInk);
}

TEST_F(StaticTest, IconSetFromCodeIsDrawnAndReturned)
{
  // A 4 x 4 opaque red image in the resource image format.
  std::vector<DWORD> image = {4, 4};
  for (int pixel = 0; pixel < 16; ++pixel)
    image.push_back(0xFFFF0000u);
  HICON icon = CreateIconFromImageData(image.data(), static_cast<DWORD>(image.size() * sizeof(DWORD)));
  ASSERT_NE(icon, nullptr);
  HWND picture = Make(WC_STATICW, nullptr, SS_ICON, 10, 10, 20, 20, -1);
  EXPECT_EQ(SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
  EXPECT_EQ(SendMessageW(picture, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(icon));
  EXPECT_EQ(Pixel(picture, 1, 1), RGB(255, 0, 0));
  DestroyWindow(picture);
  DestroyIcon(icon);
}

TEST_F(StaticTest, IconNamedByResourceNumberIsLoadedFromTheProgram)
{
  // As a dialog template names it: the ordinal mark, then icon 110 of the
  // test bundle (3 x 2, red in its top left corner).
  const WCHAR name[] = {0xFFFF, 110, 0};
  HWND picture = Make(WC_STATICW, name, SS_ICON, 10, 10, 20, 20, 1003);
  EXPECT_NE(SendMessageW(picture, STM_GETICON, 0, 0), 0);
  EXPECT_EQ(Pixel(picture, 0, 0), RGB(255, 0, 0));
}

TEST_F(StaticTest, AnswersAsAStaticToTheDialogManager)
{
  HWND label = Make(WC_STATICW, L"Note:", SS_LEFT | SS_NOPREFIX, 10, 10, 100, 16, -1);
  EXPECT_EQ(SendMessageW(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

}  // namespace
}  // namespace control_test
