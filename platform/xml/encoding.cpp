// The encoding of a loaded file, decided as XML 1.0 decides it: a byte-order
// mark, else the first bytes, name the family the XML declaration is written
// in; the declaration's encoding name then says the encoding, UTF-8 when it
// names none. Any encoding ICU knows is transcoded into UTF-8 before parsing;
// UTF-8 itself is only checked, in place. Start reading at XmlDecodeToUtf8.
#include "platform/xml/strict.h"

#include "platform/base/utf8.h"
#include "platform/xml/chars.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

// ---- The XML declaration ----------------------------------------------------------

// Reads the grammar of the declaration from left to right.
class DeclarationReader {
 public:
  explicit DeclarationReader(std::string_view text) : text_(text) {}

  bool SkipSpace()
  {
    const std::size_t before = at_;
    while (at_ < text_.size() && xmlutf8::IsXmlSpace(text_[at_]))
      ++at_;
    return at_ > before;
  }
  bool Take(std::string_view word)
  {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  bool Peek(std::string_view word) const { return text_.substr(at_, word.size()) == word; }

  // Eq and a quoted value, whose characters must all satisfy accept.
  template <typename Accept>
  bool TakeValue(std::string_view* value, Accept accept)
  {
    SkipSpace();
    if (!Take("=")) return false;
    SkipSpace();
    if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return false;
    const char quote = text_[at_++];
    const std::size_t first = at_;
    while (at_ < text_.size() && text_[at_] != quote)
      ++at_;
    if (at_ >= text_.size()) return false;
    *value = text_.substr(first, at_ - first);
    ++at_;
    return accept(*value);
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// VersionNum: "1." and digits.
bool IsVersion(std::string_view value)
{
  if (value.size() < 3 || value.substr(0, 2) != "1.") return false;
  for (char c : value.substr(2))
    if (!IsAsciiDigit(c)) return false;
  return true;
}

// EncName: a letter, then letters, digits, ".", "_" and "-".
bool IsEncodingName(std::string_view value)
{
  if (value.empty() || !IsAsciiLetter(value[0])) return false;
  for (char c : value)
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

bool IsYesOrNo(std::string_view value) { return value == "yes" || value == "no"; }

// ---- Families and converters ------------------------------------------------------

// What the first bytes tell: the family of encodings the declaration is
// written in, and the length of a byte-order mark.
struct Family {
  const char* name;  // an ICU converter name
  std::size_t mark;  // 0 without a byte-order mark
};

Family SniffFamily(const unsigned char* b, std::size_t size)
{
  struct Pattern {
    unsigned char bytes[4];
    std::size_t length;
    Family family;
  };
  // The order matters: a UTF-32 mark begins like a UTF-16 one.
  static const Pattern PATTERNS[] = {
      {{0xEF, 0xBB, 0xBF}, 3, {"UTF-8", 3}},
      {{0x00, 0x00, 0xFE, 0xFF}, 4, {"UTF-32BE", 4}},
      {{0xFF, 0xFE, 0x00, 0x00}, 4, {"UTF-32LE", 4}},
      {{0xFE, 0xFF}, 2, {"UTF-16BE", 2}},
      {{0xFF, 0xFE}, 2, {"UTF-16LE", 2}},
      {{0x00, 0x00, 0x00, 0x3C}, 4, {"UTF-32BE", 0}},
      {{0x3C, 0x00, 0x00, 0x00}, 4, {"UTF-32LE", 0}},
      {{0x00, 0x3C, 0x00, 0x3F}, 4, {"UTF-16BE", 0}},
      {{0x3C, 0x00, 0x3F, 0x00}, 4, {"UTF-16LE", 0}},
      {{0x4C, 0x6F, 0xA7, 0x94}, 4, {"IBM037", 0}},
  };
  for (const Pattern& pattern : PATTERNS)
    if (size >= pattern.length && std::memcmp(b, pattern.bytes, pattern.length) == 0) return pattern.family;
  return {"UTF-8", 0};  // ASCII-compatible, or UTF-8 without a declaration
}

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first byte sequence invalid or unassigned in
// its encoding; null when ICU knows no such encoding.
Converter OpenConverter(const std::string& name)
{
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status)) return Converter();
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  return U_SUCCESS(status) ? std::move(converter) : Converter();
}

// The first bytes in the family's encoding as UTF-8, far enough to hold a
// declaration; what cannot be converted ends it.
std::string DecodeHead(const Family& family, const char* bytes, std::size_t size)
{
  const std::size_t length = size < 1024 ? size : 1024;
  if (std::strcmp(family.name, "UTF-8") == 0) return std::string(bytes, length);
  Converter converter = OpenConverter(family.name);
  if (!converter) return std::string();
  UChar wide[1024];
  UChar* target = wide;
  const char* source = bytes;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_toUnicode(converter.get(), &target, wide + 1024, &source, bytes + length, nullptr, false, &status);
  std::string head;
  for (const UChar* at = wide; at < target && *at < 0x80; ++at)
    head.push_back(static_cast<char>(*at));
  return head;
}

// Whether ICU's name for the converter is one of those given.
bool ConverterIs(UConverter* converter, std::initializer_list<const char*> names)
{
  UErrorCode status = U_ZERO_ERROR;
  const char* name = ucnv_getName(converter, &status);
  if (U_FAILURE(status) || name == nullptr) return false;
  for (const char* candidate : names)
    if (std::strcmp(name, candidate) == 0) return true;
  return false;
}

// Transcodes bytes into UTF-8 text. false when a byte sequence is invalid
// or unassigned in the converter's encoding.
bool TranscodeToUtf8(UConverter* converter, const char* bytes, std::size_t size, std::vector<char>* text)
{
  if (size > static_cast<std::size_t>(INT32_MAX)) return false;
  const auto length = static_cast<int32_t>(size);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t wideLength = ucnv_toUChars(converter, nullptr, 0, bytes, length, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
  std::vector<UChar> wide(static_cast<std::size_t>(wideLength) + 1);
  status = U_ZERO_ERROR;
  ucnv_resetToUnicode(converter);
  ucnv_toUChars(converter, wide.data(), wideLength + 1, bytes, length, &status);
  if (U_FAILURE(status)) return false;
  int32_t utf8Length = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &utf8Length, wide.data(), wideLength, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
  text->assign(static_cast<std::size_t>(utf8Length) + 1, 0);
  status = U_ZERO_ERROR;
  u_strToUTF8(text->data(), utf8Length + 1, nullptr, wide.data(), wideLength, &status);
  if (U_FAILURE(status)) return false;
  text->resize(static_cast<std::size_t>(utf8Length));
  return true;
}

// ---- Characters ---------------------------------------------------------------------

// Bytes that stand for themselves as characters XML allows.
struct PlainByteTable {
  bool plain[256];
  constexpr PlainByteTable() : plain()
  {
    for (int c = 0; c < 256; ++c)
      plain[c] = (c >= 0x20 && c < 0x80) || c == '\t' || c == '\n' || c == '\r';
  }
};
constexpr PlainByteTable PLAIN_BYTES;

// Whether text is well-formed UTF-8 of characters XML 1.0 allows. Plain
// ASCII, nearly all of a data file, is checked eight bytes at a time.
bool IsXmlText(std::string_view text)
{
  constexpr std::uint64_t HIGH = 0x8080808080808080ULL;
  constexpr std::uint64_t SPACE = 0x2020202020202020ULL;
  std::size_t at = 0;
  const std::size_t size = text.size();
  while (at < size) {
    if (size - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + at, 8);
      // No byte at or above 0x80, none below 0x20.
      if ((word & HIGH) == 0 && ((word - SPACE) & HIGH) == 0) {
        at += 8;
        continue;
      }
    }
    const auto byte = static_cast<unsigned char>(text[at]);
    if (PLAIN_BYTES.plain[byte]) {
      ++at;
      continue;
    }
    if (byte < 0x80) return false;
    const long c = platform::Utf8DecodeOne(text, &at);
    if (c < 0 || !xmlutf8::IsXmlChar(static_cast<char32_t>(c))) return false;
  }
  return true;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool XmlReadDeclaration(std::string_view text, bool* present, std::string_view* encoding)
{
  *present = false;
  *encoding = std::string_view();
  // "<?xml" followed by anything but white space or "?" begins a processing
  // instruction of another name (or no declaration at all).
  if (text.substr(0, 5) != "<?xml" || text.size() < 6 || (!xmlutf8::IsXmlSpace(text[5]) && text[5] != '?')) return true;
  *present = true;
  DeclarationReader reader(text.substr(5));
  std::string_view value;
  if (!reader.SkipSpace() || !reader.Take("version") || !reader.TakeValue(&value, IsVersion)) return false;
  bool spaced = reader.SkipSpace();
  if (spaced && reader.Peek("encoding")) {
    reader.Take("encoding");
    if (!reader.TakeValue(encoding, IsEncodingName)) return false;
    spaced = reader.SkipSpace();
  }
  if (spaced && reader.Peek("standalone")) {
    reader.Take("standalone");
    if (!reader.TakeValue(&value, IsYesOrNo)) return false;
    reader.SkipSpace();
  }
  return reader.Take("?>");
}

bool XmlDecodeToUtf8(std::vector<char>* bytes, std::size_t* start, bool* declared)
{
  const std::size_t size = bytes->size();
  const Family family = SniffFamily(reinterpret_cast<const unsigned char*>(bytes->data()), size);
  const std::string head = DecodeHead(family, bytes->data() + family.mark, size - family.mark);
  std::string_view name;
  if (!XmlReadDeclaration(head, declared, &name)) return false;
  const bool utf8Family = std::strcmp(family.name, "UTF-8") == 0;
  std::string encoding = name.empty() ? family.name : std::string(name);
  // Without a declaration only UTF-8, or a byte-order mark, says the encoding.
  if (name.empty() && family.mark == 0 && !utf8Family) return false;
  Converter converter = OpenConverter(encoding);
  if (!converter) return false;  // an encoding nobody knows
  if (family.mark > 0 && !name.empty()) {
    // The mark decides the byte order; the declaration may only agree with it.
    const bool agrees = utf8Family ? ConverterIs(converter.get(), {"UTF-8"})
                        : std::strncmp(family.name, "UTF-16", 6) == 0
                            ? ConverterIs(converter.get(), {"UTF-16", family.name})
                            : ConverterIs(converter.get(), {"UTF-32", family.name});
    if (!agrees) return false;
    encoding = family.name;
    converter = OpenConverter(encoding);
    if (!converter) return false;
  } else if (family.mark == 0 && ConverterIs(converter.get(), {"UTF-16", "UTF-32"})) {
    return false;  // these names call for a byte-order mark
  }

  if (ConverterIs(converter.get(), {"UTF-8"})) {
    *start = family.mark;
    if (!IsXmlText(std::string_view(bytes->data() + family.mark, size - family.mark))) return false;
    bytes->push_back(0);
    return true;
  }
  std::vector<char> text;
  if (!TranscodeToUtf8(converter.get(), bytes->data() + family.mark, size - family.mark, &text) ||
      !IsXmlText(std::string_view(text.data(), text.size())))
    return false;
  // The text must declare, in its own characters, the encoding it was read in.
  bool present = false;
  std::string_view again;
  if (*declared && (!XmlReadDeclaration(std::string_view(text.data(), text.size()), &present, &again) || !present ||
                    !EqualIgnoringCase(again, name)))
    return false;
  text.push_back(0);
  *bytes = std::move(text);
  *start = 0;
  return true;
}
