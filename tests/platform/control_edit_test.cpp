// Edit boxes driven through the real message path on the headless screen:
// typed text, keys and taps in; text, selection, notifications and pixels out.
#include <vector>

#include "control_fixture.h"

namespace control_test {
namespace {

class EditTest : public ControlTest {
 protected:
  // Every box made here stands at the same place, so a test that needs a second one calls Make
  // with another position. The border is always added, and the pixel tests allow for its width.
  HWND MakeEdit(DWORD style, int width = 150, int height = 22, int id = 1001)
  {
    return Make(WC_EDITW, L"", style | WS_BORDER | WS_TABSTOP, 10, 10, width, height, id);
  }

  static std::pair<DWORD, DWORD> Selection(HWND edit)
  {
    // 99 lies beyond the texts used in these tests, so a message that fills in nothing cannot look
    // like a real position.
    DWORD start = 99;
    DWORD end = 99;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }

  static void Focus(HWND window)
  {
    SetFocus(window);
    Pump();
  }

  // The pixels of a band of the control, for comparing two pictures.
  static std::vector<COLORREF> Band(HWND control, int left, int top, int right, int bottom)
  {
    // Waiting paint messages are handled first, otherwise the old picture would be read. The right
    // and bottom edges are left out: a band from (1, 1) to (99, 21) gives 98 * 20 pixels, row by
    // row, so two bands of equal size compare pixel by pixel.
    Pump();
    std::vector<COLORREF> pixels;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        POINT point = ToScreen(control, x, y);
        pixels.push_back(HeadlessPixel(point.x, point.y));
      }
    }
    return pixels;
  }
};

TEST_F(EditTest, TypedTextArrivesAndEveryEditNotifies)
{
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  Focus(edit);
  Type(L"abc");
  EXPECT_EQ(Text(edit), L"abc");
  // Each typed character is an edit of its own and sends its own EN_CHANGE.
  EXPECT_EQ(CountOf(EN_CHANGE, edit), 3);
  EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), TRUE);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{3}, DWORD{3}));
  EXPECT_EQ(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 3);
}

TEST_F(EditTest, SetTextNotifiesChangeOnlyForSingleLineBoxes)
{
  HWND single = MakeEdit(ES_AUTOHSCROLL, 150, 22, 10005);
  HWND multi = Make(WC_EDITW, L"", ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER, 10, 50, 150, 60, 1023);
  SetWindowTextW(single, L"2,004");
  SetWindowTextW(multi, L"note");
  // The single-line box reports text set from code, the multiline box does not. Even the reported
  // change leaves the modify flag clear, since that flag stands for edits by the user.
  EXPECT_EQ(CountOf(EN_CHANGE, single), 1);
  EXPECT_EQ(CountOf(EN_CHANGE, multi), 0);
  EXPECT_EQ(Text(single), L"2,004");
  EXPECT_EQ(Text(multi), L"note");
  EXPECT_EQ(SendMessageW(single, EM_GETMODIFY, 0, 0), FALSE);
}

TEST_F(EditTest, GetTextCopiesWhatFitsWithATerminator)
{
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  SetWindowTextW(edit, L"abcdef");
  // Filled with x so that a missing terminator would show. The size of 4 counts the terminator,
  // which leaves room for "abc".
  WCHAR buffer[4] = {L'x', L'x', L'x', L'x'};
  EXPECT_EQ(GetWindowTextW(edit, buffer, 4), 3);
  EXPECT_EQ(std::wstring(buffer), L"abc");
  // With a size of 0 there is no room even for the terminator, so nothing is copied.
  EXPECT_EQ(SendMessageW(edit, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
}

TEST_F(EditTest, NumberBoxRefusesEverythingButDigits)
{
  HWND edit = MakeEdit(ES_NUMBER | ES_AUTOHSCROLL);
  Focus(edit);
  Type(L"1a2-3 x");
  EXPECT_EQ(Text(edit), L"123");
  // Seven characters are typed and three are digits. The refused ones send no EN_CHANGE.
  EXPECT_EQ(CountOf(EN_CHANGE, edit), 3);
}

TEST_F(EditTest, TextNeverExceedsTheLimit)
{
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  SendMessageW(edit, EM_LIMITTEXT, 4, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 4);
  Focus(edit);
  Type(L"abcdef");
  EXPECT_EQ(Text(edit), L"abcd");
  EXPECT_GE(CountOf(EN_MAXTEXT, edit), 1);
  // In this control the limit also cuts text set from code, not just typed text.
  SetWindowTextW(edit, L"123456");
  EXPECT_EQ(Text(edit), L"1234");
  SendMessageW(edit, EM_SETSEL, 1, 3);
  // The selected "23" goes first, which leaves two of the four places free. They take "xy", and
  // "z" is dropped.
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"xyz"));
  EXPECT_EQ(Text(edit), L"1xy4");

  // A limit of 0 does not mean an empty box but the largest limit the control allows.
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), static_cast<LRESULT>(EDIT_MAX_LIMIT));
}

