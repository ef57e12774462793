// Conversions between the program's wide strings (one WCHAR per code point)
// and the UTF-8 that files, paths and the XML parser use; the character rules
// of XML 1.0. Used by the XML DOM and the folder services of the layer.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace xmlutf8 {

// 1 when XML 1.0 can carry the code point: tab, line feed, carriage return,
// U+0020..U+D7FF, U+E000..U+FFFD, U+10000..U+10FFFF.
constexpr bool IsXmlChar(char32_t c)
{
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Appends the UTF-8 form of text to out. Code points that are no Unicode
// scalar value (surrogates, above U+10FFFF) are left out; so are the ones XML
// cannot carry when xmlOnly. Returns false when anything was left out.
bool AppendUtf8(std::wstring_view text, bool xmlOnly, std::string* out);

// Appends the wide form of UTF-8 bytes to out; an ill-formed sequence becomes
// U+FFFD. Returns false when any sequence was ill-formed.
bool AppendWide(std::string_view bytes, std::wstring* out);

// Decodes one well-formed UTF-8 sequence at bytes[*at]; advances *at past it
// and returns the code point, or advances by one byte and returns -1 for an
// ill-formed sequence (overlong forms and surrogates included).
long DecodeOne(std::string_view bytes, std::size_t* at);

// 1 when name is an XML 1.0 Name (fifth edition character classes).
bool IsXmlName(std::string_view name);

}  // namespace xmlutf8
