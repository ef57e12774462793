// The open menu: one pop-up window per level of a cascade (class "#32768"),
// topmost and never active, so the window it belongs to keeps the activation
// and the focus. While a menu is open its top window holds the pointer capture
// and the keyboard grab: a tap outside every level closes it, keys work the
// innermost level. One menu is open at a time; the state lives in `current`.
//
// Choosing an item closes every level first and only then reports the
// command (MenuOpenRequest::closed), so the owner acts on a closed menu.
// Start reading at OpenMenu; TrackPopupMenuEx is the public call over it.
#include <algorithm>
#include <memory>

#include "platform/controls/control_helpers.h"
#include "platform/controls/painter.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/screen/screen.h"
#include "platform/window.h"
#include "platform/controls/menu_internal.h"
#include "platform/window/class_registry.h"
#include "platform/window/window_manager.h"

namespace platform {

// Runs an open menu from its first window to the reported command. OpenMenu creates the top window
// and the shared state, and MenuWindowProc passes that state's input on to OnPointer and OnKey.
// Both work through Select, OpenSubmenu and Choose, which change the list of levels, and every way
// out leads through CloseMenu. Windows are matched to levels by LevelOf, so a window that is not
// in the list gets default handling only. Code that calls out to a window or a callback must
// expect the state to be gone afterwards.
LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

// ItemHeight, ItemRects and MenuSize all build on these sizes, so painting, hit testing and window
// size stay in step.
constexpr int MENU_ITEM_HEIGHT = 20;  // a comfortable target for the stylus
constexpr int MENU_SEPARATOR_HEIGHT = 7;
constexpr int MENU_PADDING = 2;     // frame and gap above the first and below the last item
constexpr int MENU_CHECK_LEFT = 4;  // the check mark's square
constexpr int MENU_TEXT_LEFT = MENU_CHECK_LEFT + PAINTER_CHECK_SIZE + 4;
constexpr int MENU_TEXT_RIGHT = 18;  // room for a submenu's arrow
constexpr int MENU_FRAME = 1;
constexpr int MENU_MIN_WIDTH = 72;
constexpr int MENU_SUBMENU_OVERLAP = 2;

struct MenuLevel {
  HMENU menu = nullptr;
  HWND window = nullptr;
  // Index into the menu's items; -1 means nothing is selected.
  int selected = -1;
};

struct OpenMenuState {
  // Never empty while `current` is set: CloseLevelsAfter always leaves at least the top level.
  std::vector<MenuLevel> levels;  // the top menu first, then the open submenus
  HWND owner = nullptr;
  // The active window when the menu opened; CloseOnActivationChange compares against it.
  HWND activeAtOpen = nullptr;
  // Whether the press is still held, including one that began before the menu opened.
  bool stylusDown = false;
  bool closing = false;
  std::function<void(UINT)> closed;
  std::function<bool(UINT)> unhandledKey;
  std::function<void(POINT)> tappedOutside;
};

// Null while no menu is open. CloseMenu empties it before it destroys windows or calls back.
std::unique_ptr<OpenMenuState> current;

// Gives null for index -1, for an index past the end and for a destroyed menu, so callers can pass
// a selection or hit unchecked. The pointer holds until the menu's items change.
const MenuItem* ItemOf(HMENU menu, int index)
{
  MenuRecord* record = FindMenuRecord(menu);
  if (record == nullptr || index < 0 || index >= static_cast<int>(record->items.size())) return nullptr;
  return &record->items[static_cast<size_t>(index)];
}

int ItemHeight(const MenuItem& item)
{
  return (item.flags & MF_SEPARATOR) != 0 ? MENU_SEPARATOR_HEIGHT : MENU_ITEM_HEIGHT;
}

// The items' rectangles in the menu window's client coordinates.
std::vector<RECT> ItemRects(HMENU menu, int width)
{
  std::vector<RECT> rects;
  MenuRecord* record = FindMenuRecord(menu);
  if (record == nullptr) return rects;
  // Items are stacked from the padding down: two plain items with a separator between them cover 2
  // to 22, 22 to 29 and 29 to 49.
  int y = MENU_PADDING;
  for (const MenuItem& item : record->items) {
    int height = ItemHeight(item);
    rects.push_back(RECT{MENU_FRAME, y, width - MENU_FRAME, y + height});
    y += height;
  }
  return rects;
}

SIZE MenuSize(HMENU menu)
{
  // Height is padding plus items: two plain items and a separator need 4 + 20 + 20 + 7 = 51. Width
  // follows the widest text but is at least MENU_MIN_WIDTH.
  SIZE size{MENU_MIN_WIDTH, 2 * MENU_PADDING};
  MenuRecord* record = FindMenuRecord(menu);
  if (record == nullptr) return size;
  for (const MenuItem& item : record->items) {
    size.cy += ItemHeight(item);
    LONG text = PainterTextExtent(nullptr, item.text).cx;
    size.cx = std::max<LONG>(size.cx, 2 * MENU_FRAME + MENU_TEXT_LEFT + text + 1 + MENU_TEXT_RIGHT);
  }
  // PlaceMenu relies on this limit: a larger size would make its upper bounds negative, and
  // std::clamp needs them not below 0.
  size.cx = std::min<LONG>(size.cx, SCREEN_WIDTH);
  size.cy = std::min<LONG>(size.cy, SCREEN_HEIGHT);
  return size;
}

// Keeps a menu of the given size on the screen and off the excluded area.
POINT PlaceMenu(int x, int y, SIZE size, UINT flags, const RECT& exclude)
{
  if ((flags & TPM_CENTERALIGN) != 0)
    x -= size.cx / 2;
  else if ((flags & TPM_RIGHTALIGN) != 0)
    x -= size.cx;
  if ((flags & TPM_BOTTOMALIGN) != 0)
    y -= size.cy;
  else if ((flags & TPM_VCENTERALIGN) != 0)
    y -= size.cy / 2;
  // For example, a menu 100 wide, right-aligned at x 50, would start at -50 and is moved to 0.
  x = std::clamp<int>(x, 0, SCREEN_WIDTH - size.cx);
  y = std::clamp<int>(y, 0, SCREEN_HEIGHT - size.cy);
  RECT menu{x, y, x + size.cx, y + size.cy};
  RECT overlap{};
  if (!IsRectEmpty(&exclude) && IntersectRect(&overlap, &menu, &exclude)) {
    // Above the area is tried first, then below; only y changes. With the area's top at 200 and a
    // height of 51, y becomes 149. If neither side has room, the menu stays where it was.
    if (exclude.top - size.cy >= 0)
      y = exclude.top - size.cy;
    else if (exclude.bottom + size.cy <= SCREEN_HEIGHT)
      y = exclude.bottom;
  }
  return POINT{x, y};
}

HWND MakeLevelWindow(HMENU menu, HWND owner, POINT at, SIZE size)
{
  if (!RegisterLayerClass(MENU_WINDOW_CLASS, MenuWindowProc)) return nullptr;
  return CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, MENU_WINDOW_CLASS, L"", WS_POPUP | WS_VISIBLE, at.x, at.y,
                         size.cx, size.cy, owner, nullptr, nullptr, reinterpret_cast<LPVOID>(menu));
}