TEST_F(EditTest, KeysEditAndMoveTheCaret)
{
  struct Case {
    const char* name;
    DWORD selStart;
    DWORD selEnd;
    std::vector<UINT> keys;
    const WCHAR* result;
    DWORD caretStart;
    DWORD caretEnd;
  };
  const Case cases[] = {
      {"backspace at the end", 5, 5, {VK_BACK}, L"hell", 4, 4},
      {"backspace at the start", 0, 0, {VK_BACK}, L"hello", 0, 0},
      {"delete in the middle", 1, 1, {VK_DELETE}, L"hllo", 1, 1},
      {"delete at the end", 5, 5, {VK_DELETE}, L"hello", 5, 5},
      {"two lefts", 5, 5, {VK_LEFT, VK_LEFT}, L"hello", 3, 3},
      {"right at the end", 5, 5, {VK_RIGHT}, L"hello", 5, 5},
      {"home", 3, 3, {VK_HOME}, L"hello", 0, 0},
      {"end", 0, 0, {VK_END}, L"hello", 5, 5},
      {"backspace removes the selection", 1, 4, {VK_BACK}, L"ho", 1, 1},
      {"delete removes the selection", 1, 4, {VK_DELETE}, L"ho", 1, 1},
      {"left collapses a selection to its start", 1, 4, {VK_LEFT}, L"hello", 1, 1},
      {"right collapses a selection to its end", 1, 4, {VK_RIGHT}, L"hello", 4, 4},
      {"up acts as left on one line", 2, 2, {VK_UP}, L"hello", 1, 1},
  };
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  Focus(edit);
  for (const Case& c : cases) {
    // The same box serves all cases, so text and selection are set anew each time and no case
    // depends on the one before.
    SetWindowTextW(edit, L"hello");
    SendMessageW(edit, EM_SETSEL, c.selStart, c.selEnd);
    for (UINT key : c.keys)
      Key(key);
    EXPECT_EQ(Text(edit), c.result) << c.name;
    EXPECT_EQ(Selection(edit), std::make_pair(c.caretStart, c.caretEnd)) << c.name;
  }
}

TEST_F(EditTest, ShiftWithArrowsSelectsAndTypingReplacesTheSelection)
{
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  Focus(edit);
  Type(L"hello");
  // Shift stays down over both arrows, so they extend the selection from 5 back to 3 instead of
  // moving the caret. It is released before typing, where "p" replaces "lo" and "!" follows it.
  HeadlessKeyState(VK_SHIFT, true);
  Key(VK_LEFT);
  Key(VK_LEFT);
  HeadlessKeyState(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{3}, DWORD{5}));
  Type(L"p!");
  EXPECT_EQ(Text(edit), L"help!");
}

TEST_F(EditTest, SetSelSelectsAllOrNothing)
{
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  SetWindowTextW(edit, L"hello");
  Notifications().clear();
  // An end of -1 stands for the end of the text.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{5}));
  // Without pointers the message still returns the range, packed with the start in the low word
  // and the end in the high word.
  LRESULT packed = SendMessageW(edit, EM_GETSEL, 0, 0);
  EXPECT_EQ(LOWORD(static_cast<DWORD_PTR>(packed)), 0);
  EXPECT_EQ(HIWORD(static_cast<DWORD_PTR>(packed)), 5);
  // A start of -1 removes the selection and leaves the caret at its former end.
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{5}, DWORD{5}));
  // An end past the text is cut back to its length, here from 99 to 5.
  SendMessageW(edit, EM_SETSEL, 2, 99);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{2}, DWORD{5}));
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(EditTest, MultilineBoxTakesEnterAndMovesBetweenLines)
{
  HWND edit = Make(WC_EDITW, L"", ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER, 10, 10, 150, 80, 1023);
  Focus(edit);
  Type(L"abc");
  Key(VK_RETURN);
  Type(L"def");
  EXPECT_EQ(Text(edit), L"abc\r\ndef");
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
  // The line break counts as two characters, so "def" starts at 5 and the caret stands at 8 after
  // typing. Left gives 7, which is column 2. Up keeps that column and gives 2, and Down returns to
  // 5 + 2 = 7.
  Key(VK_LEFT);
  Key(VK_UP);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{2}, DWORD{2}));
  Key(VK_DOWN);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{7}, DWORD{7}));
  // One Backspace at the start of a line removes the whole line break.
  Key(VK_HOME);
  Key(VK_BACK);
  EXPECT_EQ(Text(edit), L"abcdef");
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{3}, DWORD{3}));
}

