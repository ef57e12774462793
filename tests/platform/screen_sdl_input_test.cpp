// The SDL2 backend's translation of SDL events into the screen's input events,
// driven with events made here (no window, no display): the key map, the
// decoding of typed text, and the events that are no input.
#include "platform/screen/sdl_input.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using platform::ScreenEvent;

// Only the event type and the keycode are filled in by hand, so a case can depend on nothing else
// in the key event, such as a scancode or a modifier.
SDL_Event KeyEvent(SDL_Keycode key, bool down)
{
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.sym = key;
  return event;
}

// The copy is bounded by SDL's fixed text array and always ends in a NUL. Input longer than the
// array would be cut, but the cases here use four bytes at most.
SDL_Event TextEvent(const char* utf8)
{
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::snprintf(event.text.text, sizeof(event.text.text), "%s", utf8);
  return event;
}

// Several SDL keys may share one virtual key: both Shift keys give VK_SHIFT, and Return and the
// keypad's Enter both give VK_RETURN. Letters change case on the way, since SDLK_a is the code of
// 'a' while the virtual key is 'A'.
TEST(SdlInput, KeysBecomeTheHandheldsVirtualKeys)
{
  struct Case {
    SDL_Keycode sdl;
    UINT virtualKey;  // 0: not a key of the handheld
  } cases[] = {
      {SDLK_a, 'A'},
      {SDLK_z, 'Z'},
      {SDLK_0, '0'},
      {SDLK_9, '9'},
      {SDLK_F1, VK_F1},
      {SDLK_F10, VK_F10},
      {SDLK_F12, VK_F12},
      {SDLK_BACKSPACE, VK_BACK},
      {SDLK_TAB, VK_TAB},
      {SDLK_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_LSHIFT, VK_SHIFT},
      {SDLK_RSHIFT, VK_SHIFT},
      {SDLK_LCTRL, VK_CONTROL},
      {SDLK_RALT, VK_MENU},
      {SDLK_ESCAPE, VK_ESCAPE},
      {SDLK_SPACE, VK_SPACE},
      {SDLK_PAGEUP, VK_PRIOR},
      {SDLK_PAGEDOWN, VK_NEXT},
      {SDLK_HOME, VK_HOME},
      {SDLK_END, VK_END},
      {SDLK_LEFT, VK_LEFT},
      {SDLK_UP, VK_UP},
      {SDLK_RIGHT, VK_RIGHT},
      {SDLK_DOWN, VK_DOWN},
      {SDLK_INSERT, VK_INSERT},
      {SDLK_DELETE, VK_DELETE},
      {SDLK_CAPSLOCK, 0},
      {SDLK_F13, 0},
      {SDLK_KP_5, 0},
  };
  for (const Case& c : cases) {
    for (bool down : {true, false}) {
      // The event starts as CLOSE, a kind no key may produce, so a translation that reports
      // success without setting the kind fails below.
      ScreenEvent event{ScreenEvent::CLOSE};
      std::wstring text;
      bool translated = platform::TranslateSdlEvent(KeyEvent(c.sdl, down), &event, &text);
      // The return value alone tells a refused key: SDLK_F13 has 0 in the table, so false is
      // expected for press and release alike, and the event's other fields are not looked at.
      EXPECT_EQ(translated, c.virtualKey != 0) << SDL_GetKeyName(c.sdl);
      if (!translated) continue;
      EXPECT_EQ(event.kind, down ? ScreenEvent::KEY_DOWN : ScreenEvent::KEY_UP) << SDL_GetKeyName(c.sdl);
      EXPECT_EQ(event.key, c.virtualKey) << SDL_GetKeyName(c.sdl);
    }
  }
}

