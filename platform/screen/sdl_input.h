// Inside the screen code only: how the SDL2 backend turns SDL's events into
// the screen's input events (backend_sdl.cpp), apart from the window so that
// tests can drive it with events they make themselves.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/screen/backend.h"

namespace platform {

// The input event for sdl, in *event; false for an event that is no input (a
// button other than the left, a drag without it pressed, a key the handheld
// has no virtual key for, a window event other than focus and close). A text
// event's *text holds the typed characters, one WCHAR per code point
// (ill-formed UTF-8 as U+FFFD); event->text points into it.
bool TranslateSdlEvent(const SDL_Event& sdl, ScreenEvent* event, std::wstring* text);

}  // namespace platform
