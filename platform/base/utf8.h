// The layer's one UTF-8 codec, strict both ways: no overlong forms, no
// surrogates, nothing above U+10FFFF. Used by the text helpers, the drawing
// code, the SDL2 backend, the folders, the XML DOM and the resource compiler.
// The program's wide strings hold one WCHAR per code point.
//
// Start with Utf8DecodeOne and Utf8EncodeOne; the string conversions are built
// on them. Below, in xmlutf8, the conversions that report what they could not
// carry (the XML DOM's, the folders', the data file's); the character and name
// rules of XML itself are in platform/xml/chars.h.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

inline constexpr char32_t UNICODE_REPLACEMENT = 0xFFFD;

// 1 for a Unicode scalar value: U+0000..U+D7FF and U+E000..U+10FFFF.
constexpr bool IsUnicodeScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Decodes one well-formed UTF-8 sequence at bytes[*at] (*at < bytes.size());
// advances *at past it and returns the code point. For an ill-formed sequence
// (a stray continuation or bad lead byte, a sequence cut short, an overlong
// form, a surrogate, a value above U+10FFFF) advances by one byte and returns -1.
inline long Utf8DecodeOne(std::string_view bytes, std::size_t* at)
{
  const std::size_t start = *at;
  const auto lead = static_cast<unsigned char>(bytes[start]);
  *at = start + 1;
  if (lead < 0x80) return lead;
  int length;
  char32_t c;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0)
    length = 2, c = lead & 0x1F, minimum = 0x80;
  else if ((lead & 0xF0) == 0xE0)
    length = 3, c = lead & 0x0F, minimum = 0x800;
  else if ((lead & 0xF8) == 0xF0)
    length = 4, c = lead & 0x07, minimum = 0x10000;
  else
    return -1;
  if (bytes.size() - start < static_cast<std::size_t>(length)) return -1;
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[start + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return -1;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < minimum || !IsUnicodeScalar(c)) return -1;
  *at = start + static_cast<std::size_t>(length);
  return static_cast<long>(c);
}

// Writes the UTF-8 form of c to out (room for 4 bytes) and returns its length,
// 1 to 4; returns 0 and writes nothing when c is no scalar value.
inline int Utf8EncodeOne(char32_t c, char* out)
{
  if (!IsUnicodeScalar(c)) return 0;
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// A WCHAR as a code point (WCHAR is signed on this platform).
constexpr char32_t CodePointOf(WCHAR w) { return static_cast<char32_t>(static_cast<std::make_unsigned_t<WCHAR>>(w)); }

// Appends c to out as UTF-8; what is no scalar value becomes U+FFFD.
inline void AppendUtf8Char(char32_t c, std::string* out)
{
  char bytes[4];
  int length = Utf8EncodeOne(c, bytes);
  if (length == 0) length = Utf8EncodeOne(UNICODE_REPLACEMENT, bytes);
  out->append(bytes, static_cast<std::size_t>(length));
}

// Conversions that never fail: what is no scalar value, or an ill-formed
// sequence, becomes U+FFFD. For file names and the outside libraries.
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

}  // namespace platform

namespace xmlutf8 {

// What AppendUtf8 keeps of the scalar values: 1 to keep c; null keeps all.
using CodePointFilter = bool (*)(char32_t c);

// Appends the UTF-8 form of text to out. Code points that are no Unicode
// scalar value (surrogates, above U+10FFFF) are left out; so are the ones keep
// refuses. Returns false when anything was left out.
bool AppendUtf8(std::wstring_view text, CodePointFilter keep, std::string* out);

// Appends the wide form of UTF-8 bytes to out; an ill-formed sequence becomes
// U+FFFD. Returns false when any sequence was ill-formed.
bool AppendWide(std::string_view bytes, std::wstring* out);

}  // namespace xmlutf8
