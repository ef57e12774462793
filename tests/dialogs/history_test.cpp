// The Cycle History dialog, driven with taps and keys: the figures it shows,
// "Use N days" through SetCycleLength (taken, or refused with the
// preferences' message), no figures under three cycles, the list scrolling
// with the arrows, Enter as Done and Escape as Cancel; and its texts fitting
// their places in every language.
#include "dialogs/history.h"

#include "dialog_fixture.h"
#include "platform/gdi.h"

#include <vector>

namespace dialogs_test {
namespace {

class HistoryTest : public DialogsTest {
 protected:
  // Marks a start every length days from 1 January 2004, one per length.
  static void MarkCycles(const std::vector<int>& lengths)
  {
    SYSTEMTIME start = Day(2004, 1, 1);
    ASSERT_EQ(SetCycleStart(&start), 1);
    for (int length : lengths) {
      AddDays(&start, length);
      ASSERT_EQ(SetCycleStart(&start), 1);
    }
  }

  static LRESULT ListTop(HWND dialog) { return SendDlgItemMessageW(dialog, IDC_CYCLE_LIST, CYCLE_LIST_GETTOP, 0, 0); }
};

TEST_F(HistoryTest, UseTheMedianSetsTheCycleLengthAndEndsTheDialog)
{
  MarkCycles({27, 30, 29, 31, 29});
  std::wstring figures;
  std::wstring button;
  Inspect([&](HWND dialog) {
    figures = TextOf(GetDlgItem(dialog, IDC_CYCLE_FIGURES));
    button = TextOf(GetDlgItem(dialog, IDC_USE_MEDIAN));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_USE_MEDIAN)));
    EXPECT_EQ(TextOf(dialog), L"Tavrin");
  });
  Tap(IDC_USE_MEDIAN);
  EXPECT_EQ(ShowCycleHistoryDialog(owner), 1);
  EXPECT_EQ(figures, L"Median 29 days, shortest 27, longest 31, from 5 cycles");
  EXPECT_EQ(button, L"Use 29 days");
  EXPECT_EQ(GetCycleLength(), 29);
}

TEST_F(HistoryTest, AMedianOutsideTheRangeIsRefusedWithThePreferencesMessage)
{
  MarkCycles({40, 41, 39});
  std::wstring message;
  Tap(IDC_USE_MEDIAN);
  AnswerMessage(&message);
  Inspect([](HWND dialog) { EXPECT_NE(GetDlgItem(dialog, IDC_CYCLE_LIST), nullptr) << "the dialog stays open"; });
  Press(VK_ESCAPE);
  EXPECT_EQ(ShowCycleHistoryDialog(owner), 0);
  EXPECT_EQ(message, LoadText(IDS_CYCLE_LENGTH_RANGE));
  EXPECT_EQ(GetCycleLength(), DEFAULT_CYCLE_LENGTH);
}

TEST_F(HistoryTest, UnderThreeCyclesThereAreNoFiguresAndNothingToUse)
{
  MarkCycles({28, 29});
  std::wstring figures;
  bool buttonShown = true;
  Inspect([&](HWND dialog) {
    figures = TextOf(GetDlgItem(dialog, IDC_CYCLE_FIGURES));
    buttonShown = IsWindowVisible(GetDlgItem(dialog, IDC_USE_MEDIAN)) != FALSE;
  });
  Press(VK_RETURN);
  EXPECT_EQ(ShowCycleHistoryDialog(owner), 0);
  EXPECT_EQ(figures, LoadText(IDS_HISTORY_TOO_FEW));
  EXPECT_FALSE(buttonShown);
}

// The list has the focus: Down and Up scroll it a row, Page Down a page, End
// to the oldest; Enter is Done and changes nothing.
TEST_F(HistoryTest, ArrowsScrollTheListAndEnterIsDone)
{
  MarkCycles(std::vector<int>(30, 28));
  std::vector<LRESULT> tops;
  Inspect([&](HWND dialog) {
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_CYCLE_LIST));
    tops.push_back(ListTop(dialog));
  });
  Press(VK_DOWN);
  Press(VK_DOWN);
  Inspect([&](HWND dialog) { tops.push_back(ListTop(dialog)); });
  Press(VK_UP);
  Inspect([&](HWND dialog) { tops.push_back(ListTop(dialog)); });
  Press(VK_UP);
  Press(VK_UP);
  Inspect([&](HWND dialog) { tops.push_back(ListTop(dialog)); });
  Press(VK_END);
  Inspect([&](HWND dialog) { tops.push_back(ListTop(dialog)); });
  Press(VK_RETURN);
  ASSERT_EQ(SetCycleLength(30), 0);
  EXPECT_EQ(ShowCycleHistoryDialog(owner), 0);
  ASSERT_EQ(tops.size(), 5u);
  EXPECT_EQ(tops[0], 0);
  EXPECT_EQ(tops[1], 2);
  EXPECT_EQ(tops[2], 1);
  EXPECT_EQ(tops[3], 0);   // not above the newest
  EXPECT_GT(tops[4], 15);  // 31 cycles, less the rows that fit
  EXPECT_LT(tops[4], 31);
  EXPECT_EQ(GetCycleLength(), 30);
}

