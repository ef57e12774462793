// Text and memory helpers: local memory blocks, message formatting, UTF-8 and
// Latin-1 conversion, and the wide-string number reader. Start with
// FormatMessageW for the message escapes, Utf8Decode for the one UTF-8 decoder
// that every conversion shares.
#include "platform/error.h"
#include "platform/base/text_internal.h"
#include "platform/text.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

// ---- Local memory ----------------------------------------------------------------
// Each block carries a header in front: a tag that tells a live block from
// anything else, and its size. The header keeps the block 16-byte aligned.

namespace {

// LocalAlloc stores this in each header, and HeaderOf accepts no other value, so it is the one
// test by which the other calls recognise a block.
constexpr std::uint64_t LOCAL_LIVE_TAG = 0x4C6F63616C4D656DULL;  // "LocalMem"
// Replaces the live tag just before the memory goes back to the heap. It only has to differ from
// LOCAL_LIVE_TAG.
constexpr std::uint64_t LOCAL_FREED_TAG = 0x467265656444656DULL;

// Stepping by one LocalHeader moves between the header and the caller's bytes, so the struct's
// size is also the distance between them. A third 64-bit field would grow it to 32 bytes and trip
// the assertion below.
struct alignas(16) LocalHeader {
  std::uint64_t tag;
  std::uint64_t size;
};
static_assert(sizeof(LocalHeader) == 16);

// Steps back 16 bytes from the caller's pointer and checks the tag there: a block handed out as
// 0x1010 has its header at 0x1000. The bytes in front of an aligned pointer are read to do this,
// so they must be readable. The const is cast away because LocalFree writes to the header it gets.
LocalHeader* HeaderOf(const void* memory)
{
  // A pointer such as 0x1018 cannot have come from LocalAlloc and is refused before any memory is
  // read.
  if (memory == nullptr || reinterpret_cast<UINT_PTR>(memory) % alignof(LocalHeader) != 0)
    return nullptr;
  auto* header = static_cast<LocalHeader*>(const_cast<void*>(memory)) - 1;
  return header->tag == LOCAL_LIVE_TAG ? header : nullptr;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, size_t bytes)
{
  // LMEM_MOVEABLE is accepted but changes nothing: the block keeps one address for its whole life.
  if ((flags & ~(LMEM_MOVEABLE | LMEM_ZEROINIT)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Keeps the addition of the header size from wrapping. Without it, a request of SIZE_MAX - 15
  // bytes would add up to 0, and malloc could return a block far too small.
  if (bytes > (SIZE_MAX / 2)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* raw = std::malloc(sizeof(LocalHeader) + bytes);
  if (raw == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* header = static_cast<LocalHeader*>(raw);
  header->tag = LOCAL_LIVE_TAG;
  header->size = bytes;
  if (flags & LMEM_ZEROINIT)
    std::memset(header + 1, 0, bytes);
  // The caller gets the address behind the header, so the block must be released with LocalFree,
  // not with free. A request for 0 bytes still yields a non-null pointer, as the header is always
  // allocated.
  return reinterpret_cast<HLOCAL>(header + 1);
}

HLOCAL LocalFree(LPVOID memory)
{
  if (memory == nullptr)
    return nullptr;
  LocalHeader* header = HeaderOf(memory);
  if (header == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    // The result is inverted compared with most calls: null means success, and getting the pointer
    // back means that nothing was freed.
    return static_cast<HLOCAL>(memory);
  }
  header->tag = LOCAL_FREED_TAG;
  std::free(header);
  return nullptr;
}

size_t LocalSize(LPCVOID memory)
{
  LocalHeader* header = HeaderOf(memory);
  if (header == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // This is the size asked for in LocalAlloc, not rounded up. A live block of 0 bytes also gives
  // 0, but then the last error is left alone.
  return static_cast<size_t>(header->size);
}

LPVOID LocalLock(HLOCAL memory)
{
  if (HeaderOf(memory) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Locking only validates the block; the handle and the address of its bytes are the same value.
  return reinterpret_cast<LPVOID>(memory);
}

BOOL LocalUnlock(HLOCAL memory)
{
  // Fixed blocks have no lock count; like the original, this reports FALSE
  // with no error for a live block.
  if (HeaderOf(memory) == nullptr)
    SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

// ---- UTF-8 ------------------------------------------------------------------------------

namespace {

// Stands in for input that cannot be decoded and for values that cannot be encoded.
constexpr char32_t REPLACEMENT = 0xFFFD;

// Surrogates, 0xD800 to 0xDFFF, are halves of UTF-16 pairs and no characters of their own, so
// UTF-8 may not carry them.
bool IsScalar(char32_t value)
{
  return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// Decodes one character at text[*at], advancing *at. Returns false (and steps
// over one byte) for a malformed sequence: a bad lead byte, a missing
// continuation, an over-long form, a surrogate or a value above U+10FFFF.
bool Utf8Decode(const unsigned char* text, size_t length, size_t* at, char32_t* value)
{
  // The caller must make sure that *at is below length; this read is not checked, and the
  // subtraction further down relies on it too.
  unsigned char lead = text[*at];
  if (lead < 0x80) {
    *value = lead;
    ++*at;
    return true;
  }
  // The high bits of the lead byte give the number of continuation bytes: 0xC3 has 1, 0xE2 has 2,
  // 0xF0 has 3. A stray continuation byte such as 0x82, or a lead from 0xF8 up, gives 0 and is
  // malformed.
  int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
  // The lead and its continuation bytes must all fit. With length 5, *at 3 and two continuation
  // bytes expected, only 2 bytes remain where 3 are needed, so the sequence is refused before
  // reading past the end.
  if (extra == 0 || length - *at <= static_cast<size_t>(extra)) {
    ++*at;
    return false;
  }
  // The shifted mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for 1, 2 or 3
  // continuation bytes. For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
  char32_t decoded = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char next = text[*at + static_cast<size_t>(i)];
    if ((next & 0xC0) != 0x80) {
      // Only the lead is skipped, so the byte that broke the sequence is decoded afresh: E2 41
      // gives one failure and then the letter A.
      ++*at;
      return false;
    }
    decoded = (decoded << 6) | (next & 0x3F);
  }
  // Indexed by the number of continuation bytes: the lowest value that needs that length. C0 80
  // decodes to 0, below 0x80, and is refused as over-long.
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
    // Reverses the decoder's shifts: 0x20AC becomes E2, 82, AC.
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

// The system's default code pages all count as UTF-8 here, so conversions do not depend on the
// locale.
bool IsUtf8CodePage(UINT codePage)
{
  return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
}

}  // namespace

namespace platform {

// Each wide character is taken as a whole code point. A surrogate pair is not joined but becomes
// two U+FFFD. Zeros inside the text are converted like any other character.
std::string WideToUtf8(std::wstring_view text)
{
  std::string out;
  out.reserve(text.size());
  for (WCHAR character : text)
    Utf8Encode(static_cast<char32_t>(static_cast<std::uint32_t>(character)), &out);
  return out;
}

// Never fails: each byte that Utf8Decode steps over as malformed becomes one U+FFFD, so a text cut
// off after E2 82 ends in two of them.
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

// Converts one character at a time straight into wideText. With wideCount 0 nothing is stored and
// the result is the number of characters needed. When the call fails midway, the buffer may
// already hold the characters converted so far.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int byteCount, LPWSTR wideText,
                        int wideCount)
{
  bool utf8 = IsUtf8CodePage(codePage);
  if (!utf8 && codePage != CP_LATIN1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // MB_PRECOMPOSED has no effect, and MB_ERR_INVALID_CHARS matters only for UTF-8, as every byte
  // is valid Latin-1.
  if ((flags & ~(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (text == nullptr || byteCount == 0 || byteCount < -1 || wideCount < 0 ||
      (wideCount > 0 && wideText == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminating zero is converted and counted too, so "abc" gives 4. With an explicit
  // count no terminator is added.
  size_t length = byteCount == -1 ? std::strlen(text) + 1 : static_cast<size_t>(byteCount);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t written = 0;
  size_t at = 0;
  while (at < length) {
    // A Latin-1 byte is its own code point. For UTF-8 this is only a starting value that
    // Utf8Decode overwrites on success.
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

// Collects the whole result in a string before touching text, so a failed call leaves that buffer
// unchanged. With byteCount 0 it returns the number of bytes needed.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText, int wideCount, char* text, int byteCount,
                        const char* defaultChar, BOOL* usedDefault)
{
  bool utf8 = IsUtf8CodePage(codePage);
  if (!utf8 && codePage != CP_LATIN1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // UTF-8 takes neither a default character nor a flag reporting its use, so both must be null
  // there.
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
  // As in MultiByteToWideChar, -1 includes the terminating zero in the output and in the count.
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
      // Latin-1 stores the substitute and moves on. For UTF-8 the value goes on to Utf8Encode,
      // which turns it into U+FFFD.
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

// ---- Message formatting --------------------------------------------------------------------

namespace {

struct SystemMessage {
  DWORD code;
  const WCHAR* text;
};

// English texts of the error codes, each ending in a line break as the
// originals do.
constexpr SystemMessage SYSTEM_MESSAGES[] = {
    {ERROR_SUCCESS, L"The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, L"Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, L"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, L"The system cannot find the path specified.\r\n"},
    {ERROR_ACCESS_DENIED, L"Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, L"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, L"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_BAD_FORMAT, L"An attempt was made to load a program with an incorrect format.\r\n"},
    {ERROR_INVALID_DATA, L"The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_WRITE_FAULT, L"The system cannot write to the specified device.\r\n"},
    {ERROR_READ_FAULT, L"The system cannot read from the specified device.\r\n"},
    {ERROR_NOT_SUPPORTED, L"The request is not supported.\r\n"},
    {ERROR_FILE_EXISTS, L"The file exists.\r\n"},
    {ERROR_INVALID_PARAMETER, L"The parameter is incorrect.\r\n"},
    {ERROR_DISK_FULL, L"There is not enough space on the disk.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, L"The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_NAME, L"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_MOD_NOT_FOUND, L"The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, L"The specified procedure could not be found.\r\n"},
    {ERROR_ALREADY_EXISTS, L"Cannot create a file when that file already exists.\r\n"},
    {ERROR_NO_UNICODE_TRANSLATION, L"No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {ERROR_TIMEOUT, L"This operation returned because the timeout period expired.\r\n"},
    {ERROR_RESOURCE_DATA_NOT_FOUND, L"The specified image file did not contain a resource section.\r\n"},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, L"The specified resource type cannot be found in the image file.\r\n"},
    {ERROR_RESOURCE_NAME_NOT_FOUND, L"The specified resource name cannot be found in the image file.\r\n"},
};

// Formats one insert's argument with a printf conversion such as "d", "u",
// "x", "s" or "ls". Returns false for a conversion it does not take.
bool FormatInsert(const std::wstring& conversion, DWORD_PTR argument, std::wstring* out)
{
  // All four spellings read the argument as a pointer to wide text, including S; no narrow strings
  // are taken.
  if (conversion == L"s" || conversion == L"ls" || conversion == L"ws" || conversion == L"S") {
    const auto* text = reinterpret_cast<LPCWSTR>(argument);
    out->append(text != nullptr ? text : L"(null)");
    return true;
  }
  // Flags, width and precision, then one integer conversion.
  size_t at = conversion.find_first_not_of(L"-+ #0123456789.");
  // Exactly one letter may follow the flags, width and precision: "08x" passes, while "ld" and
  // "*d" are refused.
  if (at == std::wstring::npos || at + 1 != conversion.size())
    return false;
  WCHAR kind = conversion[at];
  // The length modifier is added here to match the casts below: "08x" becomes "%08lx", which
  // prints 0x1F as 0000001f.
  std::wstring format = L"%" + conversion.substr(0, at);
  WCHAR piece[128];
  // Stays -1 for a letter not handled below, such as f. swprintf also returns a negative number
  // when the piece does not fit in 128 characters, so both cases end in the same refusal.
  int length = -1;
  if (kind == L'd' || kind == L'i')
    length = std::swprintf(piece, 128, (format + L"ld").c_str(), static_cast<long>(static_cast<LONG_PTR>(argument)));
  else if (kind == L'u' || kind == L'x' || kind == L'X' || kind == L'o')
    length = std::swprintf(piece, 128, (format + L"l" + kind).c_str(), static_cast<unsigned long>(argument));
  else if (kind == L'c')
    length = std::swprintf(piece, 128, (format + L"lc").c_str(), static_cast<wint_t>(argument));
  if (length < 0)
    return false;
  out->append(piece, static_cast<size_t>(length));
  return true;
}

// Expands the escapes and inserts of a message. Returns false for a malformed
// insert or an unsupported conversion.
bool ExpandMessage(LPCWSTR source, DWORD flags, const DWORD_PTR* arguments, std::wstring* out)
{
  // Inserts are replaced only when an argument array is both passed and flagged; otherwise they
  // are copied to the output unchanged.
  bool inserts = !(flags & FORMAT_MESSAGE_IGNORE_INSERTS) && arguments != nullptr &&
                 (flags & FORMAT_MESSAGE_ARGUMENT_ARRAY);
  bool joinLines = (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) == FORMAT_MESSAGE_MAX_WIDTH_MASK;
  for (const WCHAR* at = source; *at != L'\0';) {
    if (joinLines && (*at == L'\r' || *at == L'\n')) {
      // The text's own line breaks become blanks; %n still breaks the line.
      at += (at[0] == L'\r' && at[1] == L'\n') ? 2 : 1;
      out->push_back(L' ');
      continue;
    }
    if (*at != L'%') {
      out->push_back(*at++);
      continue;
    }
    // Keeps the position of the percent sign, so that an insert left unexpanded can be copied
    // whole.
    const WCHAR* start = at++;
    WCHAR next = *at;
    if (next == L'0')
      return true;  // the message ends here, without a line break
    if (next == L'n') {
      out->append(L"\r\n");
      ++at;
    } else if (next == L't') {
      out->push_back(L'\t');
      ++at;
    } else if (next == L'r') {
      out->push_back(L'\r');
      ++at;
    } else if (next >= L'1' && next <= L'9') {
      // An insert number has at most two digits: "%12" is insert 12, and in "%123" the 3 is
      // ordinary text.
      int number = *at++ - L'0';
      if (*at >= L'0' && *at <= L'9')
        number = number * 10 + (*at++ - L'0');
      std::wstring conversion = L"s";
      if (*at == L'!') {
        const WCHAR* close = std::wcschr(at + 1, L'!');
        if (close == nullptr)
          return false;
        // For "%1!08x!" this takes "08x", and reading resumes after the second exclamation mark.
        conversion.assign(at + 1, close);
        at = close + 1;
      }
      if (!inserts) {
        // No arguments to take the insert from: it stays as written.
        out->append(start, at);
        continue;
      }
      // Inserts count from 1, the array from 0. Its length is unknown here, so the caller must
      // supply an entry for every number the message uses.
      if (!FormatInsert(conversion, arguments[number - 1], out))
        return false;
    } else if (next == L'\0') {
      return false;
    } else {
      // %% %. %! "% " and any other character stand for themselves.
      out->push_back(next);
      ++at;
    }
  }
  return true;
}

}  // namespace

// Picks the source text, expands it, then delivers it in the caller's buffer or in a new block.
// The result counts characters without the terminating zero; 0 means failure.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD, LPWSTR buffer, DWORD size,
                     const DWORD_PTR* arguments)
{
  if (buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD width = flags & FORMAT_MESSAGE_MAX_WIDTH_MASK;
  if (width != 0 && width != FORMAT_MESSAGE_MAX_WIDTH_MASK) {
    // Wrapping at a line width is not offered; nothing asks for it.
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool allocate = flags & FORMAT_MESSAGE_ALLOCATE_BUFFER;
  // In this mode buffer is really the address of a pointer. It is cleared first, so the failures
  // below leave the caller with null.
  if (allocate)
    *reinterpret_cast<LPWSTR*>(buffer) = nullptr;

  LPCWSTR text = nullptr;
  // When both source flags are set, the caller's string wins and messageId is not used.
  if (flags & FORMAT_MESSAGE_FROM_STRING) {
    text = static_cast<LPCWSTR>(source);
  } else if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    for (const SystemMessage& message : SYSTEM_MESSAGES)
      if (message.code == messageId)
        text = message.text;
    if (text == nullptr) {
      SetLastError(ERROR_MR_MID_NOT_FOUND);
      return 0;
    }
  }
  if (text == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }

  std::wstring expanded;
  if (!ExpandMessage(text, flags, arguments, &expanded)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Keeps the length, its terminator and the later multiplication by the character size within 31
  // bits.
  if (expanded.size() >= 0x7FFFFFFF / sizeof(WCHAR)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto length = static_cast<DWORD>(expanded.size());
  if (length == 0) {
    // Nothing to show is reported like a failure, and nothing is allocated that
    // a caller testing the result for 0 would never free.
    SetLastError(ERROR_NO_DATA);
    return 0;
  }
  if (allocate) {
    // Here size is a minimum for the allocation, not a limit: a text of 5 characters gets 6 with
    // size 0, and 64 with size 64. The caller releases the block with LocalFree.
    DWORD characters = length + 1 > size ? length + 1 : size;
    auto* copy = reinterpret_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, characters * sizeof(WCHAR)));
    // LocalAlloc has already set the last error.
    if (copy == nullptr)
      return 0;
    // The string's copy writes no terminator, so it is stored separately.
    expanded.copy(copy, length);
    copy[length] = L'\0';
    *reinterpret_cast<LPWSTR*>(buffer) = copy;
    return length;
  }
  // The terminator needs room too: 5 characters require a size of 6. A text that does not fit is
  // not cut short; nothing is written.
  if (length + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  expanded.copy(buffer, length);
  buffer[length] = L'\0';
  return length;
}

// ---- C runtime ------------------------------------------------------------------------------

long _wtol(LPCWSTR text)
{
  if (text == nullptr)
    return 0;
  // Leading blanks are skipped and reading stops at the first character that is no digit: "12abc"
  // gives 12, "abc" gives 0. Numbers beyond 64 bits come back as the nearest limit, so the clamp
  // still works; 3000000000 gives 2147483647.
  long long value = std::wcstoll(text, nullptr, 10);
  // The handheld's long has 32 bits; a longer number is clamped, never wrapped.
  if (value > INT32_MAX)
    return INT32_MAX;
  if (value < INT32_MIN)
    return INT32_MIN;
  return static_cast<long>(value);
}
