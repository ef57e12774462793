// Inside the layer only: the window manager's state, shared by the files of
// window/ (dialogs included) and shell/. One WindowManager per process, reached
// through Wm().
//
// Handles are never reused: a destroyed window's handle stays invalid for the
// life of the process. Code that calls a window procedure must look the window
// up again afterwards (FindWindowRecord), since the procedure may have destroyed it.
#pragma once

#include "platform/types.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

using Region = std::vector<RECT>;  // disjoint rectangles

struct WindowClass {
  std::wstring name;
  ATOM atom = 0;
  WNDCLASSW info{};  // lpszClassName points into name
  int windowCount = 0;
};

// The dialog manager's part of a dialog window.
struct DialogData {
  DLGPROC procedure = nullptr;
  INT_PTR result = 0;
  bool ended = false;
  LONG_PTR messageResult = 0;  // DWL_MSGRESULT
  LONG_PTR user = 0;           // DWL_USER
  HFONT font = nullptr;
  bool ownsFont = false;
  int defaultId = 0;  // DM_SETDEFID; 0 = none set
  int baseUnitX = 0;  // dialog base units in pixels
  int baseUnitY = 0;
};

struct Window {
  HWND handle = nullptr;
  unsigned long long serial = 0;  // creation order
  WindowClass* windowClass = nullptr;
  WNDPROC procedure = nullptr;
  HINSTANCE instance = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // top-level windows
  RECT rect{};            // parent's client coordinates (child) or screen coordinates (top-level)
  std::wstring text;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  std::vector<BYTE> extraBytes;
  std::vector<HWND> children;  // z-order, topmost first
  Region update;               // client coordinates
  bool erase = false;
  bool paintBegun = false;  // BeginPaint or ValidateRect ran during the current WM_PAINT
  bool destroying = false;
  HWND lastFocus = nullptr;  // top-level windows: the focus to give back on activation
  DWORD threadId = 0;
  std::unique_ptr<DialogData> dialog;
};

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC callback = nullptr;
  std::chrono::steady_clock::time_point due;
};

struct QueuedMessage {
  MSG message{};
  // A stylus press: taking it from the queue brings its top-level window
  // forward and activates it, as the press reaches the program only then.
  bool activates = false;
};

struct WindowManager {
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevels;                                   // z-order, topmost first
  std::map<std::wstring, std::unique_ptr<WindowClass>> classes;  // by lower-case name
  ATOM nextAtom = 0xC000;
  unsigned long long nextSerial = 1;

  HWND active = nullptr;  // the active top-level window (also while the desktop lacks focus)
  HWND focus = nullptr;
  HWND capture = nullptr;
  bool desktopFocused = true;

  std::deque<QueuedMessage> queue;
  bool quitPending = false;
  int quitCode = 0;
  std::vector<std::function<void()>> pendingInput;  // run by the loops, outside the backend

  std::vector<Timer> timers;
  UINT_PTR nextThreadTimerId = 0x7000;

  BYTE keyDown[256] = {};
  bool pointerDown = false;
  POINT pointer{0, 0};  // where the stylus last was, in screen coordinates (MSG.pt)
  bool navbarPressed = false;

  // An open menu takes every key and typed character while it is open.
  HWND keyboardGrab = nullptr;
  // Asked for each key before the focus gets it: a window that takes the key
  // instead (the menu bar's soft keys), or null.
  std::function<HWND(UINT virtualKey)> softKeyTarget;
  // Called whenever the active window changes or the desktop loses the focus
  // (open menus close, the menu bars follow the active window).
  std::vector<std::function<void()>> activationListeners;

  Region desktopDirty{RECT{0, 26, 240, 320}};  // screen areas that need the desktop colour
  bool navbarDirty = true;
  std::wstring navbarTitle;
  bool navbarOkButton = false;
};

WindowManager& Wm();

// ---- Windows (window/window.cpp) ----------------------------------------------------------

Window* FindWindowRecord(HWND window);
// The record of a window the manager's own lists hold (z-order lists,
// children, owners): such a handle is always alive, so a missing record is a
// fault of the layer, asserted here instead of crashing later.
Window* LiveWindowRecord(HWND window);
bool IsTopLevel(const Window* window);
Window* TopLevelOf(Window* window);
HWND TopLevelOf(HWND window);
// The window's client origin in screen coordinates.
POINT ScreenOrigin(const Window* window);
RECT ScreenRect(const Window* window);
bool IsVisibleChain(const Window* window);
bool IsEnabledChain(const Window* window);
bool CanActivate(const Window* window);  // visible, enabled, not WS_EX_NOACTIVATE
// The first unowned top-level window still alive, in creation order.
HWND MainTopLevelWindow();
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Places a new or restacked top-level window: WS_EX_TOPMOST windows above all
// others, owned windows kept above their owner.
void InsertTopLevel(HWND handle, bool atTop);
// The z-order list the window lies in: the top-level list or its parent's children.
std::vector<HWND>& SiblingList(Window* window);

// ---- Classes (window/classes.cpp) ----------------------------------------------------

// The class with this name (any case) or atom, registering the built-in
// classes on the first miss; null when there is none.
WindowClass* LookUpClass(LPCWSTR className);
std::wstring LowerCaseName(const WCHAR* text);

// ---- Focus and activation (window/focus.cpp) -----------------------------------------

// Makes window (a top-level window or null) the active window, sending
// WM_ACTIVATE with how to it and WA_INACTIVE to the previous one, then gives the
// focus to its remembered focus window (or to itself).
void ActivateWindow(HWND window, WORD how);
// After window stopped being able to hold activation (hidden, disabled,
// destroyed): activates its owner, else the topmost window that can be active.
void ActivateNextWindow(HWND leaving);
// Takes the focus and the capture from window and its descendants.
void ReleaseFocusFrom(Window* window);
void SetDesktopFocus(bool focused);

// ---- Painting (window/paint.cpp) -----------------------------------------------------

// The part of the window's client area that shows on the screen, in screen coordinates.
Region VisibleRegion(const Window* window, bool clipChildren);
// Marks a screen rectangle as uncovered: every window and the desktop under it repaint.
void ExposeScreenRect(const RECT& rect, HWND except);
void InvalidateWindowTree(Window* window);  // the window and its visible descendants, erasing
// Paints the desktop and the navigation bar where they are dirty.
void PaintDesktopAndNavbar();
// The next window (for filter and its descendants) with something to repaint.
HWND FindWindowToPaint(HWND filter);
void SubtractRect(Region& region, const RECT& rect);
void IntersectRegion(Region& region, const RECT& rect);

// ---- Navigation bar (window/navbar.cpp) -------------------------------------------------------

// Follows the active window's title and OK button; repaints when they changed.
void UpdateNavbar();
void PaintNavbar();
bool NavbarOkButtonHit(int x, int y);

// ---- Dialogs (dialog.cpp) ----------------------------------------------------------------

void RegisterDialogClass();
bool IsDialogWindow(const Window* window);
// The control that gets the focus when a dialog is activated without one.
HWND FirstDialogFocus(HWND dialog);
// Gives a dialog's control the focus as the dialog manager does: an edit box
// that asks for it gets its whole text selected, so typing replaces it
// (window/dialog_keys.cpp).
void FocusDialogControl(HWND control);

// ---- Messages (window/message.cpp) ------------------------------------------------------------------

bool IsInputMessage(UINT message);
void RemoveQueuedMessagesFor(HWND window);
void RemoveTimersFor(HWND window);

}  // namespace platform
