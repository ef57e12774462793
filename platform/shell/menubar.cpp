// The menu bar: SHCreateMenuBar and the bar's window (class "LirabelMenuBar"),
// a toolbar (controls/commandbar.cpp) in the screen's bottom band whose
// drop-down buttons open their popup of the descriptor's menu (controls/menu*.cpp).
//
// Which bar shows follows the activation: the bar of the active window, or,
// when that window has none, the bar of the nearest window owning it (the
// main window's bar stays under its dialogs that have no bar of their own,
// and is disabled while its window is). Start reading at SHCreateMenuBar.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/commandbar.h"
#include "platform/controls/commandbar_internal.h"
#include "platform/controls/control_state.h"
#include "platform/menu.h"
#include "platform/resource.h"
#include "platform/shell.h"
#include "platform/controls/menu_internal.h"
#include "platform/screen/screen.h"
#include "platform/window/class_registry.h"
#include "platform/window/window_manager.h"

namespace platform {

LRESULT MenuBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr WORD DESCRIPTOR_NO_IMAGE = 65534;
constexpr WORD DESCRIPTOR_NO_POPUP = 65535;
constexpr int DESCRIPTOR_WORDS_PER_BUTTON = 7;
constexpr WORD DESCRIPTOR_MAX_BUTTONS = 32;
constexpr int OWNER_CHAIN_LIMIT = 16;

struct MenuBarState {
  HWND parent = nullptr;
  HMENU menu = nullptr;            // the descriptor's menu, destroyed with the bar
  std::map<int, HMENU> dropDowns;  // command of a drop-down button -> its menu
  bool hidden = false;             // SHCMBF_HIDDEN
  int openButton = -1;             // the button whose menu is open
};

ControlStates<MenuBarState> menuBarStates;
std::vector<HWND> menuBars;  // every live bar, in creation order

struct DescriptorButton {
  WORD image, command, state, style, label, reserved, popup;
};

struct Descriptor {
  WORD menu = 0;
  std::vector<DescriptorButton> buttons;
};

// Reads menu-bar descriptor `id`; false when it is missing or malformed.
bool ReadDescriptor(HINSTANCE instance, UINT id, Descriptor* descriptor)
{
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_RCDATA);
  if (resource == nullptr) return false;
  HGLOBAL loaded = LoadResource(instance, resource);
  const BYTE* bytes = loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  DWORD size = SizeofResource(instance, resource);
  if (bytes == nullptr || size < 4) return false;
  std::vector<WORD> words(size / 2);
  std::memcpy(words.data(), bytes, words.size() * 2);
  WORD count = words[1];
  if (count > DESCRIPTOR_MAX_BUTTONS || words.size() < 2 + static_cast<size_t>(count) * DESCRIPTOR_WORDS_PER_BUTTON)
    return false;
  descriptor->menu = words[0];
  for (WORD index = 0; index < count; ++index) {
    const WORD* at = &words[2 + static_cast<size_t>(index) * DESCRIPTOR_WORDS_PER_BUTTON];
    descriptor->buttons.push_back(DescriptorButton{at[0], at[1], at[2], at[3], at[4], at[5], at[6]});
  }
  return true;
}

bool NeedsMenu(const Descriptor& descriptor)
{
  return std::any_of(
      descriptor.buttons.begin(), descriptor.buttons.end(),
      [](const DescriptorButton& button) { return button.popup != DESCRIPTOR_NO_POPUP; });
}

