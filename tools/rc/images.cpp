// Pixel-art image files: small hand-drawn icons and bitmaps as text.
//
//   ; a comment line (also blank lines), anywhere before "pixels"
//   size 9 9                   width and height
//   color . transparent        one character per colour
//   color k #000000            #RRGGBB (opaque) or #AARRGGBB
//   pixels                     then exactly height rows of width characters
//   ..k...k..
//
// Characters are single printable ASCII characters other than blank; every
// pixel's character must be in the palette. The result is the image resource
// layout: DWORD width, DWORD height, 0xAARRGGBB pixels top row first.
#include "script.h"

#include "platform/resources/bundle.h"

#include <fstream>
#include <sstream>

namespace rc {

namespace {

bool ParseColour(const std::string& text, std::uint32_t* colour)
{
  if (text == "transparent") {
    *colour = 0;
    return true;
  }
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  std::uint32_t value = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  *colour = text.size() == 7 ? (0xFF000000u | value) : value;
  return true;
}

}  // namespace

std::vector<std::uint8_t> ReadPixelArt(const std::string& path, const Place& from)
{
  std::ifstream file(path, std::ios::binary);
  if (!file) Fail(from, "cannot read image " + path);
  std::map<char, std::uint32_t> palette;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;
  bool inPixels = false;
  std::string line;
  int lineNumber = 0;
  while (std::getline(file, line)) {
    ++lineNumber;
    Place place{path, lineNumber};
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inPixels) {
      if (pixels.size() == static_cast<size_t>(width) * height) {
        if (!line.empty()) Fail(place, "more rows than the size says");
        continue;
      }
      if (line.size() != width) Fail(place, "a row must have exactly " + std::to_string(width) + " characters");
      for (char c : line) {
        auto found = palette.find(c);
        if (found == palette.end()) Fail(place, std::string("character '") + c + "' is not in the palette");
        pixels.push_back(found->second);
      }
      continue;
    }
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == ';') continue;
    if (word == "size") {
      long w = 0;
      long h = 0;
      if (!(words >> w >> h) || w < 1 || h < 1 || w > static_cast<long>(platform::IMAGE_MAX_SIDE) ||
          h > static_cast<long>(platform::IMAGE_MAX_SIDE))
        Fail(place, "size needs a width and a height of 1 .. 4096");
      width = static_cast<std::uint32_t>(w);
      height = static_cast<std::uint32_t>(h);
    } else if (word == "color") {
      std::string key;
      std::string colourText;
      std::uint32_t colour = 0;
      if (!(words >> key >> colourText) || key.size() != 1 || key[0] <= ' ' || key[0] > '~' ||
          !ParseColour(colourText, &colour))
        Fail(place, "color needs one character and #RRGGBB, #AARRGGBB or transparent");
      if (!palette.emplace(key[0], colour).second) Fail(place, "colour character defined twice");
    } else if (word == "pixels") {
      if (width == 0) Fail(place, "size must come before pixels");
      inPixels = true;
    } else {
      Fail(place, "unknown line; expected size, color or pixels");
    }
  }
  if (!inPixels || pixels.size() != static_cast<size_t>(width) * height)
    Fail(Place{path, lineNumber}, "fewer rows than the size says");
  ByteWriter writer;
  writer.Dword(width);
  writer.Dword(height);
  for (std::uint32_t pixel : pixels)
    writer.Dword(pixel);
  return writer.bytes;
}

}  // namespace rc
