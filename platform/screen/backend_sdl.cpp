// The desktop backend: the 240 x 320 screen as a real SDL2 window, scaled by
// the largest whole factor that fits the display, with nearest-neighbour
// scaling so that pixels stay crisp. The mouse is the stylus; keys and text
// input go to the window manager; the close button, focus changes and the
// system's low-memory event become the matching Input... calls.
#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <string>

#include "platform/screen/screen.h"
#include "platform/screen/backend.h"

namespace platform {
namespace {

struct SdlState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  cairo_surface_t* lastFrame = nullptr;
};

SdlState& Sdl()
{
  static SdlState state;
  return state;
}

int ChooseScale()
{
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  // Leave room for the desktop's window frame.
  int byWidth = (usable.w - 16) / SCREEN_WIDTH;
  int byHeight = (usable.h - 48) / SCREEN_HEIGHT;
  return std::clamp(std::min(byWidth, byHeight), 1, 6);
}

bool OpenSdl()
{
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // screen.cpp turns signals into close requests
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  SdlState& sdl = Sdl();
  int scale = ChooseScale();
  sdl.window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH * scale,
                                SCREEN_HEIGHT * scale, SDL_WINDOW_SHOWN);
  if (sdl.window != nullptr) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
  if (sdl.renderer != nullptr) {
    // Logical size: SDL maps mouse coordinates back to screen pixels for us.
    SDL_RenderSetLogicalSize(sdl.renderer, SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_RenderSetIntegerScale(sdl.renderer, SDL_TRUE);
    sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    SCREEN_WIDTH, SCREEN_HEIGHT);
  }
  if (sdl.texture == nullptr) {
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
}

void SetSdlTitle(const WCHAR* title)
{
  SdlState& sdl = Sdl();
  if (sdl.window == nullptr) return;
  std::string utf8;
  for (const WCHAR* c = title; *c != L'\0'; ++c) {
    auto code = static_cast<std::uint32_t>(*c);
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (code >> 12));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (code >> 18));
      utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  SDL_SetWindowTitle(sdl.window, utf8.c_str());
}

// UTF-8 from SDL's text input to one code point per WCHAR; malformed bytes
// become U+FFFD.
std::wstring DecodeUtf8(const char* text)
{
  std::wstring result;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  while (*bytes != 0) {
    unsigned char lead = *bytes++;
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    std::uint32_t code = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    bool valid = extra >= 0;
    for (int i = 0; valid && i < extra; ++i) {
      if ((*bytes & 0xC0) != 0x80) valid = false;
      else code = (code << 6) | (*bytes++ & 0x3F);
    }
    result += valid ? static_cast<WCHAR>(code) : L'\xFFFD';
  }
  return result;
}

// SDL key codes to the handheld's virtual keys; 0 for keys it does not know.
UINT VirtualKeyOf(SDL_Keycode key)
{
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<UINT>(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<UINT>(key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + static_cast<UINT>(key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 0x11;
    case SDLK_LALT:
    case SDLK_RALT: return 0x12;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    default: return 0;
  }
}

void HandleEvent(const SDL_Event& event)
{
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        ScreenEvent pointer{event.type == SDL_MOUSEBUTTONDOWN ? ScreenEvent::POINTER_DOWN : ScreenEvent::POINTER_UP};
        pointer.x = event.button.x;
        pointer.y = event.button.y;
        DeliverInput(pointer);
      }
      break;
    case SDL_MOUSEMOTION:
      if ((event.motion.state & SDL_BUTTON_LMASK) != 0) {
        ScreenEvent move{ScreenEvent::POINTER_MOVE};
        move.x = event.motion.x;
        move.y = event.motion.y;
        DeliverInput(move);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (UINT key = VirtualKeyOf(event.key.keysym.sym)) {
        ScreenEvent press{event.type == SDL_KEYDOWN ? ScreenEvent::KEY_DOWN : ScreenEvent::KEY_UP};
        press.key = key;
        DeliverInput(press);
      }
      break;
    case SDL_TEXTINPUT: {
      std::wstring text = DecodeUtf8(event.text.text);
      ScreenEvent typed{ScreenEvent::TEXT};
      typed.text = text.c_str();
      DeliverInput(typed);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          ScreenEvent focus{ScreenEvent::FOCUS};
          focus.focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          DeliverInput(focus);
          break;
        }
        case SDL_WINDOWEVENT_CLOSE: DeliverInput(ScreenEvent{ScreenEvent::CLOSE}); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (Sdl().lastFrame != nullptr) PresentSdl(Sdl().lastFrame);
          break;
        default: break;
      }
      break;
    case SDL_QUIT: DeliverInput(ScreenEvent{ScreenEvent::CLOSE}); break;
    case SDL_APP_LOWMEMORY: DeliverInput(ScreenEvent{ScreenEvent::LOW_MEMORY}); break;
    default: break;
  }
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
  static const ScreenBackend backend{"sdl", OpenSdl, PresentSdl, PumpSdl, SetSdlTitle, CloseSdl};
  return backend;
}

}  // namespace platform