HWND TopLevelWindowOf(HWND window)
{
  for (int depth = 0; window != nullptr && depth < OWNER_CHAIN_LIMIT; ++depth) {
    if ((GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0) return window;
    window = GetParent(window);
  }
  return window;
}

HWND BarOf(HWND window)
{
  for (HWND bar : menuBars) {
    MenuBarState* state = menuBarStates.Find(bar);
    if (state != nullptr && TopLevelWindowOf(state->parent) == window) return bar;
  }
  return nullptr;
}

// The bar to show: the active window's, else that of its nearest owner with one.
// The active window counts also while the desktop has lost the focus to
// another program: the screen still shows that window, and its bar with it.
HWND BarForActiveWindow()
{
  HWND window = Wm().active;
  for (int depth = 0; window != nullptr && depth < OWNER_CHAIN_LIMIT; ++depth) {
    if (HWND bar = BarOf(window)) return bar;
    window = GetParent(window);
  }
  return nullptr;
}

void UpdateMenuBars()
{
  HWND shown = BarForActiveWindow();
  for (HWND bar : std::vector<HWND>(menuBars)) {
    MenuBarState* state = menuBarStates.Find(bar);
    if (state == nullptr) continue;
    if (bar == shown && !state->hidden) {
      EnableWindow(bar, IsWindowEnabled(state->parent));
      if (!IsWindowVisible(bar))
        SetWindowPos(bar, HWND_TOPMOST, 0, MENUBAR_TOP, SCREEN_WIDTH, MENUBAR_HEIGHT, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else if (IsWindowVisible(bar)) {
      ShowWindow(bar, SW_HIDE);
    }
  }
}

// The soft keys go to the bar on the screen, when it takes input.
HWND SoftKeyTarget(UINT key)
{
  if (key != VK_TSOFT1 && key != VK_TSOFT2 && key != VK_F10) return nullptr;
  for (HWND bar : menuBars)
    if (IsWindowVisible(bar) && IsWindowEnabled(bar)) return bar;
  return nullptr;
}

void ListenOnce()
{
  static bool listening = false;
  if (listening) return;
  listening = true;
  Wm().activationListeners.push_back(UpdateMenuBars);
  Wm().softKeyTarget = SoftKeyTarget;
}

int ButtonCount(HWND bar) { return static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0)); }

bool IsDropDownButton(HWND bar, int index)
{
  TBBUTTON button{};
  return SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)) &&
         (button.fsStyle & TBSTYLE_DROPDOWN) != 0 && (button.fsState & TBSTATE_ENABLED) != 0;
}

// The next drop-down button from `index` in `direction`, wrapping; -1 for none.
int NeighbourDropDown(HWND bar, int index, int direction)
{
  int count = ButtonCount(bar);
  for (int step = 1; step < count; ++step) {
    int candidate = ((index + direction * step) % count + count) % count;
    if (IsDropDownButton(bar, candidate)) return candidate;
  }
  return -1;
}

void OpenDropDown(HWND bar, int index, bool fromKeyboard);

// Keys an open menu leaves to the bar: Left and Right move to the neighbouring
// menu, a soft key works its own button (closing the menu when it is this one).
bool OnMenuKey(HWND bar, int index, UINT key)
{
  if (key == VK_LEFT || key == VK_RIGHT) {
    int next = NeighbourDropDown(bar, index, key == VK_RIGHT ? 1 : -1);
    if (next >= 0 && next != index) OpenDropDown(bar, next, true);
    return true;
  }
  if (key == VK_TSOFT1 || key == VK_TSOFT2) {
    int button = key == VK_TSOFT1 ? 0 : 1;
    CloseOpenMenu();
    if (button != index && IsWindow(bar)) WorkToolbarButton(bar, button, true);
    return true;
  }
  return false;
}

// A tap that closed the open menu, landing on another button of the bar,
// works that button too: its menu opens, or its command goes at once (the
// stylus's release was meant for the menu, which has gone).
void PassTapToBar(HWND bar, int openIndex, POINT screen)
{
  RECT barRect{};
  if (!IsWindow(bar) || !IsWindowEnabled(bar) || !GetWindowRect(bar, &barRect) || !PtInRect(&barRect, screen)) return;
  for (int index = 0; index < ButtonCount(bar); ++index) {
    RECT button = ToolbarButtonScreenRect(bar, index);
    // A tap on the open menu's own button only closed it.
    if (index != openIndex && PtInRect(&button, screen)) {
      WorkToolbarButton(bar, index, false);
      return;
    }
  }
}

