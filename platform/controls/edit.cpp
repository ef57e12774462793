// The "EDIT" class: single-line and multiline edit boxes. Single-line boxes
// scroll sideways (ES_AUTOHSCROLL; without it typing stops at the right edge),
// may mask their text (ES_PASSWORD) or accept digits only (ES_NUMBER).
// Multiline boxes wrap words at the right edge unless ES_AUTOHSCROLL asks for
// long lines, keep line breaks as "\r\n", take Enter and scroll to the caret
// (ES_AUTOVSCROLL); WS_VSCROLL adds a scroll bar at the right.
//
// This file holds editing, input and the window procedure, which hands every
// message to an On... function; the state record and the layout are in
// platform/controls/edit.h, measuring in controls/edit_layout.cpp and
// painting in controls/edit_paint.cpp. Characters are measured one by one and
// drawn at the same positions, so the caret and hit testing always agree with
// what is shown.
#include <algorithm>
#include <cwctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/controls/edit.h"
#include "platform/controls/control_helpers.h"
#include "platform/controls/control_state.h"
#include "platform/controls/painter.h"
#include "platform/controls/scrollbar.h"
#include "platform/screen/screen.h"
#include "platform/window.h"

namespace platform {

LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

using namespace edit;

ControlStates<EditState> editStates;

constexpr UINT_PTR EDIT_CARET_TIMER = 1;

// Shows the caret and starts its blinking anew, so that it is always visible
// right after the user did something; a screen that keeps carets steady
// (GetCaretBlinkTime) gets no timer.
void RestartCaretBlink(HWND hwnd, EditState& state)
{
  state.caretHidden = false;
  UINT blink = GetCaretBlinkTime();
  if (state.focused && blink != CARET_BLINK_NONE) SetTimer(hwnd, EDIT_CARET_TIMER, blink, nullptr);
}

void OnCaretTimer(HWND hwnd, EditState& state)
{
  if (!state.focused) {
    KillTimer(hwnd, EDIT_CARET_TIMER);
    return;
  }
  state.caretHidden = !state.caretHidden;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// ---- Editing -----------------------------------------------------------------------

void Changed(HWND hwnd, EditState& state, bool notify)
{
  RestartCaretBlink(hwnd, state);
  Rescroll(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
  if (notify) {
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
  }
}

// Whether the single-line box without ES_AUTOHSCROLL still shows all of text.
bool FitsWithoutScrolling(HWND hwnd, EditState& state, const std::wstring& text)
{
  MeasureContext context(hwnd, state);
  if (!context.hdc()) return true;
  std::wstring saved = std::move(state.text);
  state.text = text;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  int width = TextWidth(metrics, 0, state.text.size());
  state.text = std::move(saved);
  return width <= metrics.format.right - metrics.format.left;
}

// The fit check of a single-line box without ES_AUTOHSCROLL, none for others.
FitsCheck FitsOf(HWND hwnd, EditState& state)
{
  if (IsMultiline(hwnd) || (EditStyle(hwnd) & ES_AUTOHSCROLL)) return nullptr;
  return [hwnd, &state](const std::wstring& text) { return FitsWithoutScrolling(hwnd, state, text); };
}

// The user's edit: replace the selection, then repaint and notify. typing:
// a typed character, which joins the typing before it in one undo step.
void UserReplace(HWND hwnd, EditState& state, const std::wstring& insert, bool typing = false)
{
  bool truncated = false;
  if (ReplaceAsUser(state, insert, typing, FitsOf(hwnd, state), &truncated)) Changed(hwnd, state, true);
  if (truncated) NotifyParent(hwnd, EN_MAXTEXT);
}

void Undo(HWND hwnd, EditState& state)
{
  if ((EditStyle(hwnd) & ES_READONLY) || !UndoEdit(state)) return;
  Changed(hwnd, state, true);
}

bool ReadOnly(HWND hwnd) { return (EditStyle(hwnd) & ES_READONLY) != 0; }

void OnChar(HWND hwnd, EditState& state, WCHAR ch)
{
  if (ReadOnly(hwnd)) return;
  WCHAR typed = TypedCharacter(ch, EditStyle(hwnd));
  if (typed != 0) UserReplace(hwnd, state, std::wstring(1, typed), true);
}

void MoveCaret(HWND hwnd, EditState& state, size_t position, bool extend)
{
  state.typingRun = false;
  state.caret = ValidPosition(state.text, position);
  if (!extend) state.anchor = state.caret;
  RestartCaretBlink(hwnd, state);
  Rescroll(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Up and Down in a multiline box: the same column on the neighbouring line.
void MoveVertically(HWND hwnd, EditState& state, int direction, bool extend)
{
  MeasureContext context(hwnd, state);
  if (!context.hdc()) return;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  std::vector<EditLine> lines = LayoutLines(metrics);
  int line = LineOfPosition(lines, state.caret);
  if (state.preferredX < 0) state.preferredX = PositionX(metrics, lines[static_cast<size_t>(line)], state.caret);
  int target = line + direction;
  size_t position = state.caret;
  if (target < 0)
    position = 0;
  else if (target >= static_cast<int>(lines.size()))
    position = state.text.size();
  else
    position = PositionAtX(metrics, lines[static_cast<size_t>(target)], state.preferredX);
  int keep = state.preferredX;
  MoveCaret(hwnd, state, position, extend);
  state.preferredX = keep;
}

void MoveToLineEdge(HWND hwnd, EditState& state, bool toEnd, bool extend)
{
  MeasureContext context(hwnd, state);
  if (!context.hdc()) return;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  std::vector<EditLine> lines = LayoutLines(metrics);
  const EditLine& line = lines[static_cast<size_t>(LineOfPosition(lines, state.caret))];
  MoveCaret(hwnd, state, toEnd ? line.start + line.length : line.start, extend);
}

void DeleteBeside(HWND hwnd, EditState& state, bool forward)
{
  if (ReadOnly(hwnd)) return;
  SelectBeside(state, forward);
  UserReplace(hwnd, state, std::wstring());
}

bool KeyHeld(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

void CopySelection(HWND hwnd, EditState& state, bool cut)
{
  // A password box keeps its text to itself.
  if (state.passwordChar || state.anchor == state.caret) return;
  ScreenSetClipboardText(SelectedText(state));
  if (cut && !(EditStyle(hwnd) & ES_READONLY)) UserReplace(hwnd, state, std::wstring());
}

// Pastes the clipboard's text as the user's typing: one line in a
// single-line box, "\r\n" line breaks in a multiline one, digits only in a
// number box (other text is refused whole).
void Paste(HWND hwnd, EditState& state)
{
  if (ReadOnly(hwnd)) return;
  std::wstring text = PastedText(ScreenClipboardText(), EditStyle(hwnd));
  if (!text.empty()) UserReplace(hwnd, state, text);
}

// Left and Right: a character, a word with Control; without Shift a
// selection collapses to its edge first.
void MoveSideways(HWND hwnd, EditState& state, bool forward)
{
  const bool shift = KeyHeld(VK_SHIFT);
  const size_t selStart = std::min(state.anchor, state.caret);
  const size_t selEnd = std::max(state.anchor, state.caret);
  state.preferredX = -1;
  if (KeyHeld(VK_CONTROL)) {
    MoveCaret(hwnd, state, forward ? WordAfter(state.text, state.caret) : WordBefore(state.text, state.caret), shift);
  } else if (!shift && selStart != selEnd) {
    MoveCaret(hwnd, state, forward ? selEnd : selStart, false);
  } else {
    MoveCaret(hwnd, state, forward ? NextPosition(state.text, state.caret) : PreviousPosition(state.text, state.caret),
              shift);
  }
}

// Up and Down: the neighbouring line; in one line they act as Left and Right.
void MoveUpOrDown(HWND hwnd, EditState& state, bool down)
{
  if (IsMultiline(hwnd))
    MoveVertically(hwnd, state, down ? 1 : -1, KeyHeld(VK_SHIFT));
  else
    MoveSideways(hwnd, state, down);
}

// Home and End: the line's edge; the text's with Control or in one line.
void MoveToEdge(HWND hwnd, EditState& state, bool toEnd)
{
  const bool shift = KeyHeld(VK_SHIFT);
  state.preferredX = -1;
  if (KeyHeld(VK_CONTROL) || !IsMultiline(hwnd))
    MoveCaret(hwnd, state, toEnd ? state.text.size() : 0, shift);
  else
    MoveToLineEdge(hwnd, state, toEnd, shift);
}

void OnEnterKey(HWND hwnd, EditState& state)
{
  if (IsMultiline(hwnd) && !ReadOnly(hwnd)) UserReplace(hwnd, state, L"\r\n");
}

void SelectAll(HWND hwnd, EditState& state)
{
  state.anchor = 0;
  MoveCaret(hwnd, state, state.text.size(), true);
}

// Control+A, C, X, V, Z and Insert: select all, copy, cut, paste, undo;
// Control+Insert copies and Shift+Insert pastes.
void OnShortcutKey(HWND hwnd, EditState& state, WPARAM key)
{
  const bool control = KeyHeld(VK_CONTROL);
  if (key == VK_INSERT && KeyHeld(VK_SHIFT)) {
    if (control) CopySelection(hwnd, state, false);
    Paste(hwnd, state);
    return;
  }
  if (!control) return;
  switch (key) {
    case 'A': SelectAll(hwnd, state); break;
    case 'C':
    case VK_INSERT: CopySelection(hwnd, state, false); break;
    case 'X': CopySelection(hwnd, state, true); break;
    case 'V': Paste(hwnd, state); break;
    case 'Z': Undo(hwnd, state); break;
    default: break;
  }
}

LRESULT OnKeyDown(HWND hwnd, EditState& state, WPARAM key, LPARAM lParam)
{
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT: MoveSideways(hwnd, state, key == VK_RIGHT); return 0;
    case VK_UP:
    case VK_DOWN: MoveUpOrDown(hwnd, state, key == VK_DOWN); return 0;
    case VK_HOME:
    case VK_END: MoveToEdge(hwnd, state, key == VK_END); return 0;
    case VK_DELETE: DeleteBeside(hwnd, state, true); return 0;
    case VK_BACK: DeleteBeside(hwnd, state, false); return 0;
    case VK_RETURN: OnEnterKey(hwnd, state); return 0;
    case 'A':
    case 'C':
    case 'X':
    case 'V':
    case 'Z':
    case VK_INSERT: OnShortcutKey(hwnd, state, key); return 0;
    default: return DefWindowProcW(hwnd, WM_KEYDOWN, key, lParam);
  }
}

// ---- Scroll bar (multiline with WS_VSCROLL) ----------------------------------------

// A tap in the scroll bar: the arrows scroll a line, the track a page.
// Returns false when the point is not in the bar.
bool OnScrollBarTap(HWND hwnd, EditState& state, int x, int y)
{
  DWORD style = EditStyle(hwnd);
  if (!(style & ES_MULTILINE) || !(style & WS_VSCROLL)) return false;
  RECT bar = EditScrollBarRect(hwnd);
  if (x < bar.left || x >= bar.right || y < bar.top || y >= bar.bottom) return false;
  MeasureContext context(hwnd, state);
  if (!context.hdc()) return true;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  std::vector<EditLine> lines = LayoutLines(metrics);
  ScrollPosition position{state.firstLine, VisibleLineCount(metrics), static_cast<int>(lines.size())};
  ScrollBarTap(bar, x, y, position, &state.firstLine);
  InvalidateRect(hwnd, nullptr, FALSE);
  return true;
}

// ---- Mouse -------------------------------------------------------------------------

size_t PositionAtPoint(HWND hwnd, EditState& state, int x, int y)
{
  MeasureContext context(hwnd, state);
  if (!context.hdc()) return state.caret;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  return HitTest(metrics, LayoutLines(metrics), x, y);
}

void OnStylusDown(HWND hwnd, EditState& state, LPARAM lParam)
{
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;  // EN_SETFOCUS may have destroyed the box
  int x = GET_X_LPARAM(lParam);
  int y = GET_Y_LPARAM(lParam);
  if (OnScrollBarTap(hwnd, state, x, y)) return;
  state.preferredX = -1;
  MoveCaret(hwnd, state, PositionAtPoint(hwnd, state, x, y), KeyHeld(VK_SHIFT));
  state.selecting = true;
  SetCapture(hwnd);
}

void OnStylusMove(HWND hwnd, EditState& state, LPARAM lParam)
{
  if (!state.selecting) return;
  MoveCaret(hwnd, state, PositionAtPoint(hwnd, state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
}

void OnStylusUp(HWND hwnd, EditState& state)
{
  if (!state.selecting) return;
  state.selecting = false;
  if (GetCapture() == hwnd) ReleaseCapture();
}

// ---- Messages ----------------------------------------------------------------------

LRESULT OnSetText(HWND hwnd, EditState& state, LPCWSTR text)
{
  std::wstring updated = text ? std::wstring(text) : std::wstring();
  if (updated.size() > state.limit) {
    updated.resize(state.limit);
    if (!updated.empty() && updated.back() == L'\r') updated.pop_back();
  }
  state.text = std::move(updated);
  state.anchor = state.caret = 0;
  state.scrollX = 0;
  state.firstLine = 0;
  state.preferredX = -1;
  state.modified = false;
  state.canUndo = false;
  state.undoText.clear();
  state.typingRun = false;
  // A buddy writing its value into a single-line box must be heard by the
  // parent; a multiline box stays silent, as its users expect.
  Changed(hwnd, state, !IsMultiline(hwnd));
  return TRUE;
}

LRESULT OnGetText(const EditState& state, WPARAM size, LPWSTR buffer)
{
  if (!buffer || size == 0) return 0;
  size_t count = std::min(static_cast<size_t>(size) - 1, state.text.size());
  std::copy_n(state.text.begin(), count, buffer);
  buffer[count] = L'\0';
  return static_cast<LRESULT>(count);
}

LRESULT OnGetSel(const EditState& state, WPARAM startOut, LPARAM endOut)
{
  size_t start = std::min(state.anchor, state.caret);
  size_t end = std::max(state.anchor, state.caret);
  if (startOut) *reinterpret_cast<DWORD*>(startOut) = static_cast<DWORD>(start);
  if (endOut) *reinterpret_cast<DWORD*>(endOut) = static_cast<DWORD>(end);
  return static_cast<LRESULT>(
      MAKELPARAM(static_cast<WORD>(std::min<size_t>(start, 0xFFFF)), static_cast<WORD>(std::min<size_t>(end, 0xFFFF))));
}

LRESULT OnSetSel(HWND hwnd, EditState& state, WPARAM startValue, LPARAM endValue)
{
  auto toPosition = [&](LONG_PTR value) {
    return value < 0 ? state.text.size() : ValidPosition(state.text, static_cast<size_t>(value));
  };
  LONG_PTR start = static_cast<LONG_PTR>(static_cast<INT_PTR>(static_cast<int>(startValue)));
  LONG_PTR end = static_cast<LONG_PTR>(static_cast<int>(endValue));
  if (start == -1) {
    // -1: no selection; the caret stays where it is.
    state.anchor = state.caret;
  } else {
    state.anchor = toPosition(start);
    state.caret = toPosition(end);
  }
  state.preferredX = -1;
  Rescroll(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

LRESULT OnGetDlgCode(HWND hwnd, LPARAM lParam)
{
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  if (!IsMultiline(hwnd)) return code;
  // A multiline box wants Enter and every other key, but lets Tab and Escape
  // go to the dialog so that the user can leave it.
  const MSG* message = reinterpret_cast<const MSG*>(lParam);
  if (message && message->message == WM_KEYDOWN && (message->wParam == VK_TAB || message->wParam == VK_ESCAPE))
    return code;
  return code | DLGC_WANTALLKEYS;
}

LRESULT LineQuery(HWND hwnd, EditState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
  MeasureContext context(hwnd, state);
  if (!context.hdc()) return 0;
  EditMetrics metrics = MakeMetrics(hwnd, context.hdc(), state);
  std::vector<EditLine> lines = LayoutLines(metrics);
  int count = static_cast<int>(lines.size());
  int caretLine = LineOfPosition(lines, state.caret);
  int requested = static_cast<int>(wParam);
  switch (message) {
    case EM_GETLINECOUNT: return count;
    case EM_LINEINDEX: {
      int line = requested == -1 ? caretLine : requested;
      if (line < 0 || line >= count) return -1;
      return static_cast<LRESULT>(lines[static_cast<size_t>(line)].start);
    }
    case EM_LINEFROMCHAR: {
      if (requested == -1) return caretLine;
      return LineOfPosition(lines, ValidPosition(state.text, static_cast<size_t>(std::max(0, requested))));
    }
    case EM_LINELENGTH: {
      if (requested == -1) return static_cast<LRESULT>(lines[static_cast<size_t>(caretLine)].length);
      size_t position = ValidPosition(state.text, static_cast<size_t>(std::max(0, requested)));
      return static_cast<LRESULT>(lines[static_cast<size_t>(LineOfPosition(lines, position))].length);
    }
    case EM_GETLINE: {
      if (requested < 0 || requested >= count || !lParam) return 0;
      // The buffer's first character holds its size in characters.
      LPWSTR buffer = reinterpret_cast<LPWSTR>(lParam);
      size_t room = buffer[0] > 0 ? static_cast<size_t>(buffer[0]) : 0;
      const EditLine& line = lines[static_cast<size_t>(requested)];
      size_t copied = std::min(room, line.length);
      std::copy_n(state.text.begin() + static_cast<std::ptrdiff_t>(line.start), copied, buffer);
      return static_cast<LRESULT>(copied);
    }
    default: return 0;
  }
}

// The window's name is the initial text, cut at the limit. Only a
// single-line box masks its text.
LRESULT OnCreate(HWND hwnd, EditState& state, const CREATESTRUCTW* create)
{
  if ((EditStyle(hwnd) & ES_PASSWORD) && !IsMultiline(hwnd)) state.passwordChar = L'*';
  if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) {
    std::wstring initial = create->lpszName;
    state.text = initial.substr(0, state.limit);
  }
  return 0;
}

void RescrollAndRepaint(HWND hwnd, EditState& state)
{
  Rescroll(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT OnSetFont(HWND hwnd, EditState& state, WPARAM font, LPARAM redraw)
{
  state.font = reinterpret_cast<HFONT>(font);
  state.charWidths.clear();
  Rescroll(hwnd, state);
  if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

LRESULT OnSetFocus(HWND hwnd, EditState& state)
{
  state.focused = true;
  RestartCaretBlink(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, EN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(HWND hwnd, EditState& state)
{
  state.focused = false;
  KillTimer(hwnd, EDIT_CARET_TIMER);
  OnStylusUp(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, EN_KILLFOCUS);
  return 0;
}

LRESULT OnTimer(HWND hwnd, EditState& state, WPARAM timer)
{
  if (timer == EDIT_CARET_TIMER) OnCaretTimer(hwnd, state);
  return 0;
}

// canUndo TRUE: the replacement can be undone.
LRESULT OnReplaceSel(HWND hwnd, EditState& state, WPARAM canUndo, LPCWSTR text)
{
  if (ReplaceFromCode(state, text ? std::wstring(text) : std::wstring(), canUndo != 0)) Changed(hwnd, state, false);
  return 0;
}

LRESULT OnUndoMessage(HWND hwnd, EditState& state)
{
  if (!state.canUndo) return FALSE;
  Undo(hwnd, state);
  return TRUE;
}

LRESULT OnEmptyUndoBuffer(EditState& state)
{
  state.canUndo = false;
  state.undoText.clear();
  return 0;
}

LRESULT OnLimitText(EditState& state, WPARAM limit)
{
  state.limit = limit == 0 ? EDIT_MAX_LIMIT : std::min<size_t>(limit, EDIT_MAX_LIMIT);
  return 0;
}

LRESULT OnSetModify(EditState& state, WPARAM modified)
{
  state.modified = modified != 0;
  return 0;
}

LRESULT OnSetPasswordChar(HWND hwnd, EditState& state, WPARAM mask)
{
  if (IsMultiline(hwnd)) return 0;
  state.passwordChar = static_cast<WCHAR>(mask);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

LRESULT OnSetReadOnly(HWND hwnd, WPARAM readOnly)
{
  DWORD style = EditStyle(hwnd);
  style = readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY);
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
  InvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

LRESULT OnGetRect(HWND hwnd, RECT* rect)
{
  if (rect) *rect = FormatRect(hwnd);
  return 0;
}

LRESULT OnEditMessage(HWND hwnd, EditState* state, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_CREATE: return OnCreate(hwnd, *state, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_PAINT: PaintControl(hwnd, *state, DrawEdit); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: RescrollAndRepaint(hwnd, *state); return 0;
    case WM_SETFONT: return OnSetFont(hwnd, *state, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
    case WM_SETTEXT: return OnSetText(hwnd, *state, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: return OnGetText(*state, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(state->text.size());
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return OnGetDlgCode(hwnd, lParam);
    case WM_SETFOCUS: return OnSetFocus(hwnd, *state);
    case WM_TIMER: return OnTimer(hwnd, *state, wParam);
    case WM_KILLFOCUS: return OnKillFocus(hwnd, *state);
    case WM_CHAR: OnChar(hwnd, *state, static_cast<WCHAR>(wParam)); return 0;
    case WM_KEYDOWN: return OnKeyDown(hwnd, *state, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnStylusDown(hwnd, *state, lParam); return 0;
    case WM_MOUSEMOVE: OnStylusMove(hwnd, *state, lParam); return 0;
    case WM_LBUTTONUP: OnStylusUp(hwnd, *state); return 0;
    case WM_CAPTURECHANGED: state->selecting = false; return 0;
    case EM_GETSEL: return OnGetSel(*state, wParam, lParam);
    case EM_SETSEL: return OnSetSel(hwnd, *state, wParam, lParam);
    case EM_REPLACESEL: return OnReplaceSel(hwnd, *state, wParam, reinterpret_cast<LPCWSTR>(lParam));
    case EM_CANUNDO: return state->canUndo ? TRUE : FALSE;
    case EM_UNDO: return OnUndoMessage(hwnd, *state);
    case EM_EMPTYUNDOBUFFER: return OnEmptyUndoBuffer(*state);
    case EM_LIMITTEXT: return OnLimitText(*state, wParam);
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(state->limit);
    case EM_GETMODIFY: return state->modified ? TRUE : FALSE;
    case EM_SETMODIFY: return OnSetModify(*state, wParam);
    case EM_SETPASSWORDCHAR: return OnSetPasswordChar(hwnd, *state, wParam);
    case EM_GETPASSWORDCHAR: return static_cast<LRESULT>(state->passwordChar);
    case EM_SETREADONLY: return OnSetReadOnly(hwnd, wParam);
    case EM_GETFIRSTVISIBLELINE: return IsMultiline(hwnd) ? state->firstLine : 0;
    case EM_GETRECT: return OnGetRect(hwnd, reinterpret_cast<RECT*>(lParam));
    case EM_SCROLLCARET: RescrollAndRepaint(hwnd, *state); return TRUE;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_LINELENGTH:
    case EM_GETLINE: return LineQuery(hwnd, *state, message, wParam, lParam);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  return editStates.Dispatch(hwnd, message, wParam, lParam, OnEditMessage);
}

}  // namespace platform
