// The toolbar window (TOOLBARCLASSNAMEW) behind the command bar and the menu
// bar: a row of buttons laid out left to right, each an image from the bar's
// bitmaps, a text label, a gap, or a slot holding a child control (the combo
// box of CommandBar_InsertComboBox). Windows the program makes in the bar lie
// over it; their notifications (WM_COMMAND, WM_NOTIFY, scroll messages) pass
// through the bar to its parent as if they had been sent there.
//
// A tap presses a button: drawn pressed while the stylus stays on it, the
// command goes to the parent when it is lifted inside. Holding the stylus on a
// button, or letting the pointer rest on it, shows its tooltip. Buttons
// without TBSTATE_ENABLED take no input. Nothing set from code notifies.
//
// The state record and window procedure are here; the CommandBar_ calls at the
// end. Start reading at ToolbarWindowProc.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/commandbar.h"
#include "platform/controls.h"
#include "platform/controls/commandbar_internal.h"
#include "platform/controls/control_state.h"
#include "platform/controls/control_helpers.h"
#include "platform/controls/painter.h"
#include "platform/gdi.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "platform/window/window_manager.h"

namespace platform {

namespace {

constexpr int TOOLBAR_IMAGE_PADDING = 4;     // each side of an image: a 16-pixel image makes a 24-pixel button
constexpr int TOOLBAR_TEXT_PADDING = 8;      // each side of a label
constexpr int TOOLBAR_TEXT_PADDING_MIN = 3;  // each side of a label on a bar too narrow for its buttons
constexpr int TOOLBAR_SEPARATOR_WIDTH = 6;
constexpr int TOOLBAR_CONTROL_MARGIN = 1;  // each side of a control in its slot
constexpr UINT_PTR TOOLTIP_DELAY_TIMER = 1;
constexpr UINT_PTR TOOLTIP_WATCH_TIMER = 2;
constexpr UINT TOOLTIP_DELAY = 500;  // milliseconds of rest or hold before the tooltip shows
constexpr UINT TOOLTIP_WATCH_INTERVAL = 100;

struct ToolbarButton {
  TBBUTTON button{};
  std::wstring label;
  HWND control = nullptr;  // the window in this slot, for a control slot
  int controlWidth = 0;
};

struct ToolbarImage {
  HICON normal = nullptr;
  HICON dimmed = nullptr;  // for buttons without TBSTATE_ENABLED
};

struct ToolbarState {
  std::vector<ToolbarButton> buttons;
  std::vector<ToolbarImage> images;
  int imageWidth = 16;
  int imageHeight = 16;
  int pressed = -1;  // the button the stylus went down on
  bool pressedInside = false;
  int held = -1;   // shown pressed by the owner (an open drop-down menu)
  int hover = -1;  // the button the pointer rests on, stylus up
  std::vector<LPCWSTR> tooltipTexts;
  HWND tooltip = nullptr;
  int tooltipButton = -1;  // the button whose tooltip shows
  bool menuBar = false;
  ToolbarDropDownHandler dropDown;
};

ControlStates<ToolbarState> toolbarStates;

bool IsEnabled(const TBBUTTON& button) { return (button.fsState & TBSTATE_ENABLED) != 0; }
bool IsHidden(const TBBUTTON& button) { return (button.fsState & TBSTATE_HIDDEN) != 0; }
bool IsSeparator(const TBBUTTON& button) { return (button.fsStyle & TBSTYLE_SEP) != 0; }
bool HasImage(const ToolbarState& state, const TBBUTTON& button)
{
  return button.iBitmap >= 0 && button.iBitmap < static_cast<int>(state.images.size());
}

// ---- Layout ------------------------------------------------------------------------------

int ButtonWidth(HWND hwnd, const ToolbarState& state, const ToolbarButton& entry)
{
  const TBBUTTON& button = entry.button;
  if (IsHidden(button)) return 0;
  if (entry.control != nullptr) return entry.controlWidth + 2 * TOOLBAR_CONTROL_MARGIN;
  if (IsSeparator(button)) return button.iBitmap > 0 ? button.iBitmap : TOOLBAR_SEPARATOR_WIDTH;
  if (!entry.label.empty()) {
    int width = PainterTextExtent(hwnd, entry.label).cx + 2 * TOOLBAR_TEXT_PADDING;
    if (HasImage(state, button)) width += state.imageWidth + TOOLBAR_IMAGE_PADDING;
    return width;
  }
  return state.imageWidth + 2 * TOOLBAR_IMAGE_PADDING;
}

bool IsLabelled(const ToolbarButton& entry) { return !entry.label.empty() && entry.control == nullptr; }

// Narrows the labelled buttons, down to TOOLBAR_TEXT_PADDING_MIN on each side
// of their label, so that buttons wider than `available` in all fit when they
// can (a language module's longer labels would push the last buttons off).
void SqueezeLabelledButtons(const ToolbarState& state, std::vector<int>& widths, int available)
{
  int overflow = -available;
  int labelled = 0;
  for (size_t index = 0; index < widths.size(); ++index) {
    overflow += widths[index];
    if (IsLabelled(state.buttons[index]) && widths[index] > 0) ++labelled;
  }
  if (overflow <= 0 || labelled == 0) return;
  int cut = std::min((overflow + labelled - 1) / labelled, 2 * (TOOLBAR_TEXT_PADDING - TOOLBAR_TEXT_PADDING_MIN));
  for (size_t index = 0; index < widths.size(); ++index)
    if (IsLabelled(state.buttons[index]) && widths[index] > 0) widths[index] -= cut;
}

// Every button's rectangle in the bar's client coordinates, in order.
std::vector<RECT> ButtonRects(HWND hwnd, const ToolbarState& state)
{
  RECT client{};
  GetClientRect(hwnd, &client);
  std::vector<int> widths;
  for (const ToolbarButton& entry : state.buttons)
    widths.push_back(ButtonWidth(hwnd, state, entry));
  SqueezeLabelledButtons(state, widths, client.right);
  std::vector<RECT> rects;
  int x = 0;
  int top = state.menuBar ? 1 : 0;
  int bottom = state.menuBar ? client.bottom : client.bottom - 1;
  for (int width : widths) {
    rects.push_back(RECT{x, top, x + width, bottom});
    x += width;
  }
  return rects;
}

// Moves the controls in their slots after the buttons before them changed.
void PlaceControls(HWND hwnd, const ToolbarState& state)
{
  std::vector<RECT> rects = ButtonRects(hwnd, state);
  for (size_t index = 0; index < state.buttons.size(); ++index) {
    HWND control = state.buttons[index].control;
    if (control == nullptr || !IsWindow(control)) continue;
    RECT bounds{};
    GetWindowRect(control, &bounds);
    POINT corner{bounds.left, bounds.top};
    ScreenToClient(hwnd, &corner);
    int x = rects[index].left + TOOLBAR_CONTROL_MARGIN;
    if (corner.x != x) SetWindowPos(control, nullptr, x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Relayout(HWND hwnd, const ToolbarState& state)
{
  PlaceControls(hwnd, state);
  InvalidateRect(hwnd, nullptr, TRUE);
}

int ButtonAt(HWND hwnd, const ToolbarState& state, POINT point)
{
  std::vector<RECT> rects = ButtonRects(hwnd, state);
  for (size_t index = 0; index < rects.size(); ++index)
    if (PtInRect(&rects[index], point)) return static_cast<int>(index);
  return -1;
}

int IndexOfCommand(const ToolbarState& state, WPARAM command)
{
  for (size_t index = 0; index < state.buttons.size(); ++index) {
    const TBBUTTON& button = state.buttons[index].button;
    if (!IsSeparator(button) && button.idCommand == static_cast<int>(command)) return static_cast<int>(index);
  }
  return -1;
}

// ---- Images ------------------------------------------------------------------------------

// The image format of the resources: DWORD width, DWORD height, 0xAARRGGBB pixels.
std::vector<DWORD> ImageData(int width, int height)
{
  std::vector<DWORD> data(2 + static_cast<size_t>(width) * static_cast<size_t>(height));
  data[0] = static_cast<DWORD>(width);
  data[1] = static_cast<DWORD>(height);
  return data;
}

// A disabled button's picture: grey, half transparent.
DWORD Dimmed(DWORD pixel)
{
  DWORD red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
  DWORD grey = (red * 30 + green * 59 + blue * 11) / 100;
  grey = (grey + 0x80) / 2 + 0x20;
  return ((pixel >> 25) << 24) | (grey << 16) | (grey << 8) | grey;
}

// Cuts `count` images of the bar's image size from the bitmap, left to right.
// Returns the index of the first, or -1 when the bitmap is missing or too small.
int AddImages(ToolbarState& state, HINSTANCE instance, UINT_PTR bitmapId, int count)
{
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(bitmapId), RT_BITMAP);
  if (resource == nullptr || count <= 0) return -1;
  HGLOBAL loaded = LoadResource(instance, resource);
  const BYTE* bytes = loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  DWORD size = SizeofResource(instance, resource);
  if (bytes == nullptr || size < 8) return -1;
  DWORD width = 0, height = 0;
  std::memcpy(&width, bytes, 4);
  std::memcpy(&height, bytes + 4, 4);
  int imageWidth = state.imageWidth, imageHeight = state.imageHeight;
  if (width > 4096 || height > 4096 || size < 8 + 4ull * width * height) return -1;
  if (static_cast<long long>(count) * imageWidth > width || imageHeight > static_cast<int>(height)) return -1;
  int first = static_cast<int>(state.images.size());
  for (int image = 0; image < count; ++image) {
    std::vector<DWORD> normal = ImageData(imageWidth, imageHeight);
    std::vector<DWORD> dimmed = ImageData(imageWidth, imageHeight);
    for (int y = 0; y < imageHeight; ++y) {
      for (int x = 0; x < imageWidth; ++x) {
        DWORD pixel = 0;
        std::memcpy(&pixel, bytes + 8 + 4 * (static_cast<size_t>(y) * width + image * imageWidth + x), 4);
        size_t at = 2 + static_cast<size_t>(y) * imageWidth + x;
        normal[at] = pixel;
        dimmed[at] = Dimmed(pixel);
      }
    }
    DWORD bytesOf = static_cast<DWORD>(normal.size() * sizeof(DWORD));
    state.images.push_back(
        ToolbarImage{CreateIconFromImageData(normal.data(), bytesOf), CreateIconFromImageData(dimmed.data(), bytesOf)});
  }
  return first;
}

// ---- Tooltips ----------------------------------------------------------------------------

LPCWSTR TooltipText(const ToolbarState& state, int index)
{
  if (index < 0 || index >= static_cast<int>(state.tooltipTexts.size())) return nullptr;
  LPCWSTR text = state.tooltipTexts[static_cast<size_t>(index)];
  return text != nullptr && text[0] != L'\0' ? text : nullptr;
}

HWND TooltipWindow(HWND hwnd, ToolbarState& state)
{
  if (state.tooltip == nullptr || !IsWindow(state.tooltip)) state.tooltip = CreateTooltipWindow(hwnd);
  return state.tooltip;
}

void HideButtonTooltip(HWND hwnd, ToolbarState& state)
{
  KillTimer(hwnd, TOOLTIP_DELAY_TIMER);
  KillTimer(hwnd, TOOLTIP_WATCH_TIMER);
  if (state.tooltipButton >= 0 && state.tooltip != nullptr) HideTooltip(state.tooltip);
  state.tooltipButton = -1;
}

// Starts the delay after which the tooltip of `index` shows.
void ArmTooltip(HWND hwnd, ToolbarState& state, int index)
{
  HideButtonTooltip(hwnd, state);
  if (TooltipText(state, index) != nullptr) SetTimer(hwnd, TOOLTIP_DELAY_TIMER, TOOLTIP_DELAY, nullptr);
}

// The button under the stylus or pointer now, from the window manager's last position.
int ButtonUnderPointer(HWND hwnd, const ToolbarState& state)
{
  POINT point = Wm().pointer;
  ScreenToClient(hwnd, &point);
  return ButtonAt(hwnd, state, point);
}

void OnTooltipTimer(HWND hwnd, ToolbarState& state, UINT_PTR timer)
{
  int under = ButtonUnderPointer(hwnd, state);
  int wanted = state.pressed >= 0 ? (state.pressedInside ? state.pressed : -1) : state.hover;
  if (timer == TOOLTIP_WATCH_TIMER) {
    // A tooltip of a rested-on button hides when the pointer has gone elsewhere.
    if (under != state.tooltipButton || wanted != state.tooltipButton) HideButtonTooltip(hwnd, state);
    return;
  }
  KillTimer(hwnd, TOOLTIP_DELAY_TIMER);
  LPCWSTR text = TooltipText(state, wanted);
  if (text == nullptr || under != wanted) return;
  state.tooltipButton = wanted;
  ShowTooltip(TooltipWindow(hwnd, state), text, ToolbarButtonScreenRect(hwnd, wanted), state.menuBar);
  SetTimer(hwnd, TOOLTIP_WATCH_TIMER, TOOLTIP_WATCH_INTERVAL, nullptr);
}

// ---- Painting ----------------------------------------------------------------------------

// Draws one button; `enabled` is false for a button without TBSTATE_ENABLED or on a disabled bar.
void PaintButton(HDC hdc, const ToolbarState& state, const ToolbarButton& entry, const RECT& rect, bool pressed,
                 bool enabled)
{
  const TBBUTTON& button = entry.button;
  if (IsHidden(button) || IsSeparator(button) || entry.control != nullptr) return;
  bool checked = (button.fsState & TBSTATE_CHECKED) != 0;
  if (enabled) PaintToolButton(hdc, rect, pressed, checked);
  int shift = pressed ? 1 : 0;
  int x = rect.left + TOOLBAR_IMAGE_PADDING + shift;
  if (HasImage(state, button)) {
    const ToolbarImage& image = state.images[static_cast<size_t>(button.iBitmap)];
    int left = entry.label.empty() ? rect.left + (rect.right - rect.left - state.imageWidth) / 2 + shift : x;
    int top = rect.top + (rect.bottom - rect.top - state.imageHeight) / 2 + shift;
    DrawIconEx(hdc, left, top, enabled ? image.normal : image.dimmed, state.imageWidth, state.imageHeight, 0, nullptr,
               DI_NORMAL);
    x = left + state.imageWidth + TOOLBAR_IMAGE_PADDING;
  }
  if (entry.label.empty()) return;
  RECT text = rect;
  OffsetRect(&text, shift, shift);
  if (HasImage(state, button)) text.left = x;
  SetTextColor(hdc, !enabled  ? GetSysColor(COLOR_GRAYTEXT)
                    : pressed ? PainterHighlightTextColor()
                              : GetSysColor(COLOR_BTNTEXT));
  UINT format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | (HasImage(state, button) ? DT_LEFT : DT_CENTER);
  DrawTextW(hdc, entry.label.c_str(), static_cast<int>(entry.label.size()), &text, format);
}

void DrawToolbar(HWND hwnd, HDC hdc, const RECT& client, const ToolbarState& state)
{
  PaintSolid(hdc, client, PainterFaceColor());
  // The line between the bar and what it borders: the views below a command
  // bar, the work area above the menu bar.
  int lineY = state.menuBar ? 0 : client.bottom - 1;
  PaintSeparator(hdc, client.left, client.right, lineY);
  HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  std::vector<RECT> rects = ButtonRects(hwnd, state);
  bool barEnabled = IsWindowEnabled(hwnd) != FALSE;
  for (size_t index = 0; index < state.buttons.size(); ++index) {
    int at = static_cast<int>(index);
    const TBBUTTON& button = state.buttons[index].button;
    bool enabled = barEnabled && IsEnabled(button);
    bool pressed =
        (state.pressed == at && state.pressedInside) || state.held == at || (button.fsState & TBSTATE_PRESSED) != 0;
    PaintButton(hdc, state, state.buttons[index], rects[index], pressed && enabled, enabled);
  }
  SetBkMode(hdc, oldMode);
  SelectObject(hdc, oldFont);
}

// ---- Input -------------------------------------------------------------------------------

void SendCommand(HWND hwnd, const TBBUTTON& button)
{
  SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button.idCommand), 0),
               reinterpret_cast<LPARAM>(hwnd));
}

bool IsPressable(const ToolbarState& state, int index)
{
  if (index < 0 || index >= static_cast<int>(state.buttons.size())) return false;
  const ToolbarButton& entry = state.buttons[static_cast<size_t>(index)];
  return entry.control == nullptr && IsEnabled(entry.button) && !IsHidden(entry.button) && !IsSeparator(entry.button);
}

bool IsDropDown(const ToolbarState& state, int index)
{
  return state.dropDown && (state.buttons[static_cast<size_t>(index)].button.fsStyle & TBSTYLE_DROPDOWN) != 0;
}

// A tap's effect once the stylus is lifted inside: a check button toggles, the
// parent hears the command. The handler may destroy the bar.
void Click(HWND hwnd, ToolbarState& state, int index)
{
  TBBUTTON& button = state.buttons[static_cast<size_t>(index)].button;
  if ((button.fsStyle & TBSTYLE_CHECK) != 0) {
    bool group = (button.fsStyle & TBSTYLE_GROUP) != 0;
    if (group) {
      for (ToolbarButton& other : state.buttons)
        if ((other.button.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) other.button.fsState &= ~TBSTATE_CHECKED;
      button.fsState |= TBSTATE_CHECKED;
    } else {
      button.fsState ^= TBSTATE_CHECKED;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  SendCommand(hwnd, button);
}

void OnButtonDown(HWND hwnd, ToolbarState& state, POINT point)
{
  int index = ButtonAt(hwnd, state, point);
  if (!IsPressable(state, index)) return;
  if (IsDropDown(state, index)) {
    HideButtonTooltip(hwnd, state);
    ToolbarDropDownHandler dropDown = state.dropDown;
    dropDown(hwnd, index, false);
    return;
  }
  state.pressed = index;
  state.pressedInside = true;
  SetCapture(hwnd);
  ArmTooltip(hwnd, state, index);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void OnPointerMove(HWND hwnd, ToolbarState& state, POINT point)
{
  int index = ButtonAt(hwnd, state, point);
  if (state.pressed >= 0) {
    bool inside = index == state.pressed;
    if (inside == state.pressedInside) return;
    state.pressedInside = inside;
    if (!inside) HideButtonTooltip(hwnd, state);
    InvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  if (index == state.hover) return;
  state.hover = index;
  if (IsPressable(state, index))
    ArmTooltip(hwnd, state, index);
  else
    HideButtonTooltip(hwnd, state);
}

void OnButtonUp(HWND hwnd, ToolbarState& state, POINT point)
{
  if (state.pressed < 0) return;
  int index = state.pressed;
  bool inside = ButtonAt(hwnd, state, point) == index;
  state.pressed = -1;
  state.pressedInside = false;
  HideButtonTooltip(hwnd, state);
  if (GetCapture() == hwnd) ReleaseCapture();
  InvalidateRect(hwnd, nullptr, FALSE);
  if (inside && IsPressable(state, index)) Click(hwnd, state, index);
}

void CancelPress(HWND hwnd, ToolbarState& state)
{
  if (state.pressed < 0) return;
  state.pressed = -1;
  state.pressedInside = false;
  HideButtonTooltip(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// ---- Buttons from the program ------------------------------------------------------------

bool InsertButton(HWND hwnd, ToolbarState& state, int before, const TBBUTTON* button)
{
  if (button == nullptr) return false;
  ToolbarButton entry;
  entry.button = *button;
  // iString: a text when it is a pointer, none for -1, 0 or a string-pool index.
  if (button->iString > 0xFFFF) entry.label = reinterpret_cast<LPCWSTR>(button->iString);
  size_t at = before < 0 || before > static_cast<int>(state.buttons.size()) ? state.buttons.size()
                                                                            : static_cast<size_t>(before);
  state.buttons.insert(state.buttons.begin() + static_cast<std::ptrdiff_t>(at), entry);
  if (state.pressed >= static_cast<int>(at)) CancelPress(hwnd, state);
  Relayout(hwnd, state);
  return true;
}

// Gives button `index` new state bits: a hidden or shown button moves the
// ones after it, a disabled one ends the press on it.
void ChangeState(HWND hwnd, ToolbarState& state, int index, BYTE flags)
{
  BYTE& current = state.buttons[static_cast<size_t>(index)].button.fsState;
  BYTE former = current;
  if (former == flags) return;
  current = flags;
  if (((former ^ flags) & TBSTATE_HIDDEN) != 0) Relayout(hwnd, state);
  if ((flags & TBSTATE_ENABLED) == 0 && state.pressed == index) CancelPress(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT SetButtonState(HWND hwnd, ToolbarState& state, WPARAM command, BYTE mask, bool on)
{
  int index = IndexOfCommand(state, command);
  if (index < 0) return FALSE;
  BYTE flags = state.buttons[static_cast<size_t>(index)].button.fsState;
  ChangeState(hwnd, state, index, on ? static_cast<BYTE>(flags | mask) : static_cast<BYTE>(flags & ~mask));
  return TRUE;
}

LRESULT TestButtonState(const ToolbarState& state, WPARAM command, BYTE mask)
{
  int index = IndexOfCommand(state, command);
  if (index < 0) return -1;
  return (state.buttons[static_cast<size_t>(index)].button.fsState & mask) != 0 ? TRUE : FALSE;
}

LRESULT OnSetState(HWND hwnd, ToolbarState& state, WPARAM command, BYTE flags)
{
  int index = IndexOfCommand(state, command);
  if (index < 0) return FALSE;
  ChangeState(hwnd, state, index, flags);
  return TRUE;
}

LRESULT OnGetState(const ToolbarState& state, WPARAM command)
{
  int index = IndexOfCommand(state, command);
  return index < 0 ? -1 : state.buttons[static_cast<size_t>(index)].button.fsState;
}

LRESULT OnAddBitmap(HWND hwnd, ToolbarState& state, WPARAM imageCount, const TBADDBITMAP* bitmap)
{
  if (bitmap == nullptr) return -1;
  int first = AddImages(state, bitmap->hInst, bitmap->nID, static_cast<int>(imageCount));
  if (first >= 0) Relayout(hwnd, state);
  return first;
}

LRESULT OnAddButtons(HWND hwnd, ToolbarState& state, WPARAM count, const TBBUTTON* buttons)
{
  if (buttons == nullptr) return FALSE;
  for (WPARAM index = 0; index < count; ++index)
    InsertButton(hwnd, state, -1, &buttons[index]);
  return TRUE;
}

LRESULT OnInsertButton(HWND hwnd, ToolbarState& state, WPARAM before, const TBBUTTON* button)
{
  return InsertButton(hwnd, state, static_cast<int>(before), button) ? TRUE : FALSE;
}

LRESULT OnDeleteButton(HWND hwnd, ToolbarState& state, WPARAM index)
{
  if (index >= state.buttons.size()) return FALSE;
  HWND control = state.buttons[index].control;
  CancelPress(hwnd, state);
  HideButtonTooltip(hwnd, state);
  state.held = -1;
  state.buttons.erase(state.buttons.begin() + static_cast<std::ptrdiff_t>(index));
  if (control != nullptr && IsWindow(control)) DestroyWindow(control);
  Relayout(hwnd, state);
  return TRUE;
}

LRESULT OnGetButton(const ToolbarState& state, WPARAM index, TBBUTTON* button)
{
  if (index >= state.buttons.size() || button == nullptr) return FALSE;
  *button = state.buttons[index].button;
  return TRUE;
}

// The rectangle of the button at index (TB_GETITEMRECT) or of the button
// with a command (TB_GETRECT, the index found first).
LRESULT OnGetButtonRect(HWND hwnd, const ToolbarState& state, int index, RECT* rect)
{
  if (index < 0 || index >= static_cast<int>(state.buttons.size()) || rect == nullptr) return FALSE;
  *rect = ButtonRects(hwnd, state)[static_cast<size_t>(index)];
  return TRUE;
}

// Image sizes apply to the images added after them.
LRESULT OnSetBitmapSize(ToolbarState& state, WORD width, WORD height)
{
  if (width == 0 || height == 0 || width > 64 || height > 64) return FALSE;
  state.imageWidth = width;
  state.imageHeight = height;
  return TRUE;
}

LRESULT OnSetTooltips(HWND hwnd, ToolbarState& state, WPARAM count, const LPCWSTR* texts)
{
  HideButtonTooltip(hwnd, state);
  state.tooltipTexts.assign(texts, texts == nullptr ? texts : texts + count);
  return TRUE;
}

// The TB_ messages from the program; anything else goes to DefWindowProcW.
LRESULT OnToolbarMessage(HWND hwnd, ToolbarState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
  const bool on = LOWORD(lParam) != 0;
  switch (message) {
    case TB_ENABLEBUTTON: return SetButtonState(hwnd, state, wParam, TBSTATE_ENABLED, on);
    case TB_CHECKBUTTON: return SetButtonState(hwnd, state, wParam, TBSTATE_CHECKED, on);
    case TB_PRESSBUTTON: return SetButtonState(hwnd, state, wParam, TBSTATE_PRESSED, on);
    case TB_HIDEBUTTON: return SetButtonState(hwnd, state, wParam, TBSTATE_HIDDEN, on);
    case TB_ISBUTTONENABLED: return TestButtonState(state, wParam, TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED: return TestButtonState(state, wParam, TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED: return TestButtonState(state, wParam, TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN: return TestButtonState(state, wParam, TBSTATE_HIDDEN);
    case TB_SETSTATE: return OnSetState(hwnd, state, wParam, static_cast<BYTE>(LOWORD(lParam)));
    case TB_GETSTATE: return OnGetState(state, wParam);
    case TB_ADDBITMAP: return OnAddBitmap(hwnd, state, wParam, reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_ADDBUTTONSW: return OnAddButtons(hwnd, state, wParam, reinterpret_cast<const TBBUTTON*>(lParam));
    case TB_INSERTBUTTONW: return OnInsertButton(hwnd, state, wParam, reinterpret_cast<const TBBUTTON*>(lParam));
    case TB_DELETEBUTTON: return OnDeleteButton(hwnd, state, wParam);
    case TB_GETBUTTON: return OnGetButton(state, wParam, reinterpret_cast<TBBUTTON*>(lParam));
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(state.buttons.size());
    case TB_COMMANDTOINDEX: return IndexOfCommand(state, wParam);
    case TB_GETITEMRECT: return OnGetButtonRect(hwnd, state, static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
    case TB_GETRECT:
      return OnGetButtonRect(hwnd, state, IndexOfCommand(state, wParam), reinterpret_cast<RECT*>(lParam));
    case TB_BUTTONSTRUCTSIZE:
    case TB_SETBUTTONSIZE: return TRUE;
    case TB_SETBITMAPSIZE: return OnSetBitmapSize(state, LOWORD(lParam), HIWORD(lParam));
    case TB_AUTOSIZE: Relayout(hwnd, state); return 0;
    case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(TooltipWindow(hwnd, state));
    case TB_SETTOOLTIPS: return OnSetTooltips(hwnd, state, wParam, reinterpret_cast<const LPCWSTR*>(lParam));
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// Someone else took the pointer: the press ends without a click.
void OnCaptureChanged(HWND hwnd, ToolbarState& state, HWND newCapture)
{
  if (newCapture != hwnd) CancelPress(hwnd, state);
}

void OnEnable(HWND hwnd, ToolbarState& state, bool enabled)
{
  if (!enabled) CancelPress(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void OnTimer(HWND hwnd, ToolbarState& state, WPARAM timer)
{
  if (timer == TOOLTIP_DELAY_TIMER || timer == TOOLTIP_WATCH_TIMER) OnTooltipTimer(hwnd, state, timer);
}

void OnDestroy(HWND hwnd, ToolbarState& state)
{
  KillTimer(hwnd, TOOLTIP_DELAY_TIMER);
  KillTimer(hwnd, TOOLTIP_WATCH_TIMER);
  if (state.tooltip != nullptr && IsWindow(state.tooltip)) DestroyWindow(state.tooltip);
  for (const ToolbarImage& image : state.images) {
    DestroyIcon(image.normal);
    DestroyIcon(image.dimmed);
  }
  toolbarStates.Destroy(hwnd);
}

// Puts a control into a new slot before `before` (see CommandBar_InsertComboBox).
bool InsertToolbarControl(HWND bar, HWND control, int width, int before)
{
  ToolbarState* state = toolbarStates.Find(bar);
  if (state == nullptr) return false;
  TBBUTTON slot{};
  slot.fsStyle = TBSTYLE_SEP;
  slot.fsState = TBSTATE_ENABLED;
  slot.iString = -1;
  if (!InsertButton(bar, *state, before, &slot)) return false;
  size_t at = before < 0 || before >= static_cast<int>(state->buttons.size()) ? state->buttons.size() - 1
                                                                              : static_cast<size_t>(before);
  state->buttons[at].control = control;
  state->buttons[at].controlWidth = width;
  Relayout(bar, *state);
  return true;
}

}  // namespace

LRESULT ToolbarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_CREATE) {
    toolbarStates.Create(hwnd);
    return 0;
  }
  ToolbarState* state = toolbarStates.Find(hwnd);
  if (state == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY: OnDestroy(hwnd, *state); return 0;
    case WM_PAINT: PaintControl(hwnd, *state, DrawToolbar); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: Relayout(hwnd, *state); return 0;
    case WM_LBUTTONDOWN: OnButtonDown(hwnd, *state, PointOf(lParam)); return 0;
    case WM_MOUSEMOVE: OnPointerMove(hwnd, *state, PointOf(lParam)); return 0;
    case WM_LBUTTONUP: OnButtonUp(hwnd, *state, PointOf(lParam)); return 0;
    case WM_CAPTURECHANGED: OnCaptureChanged(hwnd, *state, reinterpret_cast<HWND>(lParam)); return 0;
    case WM_ENABLE: OnEnable(hwnd, *state, wParam != 0); return 0;
    case WM_TIMER: OnTimer(hwnd, *state, wParam); return 0;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_VSCROLL:
    case WM_HSCROLL: return SendMessageW(GetParent(hwnd), message, wParam, lParam);  // from the controls in the bar
    default: return OnToolbarMessage(hwnd, *state, message, wParam, lParam);
  }
}

void MakeToolbarMenuBar(HWND bar, ToolbarDropDownHandler dropDown)
{
  ToolbarState* state = toolbarStates.Find(bar);
  if (state == nullptr) return;
  state->menuBar = true;
  state->dropDown = std::move(dropDown);
  InvalidateRect(bar, nullptr, FALSE);
}

void HoldToolbarButton(HWND bar, int index)
{
  ToolbarState* state = toolbarStates.Find(bar);
  if (state == nullptr || state->held == index) return;
  state->held = index;
  InvalidateRect(bar, nullptr, FALSE);
}

bool WorkToolbarButton(HWND bar, int index, bool fromKeyboard)
{
  ToolbarState* state = toolbarStates.Find(bar);
  if (state == nullptr || !IsPressable(*state, index)) return false;
  if (IsDropDown(*state, index)) {
    ToolbarDropDownHandler dropDown = state->dropDown;
    dropDown(bar, index, fromKeyboard);
  } else {
    Click(bar, *state, index);
  }
  return true;
}

RECT ToolbarButtonScreenRect(HWND bar, int index)
{
  ToolbarState* state = toolbarStates.Find(bar);
  if (state == nullptr || index < 0 || index >= static_cast<int>(state->buttons.size())) return RECT{};
  RECT rect = ButtonRects(bar, *state)[static_cast<size_t>(index)];
  POINT corner{rect.left, rect.top};
  ClientToScreen(bar, &corner);
  OffsetRect(&rect, corner.x - rect.left, corner.y - rect.top);
  return rect;
}

}  // namespace platform

// ---- CommandBar_ calls ---------------------------------------------------------------------

HWND CommandBar_Create(HINSTANCE instance, HWND parent, int id)
{
  if (!IsWindow(parent)) return nullptr;
  RECT client{};
  GetClientRect(parent, &client);
  return CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.right,
                         COMMANDBAR_HEIGHT, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                         nullptr);
}

int CommandBar_AddBitmap(HWND bar, HINSTANCE instance, int bitmapId, int imageCount, int width, int height)
{
  SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
  TBADDBITMAP bitmap{instance, static_cast<UINT_PTR>(bitmapId)};
  return static_cast<int>(
      SendMessageW(bar, TB_ADDBITMAP, static_cast<WPARAM>(imageCount), reinterpret_cast<LPARAM>(&bitmap)));
}

HWND CommandBar_InsertComboBox(HWND bar, HINSTANCE instance, int width, UINT style, WORD id, WORD beforeButton)
{
  if (!IsWindow(bar) || width <= 0) return nullptr;
  // The box drops a list of up to about ten lines below the bar.
  constexpr int DROPPED_HEIGHT = 180;
  HWND combo = CreateWindowExW(0, WC_COMBOBOXW, L"", style | WS_CHILD | WS_VISIBLE, 0, 1, width, DROPPED_HEIGHT, bar,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (combo == nullptr) return nullptr;
  if (!platform::InsertToolbarControl(bar, combo, width, beforeButton)) {
    DestroyWindow(combo);
    return nullptr;
  }
  return combo;
}

int CommandBar_Height(HWND bar)
{
  RECT rect{};
  if (!GetWindowRect(bar, &rect)) return 0;
  return rect.bottom - rect.top;
}
