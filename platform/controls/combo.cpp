// The "COMBOBOX" class as a drop-down list (CBS_DROPDOWNLIST; the other kinds
// behave the same, without an edit field): a box showing the selected item with
// an arrow at its right, and a list that drops below it (or above, where the
// screen has no room) when the user taps it.
//
// The window's height in a template is the height with the list dropped, as on
// the handheld; at creation the box shrinks to one line and keeps the rest for
// the list. The list is a top-level window of its own (class
// "LirabelComboList") that never takes the activation, so the dialog stays
// active and the box keeps the focus; while it is open it holds the capture, so
// a tap outside it closes it.
//
// Only the user's choice notifies (CBN_SELCHANGE); CB_SETCURSEL never does.
#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/controls/control_helpers.h"
#include "platform/controls/control_state.h"
#include "platform/controls/painter.h"
#include "platform/controls/scrollbar.h"
#include "platform/screen/screen.h"
#include "platform/window.h"
#include "platform/window/class_registry.h"

namespace platform {

// Runs a selection box out of two windows that work on one ComboState: the box owns it, and the
// list's procedure reaches it through the ComboListState that names the box. While the list is
// open, keys and stylus move only the highlight (hot); CloseList with choose set turns that into
// the selection. With the list closed, keys change the selection directly through ChooseByUser.
// Notifications run the parent's code at once, and that code may destroy the box, so handlers that
// still need the state afterwards test IsWindow first.
LRESULT ComboWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboListWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// OpenList registers this class on demand; RegisterControlClasses does not list it.
inline constexpr const WCHAR* COMBO_LIST_CLASS = L"LirabelComboList";

namespace {

constexpr int COMBO_ARROW_WIDTH = 15;
constexpr int COMBO_TEXT_MARGIN = 3;
constexpr UINT VK_F4 = 0x73;  // opens and closes the list, as on desktop keyboards

struct ComboItem {
  std::wstring text;
  // A value the program attaches to the item: 0 on insertion, then whatever CB_SETITEMDATA stores.
  LPARAM data;
};

struct ComboState {
  std::vector<ComboItem> items;
  // Either -1 for no selection or a valid index into items. DrawBox and SelectedText index with it
  // after testing only for -1, so code that adds or removes items must adjust it.
  int selected = -1;
  // Null means the system font, see FontOf.
  HFONT font = nullptr;
  bool focused = false;
  int droppedHeight = 0;  // the template's height: box and list together
  HWND list = nullptr;    // the open list, or null
  int hot = -1;           // the item highlighted in the open list
  int top = 0;            // the first item shown in the list
  // True from a press in the list, or the press on the box that opened it, until the stylus lifts
  // or the list closes. Moves and lifts without it are ignored.
  bool stylusInList = false;
};

ControlStates<ComboState> comboStates;

// The link from a list window back to its box, through which the list's procedure finds the shared
// ComboState.
struct ComboListState {
  HWND combo = nullptr;
};
ControlStates<ComboListState> listStates;

HGDIOBJ FontOf(const ComboState& state)
{
  return state.font ? static_cast<HGDIOBJ>(state.font) : GetStockObject(SYSTEM_FONT);
}

// The height of one row: the font's height plus 2, so a font 14 high gives 16. The result is at
// least 8 even if the metrics stay zero, which matters because other methods divide by it.
int ItemHeight(HWND hwnd, const ComboState& state)
{
  HDC hdc = GetDC(hwnd);
  if (!hdc) return 16;
  HGDIOBJ old = SelectObject(hdc, FontOf(state));
  TEXTMETRICW metrics = {};
  GetTextMetricsW(hdc, &metrics);
  // The old font goes back before the DC is released, so that the control's font is not left
  // selected in it.
  SelectObject(hdc, old);
  ReleaseDC(hwnd, hdc);
  return std::max<LONG>(8, metrics.tmHeight + 2);
}

// One row plus 4 pixels: the 2 above and 2 below that DrawBox leaves around its field.
int ClosedHeight(HWND hwnd, const ComboState& state) { return ItemHeight(hwnd, state) + 4; }

// Shrinks the box to one line, keeping its width and position.
void FitClosedHeight(HWND hwnd, const ComboState& state)
{
  RECT client = {};
  GetClientRect(hwnd, &client);
  SetWindowPos(hwnd, nullptr, 0, 0, client.right, ClosedHeight(hwnd, state),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- The list --------------------------------------------------------------------------

int VisibleRows(HWND hwnd, const ComboState& state)
{
  // There is nothing to measure with the list closed, so one row is reported.
  if (!state.list) return 1;
  RECT client = {};
  GetClientRect(state.list, &client);
  // The 2 pixels are the frame's top and bottom lines. A list 82 high with rows of 16 shows 80 /
  // 16 = 5 rows.
  return std::max(1, static_cast<int>((client.bottom - 2) / ItemHeight(hwnd, state)));
}

bool ListScrolls(HWND hwnd, const ComboState& state)
{
  return static_cast<int>(state.items.size()) > VisibleRows(hwnd, state);
}

ScrollPosition ListPosition(HWND hwnd, const ComboState& state)
{
  return ScrollPosition{state.top, VisibleRows(hwnd, state), static_cast<int>(state.items.size())};
}

// Scrolls just far enough to show the highlighted item. With 5 rows and top 0, moving hot to 7
// makes top 7 - 5 + 1 = 3.
void KeepHotVisible(HWND hwnd, ComboState& state)
{
  int rows = VisibleRows(hwnd, state);
  if (state.hot >= 0) {
    if (state.hot < state.top) state.top = state.hot;
    if (state.hot >= state.top + rows) state.top = state.hot - rows + 1;
  }
  // The last page stays full: 12 items in 5 rows allow top to reach 7 and no further. Fewer items
  // than rows force top to 0.
  int lastTop = std::max(0, static_cast<int>(state.items.size()) - rows);
  state.top = std::clamp(state.top, 0, lastTop);
}

// Closes the list and, when choose is set, makes the highlighted item the selection. Does nothing
// if the list is already closed, so callers need not check first. It notifies the parent, so a
// caller must test IsWindow before it uses the state again.
void CloseList(HWND hwnd, ComboState& state, bool choose)
{
  if (!state.list) return;
  HWND list = state.list;
  int chosen = state.hot;
  // Cleared before the capture is released and the window destroyed: both can send messages back
  // to the list's procedure, and OnListCaptureChanged and OnListDestroy then find that this list
  // is no longer the open one.
  state.list = nullptr;
  state.stylusInList = false;
  if (GetCapture() == list) ReleaseCapture();
  // With its record gone, the list's procedure passes the messages of the destruction on to
  // DefWindowProcW.
  listStates.Destroy(list);
  DestroyWindow(list);
  // Confirming the item that was already selected, or having none highlighted, closes the list
  // without a CBN_SELCHANGE.
  bool changed = choose && chosen >= 0 && chosen != state.selected;
  if (changed) state.selected = chosen;
  InvalidateRect(hwnd, nullptr, FALSE);
  // The state is settled before the parent hears of it: its handling may
  // even destroy the box.
  NotifyParent(hwnd, CBN_CLOSEUP);
  if (changed && IsWindow(hwnd)) NotifyParent(hwnd, CBN_SELCHANGE);
}

void OpenList(HWND hwnd, ComboState& state)
{
  if (state.list || !RegisterLayerClass(COMBO_LIST_CLASS, ComboListWindowProc)) return;
  // Sent before the sizes are worked out, so a parent that fills the box in answer to it gets a
  // list sized for the new items.
  NotifyParent(hwnd, CBN_DROPDOWN);
  if (!IsWindow(hwnd)) return;  // the parent destroyed the box meanwhile
  RECT box = {};
  GetWindowRect(hwnd, &box);
  int itemHeight = ItemHeight(hwnd, state);
  int count = std::max<int>(1, static_cast<int>(state.items.size()));
  // What remains of the template's height under the closed box. With 100 in the template, a box of
  // 20 and rows of 16, room is 80, which gives 5 rows and a list 82 high with its frame. Too
  // little room still gives one row, and a short list takes no more rows than it has items.
  int room = state.droppedHeight - (box.bottom - box.top);
  int rows = std::clamp(room / itemHeight, 1, count);
  int height = rows * itemHeight + 2;
  int top = box.bottom;
  if (top + height > SCREEN_HEIGHT) {
    // No room below: drop upwards, or at worst fit the screen.
    if (box.top - height >= WORKAREA_TOP) {
      top = box.top - height;
    } else {
      // Neither side has room for the full height: the list is cut to what is left below the box,
      // but to no less than one row. If even that row does not fit, the next line moves the list
      // up over the box.
      height = std::max(itemHeight + 2, SCREEN_HEIGHT - top);
      if (top + height > SCREEN_HEIGHT) top = SCREEN_HEIGHT - height;
    }
  }
  HWND list = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, COMBO_LIST_CLASS, L"", WS_POPUP, box.left, top,
                              box.right - box.left, height, hwnd, nullptr, nullptr, nullptr);
  if (!list) return;
  // The link is made after the window exists, so messages sent during its creation find no state
  // and go to DefWindowProcW.
  listStates.Create(list)->combo = hwnd;
  // Must precede KeepHotVisible, since VisibleRows measures the window in state.list.
  state.list = list;
  state.hot = state.selected;
  state.top = 0;
  KeepHotVisible(hwnd, state);
  ShowWindow(list, SW_SHOWNOACTIVATE);
  SetCapture(list);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Turns a point in the list's client area into an item index, or -1 for the frame, the scroll bar
// and the empty space after the last item. With top 3 and rows of 16, y = 40 gives 3 + 39 / 16 =
// 5.
int ItemAtListPoint(HWND hwnd, const ComboState& state, int x, int y)
{
  RECT client = {};
  GetClientRect(state.list, &client);
  if (x < 0 || y < 1 || x >= client.right || y >= client.bottom - 1) return -1;
  if (ListScrolls(hwnd, state) && x >= client.right - ScrollBarWidth()) return -1;
  int index = state.top + (y - 1) / ItemHeight(hwnd, state);
  return index < static_cast<int>(state.items.size()) ? index : -1;
}

// A tap in the list's scroll bar: arrows a line, the track a page.
bool ScrollListAt(HWND hwnd, ComboState& state, int x, int y)
{
  if (!ListScrolls(hwnd, state)) return false;
  RECT client = {};
  GetClientRect(state.list, &client);
  // The tap changes state.top through the pointer. The highlight stays on its item, even if that
  // scrolls out of view, until MoveHot runs again.
  if (!ScrollBarTap(ScrollBarRect(client), x, y, ListPosition(hwnd, state), &state.top)) return false;
  InvalidateRect(state.list, nullptr, FALSE);
  return true;
}

void DrawList(HWND hwnd, HDC hdc, const RECT& client, ComboState& state)
{
  PaintSolid(hdc, client, PainterWindowColor());
  HGDIOBJ old = SelectObject(hdc, FontOf(state));
  SetBkMode(hdc, TRANSPARENT);
  int itemHeight = ItemHeight(hwnd, state);
  bool scrolls = ListScrolls(hwnd, state);
  // Without a scroll bar the rows end just inside the frame; with one they end where the bar
  // begins.
  int right = client.right - 1 - (scrolls ? ScrollBarWidth() - 1 : 0);
  int rows = VisibleRows(hwnd, state);
  for (int row = 0; row < rows; ++row) {
    int index = state.top + row;
    if (index >= static_cast<int>(state.items.size())) break;
    RECT itemRect = {1, 1 + row * itemHeight, right, 1 + (row + 1) * itemHeight};
    bool hot = index == state.hot;
    if (hot) PaintSolid(hdc, itemRect, PainterHighlightColor());
    SetTextColor(hdc, hot ? PainterHighlightTextColor() : PainterTextColor(true));
    // The text starts 3 pixels from the window's left edge, as in DrawBox, so items in the list
    // line up with the one in the box.
    RECT textRect = {itemRect.left + COMBO_TEXT_MARGIN - 1, itemRect.top, itemRect.right - 1, itemRect.bottom};
    const std::wstring& text = state.items[static_cast<size_t>(index)].text;
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (scrolls) PaintScrollBar(hdc, ScrollBarRect(client), ListPosition(hwnd, state));
  PaintFrame(hdc, client, PainterFrameColor());
  SelectObject(hdc, old);
}

void OnListPaint(HWND list, HWND hwnd, ComboState& state)
{
  PaintControl(
      list, [&](HDC hdc, const RECT& client) { DrawList(hwnd, hdc, client, state); });
}

// ---- The box ---------------------------------------------------------------------------

void DrawBox(HWND hwnd, HDC hdc, const RECT& client, ComboState& state)
{
  bool enabled = IsWindowEnabled(hwnd) != 0;
  RECT arrow = {client.right - COMBO_ARROW_WIDTH, client.top, client.right, client.bottom};
  PaintDropDownBox(hdc, client, arrow, state.list != nullptr, enabled);

  RECT field = {client.left + 2, client.top + 2, arrow.left - 1, client.bottom - 2};
  // The highlight shows the focus in the closed box; with the list open, the highlighted row in
  // the list takes over that part.
  bool highlighted = state.focused && !state.list;
  if (highlighted) PaintSolid(hdc, field, PainterHighlightColor());
  if (state.selected >= 0) {
    HGDIOBJ old = SelectObject(hdc, FontOf(state));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, highlighted ? PainterHighlightTextColor() : PainterTextColor(enabled));
    RECT textRect = {field.left + COMBO_TEXT_MARGIN - 2, field.top, field.right - 1, field.bottom};
    const std::wstring& text = state.items[static_cast<size_t>(state.selected)].text;
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, old);
  }
}

// The user picked index from the closed box (arrow keys, a typed letter).
void ChooseByUser(HWND hwnd, ComboState& state, int index)
{
  if (state.items.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(state.items.size()) - 1);
  // Pressing an arrow at either end clamps to the item already selected, so the parent hears
  // nothing.
  if (index == state.selected) return;
  state.selected = index;
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, CBN_SELCHANGE);
}

// Moves the highlight in the open list without notifying the parent. The index may lie outside the
// items, as when paging past an end; it is clamped to the first or last one.
void MoveHot(HWND hwnd, ComboState& state, int index)
{
  if (state.items.empty()) return;
  state.hot = std::clamp(index, 0, static_cast<int>(state.items.size()) - 1);
  KeepHotVisible(hwnd, state);
  InvalidateRect(state.list, nullptr, FALSE);
}

// The next item after the current one whose text starts with ch, wrapping.
int FindByInitial(const ComboState& state, int from, WCHAR ch)
{
  int count = static_cast<int>(state.items.size());
  WCHAR wanted = static_cast<WCHAR>(std::towlower(static_cast<wint_t>(ch)));
  for (int step = 1; step <= count; ++step) {
    // From item 2 of 4 the order is 3, 0, 1, 2: the current item comes last, so typing the same
    // letter again steps through the matches. With no current item the search starts at 0. An
    // empty list never enters the loop, so there is no division by zero.
    int index = ((from < 0 ? -1 : from) + step) % count;
    const std::wstring& text = state.items[static_cast<size_t>(index)].text;
    if (!text.empty() && static_cast<WCHAR>(std::towlower(static_cast<wint_t>(text[0]))) == wanted) return index;
  }
  return -1;
}

// With the list open, keys move the highlight, and Enter or F4 confirms it while Escape drops it.
// With the list closed, arrows, Home and End select at once, and F4 or Alt+Down opens the list.
LRESULT OnKeyDown(HWND hwnd, ComboState& state, WPARAM key, LPARAM lParam)
{
  int count = static_cast<int>(state.items.size());
  bool altHeld = (GetKeyState(VK_MENU) & 0x8000) != 0;
  if (state.list) {
    int rows = VisibleRows(hwnd, state);
    switch (key) {
      // With nothing highlighted, Up goes to the first item, as Down does, since -1 + 1 is 0.
      case VK_UP: MoveHot(hwnd, state, state.hot < 0 ? 0 : state.hot - 1); return 0;
      case VK_DOWN: MoveHot(hwnd, state, state.hot + 1); return 0;
      case VK_PRIOR: MoveHot(hwnd, state, state.hot - rows); return 0;
      case VK_NEXT: MoveHot(hwnd, state, state.hot + rows); return 0;
      case VK_HOME: MoveHot(hwnd, state, 0); return 0;
      case VK_END: MoveHot(hwnd, state, count - 1); return 0;
      case VK_RETURN:
      case VK_F4: CloseList(hwnd, state, true); return 0;
      case VK_ESCAPE: CloseList(hwnd, state, false); return 0;
      default: return DefWindowProcW(hwnd, WM_KEYDOWN, key, lParam);
    }
  }
  switch (key) {
    case VK_F4: OpenList(hwnd, state); return 0;
    case VK_UP:
    case VK_LEFT: ChooseByUser(hwnd, state, state.selected < 0 ? 0 : state.selected - 1); return 0;
    case VK_DOWN:
      if (altHeld)
        OpenList(hwnd, state);
      else
        ChooseByUser(hwnd, state, state.selected + 1);
      return 0;
    case VK_RIGHT: ChooseByUser(hwnd, state, state.selected + 1); return 0;
    case VK_HOME: ChooseByUser(hwnd, state, 0); return 0;
    case VK_END: ChooseByUser(hwnd, state, count - 1); return 0;
    default: return DefWindowProcW(hwnd, WM_KEYDOWN, key, lParam);
  }
}

void OnChar(HWND hwnd, ComboState& state, WCHAR ch)
{
  // Enter, Escape and other control keys also arrive as characters below 0x20; OnKeyDown deals
  // with those it needs.
  if (ch < 0x20 || state.items.empty()) return;
  if (state.list) {
    int index = FindByInitial(state, state.hot, ch);
    if (index >= 0) MoveHot(hwnd, state, index);
    return;
  }
  int index = FindByInitial(state, state.selected, ch);
  if (index >= 0) ChooseByUser(hwnd, state, index);
}

// Adds an item and returns its index. CB_ADDSTRING passes sortable, so a CBS_SORT box picks the
// place itself; CB_INSERTSTRING keeps the index it is given even in such a box.
LRESULT InsertItem(HWND hwnd, ComboState& state, int index, LPCWSTR text, bool sortable)
{
  ComboItem item = {text ? std::wstring(text) : std::wstring(), 0};
  int count = static_cast<int>(state.items.size());
  if (sortable && (GetWindowLongW(hwnd, GWL_STYLE) & CBS_SORT)) {
    // Compares by character code, so capital letters sort before small ones. An item equal to
    // existing ones goes after them.
    auto place = std::upper_bound(state.items.begin(), state.items.end(), item,
                                  [](const ComboItem& a, const ComboItem& b) { return a.text < b.text; });
    index = static_cast<int>(place - state.items.begin());
  } else if (index < 0 || index > count) {
    // An index past the end is refused, while -1 appends; index equal to count is a plain append
    // and does not come here.
    if (index != -1 && index > count) return CB_ERR;
    index = count;
  }
  state.items.insert(state.items.begin() + index, std::move(item));
  // Keeps the same item selected: with item 2 selected, an insertion at 1 moves it to 3. No
  // selection (-1) stays as it is.
  if (state.selected >= index) ++state.selected;
  if (state.list) InvalidateRect(state.list, nullptr, FALSE);
  return index;
}

// The item at index, or null when the list has none there.
ComboItem* ItemAt(ComboState& state, WPARAM index)
{
  // A WPARAM of -1 becomes a negative int here and is refused like any other index outside the
  // list.
  const int position = static_cast<int>(index);
  if (position < 0 || position >= static_cast<int>(state.items.size())) return nullptr;
  return &state.items[static_cast<size_t>(position)];
}

// An index without an item clears the selection and returns CB_ERR, so passing -1 to clear it also
// gives CB_ERR.
LRESULT OnSetCurSel(HWND hwnd, ComboState& state, WPARAM wParam)
{
  const bool valid = ItemAt(state, wParam) != nullptr;
  state.selected = valid ? static_cast<int>(wParam) : -1;
  InvalidateRect(hwnd, nullptr, FALSE);
  return valid ? state.selected : CB_ERR;
}

// The message carries no buffer size: the caller must provide room for the text and its
// terminating null, and can ask CB_GETLBTEXTLEN for the length first.
LRESULT CopyItemText(ComboState& state, WPARAM wParam, LPARAM lParam)
{
  const ComboItem* item = ItemAt(state, wParam);
  if (!item || !lParam) return CB_ERR;
  LPWSTR buffer = reinterpret_cast<LPWSTR>(lParam);
  std::copy(item->text.begin(), item->text.end(), buffer);
  buffer[item->text.size()] = L'\0';
  return static_cast<LRESULT>(item->text.size());
}

LRESULT OnGetItemTextLength(ComboState& state, WPARAM wParam)
{
  const ComboItem* item = ItemAt(state, wParam);
  return item ? static_cast<LRESULT>(item->text.size()) : CB_ERR;
}

LRESULT OnGetItemData(ComboState& state, WPARAM wParam)
{
  const ComboItem* item = ItemAt(state, wParam);
  return item ? item->data : CB_ERR;
}

LRESULT OnSetItemData(ComboState& state, WPARAM wParam, LPARAM data)
{
  ComboItem* item = ItemAt(state, wParam);
  if (!item) return CB_ERR;
  item->data = data;
  return CB_OKAY;
}

const std::wstring& SelectedText(const ComboState& state)
{
  // Static because the method returns a reference, which must outlive the call when nothing is
  // selected.
  static const std::wstring none;
  return state.selected >= 0 ? state.items[static_cast<size_t>(state.selected)].text : none;
}

LRESULT OnGetText(const ComboState& state, WPARAM size, LPWSTR buffer)
{
  if (!buffer || size == 0) return 0;
  const std::wstring& text = SelectedText(state);
  // One place is kept for the null: a size of 5 and the text "Letter" copy "Lett" and return 4.
  // The test for size 0 above keeps the subtraction from wrapping.
  size_t count = std::min(static_cast<size_t>(size) - 1, text.size());
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = L'\0';
  return static_cast<LRESULT>(count);
}

LRESULT OnDeleteString(HWND hwnd, ComboState& state, WPARAM wParam)
{
  if (!ItemAt(state, wParam)) return CB_ERR;
  const int index = static_cast<int>(wParam);
  // The open list's highlight and scroll position refer to the items as they were, so the list
  // closes before one is removed.
  CloseList(hwnd, state, false);
  if (!IsWindow(hwnd)) return CB_ERR;
  state.items.erase(state.items.begin() + index);
  // Deleting the selected item leaves none selected; deleting one before it moves the index down,
  // from 3 to 2. After the first case the -1 cannot pass the second test.
  if (state.selected == index) state.selected = -1;
  if (state.selected > index) --state.selected;
  InvalidateRect(hwnd, nullptr, FALSE);
  return static_cast<LRESULT>(state.items.size());
}

LRESULT OnResetContent(HWND hwnd, ComboState& state)
{
  CloseList(hwnd, state, false);
  if (!IsWindow(hwnd)) return CB_ERR;
  state.items.clear();
  state.selected = -1;
  InvalidateRect(hwnd, nullptr, FALSE);
  return CB_OKAY;
}

LRESULT OnShowDropDown(HWND hwnd, ComboState& state, WPARAM show)
{
  if (show)
    OpenList(hwnd, state);
  else
    CloseList(hwnd, state, false);
  return TRUE;
}

LRESULT OnCreate(HWND hwnd, ComboState& state, const CREATESTRUCTW* create)
{
  // The height is taken from the creation data, before the next call shrinks the window. OpenList
  // later sizes the list from it.
  state.droppedHeight = create ? create->cy : 0;
  FitClosedHeight(hwnd, state);
  return 0;
}

LRESULT OnSetFont(HWND hwnd, ComboState& state, WPARAM font, LPARAM redraw)
{
  state.font = reinterpret_cast<HFONT>(font);
  // Another font changes the row height, and with it the height of the closed box.
  FitClosedHeight(hwnd, state);
  if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

LRESULT OnEnable(HWND hwnd, ComboState& state, WPARAM enabled)
{
  // The parent may destroy the box while the list closes, so the state is not used after this
  // call.
  if (!enabled) CloseList(hwnd, state, false);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

LRESULT OnSetFocus(HWND hwnd, ComboState& state)
{
  state.focused = true;
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, CBN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(HWND hwnd, ComboState& state)
{
  // Set before CloseList, whose notification may destroy the box; the state is not used after it.
  // The parent hears CBN_CLOSEUP for an open list before CBN_KILLFOCUS.
  state.focused = false;
  CloseList(hwnd, state, false);
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, CBN_KILLFOCUS);
  return 0;
}

// A tap on the box opens the list, or closes an open one.
LRESULT OnStylusDown(HWND hwnd, ComboState& state)
{
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // Moving the focus runs the parent's notification handlers, which may have destroyed the box
  // together with its state.
  if (!IsWindow(hwnd)) return 0;
  if (state.list) {
    CloseList(hwnd, state, false);
    return 0;
  }
  OpenList(hwnd, state);
  if (!IsWindow(hwnd)) return 0;
  // The stylus stays down: dragging onto an item and lifting it there
  // chooses that item, as a tap on it would.
  state.stylusInList = state.list != nullptr;
  return 0;
}

// ---- The list's input ------------------------------------------------------------------

LRESULT OnListStylusDown(HWND list, HWND hwnd, ComboState& state, int x, int y)
{
  RECT client = {};
  GetClientRect(list, &client);
  // The list holds the capture, so presses anywhere on the screen arrive here, with coordinates
  // relative to the list that may be negative.
  if (x < 0 || y < 0 || x >= client.right || y >= client.bottom) {
    CloseList(hwnd, state, false);  // a tap outside the list
    return 0;
  }
  // Returns before stylusInList is set, so lifting the stylus after a tap in the scroll bar
  // neither chooses an item nor closes the list.
  if (ScrollListAt(hwnd, state, x, y)) return 0;
  state.stylusInList = true;
  int index = ItemAtListPoint(hwnd, state, x, y);
  if (index >= 0) MoveHot(hwnd, state, index);
  return 0;
}

LRESULT OnListStylusMove(HWND hwnd, ComboState& state, int x, int y)
{
  if (!state.stylusInList) return 0;
  int index = ItemAtListPoint(hwnd, state, x, y);
  // Outside the items the highlight stays where it was.
  if (index >= 0) MoveHot(hwnd, state, index);
  return 0;
}

LRESULT OnListStylusUp(HWND hwnd, ComboState& state, int x, int y)
{
  if (!state.stylusInList) return 0;
  state.stylusInList = false;
  // Lifting off the items leaves the list open, which is what keeps it open after a plain tap on
  // the box. The point decides only whether to close; CloseList takes the item from state.hot.
  if (ItemAtListPoint(hwnd, state, x, y) >= 0) CloseList(hwnd, state, true);
  return 0;
}

// Destroyed from outside (with its owner): the box forgets it.
LRESULT OnListDestroy(HWND list, HWND hwnd, ComboState& state)
{
  if (state.list != list) return 0;
  state.list = nullptr;
  state.stylusInList = false;
  if (GetCapture() == list) ReleaseCapture();
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

// Someone else took the pointer: the list goes away unchosen.
LRESULT OnListCaptureChanged(HWND list, HWND hwnd, ComboState& state, HWND newCapture)
{
  // When CloseList itself releases the capture, state.list is already null and this does nothing.
  if (newCapture != list && state.list == list) CloseList(hwnd, state, false);
  return 0;
}

}  // namespace

LRESULT ComboListWindowProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
  ComboListState* listState = listStates.Find(list);
  ComboState* state = listState ? comboStates.Find(listState->combo) : nullptr;
  if (!state) return DefWindowProcW(list, message, wParam, lParam);
  // Copied out because closing the list destroys the record that listState points to, while the
  // handlers still need the box.
  HWND hwnd = listState->combo;
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_PAINT: OnListPaint(list, hwnd, *state); return 0;
    // DrawList fills the whole client area, so erasing it first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: return OnListStylusDown(list, hwnd, *state, x, y);
    case WM_MOUSEMOVE: return OnListStylusMove(hwnd, *state, x, y);
    case WM_LBUTTONUP: return OnListStylusUp(hwnd, *state, x, y);
    case WM_DESTROY: return OnListDestroy(list, hwnd, *state);
    // Drops the record of a list destroyed along with its owner; CloseList removes it earlier on
    // its own path.
    case WM_NCDESTROY: listStates.Destroy(list); return DefWindowProcW(list, message, wParam, lParam);
    case WM_CAPTURECHANGED: return OnListCaptureChanged(list, hwnd, *state, reinterpret_cast<HWND>(lParam));
    default: return DefWindowProcW(list, message, wParam, lParam);
  }
}

namespace {

LRESULT OnComboMessage(HWND hwnd, ComboState* state, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_CREATE: return OnCreate(hwnd, *state, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY: CloseList(hwnd, *state, false); return 0;
    case WM_PAINT: PaintControl(hwnd, *state, DrawBox); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT: return OnSetFont(hwnd, *state, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
    case WM_GETTEXT: return OnGetText(*state, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(SelectedText(*state).size());
    case WM_ENABLE: return OnEnable(hwnd, *state, wParam);
    case WM_GETDLGCODE: return PopupBoxDialogCode(state->list != nullptr, reinterpret_cast<const MSG*>(lParam));
    case WM_SETFOCUS: return OnSetFocus(hwnd, *state);
    case WM_KILLFOCUS: return OnKillFocus(hwnd, *state);
    case WM_LBUTTONDOWN:
    // The class is registered with CS_DBLCLKS, so the second of two quick taps arrives as this
    // message and must act like the first.
    case WM_LBUTTONDBLCLK: return OnStylusDown(hwnd, *state);
    case WM_KEYDOWN: return OnKeyDown(hwnd, *state, wParam, lParam);
    case WM_CHAR: OnChar(hwnd, *state, static_cast<WCHAR>(wParam)); return 0;
    case CB_ADDSTRING: return InsertItem(hwnd, *state, -1, reinterpret_cast<LPCWSTR>(lParam), true);
    case CB_INSERTSTRING:
      return InsertItem(hwnd, *state, static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), false);
    case CB_DELETESTRING: return OnDeleteString(hwnd, *state, wParam);
    case CB_RESETCONTENT: return OnResetContent(hwnd, *state);
    case CB_GETCOUNT: return static_cast<LRESULT>(state->items.size());
    // Gives -1, the same value as CB_ERR, when nothing is selected.
    case CB_GETCURSEL: return state->selected;
    case CB_SETCURSEL: return OnSetCurSel(hwnd, *state, wParam);
    case CB_GETLBTEXT: return CopyItemText(*state, wParam, lParam);
    case CB_GETLBTEXTLEN: return OnGetItemTextLength(*state, wParam);
    case CB_GETITEMDATA: return OnGetItemData(*state, wParam);
    case CB_SETITEMDATA: return OnSetItemData(*state, wParam, lParam);
    case CB_SHOWDROPDOWN: return OnShowDropDown(hwnd, *state, wParam);
    case CB_GETDROPPEDSTATE: return state->list ? TRUE : FALSE;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT ComboWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  return comboStates.Dispatch(hwnd, message, wParam, lParam, OnComboMessage);
}

}  // namespace platform
