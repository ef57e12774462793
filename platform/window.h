// Windows and messages: window classes, windows with their parent, owner,
// styles, ids, text and user data; visibility, enabled state, focus and
// activation; the z-order; the message queue with send and post, paint
// synthesis, timers and filtered loops; device contexts of windows.
//
// The model is the handheld's: one GUI thread, one 240 x 320 screen. Windows
// have no frame of their own: a window's client area is its whole window
// rectangle (a control with WS_BORDER draws its own border), and a top-level
// window's caption is shown in the navigation bar at the top of the screen, not
// on the window. Top-level windows are placed in screen coordinates, child
// windows in their parent's client coordinates. CW_USEDEFAULT places a
// top-level window over the whole work area (0, 26, 240 x 294).
//
// The implementation lives in window/window.cpp (creating, destroying, state),
// window/classes.cpp (the class registry), window/geometry.cpp (position,
// z-order, hit testing), window/rectangles.cpp (RECT calls, system metrics),
// window/focus.cpp (focus and activation), window/paint.cpp (regions, device
// contexts, paint synthesis), window/message.cpp (queue, loops, input, timers)
// and window/navbar.cpp (the navigation bar). Start reading at CreateWindowExW.
#pragma once

#include "platform/types.h"
#include "platform/messages.h"

// ---- Message parameters --------------------------------------------------------------

// WM_ACTIVATE: the low word of wParam.
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;

// WM_SIZE: wParam.
inline constexpr WPARAM SIZE_RESTORED = 0;

// ---- Window styles -------------------------------------------------------------------

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;

inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;  // stays above windows without it
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;  // never becomes the active window
inline constexpr DWORD WS_EX_NODRAG = 0x40000000;
inline constexpr DWORD WS_EX_CAPTIONOKBTN = 0x80000000;  // OK button in the navigation bar

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_NOCLOSE = 0x0200;

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ---- ShowWindow ------------------------------------------------------------------------

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// ---- GetWindow, GetWindowLongW -----------------------------------------------------------

inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_HWNDPARENT = -8;  // the owner of a top-level window
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;
inline constexpr int GWLP_WNDPROC = GWL_WNDPROC;
inline constexpr int GWLP_HINSTANCE = GWL_HINSTANCE;
inline constexpr int GWLP_HWNDPARENT = GWL_HWNDPARENT;
inline constexpr int GWLP_ID = GWL_ID;
inline constexpr int GWLP_USERDATA = GWL_USERDATA;

// Dialog windows: indexes of GetWindowLongW / SetWindowLongW.
inline constexpr int DWL_MSGRESULT = 0;  // the result of the message being handled
inline constexpr int DWL_DLGPROC = 4;
inline constexpr int DWL_USER = 8;
inline constexpr int DWLP_MSGRESULT = DWL_MSGRESULT;
inline constexpr int DWLP_DLGPROC = DWL_DLGPROC;
inline constexpr int DWLP_USER = DWL_USER;

// ---- SetWindowPos --------------------------------------------------------------------------

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;

// Insert-after values of SetWindowPos.
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<LONG_PTR>(1));
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-2));

// ---- Command ids ----------------------------------------------------------------------------

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// ---- WM_GETDLGCODE answers -------------------------------------------------------------------
// A control tells the dialog manager which keys it handles itself; the dialog
// manager uses the others for navigation (Tab, Enter, Escape, arrows).

inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// ---- PeekMessageW ----------------------------------------------------------------------------

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// ---- Callback types --------------------------------------------------------------------------

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// ---- Window classes ----------------------------------------------------------------------------

// Registers a class; its name is compared without regard to case. Returns a
// non-zero atom, or 0 when the record is incomplete or the name is taken.
ATOM RegisterClassW(const WNDCLASSW* windowClass);

// Removes a class. Fails (FALSE) when the class is unknown or windows of it exist.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);

// Copies a class's record; FALSE when the class is unknown.
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* windowClass);

// The window's class name, truncated to maxCount - 1 characters; returns its length.
int GetClassNameW(HWND window, LPWSTR className, int maxCount);

// ---- Creating and destroying ----------------------------------------------------------------------

// Creates a window. WS_CHILD windows take parent as their parent and menu as
// their control id; other windows are top-level and take parent (or its
// top-level window) as their owner. WM_CREATE receives the CREATESTRUCTW; its
// -1 refuses the creation (the window is destroyed, the result is null). A
// WS_VISIBLE window is shown after WM_CREATE (a top-level one is activated).
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height,
                          HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
  return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

// Destroys the window: first the windows it owns, then its children, each
// receiving WM_DESTROY and WM_NCDESTROY before the window itself. A hidden or
// destroyed window's area is repainted by what lay under it; activation and
// focus move on. Messages still queued for destroyed windows are discarded.
BOOL DestroyWindow(HWND window);

// The default handling of every message a window procedure does not handle.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- State -------------------------------------------------------------------------------------------

BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);  // the window and all its ancestors have WS_VISIBLE
BOOL IsWindowEnabled(HWND window);
BOOL IsChild(HWND parent, HWND window);  // window is a descendant of parent

// Shows or hides; returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);

// Sends WM_PAINT now when the window has something to repaint.
BOOL UpdateWindow(HWND window);

// Enables or disables input to the window (WM_ENABLE); returns whether it was
// disabled before. Disabling the window that holds or contains the focus takes
// the focus away.
BOOL EnableWindow(HWND window, BOOL enable);

