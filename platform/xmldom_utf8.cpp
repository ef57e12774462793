// UTF-8 encoding and decoding for the layer's XML DOM and folder services, and
// the XML 1.0 character and name classes. Decoding is strict: overlong forms,
// surrogates and code points above U+10FFFF count as ill-formed.
#include "platform/internal/xmldom_utf8.h"

namespace xmlutf8 {

namespace {

// Does no checking of its own: the caller must already have dropped surrogates and values above
// U+10FFFF. The lead byte's high bits give the sequence length, and each later byte carries six
// bits under 0x80. U+20AC takes the three-byte branch and becomes E2 82 AC.
void PutUtf8(char32_t c, std::string* out)
{
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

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
  // Indexed by the byte itself, so a caller must make sure it is below 128 first. 'A' holds 3, '-'
  // holds 2 and a space 0.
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

// Appends to out without clearing it. Characters that cannot be written are skipped and the rest
// is still converted; false says that something was left out.
bool AppendUtf8(std::wstring_view text, bool xmlOnly, std::string* out)
{
  bool complete = true;
  std::size_t at = 0;
  while (at < text.size()) {
    // Runs of printable ASCII, by far the most common text, are copied in one go.
    std::size_t run = at;
    // Tab, line breaks and other controls end a run and take the slow path below, where IsXmlChar
    // judges them when xmlOnly is set. The run itself therefore needs no such check.
    while (run < text.size() && text[run] >= 0x20 && text[run] < 0x7F)
      ++run;
    if (run > at) {
      const std::size_t start = out->size();
      out->resize(start + (run - at));
      for (std::size_t i = at; i < run; ++i)
        (*out)[start + (i - at)] = static_cast<char>(text[i]);
      at = run;
      continue;
    }
    const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<WCHAR>>(text[at++]));
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || (xmlOnly && !IsXmlChar(c))) {
      complete = false;
      continue;
    }
    PutUtf8(c, out);
  }
  return complete;
}

// The caller must pass *at below bytes.size(). On failure -1 is returned with *at just one byte
// further, so a loop always advances and tries again at the very next byte.
long DecodeOne(std::string_view bytes, std::size_t* at)
{
  const std::size_t start = *at;
  const auto lead = static_cast<unsigned char>(bytes[start]);
  *at = start + 1;
  if (lead < 0x80)
    return lead;
  int length;
  char32_t c;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return -1;
  }
  // Checked before the loop, which would otherwise read past the end of a sequence cut short.
  if (bytes.size() - start < static_cast<std::size_t>(length))
    return -1;
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[start + i]);
    if ((next & 0xC0) != 0x80)
      return -1;
    c = (c << 6) | (next & 0x3F);
  }
  // The minimum for the length catches overlong forms: C0 AF decodes to 0x2F, below 0x80. The
  // upper bound is needed because four bytes can hold more than Unicode has: F4 90 80 80 gives
  // 0x110000.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return -1;
  *at = start + length;
  return static_cast<long>(c);
}

// Ill-formed input does not stop the conversion. Each byte that DecodeOne refuses becomes one
// U+FFFD, so C0 AF yields two of them, and the result is false.
bool AppendWide(std::string_view bytes, std::wstring* out)
{
  bool wellFormed = true;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t run = at;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80)
      ++run;
    if (run > at) {
      out->reserve(out->size() + (run - at));
      for (std::size_t i = at; i < run; ++i)
        out->push_back(static_cast<WCHAR>(bytes[i]));
      at = run;
      continue;
    }
    const long c = DecodeOne(bytes, &at);
    if (c < 0) {
      wellFormed = false;
      out->push_back(static_cast<WCHAR>(0xFFFD));
    } else {
      out->push_back(static_cast<WCHAR>(c));
    }
  }
  return wellFormed;
}

bool IsXmlName(std::string_view name)
{
  if (name.empty())
    return false;
  std::size_t at = 0;
  bool first = true;
  while (at < name.size()) {
    const auto byte = static_cast<unsigned char>(name[at]);
    long c;
    if (byte < 0x80) {
      // The first character is tested against bit 1, later ones against bit 2, so "a-" passes and
      // "-a" fails.
      if ((ASCII_NAMES.kind[byte] & (first ? 1 : 2)) == 0)
        return false;
      ++at;
      first = false;
      continue;
    } else {
      c = DecodeOne(name, &at);
      if (c < 0)
        return false;
    }
    // Reached only by characters beyond ASCII, which the table does not cover.
    if (first ? !IsNameStartChar(static_cast<char32_t>(c)) : !IsNameChar(static_cast<char32_t>(c)))
      return false;
    first = false;
  }
  return true;
}

}  // namespace xmlutf8
