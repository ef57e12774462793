// Decoding the viewer's 8-bit page text. The whole text is decoded one way:
// a page is either UTF-8 or Latin-1, never a mixture.
#include "platform/htmlview/page_text.h"

#include "platform/base/utf8.h"

#include <algorithm>
#include <cctype>

namespace platform::htmlview {
namespace {

// How far into the page a <meta charset> is looked for, as browsers do.
constexpr size_t META_SCAN_LENGTH = 1024;

// windows-1252 at 0x80..0x9F; 0 where the byte stays as in Latin-1.
constexpr char32_t WINDOWS_1252_HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Works byte by byte, so the length stays the same. The lambda takes unsigned char because
// std::tolower is undefined for negative values, which bytes from 0x80 up would be where char is
// signed.
std::string Lower(std::string_view text)
{
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Matches exactly, so the label must already be lower case. An empty or unknown label gives
// Unnamed, which leaves DecodePageBytes to judge by the bytes.
PageCharset CharsetOfLabel(const std::string& label)
{
  for (const char* name : {"utf-8", "utf8", "unicode-1-1-utf-8"})
    if (label == name) return PageCharset::Utf8;
  for (const char* name : {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1", "windows-1252", "cp1252",
                           "x-cp1252", "us-ascii", "ascii", "iso-8859-15", "latin-1"})
    if (label == name) return PageCharset::Latin1;
  return PageCharset::Unnamed;
}

bool IsWellFormedUtf8(std::string_view bytes)
{
  // The loop header has no step: the ASCII branch moves at by one, and Utf8DecodeOne gets its
  // address to move it past a longer sequence.
  for (size_t at = 0; at < bytes.size();) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    if (Utf8DecodeOne(bytes, &at) < 0) return false;
  }
  return true;
}

std::string FromLatin1(std::string_view bytes)
{
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char byte : bytes) {
    auto value = static_cast<unsigned char>(byte);
    char32_t c = value;
    // Byte 0x80 takes entry 0 and becomes U+20AC; 0x81 finds a 0 there and stays U+0081; 0xE9 is
    // outside the range and stays U+00E9.
    if (value >= 0x80 && value < 0xA0 && WINDOWS_1252_HIGH[value - 0x80] != 0) c = WINDOWS_1252_HIGH[value - 0x80];
    AppendUtf8Char(c, &out);
  }
  return out;
}

}  // namespace

PageCharset FindMetaCharset(std::string_view bytes)
{
  std::string head = Lower(bytes.substr(0, std::min(bytes.size(), META_SCAN_LENGTH)));
  for (size_t meta = head.find("<meta"); meta != std::string::npos; meta = head.find("<meta", meta + 5)) {
    size_t end = head.find('>', meta);
    // With no '>' inside the scanned part, the tag runs to the end of head.
    std::string tag = head.substr(meta, end == std::string::npos ? std::string::npos : end - meta);
    size_t at = tag.find("charset");
    // A tag without the word is passed over; the first one that has it decides, even when its
    // label is unknown.
    if (at == std::string::npos) continue;
    at += 7;
    // Skipping quotes as well lets charset="utf-8" and charset=utf-8 inside a content attribute
    // both reach the label.
    while (at < tag.size() && (tag[at] == ' ' || tag[at] == '=' || tag[at] == '"' || tag[at] == '\''))
      ++at;
    size_t stop = at;
    while (stop < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[stop])) || tag[stop] == '-' ||
                                 tag[stop] == '_' || tag[stop] == ':' || tag[stop] == '.'))
      ++stop;
    return CharsetOfLabel(tag.substr(at, stop - at));
  }
  return PageCharset::Unnamed;
}

std::string DecodePageBytes(std::string_view bytes)
{
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  PageCharset named = FindMetaCharset(bytes);
  // Tested before the UTF-8 check because Latin-1 text can be well-formed UTF-8 by chance: the
  // bytes C3 A9 must here become two characters, not one.
  if (named == PageCharset::Latin1) return FromLatin1(bytes);
  if (IsWellFormedUtf8(bytes)) return std::string(bytes);
  if (named == PageCharset::Unnamed) return FromLatin1(bytes);
  // Said to be UTF-8 but ill formed: each bad sequence becomes U+FFFD.
  return WideToUtf8(Utf8ToWide(bytes));
}

}  // namespace platform::htmlview