void OpenDropDown(HWND bar, int index, bool fromKeyboard)
{
  MenuBarState* state = menuBarStates.Find(bar);
  if (state == nullptr) return;
  bool wasOpen = state->openButton == index && OpenMenuHandle() != nullptr;
  CloseOpenMenu();
  if (wasOpen) return;  // a second tap on the open menu's button closes it
  TBBUTTON button{};
  SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
  auto found = state->dropDowns.find(button.idCommand);
  if (found == state->dropDowns.end() || !IsMenu(found->second)) return;
  RECT buttonRect = ToolbarButtonScreenRect(bar, index);
  RECT barRect{};
  GetWindowRect(bar, &barRect);
  MenuOpenRequest request;
  request.menu = found->second;
  request.owner = state->parent;
  request.x = buttonRect.left;
  request.y = barRect.top;
  request.flags = TPM_LEFTALIGN | TPM_BOTTOMALIGN;
  request.exclude = barRect;
  request.fromKeyboard = fromKeyboard;
  request.stylusDown = !fromKeyboard;
  HWND parent = state->parent;
  request.closed = [bar, parent](UINT command) {
    if (MenuBarState* closing = menuBarStates.Find(bar)) {
      closing->openButton = -1;
      HoldToolbarButton(bar, -1);
    }
    // Menu commands carry no control handle.
    if (command != 0 && IsWindow(parent)) SendMessageW(parent, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  };
  request.unhandledKey = [bar, index](UINT key) { return OnMenuKey(bar, index, key); };
  request.tappedOutside = [bar, index](POINT screen) { PassTapToBar(bar, index, screen); };
  HoldToolbarButton(bar, index);
  state->openButton = index;
  if (OpenMenu(request) == nullptr) {
    state->openButton = -1;
    HoldToolbarButton(bar, -1);
  }
}

void OnSoftKey(HWND bar, UINT key)
{
  if (key == VK_F10) {
    int first = NeighbourDropDown(bar, -1, 1);
    if (first >= 0) OpenDropDown(bar, first, true);
    return;
  }
  WorkToolbarButton(bar, key == VK_TSOFT1 ? 0 : 1, true);
}

void AddDescriptorButtons(HWND bar, HINSTANCE instance, const Descriptor& descriptor, MenuBarState& state)
{
  for (const DescriptorButton& entry : descriptor.buttons) {
    TBBUTTON button{};
    button.iBitmap = entry.image == DESCRIPTOR_NO_IMAGE ? I_IMAGENONE : entry.image;
    button.idCommand = entry.command;
    button.fsState = static_cast<BYTE>(entry.state);
    button.fsStyle = static_cast<BYTE>(entry.style);
    LPCWSTR label = LoadStringW(instance, entry.label, nullptr, 0);
    button.iString = label != nullptr ? reinterpret_cast<INT_PTR>(label) : -1;
    SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    if (entry.popup != DESCRIPTOR_NO_POPUP) state.dropDowns[entry.command] = GetSubMenu(state.menu, entry.popup);
  }
}

bool PopupsExist(const Descriptor& descriptor, HMENU menu)
{
  return std::all_of(
      descriptor.buttons.begin(), descriptor.buttons.end(),
      [menu](const DescriptorButton& button) {
        return button.popup == DESCRIPTOR_NO_POPUP || GetSubMenu(menu, button.popup) != nullptr;
      });
}

LRESULT OnSubmenuMessage(MenuBarState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == SHCMBM_GETMENU) return reinterpret_cast<LRESULT>(state.menu);
  int command = static_cast<int>(message == SHCMBM_GETSUBMENU ? lParam : static_cast<LPARAM>(wParam));
  auto found = state.dropDowns.find(command);
  if (message == SHCMBM_GETSUBMENU)
    return found != state.dropDowns.end() ? reinterpret_cast<LRESULT>(found->second) : 0;
  // SHCMBM_SETSUBMENU: the button opens another menu (the caller keeps it).
  HMENU former = found != state.dropDowns.end() ? found->second : nullptr;
  state.dropDowns[command] = reinterpret_cast<HMENU>(lParam);
  return reinterpret_cast<LRESULT>(former);
}

}  // namespace

