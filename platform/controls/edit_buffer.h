// Inside the layer only: the edit box's text buffer, apart from any window so
// that tests drive it directly. The text with its selection (anchor and
// caret), the length limit, one level of undo, and the rules for positions
// ("\r\n" is one break, never split), words, replacing the selection and
// pasted text. controls/edit.cpp wraps it in the "EDIT" window procedure;
// controls/edit_buffer.cpp implements it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/controls.h"

namespace platform::edit {

struct EditBuffer {
  std::wstring text;
  size_t anchor = 0;  // the fixed end of the selection
  size_t caret = 0;   // the moving end, where the caret is shown
  size_t limit = EDIT_DEFAULT_LIMIT;
  int preferredX = -1;  // the column kept by Up and Down, -1 none
  bool modified = false;
  // One level of undo, as on the handheld: the text before the last edit.
  // Undoing swaps it with the current text, so a second undo redoes.
  bool canUndo = false;
  std::wstring undoText;
  size_t undoAnchor = 0;
  size_t undoCaret = 0;
  bool typingRun = false;  // the last edit was typing; more typing joins it
};

// Characters that end a line at index: 2 for "\r\n", 1 for a lone '\r' or
// '\n', 0 for anything else or past the end.
size_t BreakLengthAt(const std::wstring& text, size_t index);

// position clamped to the text, and moved off the middle of a "\r\n".
size_t ValidPosition(const std::wstring& text, size_t position);

// The position one character before / after position; a "\r\n" counts as one.
size_t PreviousPosition(const std::wstring& text, size_t position);
size_t NextPosition(const std::wstring& text, size_t position);

// Ctrl+Left: the start of the word before position; Ctrl+Right: the start of
// the next word. Words are runs of anything but blanks, tabs and line breaks.
size_t WordBefore(const std::wstring& text, size_t position);
size_t WordAfter(const std::wstring& text, size_t position);

std::wstring SelectedText(const EditBuffer& buffer);

// Whether the box can show text: a single-line box without ES_AUTOHSCROLL
// refuses typing that would run past its right edge. Null: any text fits.
using FitsCheck = std::function<bool(const std::wstring& text)>;

// Replaces the selection with insert, cut so that the text stays within the
// limit (a "\r\n" is never cut in half; *truncated is set then, and when fits
// refuses the longer text). The caret ends after the insert. byUser: the
// change counts as the user's (modified flag, fits check). Returns false when
// nothing changed.
bool ReplaceSelection(EditBuffer& buffer, std::wstring insert, bool byUser, const FitsCheck& fits, bool* truncated);

// The user's edit: ReplaceSelection with the text before it kept for undo.
// typing: a typed character, which joins the typing run before it in one undo
// step. Returns false when nothing changed.
bool ReplaceAsUser(EditBuffer& buffer, const std::wstring& insert, bool typing, const FitsCheck& fits, bool* truncated);

// EM_REPLACESEL: ReplaceSelection as the program's, not the user's; undoable
// keeps the text before it for undo, else nothing is left to undo. Returns
// false when nothing changed.
bool ReplaceFromCode(EditBuffer& buffer, const std::wstring& insert, bool undoable);

// Swaps the text and selection with the ones kept for undo (a second undo
// redoes). Returns false when there is nothing to undo.
bool UndoEdit(EditBuffer& buffer);

// Selects the character before / after the caret when nothing is selected,
// so that replacing the selection deletes it.
void SelectBeside(EditBuffer& buffer, bool forward);

// Clipboard text as a box of style would take it typed: one line in a
// single-line box, "\r\n" breaks in a multiline one, other control characters
// but tabs dropped, case folded for ES_UPPERCASE / ES_LOWERCASE. An ES_NUMBER
// box refuses text with anything but digits: the result is empty then.
std::wstring PastedText(const std::wstring& clipboard, DWORD style);

// A typed character as a box of style takes it: 0 when it refuses it
// (control characters, non-digits in ES_NUMBER), else case folded.
WCHAR TypedCharacter(WCHAR ch, DWORD style);

}  // namespace platform::edit
