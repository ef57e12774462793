// The headless screen, for tests: the same 240 x 320 pixels as the desktop
// window, kept in memory, with synthetic input and PNG screenshots. A test
// calls PlatformUseHeadless() before anything touches the screen; from then on
// the synthetic calls below go through the window manager's input path exactly
// as the desktop's events would.
#pragma once

#include <functional>

#include "platform/types.h"

// Chooses the headless screen for this process. Call it before the first
// window is made; later calls change nothing. Without it the desktop window is
// used when a display is present, and the headless screen otherwise.
void PlatformUseHeadless();
// Opens the desktop window's screen now, on an X11 or Wayland display (a busy
// display is given a moment), for a program that must not run unseen. FALSE
// when there is no display or none can be opened, with why in reason (at most
// capacity bytes, one line); nothing falls back to the headless screen then.
BOOL PlatformOpenDesktopScreen(char* reason, int capacity);
// TRUE when the headless screen is in use. Asking chooses the screen if
// nothing has yet (opening the desktop window when a display is present).
BOOL PlatformIsHeadless();

// A stylus tap: down and up at one point.
void HeadlessTap(int x, int y);
void HeadlessPointer(int x, int y, bool down);
// Two taps at one point that the desktop would count as a double click.
void HeadlessDoubleTap(int x, int y);
void HeadlessPointerMove(int x, int y);
// The mouse wheel turned: WHEEL_DELTA (120) per notch, positive away from the user.
void HeadlessWheel(int delta);
// A key press: down and up.
void HeadlessKey(UINT virtualKey);
void HeadlessKeyState(UINT virtualKey, bool down);
// Typed characters, as the desktop's text input would deliver them.
void HeadlessText(const WCHAR* text);
void HeadlessDesktopFocus(bool focused);
// As the desktop's close button, SIGTERM or SIGINT.
void HeadlessCloseRequest();
void HeadlessLowMemory();

// Writes the whole screen as a PNG file; FALSE when it cannot be written.
BOOL HeadlessScreenshot(const char* pngPath);
// The screen pixel at (x, y), or CLR_INVALID (0xFFFFFFFF) outside the screen.
COLORREF HeadlessPixel(int x, int y);
// The desktop title the screen was last given (empty at start).
const WCHAR* HeadlessDesktopTitle();
// Paints the whole screen one colour (tests start from a known picture).
void HeadlessClearScreen(COLORREF color);

// Called after every frame that reached the screen, the desktop window's as
// the headless one's, so that tests and benchmarks see what she would see
// when she would see it. An empty observer removes it.
void PlatformSetPresentObserver(std::function<void()> observer);

// Called when a message loop waits with nothing queued. It may inject input or
// post messages; it returns false when it has nothing more to give, which lets
// the waiting loop end instead of hanging. An empty handler removes it.
void HeadlessSetIdleHandler(std::function<bool()> handler);