TEST_F(EditTest, MultilineWrapsWordsUnlessAutoHScroll)
{
  // Both boxes are too narrow for the 24 characters of the text. They differ in ES_AUTOHSCROLL,
  // which makes the second one scroll sideways instead of wrapping.
  HWND wrapped = Make(WC_EDITW, L"", ES_MULTILINE | WS_BORDER, 10, 10, 70, 80, 1);
  HWND unwrapped = Make(WC_EDITW, L"", ES_MULTILINE | ES_AUTOHSCROLL | WS_BORDER, 10, 100, 70, 80, 2);
  const WCHAR* text = L"aaaa bbbb cccc dddd eeee";
  SetWindowTextW(wrapped, text);
  SetWindowTextW(unwrapped, text);
  LRESULT lines = SendMessageW(wrapped, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 1);
  EXPECT_EQ(SendMessageW(unwrapped, EM_GETLINECOUNT, 0, 0), 1);
  // Lines break after a blank, so the second line starts with a word.
  LRESULT second = SendMessageW(wrapped, EM_LINEINDEX, 1, 0);
  // Stops the test here, because the next check would otherwise read in front of the string.
  ASSERT_GT(second, 0);
  EXPECT_EQ(text[second - 1], L' ');
  EXPECT_EQ(Text(wrapped), text);  // wrapping never changes the text
}

TEST_F(EditTest, AutoVScrollKeepsTheCaretLineInView)
{
  HWND edit = Make(WC_EDITW, L"", ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER, 10, 10, 150, 40, 1023);
  Focus(edit);
  // Six lines, each ended with Enter, make seven with the empty last one, more than a box 40
  // pixels high can show.
  for (int line = 0; line < 6; ++line) {
    Type(L"line");
    Key(VK_RETURN);
  }
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 7);
  EXPECT_GT(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  Key(VK_HOME);
  // Home alone goes to the start of the line. With Control held it goes to the start of the text,
  // and the view has to scroll back with the caret.
  HeadlessKeyState(VK_CONTROL, true);
  Key(VK_HOME);
  HeadlessKeyState(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(EditTest, TapPlacesTheCaretAndDragSelects)
{
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  SetWindowTextW(edit, L"hello");
  // The point is far to the right of the short text, so the caret goes to its end. The tap at x 1
  // below lies left of the text and gives 0.
  Tap(edit, 148, 11);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{5}, DWORD{5}));
  Tap(edit, 1, 11);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{0}));
  // The text starts at x 3, after border and margin, and the tap falls 10 pixels into it. The
  // exact position depends on the font, so the checks ask only for a place strictly inside the
  // word.
  Tap(edit, 3 + 10, 11);
  auto middle = Selection(edit);
  EXPECT_GT(middle.first, 0u);
  EXPECT_LT(middle.first, 5u);

  POINT start = ToScreen(edit, 1, 11);
  POINT end = ToScreen(edit, 148, 11);
  // The press sets the fixed end of the selection and the move carries the other end along. Each
  // step is pumped separately so that the box sees them one after another.
  HeadlessPointer(start.x, start.y, true);
  Pump();
  HeadlessPointerMove(end.x, end.y);
  Pump();
  HeadlessPointer(end.x, end.y, false);
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{5}));
  // The lift must give back the capture that lets a drag continue outside the box.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(EditTest, FocusChangesAreReported)
{
  HWND first = MakeEdit(ES_AUTOHSCROLL, 100, 22, 1);
  HWND second = Make(WC_EDITW, L"", ES_AUTOHSCROLL | WS_BORDER, 10, 50, 100, 22, 2);
  Focus(first);
  Focus(second);
  EXPECT_EQ(CountOf(EN_SETFOCUS, first), 1);
  EXPECT_EQ(CountOf(EN_KILLFOCUS, first), 1);
  EXPECT_EQ(CountOf(EN_SETFOCUS, second), 1);
}