int LevelOf(HWND window)
{
  if (!current) return -1;
  for (size_t level = 0; level < current->levels.size(); ++level)
    if (current->levels[level].window == window) return static_cast<int>(level);
  return -1;
}

void RepaintLevel(const MenuLevel& level) { InvalidateRect(level.window, nullptr, FALSE); }

// Ends the menu: every level's window goes, then the owner hears the choice.
void CloseMenu(UINT command)
{
  // A second call, such as one from a message sent during closing, does nothing, so `closed` runs
  // once.
  if (!current || current->closing) return;
  current->closing = true;
  // The state leaves `current` before any window is destroyed. The messages of that destruction
  // then find no level, and the `closed` callback can open a new menu without disturbing this one.
  std::unique_ptr<OpenMenuState> state = std::move(current);
  // The grab is released only if it is still this menu's; another window may have taken it since.
  if (Wm().keyboardGrab != nullptr && Wm().keyboardGrab == state->levels.front().window) Wm().keyboardGrab = nullptr;
  // Innermost first. A window that has already been destroyed is skipped.
  for (auto level = state->levels.rbegin(); level != state->levels.rend(); ++level)
    if (IsWindow(level->window)) DestroyWindow(level->window);
  if (state->closed) state->closed(command);
}

// Closes the levels below `level`.
void CloseLevelsAfter(size_t level)
{
  while (current && current->levels.size() > level + 1) {
    HWND window = current->levels.back().window;
    // The level is removed before its window is destroyed. Otherwise WM_DESTROY would still find
    // it in LevelOf and close the whole menu.
    current->levels.pop_back();
    DestroyWindow(window);
  }
}

