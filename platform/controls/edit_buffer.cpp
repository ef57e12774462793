// The edit box's text buffer: positions, words, replacing the selection within
// the limit, undo, and what typed and pasted text becomes. Declared in
// controls/edit_buffer.h; start at ReplaceSelection.
#include "platform/controls/edit_buffer.h"

#include <algorithm>
#include <cwctype>
#include <utility>

namespace platform::edit {

namespace {

// Line breaks count as blanks too, so the word moves cross from one line to the next.
bool IsBlank(WCHAR ch) { return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n'; }

WCHAR FoldCase(WCHAR ch, DWORD style)
{
  // Folding is one character for one, so it never changes the length of the text. With both styles
  // set, lower case wins because it runs second.
  if (style & ES_UPPERCASE) ch = static_cast<WCHAR>(std::towupper(static_cast<wint_t>(ch)));
  if (style & ES_LOWERCASE) ch = static_cast<WCHAR>(std::towlower(static_cast<wint_t>(ch)));
  return ch;
}

// ASCII digits only; digits of other scripts are refused in an ES_NUMBER box.
bool IsDigit(WCHAR ch) { return ch >= L'0' && ch <= L'9'; }

}  // namespace

size_t BreakLengthAt(const std::wstring& text, size_t index)
{
  if (index >= text.size()) return 0;
  if (text[index] == L'\r') return index + 1 < text.size() && text[index + 1] == L'\n' ? 2 : 1;
  return text[index] == L'\n' ? 1 : 0;
}

size_t ValidPosition(const std::wstring& text, size_t position)
{
  position = std::min(position, text.size());
  // The clamp comes first so that both reads stay inside the text. In "a\r\nb", position 2 becomes
  // 1.
  if (position > 0 && position < text.size() && text[position - 1] == L'\r' && text[position] == L'\n') --position;
  return position;
}

size_t PreviousPosition(const std::wstring& text, size_t position)
{
  if (position == 0) return 0;
  if (position >= 2 && text[position - 2] == L'\r' && text[position - 1] == L'\n') return position - 2;
  return position - 1;
}

size_t NextPosition(const std::wstring& text, size_t position)
{
  if (position >= text.size()) return text.size();
  size_t breakLength = BreakLengthAt(text, position);
  // An ordinary character has break length 0 and still advances by one.
  return position + (breakLength ? breakLength : 1);
}

size_t WordBefore(const std::wstring& text, size_t position)
{
  // Blanks first, then the word: in "one two  ", position 9 goes back to 7, then to 4.
  while (position > 0 && IsBlank(text[position - 1]))
    --position;
  while (position > 0 && !IsBlank(text[position - 1]))
    --position;
  return position;
}

size_t WordAfter(const std::wstring& text, size_t position)
{
  while (position < text.size() && !IsBlank(text[position]))
    ++position;
  while (position < text.size() && IsBlank(text[position]))
    ++position;
  return position;
}

std::wstring SelectedText(const EditBuffer& buffer)
{
  size_t start = std::min(buffer.anchor, buffer.caret);
  size_t end = std::max(buffer.anchor, buffer.caret);
  return buffer.text.substr(start, end - start);
}

bool ReplaceSelection(EditBuffer& buffer, std::wstring insert, bool byUser, const FitsCheck& fits, bool* truncated)
{
  size_t start = std::min(buffer.anchor, buffer.caret);
  size_t end = std::max(buffer.anchor, buffer.caret);
  size_t kept = buffer.text.size() - (end - start);
  // The text can already exceed the limit, and the unsigned subtraction would then wrap to a huge
  // room. With limit 10, 8 characters and 3 of them selected, 5 are kept and 5 may be inserted.
  size_t room = buffer.limit > kept ? buffer.limit - kept : 0;
  if (insert.size() > room) {
    insert.resize(room);
    // The cut may have separated a "\r\n": "ab\r\ncd" with room 3 becomes "ab\r", then "ab".
    if (!insert.empty() && insert.back() == L'\r') insert.pop_back();
    if (truncated) *truncated = true;
  }
  // An empty insert over a selection is a deletion and goes on.
  if (insert.empty() && start == end) return false;
  std::wstring updated = buffer.text;
  updated.replace(start, end - start, insert);
  // Only growing text is checked, so a box that is already too full can still be shortened. The
  // edit was made on a copy, so a refusal leaves the buffer as it was.
  if (byUser && fits && updated.size() > buffer.text.size() && !fits(updated)) {
    if (truncated) *truncated = true;
    return false;
  }
  buffer.text = std::move(updated);
  buffer.anchor = buffer.caret = start + insert.size();
  buffer.preferredX = -1;
  if (byUser) buffer.modified = true;
  return true;
}

bool ReplaceAsUser(EditBuffer& buffer, const std::wstring& insert, bool typing, const FitsCheck& fits, bool* truncated)
{
  // Copied before the call, which overwrites all three, but stored only on success: a refused edit
  // keeps the earlier undo step.
  std::wstring before = buffer.text;
  size_t anchor = buffer.anchor;
  size_t caret = buffer.caret;
  if (!ReplaceSelection(buffer, insert, true, fits, truncated)) return false;
  // Within a run the older snapshot stays: typing "abc" saves only the text before "a", and one
  // undo removes all three letters.
  if (!(typing && buffer.typingRun && buffer.canUndo)) {
    buffer.undoText = std::move(before);
    buffer.undoAnchor = anchor;
    buffer.undoCaret = caret;
    buffer.canUndo = true;
  }
  buffer.typingRun = typing;
  return true;
}

bool ReplaceFromCode(EditBuffer& buffer, const std::wstring& insert, bool undoable)
{
  std::wstring before = buffer.text;
  size_t anchor = buffer.anchor;
  size_t caret = buffer.caret;
  if (!ReplaceSelection(buffer, insert, false, nullptr, nullptr)) return false;
  // False also drops any earlier step, whose snapshot no longer matches the text before this
  // change.
  buffer.canUndo = undoable;
  if (undoable) {
    buffer.undoText = std::move(before);
    buffer.undoAnchor = anchor;
    buffer.undoCaret = caret;
  }
  buffer.typingRun = false;
  return true;
}

bool UndoEdit(EditBuffer& buffer)
{
  if (!buffer.canUndo) return false;
  std::swap(buffer.text, buffer.undoText);
  std::swap(buffer.anchor, buffer.undoAnchor);
  std::swap(buffer.caret, buffer.undoCaret);
  // Otherwise the next typed character would join the old run and save no snapshot of its own.
  buffer.typingRun = false;
  buffer.preferredX = -1;
  buffer.modified = true;
  return true;
}

void SelectBeside(EditBuffer& buffer, bool forward)
{
  if (buffer.anchor != buffer.caret) return;
  // Only the anchor moves. At either end of the text it stays equal to the caret, and replacing
  // with nothing then changes nothing.
  buffer.anchor = forward ? NextPosition(buffer.text, buffer.caret) : PreviousPosition(buffer.text, buffer.caret);
}

std::wstring PastedText(const std::wstring& clipboard, DWORD style)
{
  std::wstring text;
  bool multiline = (style & ES_MULTILINE) != 0;
  for (size_t index = 0; index < clipboard.size(); ++index) {
    WCHAR ch = clipboard[index];
    if (ch == L'\r' || ch == L'\n') {
      if (!multiline) break;
      // Skips the '\n' of a pair so that it yields one break; a lone '\r' or '\n' also becomes
      // "\r\n".
      if (ch == L'\r' && index + 1 < clipboard.size() && clipboard[index + 1] == L'\n') ++index;
      text += L"\r\n";
      continue;
    }
    if (ch < 0x20 && ch != L'\t') continue;
    // Discards the digits gathered so far as well: "12a" gives nothing. Breaks and dropped control
    // characters never reach this check, but a tab does and is refused.
    if ((style & ES_NUMBER) && !IsDigit(ch)) return std::wstring();
    text += FoldCase(ch, style);
  }
  return text;
}

WCHAR TypedCharacter(WCHAR ch, DWORD style)
{
  // Control characters (Backspace, Enter, Tab, Escape) arrive as keys.
  if (ch < 0x20 || ch == 0x7F) return 0;
  if ((style & ES_NUMBER) && !IsDigit(ch)) return 0;
  return FoldCase(ch, style);
}

}  // namespace platform::edit