TEST_F(HistoryTest, EscapeAndCloseChangeNothing)
{
  MarkCycles({30, 30, 30});
  Press(VK_ESCAPE);
  EXPECT_EQ(ShowCycleHistoryDialog(owner), 0);
  Then([] { SendMessageW(Front(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(ShowCycleHistoryDialog(owner), 0);
  Tap(IDM_CANCEL);
  EXPECT_EQ(ShowCycleHistoryDialog(owner), 0);
  EXPECT_EQ(GetCycleLength(), DEFAULT_CYCLE_LENGTH);
}

// The texts the dialog makes at run time fit where they are shown, with the
// widest numbers they can hold, in the program's language and each module's.
TEST_F(HistoryTest, ItsTextsFitInEveryLanguage)
{
  std::vector<std::string> modules = {""};
  for (const char* digits : {"0407", "0C0A"})
    modules.push_back(std::string(LIRABEL_LANGUAGE_MODULES) + "/lirabel." + digits + ".mui");
  for (const std::string& path : modules) {
    SCOPED_TRACE(path.empty() ? "program" : path);
    HMODULE module = path.empty() ? nullptr : LoadLibraryW(std::wstring(path.begin(), path.end()).c_str());
    ResourceInstance = module != nullptr ? module : ProgramInstance;
    MarkCycles({28, 28, 28});
    Inspect([](HWND dialog) {
      HWND list = GetDlgItem(dialog, IDC_CYCLE_LIST);
      auto font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
      HDC dc = GetDC(list);
      SelectObject(dc, font);
      auto width = [dc](const std::wstring& text) {
        RECT rect{0, 0, 1000, 0};
        DrawTextW(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        return rect.right;
      };
      for (const CycleListColumn& column : CycleListColumns)
        EXPECT_LE(width(LoadText(column.headingId)), column.right - column.left) << LoadText(column.headingId);
      EXPECT_LE(width(L"9999 " + LoadText(IDS_HISTORY_GAP)), CycleListColumns[1].right - CycleListColumns[1].left);
      for (UINT source : {IDS_HISTORY_MARKED, IDS_HISTORY_FROM_DIARY})
        EXPECT_LE(width(LoadText(source)), CycleListColumns[3].right - CycleListColumns[3].left) << LoadText(source);
      SYSTEMTIME widest = Day(2028, 12, 28);
      WCHAR date[64] = {};
      GetDateFormatW(UserLocale, DATE_SHORTDATE, &widest, nullptr, date, 64);
      EXPECT_LE(width(date), CycleListColumns[0].right - CycleListColumns[0].left);
      ReleaseDC(list, dc);

      // The figures in their two lines, the button's text inside its frame.
      HWND figures = GetDlgItem(dialog, IDC_CYCLE_FIGURES);
      HWND button = GetDlgItem(dialog, IDC_USE_MEDIAN);
      HDC figuresDc = GetDC(figures);
      SelectObject(figuresDc, reinterpret_cast<HFONT>(SendMessageW(figures, WM_GETFONT, 0, 0)));
      RECT room{};
      GetClientRect(figures, &room);
      WCHAR text[256];
      for (UINT id : {IDS_HISTORY_FIGURES, IDS_HISTORY_TOO_FEW}) {
        std::swprintf(text, 256, LoadText(id).c_str(), 99, 99, 99, 12);
        RECT rect{0, 0, room.right, 0};
        DrawTextW(figuresDc, text, -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        EXPECT_LE(rect.bottom, room.bottom) << text;
        EXPECT_LE(rect.right, room.right) << text;
      }
      GetClientRect(button, &room);
      std::swprintf(text, 256, LoadText(IDS_HISTORY_USE_MEDIAN).c_str(), 35);
      RECT rect{0, 0, 1000, 0};
      DrawTextW(figuresDc, text, -1, &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      EXPECT_LE(rect.right, room.right - 4) << text;
      ReleaseDC(figures, figuresDc);
    });
    Press(VK_ESCAPE);
    ShowCycleHistoryDialog(owner);
    ResetPreferencesForTest();
    if (module != nullptr) FreeLibrary(module);
  }
  ResourceInstance = ProgramInstance;
}

}  // namespace
}  // namespace dialogs_test