// Walks from `from` in steps of 1 or -1, wrapping at both ends, and tries each item once. With 4
// items, going up from 0 leads to 3. The result is -1 when nothing can be selected; `from` must be
// a valid index unless the menu is empty or gone.
int FirstSelectable(HMENU menu, int from, int step)
{
  MenuRecord* record = FindMenuRecord(menu);
  if (record == nullptr || record->items.empty()) return -1;
  int count = static_cast<int>(record->items.size());
  for (int tried = 0, index = from; tried < count; ++tried, index = (index + step + count) % count)
    if (IsMenuItemSelectable(record->items[static_cast<size_t>(index)])) return index;
  return -1;
}

// Opens the submenu of the selected item of `level`, so Select must have run first. Does nothing
// if that item has no submenu or an empty one.
void OpenSubmenu(size_t level, bool selectFirst)
{
  MenuLevel& parent = current->levels[level];
  const MenuItem* item = ItemOf(parent.menu, parent.selected);
  if (item == nullptr || item->submenu == nullptr || GetMenuItemCount(item->submenu) <= 0) return;
  // Already open: leaving it alone keeps its selection and deeper levels while the stylus moves
  // within the parent item.
  if (current->levels.size() > level + 1 && current->levels[level + 1].menu == item->submenu) return;
  CloseLevelsAfter(level);
  RECT parentRect{};
  GetWindowRect(parent.window, &parentRect);
  std::vector<RECT> rects = ItemRects(parent.menu, parentRect.right - parentRect.left);
  SIZE size = MenuSize(item->submenu);
  int x = parentRect.right - MENU_SUBMENU_OVERLAP;
  // No room on the right, so the submenu goes to the parent's left side with the same overlap.
  if (x + size.cx > SCREEN_WIDTH) x = parentRect.left - size.cx + MENU_SUBMENU_OVERLAP;
  // Lines the submenu's first item up with the parent item: for a parent at 50 and an item at 22,
  // y is 70, and the first item starts at 70 + 2 = 72.
  int y = parentRect.top + rects[static_cast<size_t>(parent.selected)].top - MENU_PADDING;
  HMENU submenu = item->submenu;
  HWND window = MakeLevelWindow(submenu, current->owner, PlaceMenu(x, y, size, 0, RECT{}), size);
  // Creating a window sends messages, and one of them may have closed the menu, so `current` is
  // tested again.
  if (window == nullptr || !current) return;
  current->levels.push_back(MenuLevel{submenu, window, selectFirst ? FirstSelectable(submenu, 0, 1) : -1});
}

void Select(size_t level, int index)
{
  MenuLevel& target = current->levels[level];
  // An unchanged selection returns early, which keeps the open submenu. A changed one closes the
  // levels below, as they belong to the former item.
  if (target.selected == index) return;
  target.selected = index;
  RepaintLevel(target);
  CloseLevelsAfter(level);
}

struct Hit {
  int level = -1;
  int item = -1;
};

