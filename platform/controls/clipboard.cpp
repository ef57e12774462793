// The text clipboard of the edit boxes (Ctrl+C, Ctrl+X, Ctrl+V). On the
// desktop screen it is the desktop's clipboard, so text moves between Lirabel
// and other programs; on the headless screen it is kept in the process.
#include <SDL.h>

#include <string>

#include "platform/controls/control_state.h"
#include "platform/text.h"

namespace platform {

namespace {

std::wstring& LocalClipboard()
{
  static std::wstring text;
  return text;
}

bool DesktopClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

void ClipboardSetText(const std::wstring& text)
{
  LocalClipboard() = text;
  if (!DesktopClipboard()) return;
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
  SDL_SetClipboardText(utf8.c_str());
}

std::wstring ClipboardText()
{
  if (!DesktopClipboard()) return LocalClipboard();
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return std::wstring();
  std::wstring text;
  int count = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (count > 0) {
    text.assign(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), count);
    text.resize(static_cast<size_t>(count - 1));
  }
  SDL_free(utf8);
  return text;
}

}  // namespace platform