// Each byte of an ill-formed sequence becomes its own U+FFFD, and good text before it survives:
// "x", E2, 82 gives 'x' and two replacements, not one for the whole cut sequence.
TEST(SdlInput, TypedTextIsDecodedStrictly)
{
  struct Case {
    const char* utf8;
    std::wstring wide;
  } cases[] = {
      {"a", L"a"},
      {"\xC3\xA4\xC3\x9F", L"\u00E4\u00DF"},
      {"\xE2\x82\xAC", L"\u20AC"},
      {"\xF0\x9F\x98\x80", L"\U0001F600"},
      {"\xC0\xAF", L"\uFFFD\uFFFD"},            // an overlong '/'
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"x\xE2\x82", L"x\uFFFD\uFFFD"},          // cut short
  };
  for (const Case& c : cases) {
    ScreenEvent event{ScreenEvent::CLOSE};
    std::wstring text;
    ASSERT_TRUE(platform::TranslateSdlEvent(TextEvent(c.utf8), &event, &text));
    EXPECT_EQ(event.kind, ScreenEvent::TEXT);
    // Stops the test here on a null pointer, because building the std::wstring below from one is
    // undefined.
    ASSERT_NE(event.text, nullptr);
    EXPECT_EQ(std::wstring(event.text), c.wide) << c.utf8;
  }
}

TEST(SdlInput, OnlyTheLeftButtonIsTheStylus)
{
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  // The two coordinates differ, so a translation that swapped x and y would fail.
  press.button.x = 17;
  press.button.y = 250;
  ScreenEvent event{ScreenEvent::CLOSE};
  std::wstring text;
  ASSERT_TRUE(platform::TranslateSdlEvent(press, &event, &text));
  EXPECT_EQ(event.kind, ScreenEvent::POINTER_DOWN);
  EXPECT_EQ(event.x, 17);
  EXPECT_EQ(event.y, 250);

  // Nothing but the button changes in the event, so the refusal can only come from the button.
  press.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(platform::TranslateSdlEvent(press, &event, &text));

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 20;
  move.motion.y = 30;
  // A hover moves the pointer too (tooltips); the window manager tells it from
  // a drag by whether the stylus is down.
  for (Uint32 state : {0U, static_cast<Uint32>(SDL_BUTTON_LMASK)}) {
    // State 0 is a hover and SDL_BUTTON_LMASK a drag with the left button; both must come out as
    // the same kind of event.
    move.motion.state = state;
    ASSERT_TRUE(platform::TranslateSdlEvent(move, &event, &text));
    EXPECT_EQ(event.kind, ScreenEvent::POINTER_MOVE);
    EXPECT_EQ(event.x, 20);
  }
}

TEST(SdlInput, DesktopEventsBecomeFocusCloseAndLowMemory)
{
  struct Case {
    Uint32 type;
    Uint8 windowEvent;
    // When this is false the row's kind and focused values are mere fillers: the loop moves on
    // before comparing them.
    bool translated;
    ScreenEvent::Kind kind;
    // Compared for every translated row, so close and low-memory events must come out with it
    // false as well.
    bool focused;
  } cases[] = {
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, true, ScreenEvent::FOCUS, true},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true, ScreenEvent::FOCUS, false},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, true, ScreenEvent::CLOSE, false},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED, false, ScreenEvent::CLOSE, false},
      {SDL_QUIT, 0, true, ScreenEvent::CLOSE, false},
      {SDL_APP_LOWMEMORY, 0, true, ScreenEvent::LOW_MEMORY, false},
      {SDL_MOUSEWHEEL, 0, false, ScreenEvent::CLOSE, false},
  };
  for (const Case& c : cases) {
    SDL_Event sdl{};
    sdl.type = c.type;
    // SDL_Event is a union, so for the rows that are no window event this only puts a 0 into
    // storage shared with the other event structs.
    sdl.window.event = c.windowEvent;
    // POINTER_UP is expected by no row. CLOSE would not do as the start value here, since it is a
    // right answer for some rows and would hide a kind that was never set.
    ScreenEvent event{ScreenEvent::POINTER_UP};
    std::wstring text;
    bool translated = platform::TranslateSdlEvent(sdl, &event, &text);
    EXPECT_EQ(translated, c.translated) << c.type << "/" << int{c.windowEvent};
    if (!translated) continue;
    EXPECT_EQ(event.kind, c.kind) << c.type;
    EXPECT_EQ(event.focused, c.focused) << c.type;
  }
}

}  // namespace