TEST_F(EditTest, DialogCodeOfAMultilineBoxWantsEnterButNotTab)
{
  HWND single = MakeEdit(ES_AUTOHSCROLL, 100, 22, 1);
  HWND multi = Make(WC_EDITW, L"", ES_MULTILINE, 10, 50, 100, 40, 2);
  LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  EXPECT_EQ(SendMessageW(single, WM_GETDLGCODE, 0, 0), base);
  // The dialog manager asks about one key at a time and passes its message along. The answer
  // depends on that key: the multiline box claims Enter, but leaves Tab to the dialog so that the
  // focus can move on.
  MSG enter = {multi, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  MSG tab = {multi, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_EQ(SendMessageW(multi, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)), base | DLGC_WANTALLKEYS);
  EXPECT_EQ(SendMessageW(multi, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab)), base);
}

TEST_F(EditTest, PasswordBoxShowsStarsAndKeepsTheText)
{
  HWND password = Make(WC_EDITW, L"", ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER, 10, 10, 100, 22, 1009);
  HWND stars = Make(WC_EDITW, L"", ES_AUTOHSCROLL | WS_BORDER, 10, 50, 100, 22, 1);
  HWND plain = Make(WC_EDITW, L"", ES_AUTOHSCROLL | WS_BORDER, 10, 90, 100, 22, 2);
  SetWindowTextW(password, L"ab");
  SetWindowTextW(stars, L"**");
  SetWindowTextW(plain, L"ab");
  // With the focus on the parent no edit box draws a caret, which would otherwise spoil the
  // comparison of the pictures.
  SetFocus(parent_);
  Pump();
  EXPECT_EQ(Text(password), L"ab");
  EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), L'*');
  // The three boxes have the same size, and the band leaves out the border of one pixel. The
  // password box must look exactly like one holding "**". The plain box with "ab" proves that the
  // two pictures can differ at all.
  std::vector<COLORREF> shown = Band(password, 1, 1, 99, 21);
  EXPECT_EQ(shown, Band(stars, 1, 1, 99, 21));
  EXPECT_NE(shown, Band(plain, 1, 1, 99, 21));
}

