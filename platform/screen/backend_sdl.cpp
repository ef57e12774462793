// The desktop backend: the 240 x 320 screen as a real SDL2 window on an X11
// or Wayland display (SDL's offscreen and dummy drivers are never used), scaled by
// the whole factor the program asked for or else the largest that fits the
// display, with nearest-neighbour scaling so that pixels stay crisp. The
// window manager may resize the window: the screen is then drawn at the
// largest whole factor that fits, centred, and SDL maps the pointer back to
// screen pixels (a logical size with integer scaling). The mouse is the stylus; keys and text
// input go to the window manager; the close button, focus changes and the
// system's low-memory event become input events for the window manager; the
// text clipboard is the desktop's.
#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/utf8.h"
#include "platform/display.h"
#include "platform/messages.h"
#include "platform/screen/screen.h"
#include "platform/screen/backend.h"
#include "platform/screen/sdl_input.h"

namespace platform {
namespace {

constexpr UINT SDL_CARET_BLINK = 530;  // milliseconds per phase, as the handheld blinks

struct SdlState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  cairo_surface_t* lastFrame = nullptr;
  bool shown = false;
};

SdlState& Sdl()
{
  static SdlState state;
  return state;
}

// The factor PlatformSetScreenScale asked for; 0: the display chooses.
int AskedScale = 0;

int ChooseScale()
{
  if (AskedScale >= 1 && AskedScale <= SCREEN_SCALE_LARGEST) return AskedScale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  // Leave room for the desktop's window frame.
  int byWidth = (usable.w - 16) / SCREEN_WIDTH;
  int byHeight = (usable.h - 48) / SCREEN_HEIGHT;
  return std::clamp(std::min(byWidth, byHeight), 1, 6);
}

// SDL's drivers that show a window on her desktop, in the order they are
// tried; never its offscreen or dummy drivers, which would run unseen.
constexpr const char* DESKTOP_DRIVERS[] = {"x11", "wayland"};
// A display that refuses a connection may be busy for a moment.
constexpr int DISPLAY_ATTEMPTS = 5;
constexpr Uint32 DISPLAY_RETRY_DELAY = 200;

std::string& OpenError()
{
  static std::string error;
  return error;
}

// SDL's video on a desktop driver: the one SDL_VIDEODRIVER names first when
// it is one of them, then the others; a few attempts while the display is
// busy. False, with what each driver said in OpenError, when none opens.
bool InitDesktopVideo()
{
  std::vector<std::string> drivers;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  for (const char* driver : DESKTOP_DRIVERS)
    if (asked != nullptr && std::string(asked) == driver) drivers.push_back(driver);
  for (const char* driver : DESKTOP_DRIVERS)
    if (drivers.empty() || drivers[0] != driver) drivers.push_back(driver);
  for (int attempt = 0; attempt < DISPLAY_ATTEMPTS; ++attempt) {
    if (attempt > 0) SDL_Delay(DISPLAY_RETRY_DELAY);
    OpenError().clear();
    for (const std::string& driver : drivers) {
      // Overrides SDL_VIDEODRIVER too, so that no driver of its own choice steps in.
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
      if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
      OpenError() += (OpenError().empty() ? "" : "; ") + driver + ": " + SDL_GetError();
    }
  }
  return false;
}

bool OpenSdl()
{
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // screen.cpp turns signals into close requests
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Cairo draws every frame in memory; the window only shows it, scaled. A
  // software framebuffer and renderer do that with the same pixels, without
  // the cost of starting OpenGL (with Mesa's software GL, most of a start).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (!InitDesktopVideo()) return false;
  SdlState& sdl = Sdl();
  int scale = ChooseScale();
  sdl.window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH * scale,
                                SCREEN_HEIGHT * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (sdl.window != nullptr) {
    SDL_SetWindowMinimumSize(sdl.window, SCREEN_WIDTH, SCREEN_HEIGHT);  // never less than one pixel a pixel
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
  }
  if (sdl.renderer != nullptr) {
    // Logical size: SDL maps mouse coordinates back to screen pixels for us.
    SDL_RenderSetLogicalSize(sdl.renderer, SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_RenderSetIntegerScale(sdl.renderer, SDL_TRUE);
    sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH,
                                    SCREEN_HEIGHT);
  }
  if (sdl.texture == nullptr) {
    OpenError() = SDL_GetError();
    if (sdl.renderer != nullptr) SDL_DestroyRenderer(sdl.renderer);
    if (sdl.window != nullptr) SDL_DestroyWindow(sdl.window);
    sdl = SdlState{};
    SDL_Quit();
    return false;
  }
  SDL_StartTextInput();
  return true;
}

void PresentSdl(cairo_surface_t* frame)
{
  SdlState& sdl = Sdl();
  if (sdl.texture == nullptr) return;
  sdl.lastFrame = frame;
  SDL_UpdateTexture(sdl.texture, nullptr, cairo_image_surface_get_data(frame), cairo_image_surface_get_stride(frame));
  SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl.renderer);
  SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
  SDL_RenderPresent(sdl.renderer);
  // The window appears with its first frame, so a process that ends before
  // drawing anything (a second launch) never shows an empty window.
  if (!sdl.shown) {
    SDL_ShowWindow(sdl.window);
    sdl.shown = true;
  }
}

void SetSdlTitle(const WCHAR* title)
{
  SdlState& sdl = Sdl();
  if (sdl.window == nullptr) return;
  SDL_SetWindowTitle(sdl.window, WideToUtf8(title).c_str());
}

