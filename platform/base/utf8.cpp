// The string conversions of the one UTF-8 codec (base/utf8.h). Decoding is
// strict: overlong forms, surrogates and code points above U+10FFFF count as
// ill-formed.
#include "platform/base/utf8.h"

namespace platform {

std::string WideToUtf8(std::wstring_view text)
{
  std::string out;
  out.reserve(text.size());
  for (WCHAR character : text)
    AppendUtf8Char(CodePointOf(character), &out);
  return out;
}

std::wstring Utf8ToWide(std::string_view text)
{
  std::wstring out;
  xmlutf8::AppendWide(text, &out);
  return out;
}

}  // namespace platform

namespace xmlutf8 {

bool AppendUtf8(std::wstring_view text, CodePointFilter keep, std::string* out)
{
  // Converted in pieces on the stack and appended a piece at a time: no
  // temporary string, and no room filled in advance only to be overwritten.
  constexpr std::size_t PIECE = 1024;
  char piece[PIECE];
  bool complete = true;
  const WCHAR* at = text.data();
  const WCHAR* const end = at + text.size();
  while (at < end) {
    char* to = piece;
    // A code point takes at most four bytes.
    char* const last = piece + PIECE - 4;
    for (; at < end && to <= last; ++at) {
      const WCHAR w = *at;
      // Printable ASCII, by far the most common text, is copied as it is.
      if (w >= 0x20 && w < 0x7F) {
        *to++ = static_cast<char>(w);
        continue;
      }
      const char32_t c = platform::CodePointOf(w);
      if (keep != nullptr && !keep(c)) {
        complete = false;
        continue;
      }
      const int length = platform::Utf8EncodeOne(c, to);
      if (length == 0) complete = false;
      to += length;
    }
    out->append(piece, static_cast<std::size_t>(to - piece));
  }
  return complete;
}

bool AppendWide(std::string_view bytes, std::wstring* out)
{
  // Every byte gives at most one character, so room is made once and written
  // through a pointer; the string is cut to what was written at the end.
  const std::size_t start = out->size();
  out->resize(start + bytes.size());
  WCHAR* const first = out->data();
  WCHAR* to = first + start;
  bool wellFormed = true;
  std::size_t at = 0;
  const std::size_t size = bytes.size();
  while (at < size) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      *to++ = static_cast<WCHAR>(byte);
      ++at;
      continue;
    }
    const long c = platform::Utf8DecodeOne(bytes, &at);
    if (c < 0) {
      wellFormed = false;
      *to++ = static_cast<WCHAR>(0xFFFD);
    } else {
      *to++ = static_cast<WCHAR>(c);
    }
  }
  out->resize(static_cast<std::size_t>(to - first));
  return wellFormed;
}

}  // namespace xmlutf8
