// The edit box's text buffer without a window: positions over "\r\n", words,
// replacing within the limit, the one level of undo with its typing runs, and
// what typed and pasted text becomes in each box style.
#include "platform/controls/edit_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform::edit;

EditBuffer BufferWith(const std::wstring& text, size_t anchor, size_t caret, size_t limit = 100)
{
  EditBuffer buffer;
  buffer.text = text;
  buffer.anchor = anchor;
  buffer.caret = caret;
  buffer.limit = limit;
  return buffer;
}

TEST(EditBuffer, PositionsNeverSplitALineBreak)
{
  const std::wstring text = L"ab\r\ncd";
  EXPECT_EQ(ValidPosition(text, 3), 2u);
  EXPECT_EQ(ValidPosition(text, 99), 6u);
  EXPECT_EQ(NextPosition(text, 2), 4u);
  EXPECT_EQ(PreviousPosition(text, 4), 2u);
  EXPECT_EQ(PreviousPosition(text, 0), 0u);
  EXPECT_EQ(NextPosition(text, 6), 6u);
  EXPECT_EQ(BreakLengthAt(text, 2), 2u);
  EXPECT_EQ(BreakLengthAt(L"a\rb", 1), 1u);
  EXPECT_EQ(BreakLengthAt(text, 0), 0u);
}

TEST(EditBuffer, WordsAreRunsBetweenBlanks)
{
  const std::wstring words = L"Ab, cd\tef\r\ngh";  // words start at 0, 4, 7 and 11
  EXPECT_EQ(WordAfter(words, 0), 4u);
  EXPECT_EQ(WordAfter(words, 4), 7u);
  EXPECT_EQ(WordAfter(words, 7), 11u);
  EXPECT_EQ(WordAfter(words, 11), 13u);
  EXPECT_EQ(WordBefore(words, 13), 11u);
  EXPECT_EQ(WordBefore(words, 11), 7u);
  EXPECT_EQ(WordBefore(words, 5), 4u);
  EXPECT_EQ(WordBefore(words, 4), 0u);
}

TEST(EditBuffer, ReplacingKeepsWithinTheLimit)
{
  EditBuffer buffer = BufferWith(L"abcd", 1, 3, 6);
  bool truncated = false;
  EXPECT_TRUE(ReplaceSelection(buffer, L"XYZW", true, nullptr, &truncated));
  EXPECT_EQ(buffer.text, L"aXYZWd");
  EXPECT_EQ(buffer.caret, 5u);
  EXPECT_EQ(buffer.anchor, 5u);
  EXPECT_TRUE(buffer.modified);
  EXPECT_FALSE(truncated);

  // Full: the insert is cut, and a "\r\n" is not cut in half.
  buffer = BufferWith(L"abcd", 4, 4, 6);
  EXPECT_TRUE(ReplaceSelection(buffer, L"e\r\nf", true, nullptr, &truncated));
  EXPECT_EQ(buffer.text, L"abcde");
  EXPECT_TRUE(truncated);

  // Nothing to insert and nothing selected: no change.
  buffer = BufferWith(L"abcdef", 6, 6, 6);
  EXPECT_FALSE(ReplaceSelection(buffer, L"g", true, nullptr, nullptr));
  EXPECT_EQ(buffer.text, L"abcdef");

  // A box that cannot show the longer text refuses it whole.
  buffer = BufferWith(L"ab", 2, 2);
  truncated = false;
  auto narrow = [](const std::wstring& text) { return text.size() <= 3; };
  EXPECT_TRUE(ReplaceSelection(buffer, L"c", true, narrow, &truncated));
  EXPECT_FALSE(ReplaceSelection(buffer, L"d", true, narrow, &truncated));
  EXPECT_EQ(buffer.text, L"abc");
  EXPECT_TRUE(truncated);
  // The program's own replacement is not checked.
  EXPECT_TRUE(ReplaceSelection(buffer, L"d", false, narrow, nullptr));
  EXPECT_EQ(buffer.text, L"abcd");
}

TEST(EditBuffer, UndoTakesBackOneStepAndASecondRedoes)
{
  EditBuffer buffer = BufferWith(L"", 0, 0);
  for (WCHAR ch : std::wstring(L"abc"))
    ReplaceAsUser(buffer, std::wstring(1, ch), true, nullptr, nullptr);
  EXPECT_EQ(buffer.text, L"abc");
  ASSERT_TRUE(UndoEdit(buffer));
  EXPECT_EQ(buffer.text, L"") << "a typing run is one step";
  ASSERT_TRUE(UndoEdit(buffer));
  EXPECT_EQ(buffer.text, L"abc");
  EXPECT_EQ(buffer.caret, 3u);

  // Deleting is a step of its own.
  SelectBeside(buffer, false);
  ReplaceAsUser(buffer, L"", false, nullptr, nullptr);
  EXPECT_EQ(buffer.text, L"ab");
  ASSERT_TRUE(UndoEdit(buffer));
  EXPECT_EQ(buffer.text, L"abc");

  // A replacement from code that is not undoable leaves nothing to undo. (The
  // undone delete left its "c" selected: "!" replaces it.)
  EXPECT_TRUE(ReplaceFromCode(buffer, L"!", false));
  EXPECT_EQ(buffer.text, L"ab!");
  EXPECT_FALSE(UndoEdit(buffer));
  EXPECT_TRUE(ReplaceFromCode(buffer, L"?", true));
  ASSERT_TRUE(UndoEdit(buffer));
  EXPECT_EQ(buffer.text, L"ab!");
}

TEST(EditBuffer, SelectBesideTakesAWholeLineBreak)
{
  EditBuffer buffer = BufferWith(L"a\r\nb", 3, 3);
  SelectBeside(buffer, false);
  EXPECT_EQ(SelectedText(buffer), L"\r\n");
  buffer = BufferWith(L"a\r\nb", 1, 1);
  SelectBeside(buffer, true);
  EXPECT_EQ(SelectedText(buffer), L"\r\n");
  buffer = BufferWith(L"abc", 0, 2);
  SelectBeside(buffer, true);
  EXPECT_EQ(SelectedText(buffer), L"ab") << "a selection stays as it is";
}

TEST(EditBuffer, TypedAndPastedTextFollowTheBoxStyle)
{
  struct Case {
    const char* what;
    DWORD style;
    std::wstring clipboard;
    std::wstring pasted;
  } cases[] = {
      {"single line stops at the break", 0, L"one\r\ntwo", L"one"},
      {"multiline breaks become CRLF", ES_MULTILINE, L"a\nb\rc\r\nd", L"a\r\nb\r\nc\r\nd"},
      {"control characters dropped, tabs kept", 0, L"a\x01\tb", L"a\tb"},
      {"number box takes digits", ES_NUMBER, L"2004", L"2004"},
      {"number box refuses other text whole", ES_NUMBER, L"20a4", L""},
      {"upper case", ES_UPPERCASE, L"Mixed", L"MIXED"},
      {"lower case", ES_LOWERCASE, L"Mixed", L"mixed"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PastedText(c.clipboard, c.style), c.pasted) << c.what;

  EXPECT_EQ(TypedCharacter(L'a', ES_UPPERCASE), L'A');
  EXPECT_EQ(TypedCharacter(L'5', ES_NUMBER), L'5');
  EXPECT_EQ(TypedCharacter(L'x', ES_NUMBER), 0);
  EXPECT_EQ(TypedCharacter(L'\b', 0), 0);
  EXPECT_EQ(TypedCharacter(0x7F, 0), 0);
}

}  // namespace