// SDL key codes to the handheld's virtual keys; 0 for keys it does not know.
UINT VirtualKeyOf(SDL_Keycode key)
{
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<UINT>(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<UINT>(key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    default: return 0;
  }
}

}  // namespace

bool TranslateSdlEvent(const SDL_Event& sdl, ScreenEvent* event, std::wstring* text)
{
  switch (sdl.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (sdl.button.button != SDL_BUTTON_LEFT) return false;
      *event = ScreenEvent{sdl.type == SDL_MOUSEBUTTONDOWN ? ScreenEvent::POINTER_DOWN : ScreenEvent::POINTER_UP};
      event->x = sdl.button.x;
      event->y = sdl.button.y;
      // SDL counts the clicks by the desktop's double-click time; every second one pairs.
      event->doubleClick = sdl.type == SDL_MOUSEBUTTONDOWN && sdl.button.clicks % 2 == 0;
      return true;
    case SDL_MOUSEMOTION:
      // Moves without a button too: a pointer resting on a bar's button shows its tooltip.
      *event = ScreenEvent{ScreenEvent::POINTER_MOVE};
      event->x = sdl.motion.x;
      event->y = sdl.motion.y;
      return true;
    case SDL_MOUSEWHEEL: {
      int notches = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
      if (notches == 0) return false;
      *event = ScreenEvent{ScreenEvent::WHEEL};
      event->wheel = notches * 120;
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      UINT key = VirtualKeyOf(sdl.key.keysym.sym);
      if (key == 0) return false;
      *event = ScreenEvent{sdl.type == SDL_KEYDOWN ? ScreenEvent::KEY_DOWN : ScreenEvent::KEY_UP};
      event->key = key;
      return true;
    }
    case SDL_TEXTINPUT:
      *text = Utf8ToWide(sdl.text.text);
      *event = ScreenEvent{ScreenEvent::TEXT};
      event->text = text->c_str();
      return true;
    case SDL_WINDOWEVENT:
      switch (sdl.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          *event = ScreenEvent{ScreenEvent::FOCUS};
          event->focused = sdl.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          return true;
        case SDL_WINDOWEVENT_CLOSE: *event = ScreenEvent{ScreenEvent::CLOSE}; return true;
        default: return false;
      }
    case SDL_QUIT: *event = ScreenEvent{ScreenEvent::CLOSE}; return true;
    case SDL_APP_LOWMEMORY: *event = ScreenEvent{ScreenEvent::LOW_MEMORY}; return true;
    default: return false;
  }
}

namespace {

void HandleEvent(const SDL_Event& event)
{
  if (event.type == SDL_WINDOWEVENT &&
      (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
    if (Sdl().lastFrame != nullptr) PresentSdl(Sdl().lastFrame);
    return;
  }
  ScreenEvent input{ScreenEvent::CLOSE};
  std::wstring text;
  if (TranslateSdlEvent(event, &input, &text)) DeliverInput(input);
}

bool PumpSdl(int timeout)
{
  SDL_Event event;
  bool handled = false;
  while (SDL_PollEvent(&event)) {
    HandleEvent(event);
    handled = true;
  }
  // Wake now and then while waiting, so that a termination signal is seen.
  constexpr int SIGNAL_CHECK_INTERVAL = 100;
  Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeout < 0 ? 0 : timeout);
  while (!handled && timeout != 0) {
    if (TakeCloseSignal()) {
      DeliverInput(ScreenEvent{ScreenEvent::CLOSE});
      return true;
    }
    int slice = SIGNAL_CHECK_INTERVAL;
    if (timeout > 0) {
      Uint64 now = SDL_GetTicks64();
      if (now >= deadline) break;
      slice = static_cast<int>(std::min<Uint64>(deadline - now, SIGNAL_CHECK_INTERVAL));
    }
    if (SDL_WaitEventTimeout(&event, slice)) {
      HandleEvent(event);
      handled = true;
    }
  }
  return handled;
}

void SetSdlClipboardText(const std::wstring& text) { SDL_SetClipboardText(WideToUtf8(text).c_str()); }

std::wstring SdlClipboardText()
{
  char* utf8 = SDL_GetClipboardText();
  if (utf8 == nullptr) return std::wstring();
  std::wstring text = Utf8ToWide(utf8);
  SDL_free(utf8);
  return text;
}

void CloseSdl()
{
  SdlState& sdl = Sdl();
  if (sdl.window == nullptr) return;
  SDL_DestroyTexture(sdl.texture);
  SDL_DestroyRenderer(sdl.renderer);
  SDL_DestroyWindow(sdl.window);
  sdl = SdlState{};
  SDL_Quit();
}

}  // namespace

std::string SdlOpenError() { return OpenError(); }

void RaiseSdlWindow()
{
  SdlState& sdl = Sdl();
  if (sdl.window == nullptr) return;
  SDL_RestoreWindow(sdl.window);
  SDL_RaiseWindow(sdl.window);
  SDL_SetWindowInputFocus(sdl.window);
}

const ScreenBackend& SdlBackend()
{
  static const ScreenBackend backend{"sdl",          OpenSdl,  PresentSdl,          PumpSdl,
                                     SetSdlTitle,    CloseSdl, SetSdlClipboardText, SdlClipboardText,
                                     SDL_CARET_BLINK};
  return backend;
}

}  // namespace platform

void PlatformSetScreenScale(int scale)
{
  if (platform::Sdl().window == nullptr) platform::AskedScale = scale;
}
