// The character and name rules of XML 1.0 (fifth edition): which code points
// a document may carry and which strings are names. The XML DOM checks made
// and loaded names and texts with them; the UTF-8 codec itself is base's
// (platform/base/utf8.h).
#include "platform/xml/chars.h"
#include "platform/xmldom.h"

#include "platform/base/utf8.h"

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

bool IsXmlName(std::string_view name)
{
  if (name.empty()) return false;
  std::size_t at = 0;
  const std::size_t size = name.size();
  // Names are nearly always plain ASCII: checked by table, one byte at a time.
  if (static_cast<unsigned char>(name[0]) < 0x80) {
    if ((ASCII_NAMES.kind[static_cast<unsigned char>(name[0])] & 1) == 0) return false;
    at = 1;
    while (at < size && static_cast<unsigned char>(name[at]) < 0x80) {
      if ((ASCII_NAMES.kind[static_cast<unsigned char>(name[at])] & 2) == 0) return false;
      ++at;
    }
    if (at == size) return true;
  }
  bool first = at == 0;
  while (at < size) {
    const auto byte = static_cast<unsigned char>(name[at]);
    long c;
    if (byte < 0x80) {
      if ((ASCII_NAMES.kind[byte] & (first ? 1 : 2)) == 0) return false;
      ++at;
      first = false;
      continue;
    } else {
      c = platform::Utf8DecodeOne(name, &at);
      if (c < 0) return false;
    }
    if (first ? !IsNameStartChar(static_cast<char32_t>(c)) : !IsNameChar(static_cast<char32_t>(c))) return false;
    first = false;
  }
  return true;
}

}  // namespace xmlutf8

bool XmlIsCharacter(char32_t c) { return xmlutf8::IsXmlChar(c); }
