// PNG reading for the golden screenshot comparison: chunks, one zlib stream
// of the IDAT data, then the five row filters undone.
#include "png_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Decodes a PNG file into one COLORREF per pixel. ReadPng checks the signature and walks the
// chunks, taking the geometry from IHDR and joining the bodies of the IDAT chunks, since they form
// a single zlib stream. The inflated rows go through Unfilter, which rebuilds them in place with
// Paeth as one of its predictors, and are then copied out without alpha. The caller's image is
// written only after every check has passed, so a failed read leaves it untouched.
std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

int Paeth(int left, int up, int upLeft)
{
  const int estimate = left + up - upLeft;
  const int toLeft = std::abs(estimate - left);
  const int toUp = std::abs(estimate - up);
  const int toUpLeft = std::abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

// Undoes the filter of each row in place; false for an unknown filter.
bool Unfilter(std::vector<std::uint8_t>* data, int height, size_t rowBytes, int pixelBytes)
{
  // The row above the first one counts as all zeros.
  std::vector<std::uint8_t> previous(rowBytes, 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = data->data() + static_cast<size_t>(y) * (rowBytes + 1);
    const int filter = row[0];
    std::uint8_t* pixels = row + 1;
    for (size_t i = 0; i < rowBytes; ++i) {
      // Looks back a whole pixel, so each channel is predicted from the same channel; that byte is
      // already decoded because the loop runs forward in place.
      const int left = i >= static_cast<size_t>(pixelBytes) ? pixels[i - pixelBytes] : 0;
      const int up = previous[i];
      const int upLeft = i >= static_cast<size_t>(pixelBytes) ? previous[i - pixelBytes] : 0;
      int predictor = 0;
      switch (filter) {
        case 0: predictor = 0; break;
        case 1: predictor = left; break;
        case 2: predictor = up; break;
        case 3: predictor = (left + up) / 2; break;
        case 4: predictor = Paeth(left, up, upLeft); break;
        default: return false;
      }
      // The sum wraps modulo 256, as the filters require: 250 plus a predictor of 10 gives 4.
      pixels[i] = static_cast<std::uint8_t>(pixels[i] + predictor);
    }
    previous.assign(pixels, pixels + rowBytes);
  }
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, PngImage* image)
{
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin())) return false;
  int width = 0;
  int height = 0;
  int pixelBytes = 0;
  std::vector<std::uint8_t> compressed;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = BigEndian32(&bytes[at]);
    if (length > bytes.size() - at - 12) return false;
    const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
    const std::uint8_t* body = &bytes[at + 8];
    if (type == "IHDR") {
      if (length < 13 || body[8] != 8 || body[12] != 0 || (body[9] != 2 && body[9] != 6)) return false;
      width = static_cast<int>(BigEndian32(body));
      height = static_cast<int>(BigEndian32(body + 4));
      pixelBytes = body[9] == 2 ? 3 : 4;
      if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), body, body + length);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  if (pixelBytes == 0) return false;
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(pixelBytes);
  std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<size_t>(height));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK ||
      rawSize != raw.size() || !Unfilter(&raw, height, rowBytes, pixelBytes))
    return false;
  image->width = width;
  image->height = height;
  image->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = raw.data() + static_cast<size_t>(y) * (rowBytes + 1) + 1;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* pixel = row + static_cast<size_t>(x) * static_cast<size_t>(pixelBytes);
      image->pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          RGB(pixel[0], pixel[1], pixel[2]);
    }
  }
  return true;
}