TEST_F(EditTest, AlignmentPlacesTheText)
{
  struct Case {
    DWORD style;
    bool inkLeft;
    bool inkRight;
  };
  const Case cases[] = {{ES_LEFT, true, false}, {ES_CENTER, false, false}, {ES_RIGHT, false, true}};
  for (const Case& c : cases) {
    HWND edit = MakeEdit(c.style | ES_AUTOHSCROLL, 150, 22);
    SetWindowTextW(edit, L"28");
    // Looks for text pixels in a strip of the box. The strips start at x 2 or later, end at x 148
    // and cover rows 3 to 18, so the border cannot be taken for text.
    auto hasInk = [&](int left, int right) {
      for (COLORREF color : Band(edit, left, 3, right, 19))
        if (IsInk(color)) return true;
      return false;
    };
    EXPECT_EQ(hasInk(2, 25), c.inkLeft) << "style " << c.style;
    EXPECT_EQ(hasInk(125, 148), c.inkRight) << "style " << c.style;
    EXPECT_EQ(hasInk(60, 90), c.style == ES_CENTER) << "style " << c.style;
    // The next case puts its box at the same place, so this one has to go first.
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, CaseStylesChangeTypedLetters)
{
  HWND upper = MakeEdit(ES_UPPERCASE | ES_AUTOHSCROLL, 150, 22, 1);
  Focus(upper);
  Type(L"Ab1");
  EXPECT_EQ(Text(upper), L"AB1");
  HWND lower = Make(WC_EDITW, L"", ES_LOWERCASE | ES_AUTOHSCROLL | WS_BORDER, 10, 50, 150, 22, 2);
  Focus(lower);
  Type(L"Ab1");
  EXPECT_EQ(Text(lower), L"ab1");
}

TEST_F(EditTest, CaretIsShownOnlyWithTheFocus)
{
  HWND edit = MakeEdit(ES_AUTOHSCROLL, 100, 22);
  // Border 1, margin 2: the caret of an empty box stands at x 3.
  EXPECT_FALSE(IsInk(Pixel(edit, 3, 11)));
  Focus(edit);
  EXPECT_TRUE(IsInk(Pixel(edit, 3, 11)));
}

TEST_F(EditTest, WithoutAutoHScrollTypingStopsAtTheRightEdge)
{
  HWND fixed = MakeEdit(0, 40, 22, 1);
  Focus(fixed);
  // Twenty wide letters cannot fit into 40 pixels. How many do depends on the font, so the test
  // asks only for some but not all of them.
  Type(L"WWWWWWWWWWWWWWWWWWWW");
  size_t kept = Text(fixed).size();
  EXPECT_GT(kept, 0u);
  EXPECT_LT(kept, 20u);

  HWND scrolling = Make(WC_EDITW, L"", ES_AUTOHSCROLL | WS_BORDER, 10, 50, 40, 22, 2);
  Focus(scrolling);
  Type(L"WWWWWWWWWWWWWWWWWWWW");
  EXPECT_EQ(Text(scrolling).size(), 20u);
}

TEST_F(EditTest, ReadOnlyBoxRefusesEdits)
{
  HWND edit = MakeEdit(ES_AUTOHSCROLL | ES_READONLY);
  // The read-only style stops the user, not the program: text set from code still arrives.
  SetWindowTextW(edit, L"fixed");
  Notifications().clear();
  Focus(edit);
  Type(L"x");
  Key(VK_BACK);
  EXPECT_EQ(Text(edit), L"fixed");
  EXPECT_EQ(CountOf(EN_CHANGE, edit), 0);
}

class EditClipboardTest : public EditTest {
 protected:
  // Presses one key with Control held. Letters are passed as capitals, such as 'C', because those
  // character codes are also the virtual key codes. Control is released and pumped at the end so
  // that later typing is not taken for shortcuts.
  static void Control(UINT key)
  {
    HeadlessKeyState(VK_CONTROL, true);
    Key(key);
    HeadlessKeyState(VK_CONTROL, false);
    Pump();
  }
};

TEST_F(EditClipboardTest, CopyCutAndPasteMoveTextBetweenBoxes)
{
  HWND from = MakeEdit(ES_AUTOHSCROLL, 150, 22, 1);
  HWND to = Make(WC_EDITW, L"", ES_AUTOHSCROLL | WS_BORDER, 10, 50, 150, 22, 2);
  SetWindowTextW(from, L"hello world");
  Focus(from);
  SendMessageW(from, EM_SETSEL, 6, 11);
  Control('C');
  Focus(to);
  Control('V');
  EXPECT_EQ(Text(to), L"world");
  // A paste is a single edit, however many characters it brings.
  EXPECT_EQ(CountOf(EN_CHANGE, to), 1);

  Focus(from);
  // The range 0 to 6 takes the blank along, so pasting it in front of "world" gives "hello world"
  // again.
  SendMessageW(from, EM_SETSEL, 0, 6);
  Control('X');
  EXPECT_EQ(Text(from), L"world");
  Focus(to);
  SendMessageW(to, EM_SETSEL, 0, 0);
  Control('V');
  EXPECT_EQ(Text(to), L"hello world");
}

TEST_F(EditClipboardTest, InsertKeysCopyAndPasteAndControlASelectsAll)
{
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  SetWindowTextW(edit, L"abc");
  Focus(edit);
  Control('A');
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{3}));
  Control(VK_INSERT);  // copies
  // Removes the selection and puts the caret at the end. Otherwise the paste would replace "abc"
  // with itself instead of adding to it.
  SendMessageW(edit, EM_SETSEL, 3, 3);
  Key(VK_INSERT);  // alone: nothing
  EXPECT_EQ(Text(edit), L"abc");
  HeadlessKeyState(VK_SHIFT, true);
  Key(VK_INSERT);  // pastes
  HeadlessKeyState(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(Text(edit), L"abcabc");
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{6}, DWORD{6}));
}