LRESULT MenuBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  MenuBarState* state = menuBarStates.Find(hwnd);
  switch (message) {
    case SHCMBM_GETSUBMENU:
    case SHCMBM_SETSUBMENU:
    case SHCMBM_GETMENU: return state != nullptr ? OnSubmenuMessage(*state, message, wParam, lParam) : 0;
    case WM_LBUTTONDOWN:
      // A bar whose window cannot take input (under a modal dialog) takes none either.
      if (state != nullptr && !IsWindowEnabled(state->parent)) return 0;
      break;
    case WM_ENABLE:
      // The bar shows at once whether it takes input: the loop running may be
      // one that takes none of the bar's messages (a help window's own).
      ToolbarWindowProc(hwnd, message, wParam, lParam);
      UpdateWindow(hwnd);
      return 0;
    case WM_KEYDOWN:
      if (state != nullptr && !IsWindowEnabled(state->parent)) return 0;
      if (wParam == VK_TSOFT1 || wParam == VK_TSOFT2 || wParam == VK_F10) {
        OnSoftKey(hwnd, static_cast<UINT>(wParam));
        return 0;
      }
      break;
    case WM_DESTROY:
      if (state != nullptr) {
        if (state->openButton >= 0) CloseOpenMenu();
        // Menus given with SHCMBM_SETSUBMENU stay the caller's; the descriptor's goes.
        if (state->menu != nullptr) DestroyMenu(state->menu);
        menuBarStates.Destroy(hwnd);
      }
      menuBars.erase(std::remove(menuBars.begin(), menuBars.end(), hwnd), menuBars.end());
      break;
    default: break;
  }
  return ToolbarWindowProc(hwnd, message, wParam, lParam);
}

// The menu bar's class, registered on first use: only SHCreateMenuBar makes bars.
bool RegisterMenuBarClass() { return RegisterLayerClass(MENUBAR_CLASS, MenuBarWindowProc, CS_DBLCLKS | CS_PARENTDC); }

}  // namespace platform

BOOL SHCreateMenuBar(SHMENUBARINFO* info)
{
  using namespace platform;
  if (info == nullptr) return FALSE;
  info->hwndMB = nullptr;
  if ((info->cbSize != SHMENUBARINFO_SIZE && info->cbSize != sizeof(SHMENUBARINFO)) || !IsWindow(info->hwndParent) ||
      (info->dwFlags & SHCMBF_HMENU) != 0)
    return FALSE;
  Descriptor descriptor;
  HMENU menu = nullptr;
  if ((info->dwFlags & SHCMBF_EMPTYBAR) == 0) {
    if (!ReadDescriptor(info->hInstRes, info->nToolBarId, &descriptor)) return FALSE;
    menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(descriptor.menu));
    if ((menu == nullptr && NeedsMenu(descriptor)) || (menu != nullptr && !PopupsExist(descriptor, menu))) {
      if (menu != nullptr) DestroyMenu(menu);
      return FALSE;
    }
  }
  if (!RegisterMenuBarClass()) {
    if (menu != nullptr) DestroyMenu(menu);
    return FALSE;
  }
  if (HWND former = BarOf(TopLevelWindowOf(info->hwndParent))) DestroyWindow(former);
  HWND bar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, MENUBAR_CLASS, L"", WS_POPUP, 0, MENUBAR_TOP,
                             SCREEN_WIDTH, MENUBAR_HEIGHT, info->hwndParent, nullptr, info->hInstRes, nullptr);
  if (bar == nullptr) {
    if (menu != nullptr) DestroyMenu(menu);
    return FALSE;
  }
  MenuBarState* state = menuBarStates.Create(bar);
  state->parent = info->hwndParent;
  state->menu = menu;
  state->hidden = (info->dwFlags & SHCMBF_HIDDEN) != 0;
  MakeToolbarMenuBar(bar, OpenDropDown);
  AddDescriptorButtons(bar, info->hInstRes, descriptor, *state);
  if (info->nBmpId != 0 && info->cBmpImages > 0)
    CommandBar_AddBitmap(bar, info->hInstRes, info->nBmpId, info->cBmpImages, 16, 16);
  menuBars.push_back(bar);
  ListenOnce();
  UpdateMenuBars();
  info->hwndMB = bar;
  return TRUE;
}