HWND GetParent(HWND window);  // a child's parent, a top-level window's owner
HWND GetWindow(HWND window, UINT command);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);

// Text: WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH through the window procedure.
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR text, int maxCount);
int GetWindowTextLengthW(HWND window);

// GWL_ and DWL_ values. They are pointer-sized, so a window's user data holds
// a pointer whole; the ...Ptr names are the same calls.
LONG_PTR GetWindowLongW(HWND window, int index);
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value);
inline LONG_PTR GetWindowLongPtrW(HWND window, int index) { return GetWindowLongW(window, index); }
inline LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
  return SetWindowLongW(window, index, value);
}

// ---- Position and z-order ------------------------------------------------------------------------------

// Moves, sizes, restacks, shows or hides (SWP_ flags). Sends WM_MOVE and WM_SIZE
// when they change; what the window uncovered is repainted.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

BOOL GetClientRect(HWND window, RECT* rect);  // {0, 0, width, height}
BOOL GetWindowRect(HWND window, RECT* rect);  // screen coordinates

BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Converts points between two windows' client coordinates (null: the screen).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
HWND WindowFromPoint(POINT point);  // the deepest visible window at a screen point

// ---- Painting --------------------------------------------------------------------------------------------

// Adds a rectangle (null: the whole client area) to the window's update
// region; erase asks for WM_ERASEBKGND at the next BeginPaint. Without
// WS_CLIPCHILDREN the children under the rectangle are invalidated as well.
// A null window invalidates every window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);

// A device context on the window's visible client area, until ReleaseDC. A
// null window gives the whole screen.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// Starts painting: a device context clipped to the update region (and to the
// visible area), WM_ERASEBKGND first when an erase was asked; the update
// region is then empty. rcPaint is the update region's bounding rectangle.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// ---- Focus and activation ------------------------------------------------------------------------------------

// Gives the keyboard focus to the window (WM_KILLFOCUS to the old one, then
// WM_SETFOCUS), activating its top-level window first. For a window of a
// hidden top-level window, the focus is kept for when that one is shown.
// Returns the window that had the focus.
HWND SetFocus(HWND window);
HWND GetFocus();

HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
HWND GetForegroundWindow();

// Brings the window to the top and activates it. Owned windows always stay
// above their owner; with the handle's lowest bit set, the topmost enabled one
// of them is activated instead.
BOOL SetForegroundWindow(HWND window);

// Mouse capture: every pointer message goes to this window until released.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// The state of a key as the queue's input has left it: the high bit set (the
// value negative) while the key is down.
SHORT GetKeyState(int virtualKey);

// ---- Finding and enumerating -----------------------------------------------------------------------------------

// The first top-level window (topmost first) whose class and whole title match,
// without regard to case; a null class or title matches any.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);

// Calls back for every top-level window, topmost first, until it returns FALSE.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);

// The GUI thread's id; the process id in *processId when it is not null. 0 for
// an invalid window.
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
DWORD GetCurrentThreadId();

// ---- Messages ----------------------------------------------------------------------------------------------------

// Calls the window procedure now and returns its result; 0 for an invalid window.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message; a null window queues it for the thread. FALSE for an
// invalid window.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Asks the loop for all windows to end: GetMessageW returns 0 with WM_QUIT and
// the exit code in wParam. A loop filtered to one window also returns 0 for it
// but leaves the request for the loop for all windows.
void PostQuitMessage(int exitCode);

// Takes the next message for window and its descendants (null: any window and
// the thread), within the range of messages (0, 0: all). With the queue empty it
// synthesises WM_PAINT for windows with something to repaint, then WM_TIMER,
// then waits for input. Returns 0 for WM_QUIT, -1 for an invalid filter window,
// else 1. When the headless screen has no more input to give and nothing can
// ever arrive (or only timers have, for several seconds), it reports the hang
// on stderr and aborts.
BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax);

// As GetMessageW but never waits; FALSE when nothing is there.
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);

// Queues WM_CHAR for the control keys Enter, Backspace, Tab and Escape; typed
// characters arrive as WM_CHAR from the text input already.
BOOL TranslateMessage(const MSG* message);

// Calls the message's window procedure. Input (keys, characters, the pointer)
// for a disabled window, or a window inside a disabled one, is dropped here.
LRESULT DispatchMessageW(const MSG* message);

// ---- Timers ----------------------------------------------------------------------------------------------------

// WM_TIMER for window (or the callback) every elapse milliseconds, synthesised
// like WM_PAINT when nothing else is queued. Setting the same window and id
// again replaces the timer. Returns the id (a new one for a null window), 0 on
// failure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback);
BOOL KillTimer(HWND window, UINT_PTR id);

// Milliseconds per phase of a blinking caret, or CARET_BLINK_NONE where the
// screen keeps carets steady (the headless screen: its pictures must not
// depend on time; messages.h).
UINT GetCaretBlinkTime();

// ---- Rectangles (GDI integer geometry) --------------------------------------------------------------------------

// Left and top inclusive, right and bottom exclusive.
BOOL PtInRect(const RECT* rect, POINT point);
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
BOOL IntersectRect(RECT* destination, const RECT* a, const RECT* b);  // FALSE when empty
BOOL UnionRect(RECT* destination, const RECT* a, const RECT* b);

// ---- Screen metrics ------------------------------------------------------------------------------------------------

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;

// Screen 240 x 320, caption (navigation bar) 26, borders 1, scroll bars 13.
int GetSystemMetrics(int index);