TEST_F(EditClipboardTest, PasteFollowsTheBoxsRules)
{
  HWND source = Make(WC_EDITW, L"", ES_MULTILINE | WS_BORDER, 10, 100, 150, 60, 1);
  // The clipboard text has two lines and six characters, and each box below takes the part of it
  // that its own rules allow.
  SetWindowTextW(source, L"12\r\n34");
  Focus(source);
  SendMessageW(source, EM_SETSEL, 0, -1);
  Control('C');

  HWND single = MakeEdit(ES_AUTOHSCROLL, 150, 22, 2);
  Focus(single);
  Control('V');
  EXPECT_EQ(Text(single), L"12");  // one line only

  HWND number = Make(WC_EDITW, L"", ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER, 10, 40, 60, 22, 3);
  Focus(number);
  // The paste is cut to its first line before the digits are checked, so the line break does not
  // make the number box refuse "12".
  Control('V');
  EXPECT_EQ(Text(number), L"12");

  HWND limited = Make(WC_EDITW, L"", ES_MULTILINE | WS_BORDER, 10, 170, 150, 60, 4);
  // Three places would hold "12" and a lone carriage return. The paste stops before the break
  // instead and reports EN_MAXTEXT.
  SendMessageW(limited, EM_LIMITTEXT, 3, 0);
  Focus(limited);
  Control('V');
  EXPECT_EQ(Text(limited), L"12");  // never half a line break
  EXPECT_EQ(CountOf(EN_MAXTEXT, limited), 1);

  // Text with anything but digits is refused whole by a number box.
  SetWindowTextW(single, L"9x");
  Focus(single);
  SendMessageW(single, EM_SETSEL, 0, -1);
  Control('C');
  SetWindowTextW(number, L"");
  Focus(number);
  // Typing filters character by character, so "9x" typed would leave "9". A paste is accepted or
  // refused as one piece.
  Control('V');
  EXPECT_EQ(Text(number), L"");
}

TEST_F(EditClipboardTest, PasswordIsNeverCopied)
{
  HWND plain = MakeEdit(ES_AUTOHSCROLL, 150, 22, 1);
  SetWindowTextW(plain, L"kept");
  Focus(plain);
  SendMessageW(plain, EM_SETSEL, 0, -1);
  // Puts a known text on the clipboard, so that a copy from the password box would show up as a
  // different paste at the end.
  Control('C');
  HWND password = Make(WC_EDITW, L"", ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER, 10, 50, 150, 22, 1009);
  SetWindowTextW(password, L"secret");
  Focus(password);
  SendMessageW(password, EM_SETSEL, 0, -1);
  Control('C');
  Control('X');
  // Control+X must not delete the text either, since a cut that copies nothing would lose it.
  EXPECT_EQ(Text(password), L"secret");
  SendMessageW(plain, EM_SETSEL, 0, -1);
  Focus(plain);
  Control('V');
  EXPECT_EQ(Text(plain), L"kept");
}

TEST_F(EditClipboardTest, UndoTakesBackTheLastEditAndRedoesIt)
{
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  SetWindowTextW(edit, L"note");
  EXPECT_EQ(SendMessageW(edit, EM_CANUNDO, 0, 0), FALSE);  // text set from code is no edit
  Focus(edit);
  SendMessageW(edit, EM_SETSEL, 4, 4);
  Type(L" one");  // typing in a row is one step
  // The four typed characters go in one step. Undo is itself undone by the next Control+Z, so the
  // two presses switch between "note" and "note one".
  Control('Z');
  EXPECT_EQ(Text(edit), L"note");
  Control('Z');
  EXPECT_EQ(Text(edit), L"note one");
  Key(VK_BACK);
  EXPECT_EQ(SendMessageW(edit, EM_UNDO, 0, 0), TRUE);
  EXPECT_EQ(Text(edit), L"note one");
  EXPECT_GE(CountOf(EN_CHANGE, edit), 4);
}

TEST_F(EditClipboardTest, ControlArrowsMoveByWords)
{
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  SetWindowTextW(edit, L"one two  three");
  Focus(edit);
  // The words start at 0, 4 and 9, and the text ends at 14. Moving left stops at the start of each
  // word, 9 and then 4. Moving right from 4 passes both blanks and stops at 9.
  SendMessageW(edit, EM_SETSEL, 14, 14);
  Control(VK_LEFT);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{9}, DWORD{9}));
  Control(VK_LEFT);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{4}, DWORD{4}));
  Control(VK_RIGHT);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{9}, DWORD{9}));
}

}  // namespace
}  // namespace control_test
