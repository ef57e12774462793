// Conversions of text: between 8-bit text and wide characters
// (MultiByteToWideChar, WideCharToMultiByte; UTF-8 and Latin-1), and the C
// runtime's wide-string number reader. UTF-8 goes through the one
// codec of base/utf8.h.
#include "platform/error.h"
#include "platform/base/utf8.h"
#include "platform/text.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

// ---- Code pages ---------------------------------------------------------------------------

namespace {

// Both converters below ask this first: the ANSI, OEM and thread code pages all count as UTF-8
// here, which leaves CP_LATIN1 as the one other page they accept.
bool IsUtf8CodePage(UINT codePage)
{
  return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
}

}  // namespace

// One loop both measures and writes: with wideCount 0 nothing is stored and the result is the room
// needed. Since characters are stored as they are decoded, a failure part way returns 0 but leaves
// the earlier ones in wideText.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int byteCount, LPWSTR wideText, int wideCount)
{
  bool utf8 = IsUtf8CodePage(codePage);
  if (!utf8 && codePage != CP_LATIN1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if ((flags & ~(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (text == nullptr || byteCount == 0 || byteCount < -1 || wideCount < 0 || (wideCount > 0 && wideText == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminator is converted and counted too, so "ab" gives 3; an explicit count gets
  // no terminator added.
  size_t length = byteCount == -1 ? std::strlen(text) + 1 : static_cast<size_t>(byteCount);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t written = 0;
  size_t at = 0;
  while (at < length) {
    char32_t value = bytes[at];
    if (utf8) {
      // The decoder moves at forward itself, by one byte on an ill-formed sequence, so the loop
      // always ends. A cut-short E2 82 therefore yields two U+FFFD.
      long decoded = platform::Utf8DecodeOne(std::string_view(text, length), &at);
      if (decoded < 0) {
        if (flags & MB_ERR_INVALID_CHARS) {
          SetLastError(ERROR_NO_UNICODE_TRANSLATION);
          return 0;
        }
        decoded = platform::UNICODE_REPLACEMENT;
      }
      value = static_cast<char32_t>(decoded);
    } else {
      // A Latin-1 byte is already its code point.
      ++at;
    }
    if (wideCount > 0) {
      if (written >= static_cast<size_t>(wideCount)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      wideText[written] = static_cast<WCHAR>(value);
    }
    ++written;
  }
  return written > INT_MAX ? 0 : static_cast<int>(written);
}

// Unlike the function above, this builds the whole result in out first, so text stays untouched
// when the call fails.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText, int wideCount, char* text, int byteCount,
                        const char* defaultChar, BOOL* usedDefault)
{
  bool utf8 = IsUtf8CodePage(codePage);
  if (!utf8 && codePage != CP_LATIN1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if ((flags & ~WC_ERR_INVALID_CHARS) != 0 || (utf8 && (defaultChar != nullptr || usedDefault != nullptr))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (wideText == nullptr || wideCount == 0 || wideCount < -1 || byteCount < 0 || (byteCount > 0 && text == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Cleared only after the arguments pass, so a rejected call leaves the caller's flag as it was.
  if (usedDefault != nullptr) *usedDefault = FALSE;
  size_t length = wideCount == -1 ? std::wcslen(wideText) + 1 : static_cast<size_t>(wideCount);
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    char32_t value = platform::CodePointOf(wideText[i]);
    bool representable = utf8 ? platform::IsUnicodeScalar(value) : value <= 0xFF;
    if (!representable) {
      if (flags & WC_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      if (usedDefault != nullptr) *usedDefault = TRUE;
      // Latin-1 substitutes one byte, so U+20AC becomes '?' without a defaultChar. UTF-8 falls
      // through, and AppendUtf8Char writes U+FFFD as three bytes.
      if (!utf8) {
        out.push_back(defaultChar != nullptr ? *defaultChar : '?');
        continue;
      }
    }
    if (utf8)
      platform::AppendUtf8Char(value, &out);
    else
      out.push_back(static_cast<char>(static_cast<unsigned char>(value)));
  }
  if (out.size() > INT_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A byteCount of 0 skips the copy and only reports the size.
  if (byteCount > 0) {
    if (out.size() > static_cast<size_t>(byteCount)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(text, out.data(), out.size());
  }
  return static_cast<int>(out.size());
}

// ---- C runtime ------------------------------------------------------------------------------

long _wtol(LPCWSTR text)
{
  if (text == nullptr) return 0;
  // Read in a wider type so that the range checks can see the excess: 3000000000 ends as
  // 2147483647. Reading stops at the first non-digit, so "12ab" gives 12, and text without digits
  // gives 0.
  long long value = std::wcstoll(text, nullptr, 10);
  // The handheld's long has 32 bits; a longer number is clamped, never wrapped.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<long>(value);
}
