// The version functions: the version block of the program file or of a bundle
// file, and the lookup of values in it. The block handed to the caller starts
// with the count of its valid bytes, so VerQueryValueW never reads past what
// GetFileVersionInfoW copied.
#include "platform/error.h"
#include "platform/resources/bundle.h"
#include "platform/resource.h"

#include <cstring>
#include <string>

namespace {

// Callers ask for a size, have a buffer filled, then query it. The first two steps share
// WithVersionResource, which finds the module, passes its version data to a callback and frees the
// module if it was loaded for the call. VerQueryValueW works on the filled buffer alone: after the
// count come the fixed info, a translation count with 4 bytes per translation, then a string count
// with three zero-terminated texts per string (block name, key, value). Its answers point into the
// caller's buffer, so they last only as long as that buffer.
constexpr size_t BLOCK_HEADER = 4;
constexpr size_t FIXED_SIZE = sizeof(VS_FIXEDFILEINFO);

// The module whose file is fileName, loaded for the call when it is no module
// yet; *loaded tells the caller to free it.
HMODULE ModuleOfFile(LPCWSTR fileName, bool* loaded)
{
  *loaded = false;
  WCHAR programFile[4096];
  DWORD length = GetModuleFileNameW(nullptr, programFile, 4096);
  // The comparison is exact, so another spelling of the program's path goes through LoadLibraryW.
  // A length of 4096 or more would mean a cut path, which must not be compared.
  if (length > 0 && length < 4096 && std::wcscmp(programFile, fileName) == 0) return GetModuleHandleW(nullptr);
  HMODULE module = LoadLibraryW(fileName);
  if (module == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  *loaded = true;
  return module;
}

// Calls use with the data and size of the file's version resource.
template <typename Use>
bool WithVersionResource(LPCWSTR fileName, Use use)
{
  if (fileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  bool loaded = false;
  HMODULE module = ModuleOfFile(fileName, &loaded);
  if (module == nullptr) return false;
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  bool found = resource != nullptr;
  // The data belongs to the module, so use must be done with it before FreeLibrary below; a
  // callback copies what it wants to keep.
  if (found)
    use(static_cast<const BYTE*>(LockResource(LoadResource(module, resource))), SizeofResource(module, resource));
  else
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  if (loaded) FreeLibrary(module);
  return found;
}

// Only A to Z are folded; other letters must match exactly. left is measured by its length, right
// by its terminating zero.
bool EqualNoCase(const WCHAR* left, size_t leftLength, const WCHAR* right)
{
  auto lower = [](WCHAR c) { return c >= L'A' && c <= L'Z' ? static_cast<WCHAR>(c - L'A' + L'a') : c; };
  size_t i = 0;
  for (; i < leftLength && right[i] != L'\0'; ++i)
    if (lower(left[i]) != lower(right[i])) return false;
  // Both texts must end together: "abc" against "abcd" stops at i = 3 with right[3] = 'd' and is
  // unequal.
  return i == leftLength && right[i] == L'\0';
}

// A zero-terminated text at offset of a block of size bytes: its length, or
// -1 when it runs past the end (a block cut short).
long TextLength(const BYTE* block, size_t size, size_t offset)
{
  // Characters are 4 bytes wide here. "AB" at offset 8 has its zero at 16, giving (16 - 8) / 4 =
  // 2. An offset at or past the end gives -1 at once.
  for (size_t at = offset; at + 4 <= size; at += 4)
    if (platform::ReadBundleDword(block, at) == 0) return static_cast<long>((at - offset) / 4);
  return -1;
}

// Splits "\a\b\c" into its parts (empty parts dropped).
std::vector<std::wstring> SplitPath(LPCWSTR path)
{
  std::vector<std::wstring> parts;
  std::wstring part;
  for (const WCHAR* c = path;; ++c) {
    // The final zero counts as a separator too, so the last part is stored before the loop ends. A
    // lone "\" yields no parts, which VerQueryValueW takes as the request for the fixed info.
    if (*c == L'\\' || *c == L'\0') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
      if (*c == L'\0') break;
    } else {
      part.push_back(*c);
    }
  }
  return parts;
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, DWORD* handle)
{
  if (handle != nullptr) *handle = 0;
  DWORD size = 0;
  // The callback runs only when a resource was found, so 0 is left as the failure answer.
  WithVersionResource(fileName,
                      [&](const BYTE*, DWORD resourceSize) { size = static_cast<DWORD>(BLOCK_HEADER + resourceSize); });
  return size;
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD size, LPVOID data)
{
  if (data == nullptr || size < BLOCK_HEADER) {
    SetLastError(data == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* block = static_cast<BYTE*>(data);
  bool found = WithVersionResource(fileName, [&](const BYTE* resource, DWORD resourceSize) {
    // The check above keeps size - BLOCK_HEADER from wrapping below zero. A small buffer gets a
    // cut copy and still succeeds: size 100 with a 200-byte resource copies 96 bytes and records
    // 96 as the count.
    size_t copied = resourceSize < size - BLOCK_HEADER ? resourceSize : size - BLOCK_HEADER;
    auto valid = static_cast<DWORD>(copied);
    std::memcpy(block, &valid, 4);
    std::memcpy(block + BLOCK_HEADER, resource, copied);
  });
  return found ? TRUE : FALSE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* value, UINT* length)
{
  if (block == nullptr || subBlock == nullptr || value == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* bytes = static_cast<const BYTE*>(block);
  size_t size = platform::ReadBundleDword(bytes, 0);
  const BYTE* data = bytes + BLOCK_HEADER;
  // The one place that writes the results, so a failed query leaves *value and *length untouched.
  auto answer = [&](const BYTE* found, size_t foundLength) {
    *value = const_cast<BYTE*>(found);
    if (length != nullptr) *length = static_cast<UINT>(foundLength);
    return TRUE;
  };

  std::vector<std::wstring> parts = SplitPath(subBlock);
  // The size test comes first because the signature read needs those bytes; its extra 4 cover the
  // translation count read below.
  if (size < FIXED_SIZE + 4 || platform::ReadBundleDword(data, 0) != VS_FFI_SIGNATURE) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return FALSE;
  }
  if (parts.empty()) return answer(data, FIXED_SIZE);

  size_t translations = platform::ReadBundleDword(data, FIXED_SIZE);
  size_t translationStart = FIXED_SIZE + 4;
  // Dividing the remaining bytes avoids the overflow that multiplying a huge count could cause.
  // With 11 bytes left, at most 2 translations fit.
  bool translationsFit = translations <= (size - translationStart) / 4;
  if (parts.size() == 2 && EqualNoCase(parts[0].data(), parts[0].size(), L"VarFileInfo") &&
      EqualNoCase(parts[1].data(), parts[1].size(), L"Translation") && translationsFit)
    return answer(data + translationStart, translations * 4);

  if (parts.size() == 3 && EqualNoCase(parts[0].data(), parts[0].size(), L"StringFileInfo") && translationsFit) {
    size_t offset = translationStart + translations * 4;
    if (offset + 4 <= size) {
      size_t strings = platform::ReadBundleDword(data, offset);
      offset += 4;
      // The stored count alone does not bound the walk: a text that runs past the valid bytes ends
      // it. Each step skips a text and its zero, so an 8-character block name at offset 100 puts
      // the key at 100 + 9 * 4 = 136.
      for (size_t i = 0; i < strings; ++i) {
        long blockLength = TextLength(data, size, offset);
        if (blockLength < 0) break;
        size_t keyOffset = offset + (static_cast<size_t>(blockLength) + 1) * 4;
        long keyLength = TextLength(data, size, keyOffset);
        if (keyLength < 0) break;
        size_t valueOffset = keyOffset + (static_cast<size_t>(keyLength) + 1) * 4;
        long valueLength = TextLength(data, size, valueOffset);
        if (valueLength < 0) break;
        const auto* blockName = reinterpret_cast<const WCHAR*>(data + offset);
        const auto* key = reinterpret_cast<const WCHAR*>(data + keyOffset);
        // The path reads StringFileInfo, block name, key, in that order. The length answered for a
        // string is in characters and includes the zero, while the other two answers give bytes.
        if (EqualNoCase(parts[1].data(), parts[1].size(), blockName) &&
            EqualNoCase(parts[2].data(), parts[2].size(), key))
          return answer(data + valueOffset, static_cast<size_t>(valueLength) + 1);
        offset = valueOffset + (static_cast<size_t>(valueLength) + 1) * 4;
      }
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return FALSE;
}