// The level and item under a screen point, innermost level first.
Hit HitTest(POINT screen)
{
  // Submenus overlap their parent by a few pixels, so the inner one must be asked first. A point
  // on the frame or padding gives a level but item -1.
  Hit hit;
  for (int level = static_cast<int>(current->levels.size()) - 1; level >= 0; --level) {
    const MenuLevel& candidate = current->levels[static_cast<size_t>(level)];
    RECT window{};
    GetWindowRect(candidate.window, &window);
    if (!PtInRect(&window, screen)) continue;
    hit.level = level;
    POINT client{screen.x - window.left, screen.y - window.top};
    std::vector<RECT> rects = ItemRects(candidate.menu, window.right - window.left);
    for (size_t index = 0; index < rects.size(); ++index)
      if (PtInRect(&rects[index], client)) hit.item = static_cast<int>(index);
    return hit;
  }
  return hit;
}

POINT ScreenPoint(HWND hwnd, LPARAM lParam)
{
  // The coordinates are signed: with the capture held, a point left of or above the window is
  // negative.
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(hwnd, &point);
  return point;
}

// Acts on the item at `index` of `level` as chosen: opens its submenu or closes with its command.
void Choose(size_t level, int index, bool fromKeyboard)
{
  // Checked here again, because the item may have been greyed or removed since it was selected.
  const MenuItem* item = ItemOf(current->levels[level].menu, index);
  if (item == nullptr || !IsMenuItemSelectable(*item)) return;
  if (item->submenu != nullptr) {
    Select(level, index);
    // By keyboard the submenu opens with its first selectable item marked, by stylus with none.
    OpenSubmenu(level, fromKeyboard);
    return;
  }
  CloseMenu(item->id);
}

void OnPointer(HWND hwnd, UINT message, LPARAM lParam)
{
  POINT screen = ScreenPoint(hwnd, lParam);
  Hit hit = HitTest(screen);
  if (message == WM_LBUTTONDOWN) {
    if (hit.level < 0) {
      // Copied because CloseMenu destroys the state that holds it. The callback runs last, after
      // `closed` has been called with 0.
      std::function<void(POINT)> tappedOutside = current->tappedOutside;
      CloseMenu(0);
      if (tappedOutside) tappedOutside(screen);
      return;
    }
    current->stylusDown = true;
  }
  // Taken before the release clears the flag, so lifting the stylus still counts as part of the
  // press.
  bool wasDown = current->stylusDown;
  if (message == WM_LBUTTONUP) current->stylusDown = false;
  if (hit.level < 0) {
    // Dragging or lifting outside only clears the innermost selection; it takes a new press out
    // there to close the menu.
    if (wasDown) Select(current->levels.size() - 1, -1);
    return;
  }
  size_t level = static_cast<size_t>(hit.level);
  const MenuItem* item = ItemOf(current->levels[level].menu, hit.item);
  bool selectable = item != nullptr && IsMenuItemSelectable(*item);
  if (message == WM_LBUTTONUP) {
    // Lifting on a separator, a greyed item or the frame leaves the menu open.
    if (selectable) Choose(level, hit.item, false);
    return;
  }
  if (selectable) {
    Select(level, hit.item);
    if (item->submenu != nullptr) OpenSubmenu(level, false);
  } else if (wasDown) {
    Select(level, -1);
  }
}

void MoveSelection(MenuLevel& level, int step)
{
  int count = GetMenuItemCount(level.menu);
  if (count <= 0) return;  // emptied while open
  // With no selection, down starts at the first item and up at the last. Otherwise it starts at
  // the neighbour: of 3 items, down from 2 gives (2 + 1 + 3) % 3 = 0. The remainder also brings
  // back an index that is too large after items were removed.
  int from = level.selected < 0 ? (step > 0 ? 0 : count - 1) : (level.selected + step + count) % count;
  int next = FirstSelectable(level.menu, from, step);
  // When nothing is selectable the old selection stays.
  if (next >= 0) Select(current->levels.size() - 1, next);
}

