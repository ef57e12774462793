// The settings file (see settings.h).
#include "app/settings.h"

#include "platform/display.h"
#include "platform/folders.h"

#include <cstdio>
#include <fstream>

// Turns the settings file into one number: the path is built from the config folder, each line is
// split at its first equals sign and trimmed, and the value goes through ParseScale. Zero stands
// for no choice throughout.
std::string SettingsFilePath()
{
  const std::string config = UserBaseFolder("XDG_CONFIG_HOME", ".config");
  return config.empty() ? std::string() : config + "/lirabel/lirabel.conf";
}

int ParseScale(const char* text)
{
  if (text == nullptr || *text == '\0') return 0;
  int value = 0;
  for (const char* at = text; *at != '\0'; ++at) {
    // Testing value before it grows keeps it at most ten times the limit plus 9, so a long digit
    // string cannot overflow.
    if (*at < '0' || *at > '9' || value > SCREEN_SCALE_LARGEST) return 0;
    value = value * 10 + (*at - '0');
  }
  return value >= 1 && value <= SCREEN_SCALE_LARGEST ? value : 0;
}

namespace {

std::string Trimmed(const std::string& text)
{
  // Stripping \r lets files with CRLF line ends parse too.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

int ReadScaleSetting()
{
  const std::string path = SettingsFilePath();
  std::ifstream file(path);
  if (path.empty() || !file) return 0;
  int scale = 0;
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t equals = line.find('=');
    const std::string name = Trimmed(line.substr(0, equals));
    // Must precede the next substr: npos + 1 wraps to 0 and would take the whole line as the
    // value.
    if (equals == std::string::npos || name != "scale") continue;  // comments and other names
    const std::string value = Trimmed(line.substr(equals + 1));
    // A bad later line also resets an earlier valid scale to 0.
    scale = ParseScale(value.c_str());  // as in a shell's files, the last line counts
    if (scale == 0) {
      std::fprintf(stderr, "lirabel: %s: scale=%s is no whole number from 1 to %d; the display chooses\n", path.c_str(),
                   value.c_str(), SCREEN_SCALE_LARGEST);
    }
  }
  return scale;
}
