// The vertical scroll bar the multiline edit box and the drop-down list share:
// as wide as GetSystemMetrics(SM_CXVSCROLL), an arrow at each end scrolls a
// line, the track a page, and a tap beside the bar is no scroll.
#include "control_fixture.h"

#include <string>

namespace control_test {
namespace {

class ScrollBarTest : public ControlTest {};

LRESULT FirstLine(HWND edit) { return SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0); }

TEST_F(ScrollBarTest, EditArrowsScrollALineAndTheTrackAPage)
{
  std::wstring text;
  for (int line = 1; line <= 30; ++line)
    text += std::to_wstring(line) + L"\r\n";
  HWND edit = Make(WC_EDITW, text.c_str(), ES_MULTILINE | WS_VSCROLL | WS_BORDER, 10, 10, 150, 80, 1);
  ASSERT_EQ(FirstLine(edit), 0);
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  const int barX = 149 - width / 2;  // inside the one-pixel border

  Tap(edit, barX, 76);  // the down arrow
  EXPECT_EQ(FirstLine(edit), 1);
  Tap(edit, barX, 3);  // the up arrow
  EXPECT_EQ(FirstLine(edit), 0);
  Tap(edit, barX, 55);  // the track below the middle
  LRESULT page = FirstLine(edit);
  EXPECT_GT(page, 1);
  Tap(edit, 149 - width - 1, 55);  // just left of the bar: the text
  EXPECT_EQ(FirstLine(edit), page);
  Tap(edit, 149 - width, 55);  // the bar's first column
  EXPECT_EQ(FirstLine(edit), 2 * page);
}

TEST_F(ScrollBarTest, ListBarIsAsWideAsTheSystemSays)
{
  HWND combo = Make(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 140, 120, 2);
  for (int item = 0; item < 20; ++item)
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(item).c_str()));
  Tap(combo, 20, 5);
  ASSERT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  RECT box = {};
  GetWindowRect(combo, &box);
  int itemHeight = (box.bottom - box.top) - 4;
  int firstRow = box.bottom + 1 + itemHeight / 2;

  // The bar's leftmost column, a little below the up arrow: a page down, the list stays open.
  HeadlessTap(box.right - GetSystemMetrics(SM_CXVSCROLL), firstRow + 2 * itemHeight);
  Pump();
  ASSERT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  EXPECT_EQ(CountOf(CBN_SELCHANGE, combo), 0);

  HeadlessTap(box.left + 20, firstRow);
  Pump();
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_GT(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1) << "the first row shows a later item";
}

}  // namespace
}  // namespace control_test
