// Text helpers: local memory, FormatMessageW as the message loader uses it,
// conversion from and to 8-bit text, and _wtol.
#include "platform/error.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// FormatMessageW with an allocated result, as the program's message loader calls it.
std::wstring Formatted(LPCWSTR source, DWORD extraFlags = 0, const DWORD_PTR* arguments = nullptr)
{
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call writes the address of a new block into this
  // variable, which is why its address is passed cast to a plain string pointer. The block belongs
  // to the caller and is given back with LocalFree below.
  LPWSTR text = nullptr;
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | extraFlags, source, 0, 0,
                                reinterpret_cast<LPWSTR>(&text), 0, arguments);
  // The marker lets a test compare success and failure through one string result.
  if (length == 0) return L"<failed>";
  std::wstring result(text);
  EXPECT_EQ(result.size(), length);
  // The block must hold the terminator too, which the returned length leaves out: 4 characters
  // need room for 5.
  EXPECT_GE(LocalSize(text), (length + 1) * sizeof(WCHAR));
  EXPECT_EQ(LocalFree(text), nullptr);
  return result;
}

TEST(LocalMemory, ZeroedBlocksAndDoubleFreeRefused)
{
  HLOCAL block = LocalAlloc(LPTR, 64);
  ASSERT_NE(block, nullptr);
  // Callers may put any ordinary type in a block, so its start has to be aligned to 16 bytes.
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(block) % 16, 0u);
  EXPECT_EQ(LocalSize(block), 64u);
  const auto* bytes = static_cast<const BYTE*>(LocalLock(block));
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(bytes[i], 0);
  // LocalFree answers null for success and hands back the handle it was given for failure. Freeing
  // null counts as success.
  EXPECT_EQ(LocalFree(block), nullptr);
  EXPECT_EQ(LocalFree(nullptr), nullptr);

  int notABlock[8] = {};
  // Element 4 lies 16 bytes into the array, so memory just before the pointer is still readable if
  // the call looks there for its own bookkeeping.
  HLOCAL bogus = reinterpret_cast<HLOCAL>(&notABlock[4]);
  EXPECT_EQ(LocalFree(bogus), bogus);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(LocalAlloc(0x8000, 4), nullptr);
  // Adding more than 8 bytes to this size wraps round to a tiny number, so the request must fail
  // and not yield a block that is too small.
  EXPECT_EQ(LocalAlloc(LMEM_FIXED, SIZE_MAX - 8), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST(FormatMessage, CopiesTextWithLineBreaksAndEscapes)
{
  EXPECT_EQ(Formatted(L"Cycle period length must be between 23 and 35 days!"),
            L"Cycle period length must be between 23 and 35 days!");
  EXPECT_EQ(Formatted(L"Line one\r\nLine two"), L"Line one\r\nLine two");
  // Traced in order: %n becomes a carriage return and line feed, %t a tab, %% a percent sign, and
  // a percent before a period, an exclamation mark or a space leaves just that character.
  EXPECT_EQ(Formatted(L"a%nb%tc%%d%.e%!f% g"), L"a\r\nb\tc%d.e!f g");
  // %0 ends the message on the spot, and nothing after it is copied.
  EXPECT_EQ(Formatted(L"ends here%0 and not here"), L"ends here");
  EXPECT_EQ(Formatted(L""), L"<failed>") << "an empty result is no message";
  // Under this flag a line break written in the source turns into one space, whether it is \r\n or
  // a lone \n. Only the %n escape still breaks the line.
  EXPECT_EQ(Formatted(L"one\r\ntwo\nthree%nfour", FORMAT_MESSAGE_MAX_WIDTH_MASK), L"one two three\r\nfour");
  EXPECT_EQ(Formatted(L"text", 40), L"<failed>") << "wrapping at a width is not offered";
}

TEST(FormatMessage, InsertsFromAnArgumentArray)
{
  // Each slot is pointer-sized and holds either a string's address or a number. Insert %1 reads
  // index 0, so %4 reads the -5.
  const DWORD_PTR arguments[] = {reinterpret_cast<DWORD_PTR>(L"Cycle"), 23, 35, static_cast<DWORD_PTR>(-5)};
  // An insert with no format between exclamation marks is taken as a string. The two dots are
  // plain text between the second and third insert.
  EXPECT_EQ(Formatted(L"%1 must be %2!d!..%3!d!, not %4!d!", FORMAT_MESSAGE_ARGUMENT_ARRAY, arguments),
            L"Cycle must be 23..35, not -5");
  // 23 is 17 in hexadecimal, padded with zeros to four digits.
  EXPECT_EQ(Formatted(L"%2!04x!", FORMAT_MESSAGE_ARGUMENT_ARRAY, arguments), L"0017");
  // Without arguments, or told to, inserts stay as they are written.
  EXPECT_EQ(Formatted(L"%1 and %2!d!"), L"%1 and %2!d!");
  EXPECT_EQ(Formatted(L"%1", FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY, arguments), L"%1");
  // A format without its closing exclamation mark fails the whole message; no partial text comes
  // back.
  EXPECT_EQ(Formatted(L"%1!d", FORMAT_MESSAGE_ARGUMENT_ARRAY, arguments), L"<failed>");
  // In printf formats n stores through its argument and prints nothing, so it is refused as an
  // insert format.
  EXPECT_EQ(Formatted(L"%1!n!", FORMAT_MESSAGE_ARGUMENT_ARRAY, arguments), L"<failed>");
}

TEST(FormatMessage, IntoACallersBufferAndFromTheSystem)
{
  // Room for 8 characters means 7 and the terminator: "1234567" just fits, and one more digit
  // fails with an error instead of being cut.
  WCHAR buffer[8];
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, L"1234567", 0, 0, buffer, 8, nullptr), 7u);
  EXPECT_STREQ(buffer, L"1234567");
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, L"12345678", 0, 0, buffer, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, nullptr, 0, 0, buffer, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // The helper adds the from-string flag itself, so this call names both sources at once, with a
  // null string and message id 0.
  EXPECT_EQ(Formatted(nullptr, FORMAT_MESSAGE_FROM_SYSTEM), L"<failed>") << "no message id 0 source mixing";
  LPWSTR text = nullptr;
  ASSERT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_FILE_NOT_FOUND,
                           0, reinterpret_cast<LPWSTR>(&text), 0, nullptr),
            0u);
  // System messages end in a line break, which a caller that shows them inline has to allow for.
  EXPECT_STREQ(text, L"The system cannot find the file specified.\r\n");
  LocalFree(text);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 424242, 0, buffer, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
}

