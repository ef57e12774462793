// The string conversions of the one UTF-8 codec (base/utf8.h), and the XML 1.0
// character and name classes. Decoding is strict: overlong forms, surrogates
// and code points above U+10FFFF count as ill-formed.
#include "platform/base/utf8.h"


namespace platform {

std::string WideToUtf8(std::wstring_view text)
{
  std::string out;
  out.reserve(text.size());
  for (WCHAR character : text) AppendUtf8Char(CodePointOf(character), &out);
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

namespace {

bool IsNameStartChar(char32_t c)
{
  return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c)
{
  return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// ASCII name characters: bit 1 may start a name, bit 2 may follow.
struct AsciiNameTable {
  unsigned char kind[128];
  constexpr AsciiNameTable() : kind()
  {
    for (int c = 0; c < 128; ++c) {
      const bool start = c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      const bool follow = start || c == '-' || c == '.' || (c >= '0' && c <= '9');
      kind[c] = static_cast<unsigned char>((start ? 1 : 0) | (follow ? 2 : 0));
    }
  }
};
constexpr AsciiNameTable ASCII_NAMES;

}  // namespace

bool AppendUtf8(std::wstring_view text, bool xmlOnly, std::string* out)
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
      if (xmlOnly && !IsXmlChar(c)) {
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

bool IsXmlName(std::string_view name)
{
  if (name.empty())
    return false;
  std::size_t at = 0;
  const std::size_t size = name.size();
  // Names are nearly always plain ASCII: checked by table, one byte at a time.
  if (static_cast<unsigned char>(name[0]) < 0x80) {
    if ((ASCII_NAMES.kind[static_cast<unsigned char>(name[0])] & 1) == 0)
      return false;
    at = 1;
    while (at < size && static_cast<unsigned char>(name[at]) < 0x80) {
      if ((ASCII_NAMES.kind[static_cast<unsigned char>(name[at])] & 2) == 0)
        return false;
      ++at;
    }
    if (at == size)
      return true;
  }
  bool first = at == 0;
  while (at < size) {
    const auto byte = static_cast<unsigned char>(name[at]);
    long c;
    if (byte < 0x80) {
      if ((ASCII_NAMES.kind[byte] & (first ? 1 : 2)) == 0)
        return false;
      ++at;
      first = false;
      continue;
    } else {
      c = platform::Utf8DecodeOne(name, &at);
      if (c < 0)
        return false;
    }
    if (first ? !IsNameStartChar(static_cast<char32_t>(c)) : !IsNameChar(static_cast<char32_t>(c)))
      return false;
    first = false;
  }
  return true;
}

}  // namespace xmlutf8
