// The one UTF-8 codec (platform/base/utf8.h): strict decoding of every kind of
// ill-formed sequence, encoding of scalar values only, and the conversions
// built on it (the text helpers' code-page calls among them).
#include "platform/base/utf8.h"
#include "platform/error.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every code point the decoder reads from bytes, -1 for each ill-formed step.
std::vector<long> DecodeAll(std::string_view bytes)
{
  std::vector<long> decoded;
  std::size_t at = 0;
  // The decoder moves the position itself, so the loop ends only because each call steps forward,
  // ill-formed input included. One bad byte is one step: E2 82 'A' gives -1, -1, 0x41. Empty input
  // never reaches the decoder and gives an empty list.
  while (at < bytes.size())
    decoded.push_back(platform::Utf8DecodeOne(bytes, &at));
  return decoded;
}

// The limits are tried from both sides: ED 9F BF is U+D7FF and accepted, while ED A0 80 would be
// U+D800 and is refused; F4 8F BF BF is U+10FFFF, while F4 90 80 80 would be 0x110000.
TEST(Utf8Decode, ReadsWellFormedAndRefusesIllFormedSequences)
{
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<long> decoded;
  } cases[] = {
      {"ASCII", "A~", {0x41, 0x7E}},
      {"two bytes", "\xC3\xA4", {0xE4}},
      {"three bytes", "\xE2\x82\xAC", {0x20AC}},
      {"astral", "\xF0\x9F\x98\x80", {0x1F600}},
      {"highest scalar", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"last before the surrogates", "\xED\x9F\xBF", {0xD7FF}},
      {"overlong NUL", std::string("\xC0\x80", 2), {-1, -1}},
      {"overlong two-byte slash", "\xC1\xAF", {-1, -1}},
      {"overlong three bytes", "\xE0\x80\xAF", {-1, -1, -1}},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", {-1, -1, -1, -1}},
      {"high surrogate", "\xED\xA0\x80", {-1, -1, -1}},
      {"low surrogate", "\xED\xBF\xBF", {-1, -1, -1}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {-1, -1, -1, -1}},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", {-1, -1, -1, -1, -1}},
      {"stray continuation",
       "\x80"
       "A",
       {-1, 0x41}},
      {"truncated at the end", "A\xE2\x82", {0x41, -1, -1}},
      {"truncated before ASCII",
       "\xE2\x82"
       "A",
       {-1, -1, 0x41}},
      {"truncated astral", "\xF0\x9F\x98", {-1, -1, -1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeAll(c.bytes), c.decoded) << c.what;
}

// 0x7FF is the last value that fits two bytes and 0x800 the first that needs three, so an encoder
// off by one at that step fails here.
TEST(Utf8Encode, WritesScalarValuesOnly)
{
  struct Case {
    char32_t code;
    std::string bytes;  // empty: refused
  } cases[] = {
      {0x41, "A"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, ""},
      {0xDFFF, ""},
      {0x110000, ""},
  };
  for (const Case& c : cases) {
    // Four bytes hold the longest UTF-8 sequence; there is no room for a terminator, so the string
    // below is built from the returned length.
    char out[4] = {};
    // A refused value must return 0, which makes the string below empty and equal to the table's
    // "".
    int length = platform::Utf8EncodeOne(c.code, out);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), c.bytes)
        << std::hex << static_cast<unsigned long>(c.code);
  }
}

TEST(Utf8Conversions, ReplaceWhatCannotBeCarried)
{
  EXPECT_EQ(platform::WideToUtf8(L"a\u00E4\U0001F600"), "a\xC3\xA4\xF0\x9F\x98\x80");
  std::wstring surrogate = L"a";
  surrogate.push_back(static_cast<WCHAR>(0xD800));
  EXPECT_EQ(platform::WideToUtf8(surrogate), "a\xEF\xBF\xBD");
  EXPECT_EQ(platform::Utf8ToWide("\xC0\x80x\xF0\x9F\x98\x80"), L"\uFFFD\uFFFDx\U0001F600");

  std::string bytes;
  // Unlike WideToUtf8 above, which puts EF BF BD in place of the surrogate, this call drops it and
  // returns false, yet keeps what it could encode.
  EXPECT_FALSE(xmlutf8::AppendUtf8(surrogate, nullptr, &bytes));
  EXPECT_EQ(bytes, "a");  // left out, and reported
}

TEST(Utf8Conversions, CodePageCallsShareTheStrictDecoder)
{
  WCHAR wide[8] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE0\x80\xAF", 3, wide, 8), 3);
  EXPECT_EQ(std::wstring(wide, 3), L"\uFFFD\uFFFD\uFFFD");
  // Clears the error first, so the code read below can only come from the call that follows.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xED\xA0\x80", 3, wide, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // One WCHAR for four bytes: a WCHAR here holds a whole code point, so no surrogate pair is made.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, wide, 8), 1);
  EXPECT_EQ(wide[0], static_cast<WCHAR>(0x1F600));
}

}  // namespace
