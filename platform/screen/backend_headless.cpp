// The headless backend: the frame buffer stays in memory, nothing is shown,
// and input comes from the synthetic calls of headless.h. It has no clock of
// its own: a waiting message loop runs the test's idle handler instead.
#include <cairo.h>

#include <string>

#include "platform/headless.h"
#include "platform/messages.h"
#include "platform/screen/screen.h"
#include "platform/screen/backend.h"

namespace platform {
namespace {

// One instance serves the whole process, and the Headless... calls reach it whether or not the
// backend is open. An empty idleHandler means a wait ends at once.
struct HeadlessState {
  std::wstring title;
  std::wstring clipboard;
  std::function<bool()> idleHandler;
};

HeadlessState& Headless()
{
  static HeadlessState state;
  return state;
}

bool OpenHeadless() { return true; }
void PresentHeadless(cairo_surface_t*) {}
void CloseHeadless() {}
void SetHeadlessTitle(const WCHAR* title) { Headless().title = title; }
void SetHeadlessClipboardText(const std::wstring& text) { Headless().clipboard = text; }
std::wstring HeadlessClipboardText() { return Headless().clipboard; }

// Synthetic input is delivered at once by the Headless... calls, so there is
// never anything pending here; a wait asks the idle handler for more.
bool PumpHeadless(int timeout)
{
  // A poll must not run the handler, so it runs only when the message loop would really wait.
  if (timeout == 0) return false;
  HeadlessState& state = Headless();
  if (!state.idleHandler) return false;
  // Keep the handler alive while it runs: it may replace itself.
  std::function<bool()> handler = state.idleHandler;
  // The length of the wait is ignored, and the handler's answer becomes the pump's: false says
  // that no input came.
  return handler();
}

}  // namespace

// The initialisers go by position, so their order must follow the fields of ScreenBackend.
const ScreenBackend& HeadlessBackend()
{
  static const ScreenBackend backend{"headless",       OpenHeadless,  PresentHeadless,          PumpHeadless,
                                     SetHeadlessTitle, CloseHeadless, SetHeadlessClipboardText, HeadlessClipboardText,
                                     CARET_BLINK_NONE};
  return backend;
}

}  // namespace platform

using platform::DeliverInput;
using platform::ScreenEvent;

void HeadlessTap(int x, int y)
{
  HeadlessPointer(x, y, true);
  HeadlessPointer(x, y, false);
}

void HeadlessPointer(int x, int y, bool down)
{
  DeliverInput(ScreenEvent{.kind = down ? ScreenEvent::POINTER_DOWN : ScreenEvent::POINTER_UP, .x = x, .y = y});
}

// The sink sees four events: down, up, down with doubleClick set, up. The first tap is thus
// handled in full before the second press.
void HeadlessDoubleTap(int x, int y)
{
  HeadlessTap(x, y);
  DeliverInput(ScreenEvent{.kind = ScreenEvent::POINTER_DOWN, .x = x, .y = y, .doubleClick = true});
  HeadlessPointer(x, y, false);
}

void HeadlessPointerMove(int x, int y) { DeliverInput(ScreenEvent{.kind = ScreenEvent::POINTER_MOVE, .x = x, .y = y}); }

// The delta is passed on unscaled: one notch is 120, not 1.
void HeadlessWheel(int delta) { DeliverInput(ScreenEvent{.kind = ScreenEvent::WHEEL, .wheel = delta}); }

// Sends no TEXT event; typed characters need HeadlessText as well.
void HeadlessKey(UINT virtualKey)
{
  HeadlessKeyState(virtualKey, true);
  HeadlessKeyState(virtualKey, false);
}

void HeadlessKeyState(UINT virtualKey, bool down)
{
  DeliverInput(ScreenEvent{.kind = down ? ScreenEvent::KEY_DOWN : ScreenEvent::KEY_UP, .key = virtualKey});
}

// Null or empty text sends no event. The event carries the caller's pointer, not a copy.
void HeadlessText(const WCHAR* text)
{
  if (text == nullptr || *text == L'\0') return;
  DeliverInput(ScreenEvent{.kind = ScreenEvent::TEXT, .text = text});
}

void HeadlessDesktopFocus(bool focused) { DeliverInput(ScreenEvent{.kind = ScreenEvent::FOCUS, .focused = focused}); }

void HeadlessCloseRequest() { DeliverInput(ScreenEvent{ScreenEvent::CLOSE}); }
void HeadlessLowMemory() { DeliverInput(ScreenEvent{ScreenEvent::LOW_MEMORY}); }

BOOL HeadlessScreenshot(const char* pngPath)
{
  if (pngPath == nullptr) return FALSE;
  cairo_surface_t* frame = platform::ScreenSurface();
  // Drawing that cairo still holds back must reach the pixels before they are read.
  cairo_surface_flush(frame);
  return cairo_surface_write_to_png(frame, pngPath) == CAIRO_STATUS_SUCCESS ? TRUE : FALSE;
}

COLORREF HeadlessPixel(int x, int y)
{
  if (x < 0 || y < 0 || x >= platform::SCREEN_WIDTH || y >= platform::SCREEN_HEIGHT) return CLR_INVALID;
  cairo_surface_t* frame = platform::ScreenSurface();
  cairo_surface_flush(frame);
  // The stride counts bytes and may exceed the width times four, so the row is found in bytes
  // before x indexes whole pixels.
  const unsigned char* row = cairo_image_surface_get_data(frame) + y * cairo_image_surface_get_stride(frame);
  std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
  // The frame keeps red in the high byte and a COLORREF in the low one: pixel 0xFF8000 gives
  // RGB(255, 128, 0), which is 0x0080FF.
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// The pointer leads into the stored title and may dangle once the title is set again.
const WCHAR* HeadlessDesktopTitle() { return platform::Headless().title.c_str(); }

void HeadlessClearScreen(COLORREF color)
{
  cairo_surface_t* frame = platform::ScreenSurface();
  cairo_t* cr = cairo_create(frame);
  // Cairo takes channels from 0 to 1; dividing by 255.0 keeps the fraction that integer division
  // would drop.
  cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  platform::ScreenMarkDirty();
}

// An empty function removes the handler. A handler replaced while it runs still finishes, and the
// new one serves the next wait.
void HeadlessSetIdleHandler(std::function<bool()> handler) { platform::Headless().idleHandler = std::move(handler); }
