// Conversions of text: between 8-bit text and wide characters
// (MultiByteToWideChar, WideCharToMultiByte; UTF-8 and Latin-1), the layer's
// own WideToUtf8 / Utf8ToWide, and the C runtime's wide-string number reader.
#include "platform/error.h"
#include "platform/base/text_internal.h"
#include "platform/text.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

// ---- UTF-8 ------------------------------------------------------------------------------

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

bool IsScalar(char32_t value)
{
  return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// Decodes one character at text[*at], advancing *at. Returns false (and steps
// over one byte) for a malformed sequence: a bad lead byte, a missing
// continuation, an over-long form, a surrogate or a value above U+10FFFF.
bool Utf8Decode(const unsigned char* text, size_t length, size_t* at, char32_t* value)
{
  unsigned char lead = text[*at];
  if (lead < 0x80) {
    *value = lead;
    ++*at;
    return true;
  }
  int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
  if (extra == 0 || length - *at <= static_cast<size_t>(extra)) {
    ++*at;
    return false;
  }
  char32_t decoded = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char next = text[*at + static_cast<size_t>(i)];
    if ((next & 0xC0) != 0x80) {
      ++*at;
      return false;
    }
    decoded = (decoded << 6) | (next & 0x3F);
  }
  static constexpr char32_t SMALLEST[] = {0, 0x80, 0x800, 0x10000};
  if (decoded < SMALLEST[extra] || !IsScalar(decoded)) {
    ++*at;
    return false;
  }
  *value = decoded;
  *at += static_cast<size_t>(extra) + 1;
  return true;
}

// Appends the UTF-8 form of a scalar value (anything else as U+FFFD).
void Utf8Encode(char32_t value, std::string* out)
{
  if (!IsScalar(value))
    value = REPLACEMENT;
  if (value < 0x80) {
    out->push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (value >> 6)));
    out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (value >> 12)));
    out->push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (value >> 18)));
    out->push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

bool IsUtf8CodePage(UINT codePage)
{
  return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
}

}  // namespace

namespace platform {

std::string WideToUtf8(std::wstring_view text)
{
  std::string out;
  out.reserve(text.size());
  for (WCHAR character : text)
    Utf8Encode(static_cast<char32_t>(static_cast<std::uint32_t>(character)), &out);
  return out;
}

std::wstring Utf8ToWide(std::string_view text)
{
  std::wstring out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t at = 0;
  while (at < text.size()) {
    char32_t value = 0;
    out.push_back(static_cast<WCHAR>(Utf8Decode(bytes, text.size(), &at, &value) ? value : REPLACEMENT));
  }
  return out;
}

}  // namespace platform

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int byteCount, LPWSTR wideText,
                        int wideCount)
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
  if (text == nullptr || byteCount == 0 || byteCount < -1 || wideCount < 0 ||
      (wideCount > 0 && wideText == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t length = byteCount == -1 ? std::strlen(text) + 1 : static_cast<size_t>(byteCount);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t written = 0;
  size_t at = 0;
  while (at < length) {
    char32_t value = bytes[at];
    if (utf8) {
      if (!Utf8Decode(bytes, length, &at, &value)) {
        if (flags & MB_ERR_INVALID_CHARS) {
          SetLastError(ERROR_NO_UNICODE_TRANSLATION);
          return 0;
        }
        value = REPLACEMENT;
      }
    } else {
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
  if (wideText == nullptr || wideCount == 0 || wideCount < -1 || byteCount < 0 ||
      (byteCount > 0 && text == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (usedDefault != nullptr)
    *usedDefault = FALSE;
  size_t length = wideCount == -1 ? std::wcslen(wideText) + 1 : static_cast<size_t>(wideCount);
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    auto value = static_cast<char32_t>(static_cast<std::uint32_t>(wideText[i]));
    bool representable = utf8 ? IsScalar(value) : value <= 0xFF;
    if (!representable) {
      if (flags & WC_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      if (usedDefault != nullptr)
        *usedDefault = TRUE;
      if (!utf8) {
        out.push_back(defaultChar != nullptr ? *defaultChar : '?');
        continue;
      }
    }
    if (utf8)
      Utf8Encode(value, &out);
    else
      out.push_back(static_cast<char>(static_cast<unsigned char>(value)));
  }
  if (out.size() > INT_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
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
  if (text == nullptr)
    return 0;
  long long value = std::wcstoll(text, nullptr, 10);
  // The handheld's long has 32 bits; a longer number is clamped, never wrapped.
  if (value > INT32_MAX)
    return INT32_MAX;
  if (value < INT32_MIN)
    return INT32_MIN;
  return static_cast<long>(value);
}
