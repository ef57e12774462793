// Inside the screen code only: a backend is a small table of functions, one
// for the desktop window (backend_sdl.cpp) and one for memory (backend_headless.cpp).
// screen.cpp owns the frame buffer, chooses the backend and hands every input
// event to the input sink the window manager installed, through DeliverInput.
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

struct ScreenBackend {
  const char* name;
  bool (*open)();                           // false: this backend cannot run here
  void (*present)(cairo_surface_t* frame);  // show the whole frame buffer
  // Reads events; waits at most timeout milliseconds (-1: without end, 0: not
  // at all) for the first one. See ScreenPumpInput.
  bool (*pump)(int timeout);
  void (*setTitle)(const WCHAR* title);
  void (*close)();
  void (*setClipboardText)(const std::wstring& text);  // the desktop's clipboard, or one in memory
  std::wstring (*clipboardText)();
  UINT caretBlinkTime;  // milliseconds per phase; CARET_BLINK_NONE: carets stay steady
};

const ScreenBackend& SdlBackend();
// Raises the desktop window and asks for the focus.
void RaiseSdlWindow();
// Why the desktop backend's last open failed, as SDL said it (one line).
std::string SdlOpenError();
const ScreenBackend& HeadlessBackend();

// One input event, as the backends produce them.
struct ScreenEvent {
  enum Kind { POINTER_DOWN, POINTER_UP, POINTER_MOVE, WHEEL, KEY_DOWN, KEY_UP, TEXT, FOCUS, CLOSE, LOW_MEMORY };
  Kind kind;
  int x = 0;
  int y = 0;
  UINT key = 0;
  int wheel = 0;             // WHEEL: the turn, WHEEL_DELTA per notch
  bool doubleClick = false;  // POINTER_DOWN: the second press of a double click
  const WCHAR* text = nullptr;
  bool focused = false;
};

// Hands an event to the window manager's Input... functions.
void DeliverInput(const ScreenEvent& event);

// ScreenPumpInput with a bounded wait, for message loops that have a timer
// due: returns false when nothing arrived within timeout milliseconds. The
// headless screen has no clock: it runs the idle handler as a wait would.
bool ScreenPumpInputFor(int timeout);

// Tests of the screen itself watch the events on their way to the window manager.
void ScreenSetInputObserver(std::function<void(const ScreenEvent&)> observer);

// True once SIGTERM or SIGINT arrived and was not yet handed on; clears it.
bool TakeCloseSignal();

}  // namespace platform