void OnKey(UINT key)
{
  // Keys act on the innermost level only; its parents keep the selection that opened it.
  size_t innermost = current->levels.size() - 1;
  MenuLevel& level = current->levels[innermost];
  switch (key) {
    case VK_UP:
    case VK_DOWN: MoveSelection(level, key == VK_DOWN ? 1 : -1); return;
    case VK_HOME:
    case VK_END:
      Select(innermost, FirstSelectable(level.menu, key == VK_HOME ? 0 : GetMenuItemCount(level.menu) - 1,
                                        key == VK_HOME ? 1 : -1));
      return;
    case VK_RETURN:
    case VK_SPACE:
      if (level.selected >= 0) Choose(innermost, level.selected, true);
      return;
    case VK_ESCAPE:
      // In a submenu Escape goes back one level; only in the top menu does it close everything.
      if (innermost > 0)
        CloseLevelsAfter(innermost - 1);
      else
        CloseMenu(0);
      return;
    case VK_RIGHT: {
      const MenuItem* item = ItemOf(level.menu, level.selected);
      if (item != nullptr && item->submenu != nullptr) {
        OpenSubmenu(innermost, true);
        return;
      }
      // Right on an item without a submenu falls through to the handler below, like Left in the
      // top menu.
      break;
    }
    case VK_LEFT:
      if (innermost > 0) {
        CloseLevelsAfter(innermost - 1);
        return;
      }
      break;
    default: break;
  }
  // Copied because the handler may close this menu or open another, which would destroy the
  // function while it runs. CloseMenu afterwards copes with no menu being open.
  std::function<bool(UINT)> unhandled = current->unhandledKey;
  if (!(unhandled && unhandled(key)) && (key == VK_F10 || key == VK_MENU)) CloseMenu(0);
}

void DrawLevel(HWND /*hwnd*/, HDC hdc, const RECT& client, const MenuLevel& level)
{
  PaintMenuFrame(hdc, client);
  HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  std::vector<RECT> rects = ItemRects(level.menu, client.right);
  MenuRecord* record = FindMenuRecord(level.menu);
  // ItemRects gives one rectangle per item in the same order, so one index serves both lists.
  for (size_t index = 0; record != nullptr && index < rects.size(); ++index) {
    const MenuItem& item = record->items[index];
    const RECT& rect = rects[index];
    if ((item.flags & MF_SEPARATOR) != 0) {
      PaintSeparator(hdc, rect.left + 3, rect.right - 3, rect.top + MENU_SEPARATOR_HEIGHT / 2);
      continue;
    }
    // A greyed item is never drawn highlighted, even if it was selected before it was greyed.
    bool enabled = IsMenuItemSelectable(item);
    bool selected = enabled && static_cast<int>(index) == level.selected;
    if (selected) PaintSolid(hdc, rect, PainterHighlightColor());
    COLORREF color = selected ? PainterHighlightTextColor() : PainterTextColor(enabled);
    if ((item.flags & MF_CHECKED) != 0)
      PaintCheckMark(hdc, rect.left + MENU_CHECK_LEFT, rect.top + (MENU_ITEM_HEIGHT - PAINTER_CHECK_SIZE) / 2, color);
    SetTextColor(hdc, color);
    RECT text{rect.left + MENU_TEXT_LEFT, rect.top, rect.right - MENU_TEXT_RIGHT, rect.bottom};
    DrawTextW(hdc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    if (item.submenu != nullptr) {
      RECT arrow{rect.right - MENU_TEXT_RIGHT + 4, rect.top + 4, rect.right - 4, rect.bottom - 4};
      PaintArrow(hdc, arrow, ArrowDirection::Right, enabled);
    }
  }
  SetBkMode(hdc, oldMode);
  SelectObject(hdc, oldFont);
}

// Called by the window manager's activation listeners, also while no menu is open, hence the test
// of `current`.
void CloseOnActivationChange()
{
  if (current && !current->closing && (Wm().active != current->activeAtOpen || !Wm().desktopFocused)) CloseMenu(0);
}

}  // namespace

