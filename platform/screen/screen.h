// Inside the layer only: how the window manager, the screen and the drawing
// code meet. The program never includes this header.
//
// The screen (screen.cpp, backends) owns one 240 x 320 frame buffer and the
// backend that shows it and reads input. The window manager (window/) owns
// windows, the queue and focus; it paints windows into the frame buffer through
// device contexts made by the drawing code (gdi/), and receives input from
// the backend through the input-sink table it installs here.
#pragma once

#include "platform/types.h"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// ---- Screen geometry (logical pixels, 96 dpi) -----------------------------------
inline constexpr int SCREEN_WIDTH = 240;
inline constexpr int SCREEN_HEIGHT = 320;
inline constexpr int NAVBAR_HEIGHT = 26;  // y 0..25
inline constexpr int WORKAREA_TOP = 26;   // y 26..319 for CW_USEDEFAULT windows
inline constexpr int MENUBAR_TOP = 294;   // y 294..319: the menu-bar band
inline constexpr int MENUBAR_HEIGHT = 26;

// ---- Screen (implemented by screen.cpp and the backends) ------------------------

// The frame buffer: a CAIRO_FORMAT_RGB24 image surface of 240 x 320.
cairo_surface_t* ScreenSurface();

// Tells the backend that pixels of the frame buffer changed.
void ScreenMarkDirty();

// Shows the frame buffer if it changed (SDL2: uploads and presents; headless: nothing).
void ScreenPresent();

// Shows the active top-level window's title as the desktop window's title.
void ScreenSetDesktopTitle(const WCHAR* title);

// Brings the desktop window in front of the desktop's other windows and asks
// for the desktop's focus (a later launch brought this instance forward); the
// headless screen takes the focus at once.
void ScreenBringToFront();

// The text clipboard: the desktop's on the SDL2 screen, so that text moves
// between Lirabel and other programs; one kept in the process on the headless screen.
void ScreenSetClipboardText(const std::wstring& text);
std::wstring ScreenClipboardText();

// How fast carets blink on this screen (GetCaretBlinkTime).
UINT ScreenCaretBlinkTime();

// Reads pending backend events and hands them to the Input... functions.
// With wait set, blocks until at least one event was handled (SDL2), or runs
// the headless idle handler; returns false when the headless screen has no
// input to give, so that a message loop with nothing to do can end a test
// instead of hanging.
bool ScreenPumpInput(bool wait);

// ---- Input sink (installed by the window manager) ---------------------------------
// The screen knows nothing of windows: it hands every input event to the table
// the window manager installs (window/message.cpp). Without one, input is
// dropped. Coordinates are screen pixels. Key codes are VK_ values.

struct InputSink {
  // Stylus down / up; doubleClick: the second press of a double click, as
  // the desktop counts them.
  void (*pointer)(int x, int y, bool down, bool doubleClick);
  void (*pointerMove)(int x, int y);  // drag while down
  void (*key)(UINT virtualKey, bool down);
  void (*text)(const WCHAR* text);     // typed characters (WM_CHAR to the focus)
  void (*desktopFocus)(bool focused);  // the desktop window lost or regained focus
  void (*closeRequest)();              // desktop close button, SIGTERM, SIGINT
  void (*lowMemory)();                 // sends WM_HIBERNATE to the top-level windows
  void (*wheel)(int delta);            // wheel turned: WHEEL_DELTA per notch, positive away
};

// Installs the table every later input event goes to; sink must outlive the process.
void ScreenSetInputSink(const InputSink* sink);

// ---- Device contexts on surfaces (implemented by the drawing code) ---------------

// A device context drawing into surface, with logical (0, 0) at (originX, originY)
// of the surface and output clipped to the union of the given surface
// rectangles (no rectangles: clipped to nothing). Released with ReleaseDC/DeleteDC
// as the window manager decides.
HDC CreateSurfaceDC(cairo_surface_t* surface, int originX, int originY, const RECT* clipRects, int clipCount);

}  // namespace platform
