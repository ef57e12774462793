// The device screen: one 240 x 320 frame buffer per process, the backend that
// shows it (the desktop window, which the program opens at start or ends;
// memory when it asks, and for a test without a display), SIGTERM / SIGINT
// turned into a close request, and the road of every input event to the
// input sink the window manager installs.
//
// Start with ScreenSurface(), which chooses the backend on first use.
#include <cairo.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/headless.h"
#include "platform/screen/screen.h"
#include "platform/screen/backend.h"

namespace platform {

namespace {

struct ScreenState {
  cairo_surface_t* frame = nullptr;
  const ScreenBackend* backend = nullptr;
  bool headlessAsked = false;
  bool dirty = true;
  std::function<void(const ScreenEvent&)> observer;
  std::function<void()> presentObserver;
  const InputSink* sink = nullptr;
};

ScreenState& Screen()
{
  static ScreenState state;
  return state;
}

volatile std::sig_atomic_t closeSignal = 0;

// A second signal before the first was handed on means the program is not
// reading input: let the default action end it.
void OnTerminationSignal(int number)
{
  if (closeSignal != 0) {
    std::signal(number, SIG_DFL);
    std::raise(number);
    return;
  }
  closeSignal = 1;
}

void InstallSignalHandlers()
{
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void CloseBackend()
{
  ScreenState& screen = Screen();
  if (screen.backend != nullptr) screen.backend->close();
}

bool DisplayPresent()
{
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The frame buffer, made once; it starts white, as an empty work area would be painted.
void MakeFrame()
{
  ScreenState& screen = Screen();
  if (screen.frame != nullptr) return;
  screen.frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, SCREEN_WIDTH, SCREEN_HEIGHT);
  cairo_t* cr = cairo_create(screen.frame);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
}

const ScreenBackend& UseBackend(const ScreenBackend& backend)
{
  Screen().backend = &backend;
  InstallSignalHandlers();
  std::atexit(CloseBackend);
  return backend;
}

// The backend, chosen on first use. The program has opened the desktop's
// already (PlatformOpenDesktopScreen) or asked for the headless one; a test
// that did neither gets the desktop when it can, else memory.
const ScreenBackend& ChosenBackend()
{
  ScreenState& screen = Screen();
  if (screen.backend != nullptr) return *screen.backend;
  MakeFrame();
  bool display = !screen.headlessAsked && DisplayPresent();
  if (display && SdlBackend().open()) return UseBackend(SdlBackend());
  if (!screen.headlessAsked) {
    std::fprintf(stderr,
                 display ? "lirabel: the desktop window cannot be opened (%s); using the headless screen\n"
                         : "lirabel: no display; using the headless screen%s\n",
                 display ? SdlOpenError().c_str() : "");
  }
  HeadlessBackend().open();
  return UseBackend(HeadlessBackend());
}

}  // namespace

cairo_surface_t* ScreenSurface()
{
  ChosenBackend();
  return Screen().frame;
}

void ScreenMarkDirty() { Screen().dirty = true; }

void ScreenPresent()
{
  const ScreenBackend& backend = ChosenBackend();
  ScreenState& screen = Screen();
  if (!screen.dirty) return;
  screen.dirty = false;
  cairo_surface_flush(screen.frame);
  backend.present(screen.frame);
  if (screen.presentObserver) screen.presentObserver();
}

void ScreenSetDesktopTitle(const WCHAR* title) { ChosenBackend().setTitle(title != nullptr ? title : L""); }

void ScreenBringToFront()
{
  if (&ChosenBackend() == &SdlBackend()) {
    RaiseSdlWindow();  // the desktop then reports the focus it gives
    return;
  }
  ScreenEvent focus{ScreenEvent::FOCUS};
  focus.focused = true;
  DeliverInput(focus);  // the in-memory screen has no desktop to ask
}

void ScreenSetClipboardText(const std::wstring& text) { ChosenBackend().setClipboardText(text); }

std::wstring ScreenClipboardText() { return ChosenBackend().clipboardText(); }

UINT ScreenCaretBlinkTime() { return ChosenBackend().caretBlinkTime; }

bool ScreenPumpInputFor(int timeout)
{
  const ScreenBackend& backend = ChosenBackend();
  if (TakeCloseSignal()) {
    DeliverInput(ScreenEvent{ScreenEvent::CLOSE});
    return true;
  }
  return backend.pump(timeout < 0 ? -1 : timeout);
}

bool ScreenPumpInput(bool wait) { return ScreenPumpInputFor(wait ? -1 : 0); }

bool TakeCloseSignal()
{
  if (closeSignal == 0) return false;
  closeSignal = 0;
  return true;
}

void ScreenSetInputObserver(std::function<void(const ScreenEvent&)> observer)
{
  Screen().observer = std::move(observer);
}

void ScreenSetInputSink(const InputSink* sink) { Screen().sink = sink; }

namespace {

bool OnScreen(const ScreenEvent& event)
{
  return event.x >= 0 && event.y >= 0 && event.x < SCREEN_WIDTH && event.y < SCREEN_HEIGHT;
}

}  // namespace

// The pointer beside the screen (in the margins of a desktop window larger
// than the screen at its factor): a press there is no tap; a move or a
// release counts at the nearest edge, so that a drag that left the screen
// still ends.
void DeliverInput(const ScreenEvent& given)
{
  ScreenState& screen = Screen();
  ScreenEvent event = given;
  const bool pointer = event.kind == ScreenEvent::POINTER_DOWN || event.kind == ScreenEvent::POINTER_UP ||
                       event.kind == ScreenEvent::POINTER_MOVE;
  if (pointer && !OnScreen(event)) {
    if (event.kind == ScreenEvent::POINTER_DOWN) return;
    event.x = std::clamp(event.x, 0, SCREEN_WIDTH - 1);
    event.y = std::clamp(event.y, 0, SCREEN_HEIGHT - 1);
  }
  if (screen.observer) screen.observer(event);
  const InputSink* sink = screen.sink;
  if (sink == nullptr) return;
  switch (event.kind) {
    case ScreenEvent::POINTER_DOWN:
    case ScreenEvent::POINTER_UP:
      sink->pointer(event.x, event.y, event.kind == ScreenEvent::POINTER_DOWN, event.doubleClick);
      break;
    case ScreenEvent::POINTER_MOVE: sink->pointerMove(event.x, event.y); break;
    case ScreenEvent::WHEEL: sink->wheel(event.wheel); break;
    case ScreenEvent::KEY_DOWN:
    case ScreenEvent::KEY_UP: sink->key(event.key, event.kind == ScreenEvent::KEY_DOWN); break;
    case ScreenEvent::TEXT:
      if (event.text != nullptr) sink->text(event.text);
      break;
    case ScreenEvent::FOCUS: sink->desktopFocus(event.focused); break;
    case ScreenEvent::CLOSE: sink->closeRequest(); break;
    case ScreenEvent::LOW_MEMORY: sink->lowMemory(); break;
  }
}

}  // namespace platform

void PlatformUseHeadless()
{
  platform::ScreenState& screen = platform::Screen();
  if (screen.backend == nullptr) screen.headlessAsked = true;
}

void PlatformSetPresentObserver(std::function<void()> observer)
{
  platform::Screen().presentObserver = std::move(observer);
}

BOOL PlatformOpenDesktopScreen(char* reason, int capacity)
{
  platform::ScreenState& screen = platform::Screen();
  std::string why;
  if (screen.backend != nullptr || screen.headlessAsked) {
    if (&platform::ChosenBackend() == &platform::SdlBackend()) return TRUE;
    why = "the headless screen is in use";
  } else if (!platform::DisplayPresent()) {
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  } else {
    platform::MakeFrame();
    if (platform::SdlBackend().open()) {
      platform::UseBackend(platform::SdlBackend());
      return TRUE;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    why = "DISPLAY " + std::string(x11 != nullptr && *x11 != '\0' ? x11 : "unset") + ", WAYLAND_DISPLAY " +
          std::string(wayland != nullptr && *wayland != '\0' ? wayland : "unset") + ": " + platform::SdlOpenError();
  }
  if (reason != nullptr && capacity > 0) std::snprintf(reason, static_cast<size_t>(capacity), "%s", why.c_str());
  return FALSE;
}

BOOL PlatformIsHeadless() { return &platform::ChosenBackend() == &platform::HeadlessBackend() ? TRUE : FALSE; }
