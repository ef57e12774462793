// Message formatting: FormatMessageW with its inserts and escapes, and the
// system texts of the error codes the layer reports. Start with FormatMessageW.
#include "platform/error.h"
#include "platform/text.h"

#include <cstdlib>
#include <cwchar>
#include <string>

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
    {ERROR_NO_UNICODE_TRANSLATION,
     L"No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {ERROR_TIMEOUT, L"This operation returned because the timeout period expired.\r\n"},
    {ERROR_RESOURCE_DATA_NOT_FOUND, L"The specified image file did not contain a resource section.\r\n"},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, L"The specified resource type cannot be found in the image file.\r\n"},
    {ERROR_RESOURCE_NAME_NOT_FOUND, L"The specified resource name cannot be found in the image file.\r\n"},
};

// Formats one insert's argument with a printf conversion such as "d", "u",
// "x", "s" or "ls". Returns false for a conversion it does not take.
bool FormatInsert(const std::wstring& conversion, DWORD_PTR argument, std::wstring* out)
{
  if (conversion == L"s" || conversion == L"ls" || conversion == L"ws" || conversion == L"S") {
    const auto* text = reinterpret_cast<LPCWSTR>(argument);
    out->append(text != nullptr ? text : L"(null)");
    return true;
  }
  // Flags, width and precision, then one integer conversion.
  size_t at = conversion.find_first_not_of(L"-+ #0123456789.");
  if (at == std::wstring::npos || at + 1 != conversion.size()) return false;
  WCHAR kind = conversion[at];
  std::wstring format = L"%" + conversion.substr(0, at);
  WCHAR piece[128];
  int length = -1;
  if (kind == L'd' || kind == L'i')
    length = std::swprintf(piece, 128, (format + L"ld").c_str(), static_cast<long>(static_cast<LONG_PTR>(argument)));
  else if (kind == L'u' || kind == L'x' || kind == L'X' || kind == L'o')
    length = std::swprintf(piece, 128, (format + L"l" + kind).c_str(), static_cast<unsigned long>(argument));
  else if (kind == L'c')
    length = std::swprintf(piece, 128, (format + L"lc").c_str(), static_cast<wint_t>(argument));
  if (length < 0) return false;
  out->append(piece, static_cast<size_t>(length));
  return true;
}

// Expands the escapes and inserts of a message. Returns false for a malformed
// insert or an unsupported conversion.
bool ExpandMessage(LPCWSTR source, DWORD flags, const DWORD_PTR* arguments, std::wstring* out)
{
  bool inserts =
      !(flags & FORMAT_MESSAGE_IGNORE_INSERTS) && arguments != nullptr && (flags & FORMAT_MESSAGE_ARGUMENT_ARRAY);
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
    const WCHAR* start = at++;
    WCHAR next = *at;
    if (next == L'0') return true;  // the message ends here, without a line break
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
      int number = *at++ - L'0';
      if (*at >= L'0' && *at <= L'9') number = number * 10 + (*at++ - L'0');
      std::wstring conversion = L"s";
      if (*at == L'!') {
        const WCHAR* close = std::wcschr(at + 1, L'!');
        if (close == nullptr) return false;
        conversion.assign(at + 1, close);
        at = close + 1;
      }
      if (!inserts) {
        // No arguments to take the insert from: it stays as written.
        out->append(start, at);
        continue;
      }
      if (!FormatInsert(conversion, arguments[number - 1], out)) return false;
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
  if (allocate) *reinterpret_cast<LPWSTR*>(buffer) = nullptr;

  LPCWSTR text = nullptr;
  if (flags & FORMAT_MESSAGE_FROM_STRING) {
    text = static_cast<LPCWSTR>(source);
  } else if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    for (const SystemMessage& message : SYSTEM_MESSAGES)
      if (message.code == messageId) text = message.text;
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
    DWORD characters = length + 1 > size ? length + 1 : size;
    auto* copy = reinterpret_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, characters * sizeof(WCHAR)));
    if (copy == nullptr) return 0;
    expanded.copy(copy, length);
    copy[length] = L'\0';
    *reinterpret_cast<LPWSTR*>(buffer) = copy;
    return length;
  }
  if (length + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  expanded.copy(buffer, length);
  buffer[length] = L'\0';
  return length;
}
