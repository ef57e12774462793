// The character and name rules of XML 1.0 (fifth edition), used by the XML
// DOM when it makes, loads and saves names and texts. The UTF-8 codec under
// them is base's (platform/base/utf8.h).
#pragma once

#include <string_view>

namespace xmlutf8 {

// 1 when XML 1.0 can carry the code point: tab, line feed, carriage return,
// U+0020..U+D7FF, U+E000..U+FFFD, U+10000..U+10FFFF.
constexpr bool IsXmlChar(char32_t c)
{
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// 1 for the white space of XML's S: space, tab, line feed, carriage return.
constexpr bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// 1 when name (UTF-8) is an XML 1.0 Name by the fifth edition's character classes.
bool IsXmlName(std::string_view name);

}  // namespace xmlutf8