HWND OpenMenu(const MenuOpenRequest& request)
{
  CloseOpenMenu();
  if (GetMenuItemCount(request.menu) <= 0) return nullptr;
  if ((request.flags & TPM_NONOTIFY) == 0 && request.owner != nullptr) {
    SendMessageW(request.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(request.menu), 0);
    // The owner may fill or empty the menu while handling WM_INITMENUPOPUP. For the same reason
    // the size is measured only after this point.
    if (GetMenuItemCount(request.menu) <= 0) return nullptr;
  }
  // The listener is never removed, so it must be added once and not for each menu.
  static bool listening = false;
  if (!listening) {
    Wm().activationListeners.push_back(CloseOnActivationChange);
    listening = true;
  }
  SIZE size = MenuSize(request.menu);
  POINT at = PlaceMenu(request.x, request.y, size, request.flags, request.exclude);
  HWND window = MakeLevelWindow(request.menu, request.owner, at, size);
  if (window == nullptr) return nullptr;
  // Set up only after the window exists, so a failed creation leaves no half-open menu behind and
  // `closed` is not called.
  current = std::make_unique<OpenMenuState>();
  current->owner = request.owner;
  current->activeAtOpen = GetActiveWindow();
  current->stylusDown = request.stylusDown;
  current->closed = request.closed;
  current->unhandledKey = request.unhandledKey;
  current->tappedOutside = request.tappedOutside;
  current->levels.push_back(
      MenuLevel{request.menu, window, request.fromKeyboard ? FirstSelectable(request.menu, 0, 1) : -1});
  // Only the top window takes the capture and the keyboard. Submenu windows need neither, because
  // OnPointer works in screen coordinates and OnKey picks the innermost level.
  SetCapture(window);
  Wm().keyboardGrab = window;
  return window;
}

void CloseOpenMenu() { CloseMenu(0); }

// Names the top menu even while a submenu is open.
HMENU OpenMenuHandle() { return current && !current->closing ? current->levels.front().menu : nullptr; }

void RepaintOpenMenu(HMENU menu)
{
  if (!current) return;
  for (const MenuLevel& level : current->levels)
    if (level.menu == menu) RepaintLevel(level);
}

LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  int level = LevelOf(hwnd);
  // Covers messages sent while the window is being created and after its level was removed.
  if (level < 0 || current->closing) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: PaintControl(hwnd, current->levels[static_cast<size_t>(level)], DrawLevel); return 0;
    // Reports the background as done, as DrawLevel paints the frame and the items in WM_PAINT.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: OnPointer(hwnd, message, lParam); return 0;
    case WM_KEYDOWN: OnKey(static_cast<UINT>(wParam)); return 0;
    // Swallowed, so the rest of a key press does not reach the default handling.
    case WM_KEYUP:
    case WM_CHAR: return 0;
    case WM_CAPTURECHANGED:
      // Someone else took the pointer: the menu gives up.
      if (level == 0) CloseMenu(0);
      return 0;
    case WM_DESTROY:
      // Destroyed from outside (its owner went): the whole menu goes.
      CloseMenu(0);
      return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace platform

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* tpm)
{
  platform::MenuOpenRequest request;
  request.menu = menu;
  request.owner = owner;
  request.x = x;
  request.y = y;
  request.flags = flags;
  if (tpm != nullptr) request.exclude = tpm->rcExclude;
  // If the stylus is already down, lifting it on an item chooses that item without a second tap.
  request.stylusDown = platform::Wm().pointerDown;
  bool done = false;
  UINT chosen = 0;
  // The callback writes to locals of this call. That holds because the loop below ends only once
  // the menu has closed and `closed` has run.
  request.closed = [&done, &chosen](UINT command) {
    done = true;
    chosen = command;
  };
  if (platform::OpenMenu(request) == nullptr) return FALSE;
  MSG message{};
  // Runs its own message loop, so the call returns only when the menu is gone while other windows
  // keep working.
  while (!done) {
    if (!GetMessageW(&message, nullptr, 0, 0)) {
      platform::CloseOpenMenu();
      // WM_QUIT was taken from the queue here, so it is posted again for the caller's own loop.
      // Closing without a choice leaves `chosen` at 0.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The command itself is the result here and no WM_COMMAND is sent; 0 means nothing was chosen.
  if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(chosen);
  if (chosen == 0) return FALSE;
  // Posted, not sent, so the owner handles the command after this call has returned.
  if (owner != nullptr) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}
