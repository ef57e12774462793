// Finding resources in a module and reading its string table. The bundle was
// checked whole when it was registered or loaded (resources/bundle.cpp), so the
// walks here read in place without further bounds checks beyond the lookup.
#include "platform/error.h"
#include "platform/resources/bundle.h"
#include "platform/resource.h"

#include <functional>

namespace {

// A type or name argument as a key: a number, "#123", or a name in upper case.
// Returns false for the number 0 and for an empty or over-long name.
bool MakeKey(LPCWSTR argument, platform::ResourceKey* key)
{
  if (argument == nullptr) return false;
  if (IS_INTRESOURCE(argument)) {
    key->number = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(argument));
    return key->number != 0;
  }
  if (argument[0] == L'#') {
    DWORD number = 0;
    const WCHAR* digit = argument + 1;
    for (; *digit >= L'0' && *digit <= L'9' && number <= 0xFFFF; ++digit)
      number = number * 10 + static_cast<DWORD>(*digit - L'0');
    if (*digit != L'\0' || digit == argument + 1 || number == 0 || number > 0xFFFF) return false;
    key->number = number;
    return true;
  }
  key->number = 0;
  for (const WCHAR* character = argument; *character != L'\0'; ++character) {
    if (key->text.size() >= platform::BUNDLE_MAX_NAME) return false;
    WCHAR upper = *character;
    if (upper >= L'a' && upper <= L'z') upper = static_cast<WCHAR>(upper - L'a' + L'A');
    key->text.push_back(upper);
  }
  return !key->text.empty();
}

bool SameKey(const platform::ResourceKey& left, const platform::ResourceKey& right)
{
  return left.number == right.number && left.text == right.text;
}

// True when resource is one of module's own resource records.
bool BelongsTo(HINSTANCE module, HRSRC resource)
{
  if (resource == nullptr || module->resources.empty()) return false;
  std::less<const HRSRC__*> before;
  const HRSRC__* first = module->resources.data();
  const HRSRC__* end = first + module->resources.size();
  return !before(resource, first) && before(resource, end);
}

// The string's entry in its block: a pointer to its count, or null.
const BYTE* FindStringEntry(HINSTANCE instance, UINT id)
{
  if (id > 0xFFFF) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  HRSRC block = FindResourceW(instance, MAKEINTRESOURCEW(id / 16 + 1), RT_STRING);
  if (block == nullptr) return nullptr;
  const BYTE* entry = block->data;
  for (UINT skip = id % 16; skip > 0; --skip)
    entry += (static_cast<size_t>(platform::ReadBundleDword(entry, 0)) + 2) * 4;
  if (platform::ReadBundleDword(entry, 0) == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return entry;
}

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
  HINSTANCE live = platform::LiveModule(module);
  if (live == nullptr) return nullptr;
  platform::ResourceKey typeKey;
  platform::ResourceKey nameKey;
  if (!MakeKey(type, &typeKey)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  if (!MakeKey(name, &nameKey)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  bool typeSeen = false;
  for (HRSRC__& resource : live->resources) {
    if (!SameKey(resource.type, typeKey)) continue;
    typeSeen = true;
    if (SameKey(resource.name, nameKey)) return &resource;
  }
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
  HINSTANCE live = platform::LiveModule(module);
  if (live == nullptr) return nullptr;
  if (!BelongsTo(live, resource)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The handle is the data's address; LockResource hands it back.
  return reinterpret_cast<HGLOBAL>(const_cast<BYTE*>(resource->data));
}

LPVOID LockResource(HGLOBAL data) { return reinterpret_cast<LPVOID>(data); }

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
  HINSTANCE live = platform::LiveModule(module);
  if (live == nullptr) return 0;
  if (!BelongsTo(live, resource)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return resource->size;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax)
{
  if (buffer == nullptr || bufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const BYTE* entry = FindStringEntry(instance, id);
  if (bufferMax == 0) {
    // The buffer is really a pointer to a pointer that receives the string.
    *reinterpret_cast<LPCWSTR*>(buffer) = entry != nullptr ? reinterpret_cast<LPCWSTR>(entry + 4) : nullptr;
    return entry != nullptr ? static_cast<int>(platform::ReadBundleDword(entry, 0)) : 0;
  }
  buffer[0] = L'\0';
  if (entry == nullptr) return 0;
  size_t length = platform::ReadBundleDword(entry, 0);
  size_t copied = length < static_cast<size_t>(bufferMax) ? length : static_cast<size_t>(bufferMax) - 1;
  const auto* text = reinterpret_cast<LPCWSTR>(entry + 4);
  for (size_t i = 0; i < copied; ++i)
    buffer[i] = text[i];
  buffer[copied] = L'\0';
  return static_cast<int>(copied);
}

LPCWSTR LoadStringW(HINSTANCE instance, UINT id, std::nullptr_t, int)
{
  const BYTE* entry = FindStringEntry(instance, id);
  return entry != nullptr ? reinterpret_cast<LPCWSTR>(entry + 4) : nullptr;
}