TEST(MultiByte, Utf8ToWideAndBack)
{
  WCHAR wide[16];
  // "0409" as the language module's suffix is built.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "0C0A", -1, wide, 10), 5);
  // A length of -1 converts up to and including the terminator, so four characters counted as 5
  // above.
  EXPECT_STREQ(wide, L"0C0A");
  // With no buffer and size 0 the call only reports the room needed: degree sign, C, space, one
  // thermometer character and the terminator make 5. The literal is split because the C would
  // otherwise be read as another hex digit of \xB0.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0,
                                "\xC2\xB0"
                                "C \xF0\x9F\x8C\xA1",
                                -1, nullptr, 0),
            5);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0,
                                "\xC2\xB0"
                                "C \xF0\x9F\x8C\xA1",
                                -1, wide, 16),
            5);
  EXPECT_STREQ(wide, L"\u00B0C \U0001F321");
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 2, wide, 16), 2) << "counted text, no terminator";
  // "abc" and its terminator need 4 places and only 3 are offered.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  // Malformed UTF-8: replaced, or refused when asked.
  const char* malformed[] = {"\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80"};
  // Each sample goes through twice: leniently, where the first character out must be the
  // replacement character U+FFFD, and strictly, where the call must return 0 and set the error.
  // The byte count is passed, so a sequence that stops early ends at the end of the input.
  for (const char* text : malformed) {
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(std::strlen(text)), wide, 16) > 0, true);
    EXPECT_EQ(wide[0], 0xFFFD) << testing::PrintToString(std::string(text));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(std::strlen(text)), wide, 16),
              0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  }
  // Latin-1 byte values equal their code points, so 0xE9 stays 0xE9.
  EXPECT_EQ(MultiByteToWideChar(CP_LATIN1, 0, "\xE9", 1, wide, 16), 1);
  EXPECT_EQ(wide[0], 0xE9);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", 1, wide, 16), 0) << "code pages this system lacks";

  char bytes[16];
  // The degree sign takes 2 bytes, C takes 1 and the terminator 1.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00B0C", -1, bytes, 16, nullptr, nullptr), 4);
  EXPECT_STREQ(bytes,
               "\xC2\xB0"
               "C");
  BOOL usedDefault = FALSE;
  // U+00E9 exists in Latin-1, but U+20AC lies above 0xFF, so it becomes a question mark and the
  // flag is set.
  EXPECT_EQ(WideCharToMultiByte(CP_LATIN1, 0, L"\u00E9\u20AC", 2, bytes, 16, nullptr, &usedDefault), 2);
  EXPECT_EQ(bytes[1], '?');
  EXPECT_TRUE(usedDefault);
  // Half of a surrogate pair on its own is no character, so the strict flag makes the conversion
  // fail.
  const WCHAR surrogate[] = {static_cast<WCHAR>(0xD800), 0};
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, surrogate, -1, bytes, 16, nullptr, nullptr), 0);
}

TEST(WideToLong, LeadingDigitsClampedToThirtyTwoBits)
{
  struct Case {
    const WCHAR* text;
    long value;
  };
  // 4294967297 is 2 to the 32nd plus 1, so plain truncation would give 1; the expected value is
  // the largest 32-bit number. The smallest is written as a subtraction because 2147483648 does
  // not fit a 32-bit long.
  const Case cases[] = {{L"28", 28},
                        {L"  -7", -7},
                        {L"12abc", 12},
                        {L"abc", 0},
                        {L"", 0},
                        {nullptr, 0},
                        {L"4294967297", 2147483647},
                        {L"-99999999999", -2147483647L - 1},
                        {L"+5", 5}};
  // A std::wstring must not be built from null, so the failure text handles that case apart.
  for (const Case& c : cases)
    EXPECT_EQ(_wtol(c.text), c.value) << (c.text != nullptr ? testing::PrintToString(std::wstring(c.text)) : "null");
}

}  // namespace
