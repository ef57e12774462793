// Checking a bundle before any of it is used: the header, the directory, the
// resource names and the layout of every resource of a known type. Everything a
// resource function later reads in place has been bounds-checked here, so a
// malformed language module is refused whole instead of failing half-way.
// Start reading at ParseBundle.
#include "platform/resources/dialog_template.h"
#include "platform/resources/bundle.h"

#include <cstring>
#include <set>
#include <utility>

namespace platform {

DWORD ReadBundleDword(const BYTE* data, size_t offset)
{
  return static_cast<DWORD>(data[offset]) | (static_cast<DWORD>(data[offset + 1]) << 8) |
         (static_cast<DWORD>(data[offset + 2]) << 16) | (static_cast<DWORD>(data[offset + 3]) << 24);
}

bool IsTextCharacter(DWORD value) { return value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF); }

namespace {

// A cursor over one resource's bytes that refuses to step outside them.
struct Reader {
  const BYTE* data;
  size_t size;
  size_t offset = 0;
  bool failed = false;

  bool Has(size_t bytes) const { return !failed && offset <= size && bytes <= size - offset; }

  DWORD Dword()
  {
    if (!Has(4)) {
      failed = true;
      return 0;
    }
    DWORD value = ReadBundleDword(data, offset);
    offset += 4;
    return value;
  }

  void Skip(size_t bytes)
  {
    if (!Has(bytes))
      failed = true;
    else
      offset += bytes;
  }

  // A zero-terminated text of at most maxLength characters.
  void Text(size_t maxLength = 65535)
  {
    for (size_t length = 0; !failed; ++length) {
      DWORD character = Dword();
      if (failed || character == 0) return;
      if (!IsTextCharacter(character) || length >= maxLength) failed = true;
    }
  }

  bool AtEnd() const { return !failed && offset == size; }
};

bool CheckStringBlock(const BYTE* data, DWORD size)
{
  Reader reader{data, size};
  for (int entry = 0; entry < 16 && !reader.failed; ++entry) {
    DWORD count = reader.Dword();
    if (count > 65535 || !reader.Has(static_cast<size_t>(count) * 4 + 4)) return false;
    for (DWORD i = 0; i < count; ++i)
      if (!IsTextCharacter(reader.Dword())) return false;
    if (reader.Dword() != 0) return false;
  }
  return reader.AtEnd();
}

// Dialog templates are checked by the reader the dialog code builds dialogs
// from, and their font's point size against the sane range.
bool CheckDialog(const BYTE* data, DWORD size)
{
  platform::ParsedTemplate parsed;
  if (!platform::ParseTemplate(data, size, &parsed)) return false;
  return !parsed.hasFont ||
         (parsed.pointSize >= platform::DIALOG_MIN_POINTS && parsed.pointSize <= platform::DIALOG_MAX_POINTS);
}

constexpr DWORD MENU_POPUP = 0x10;
constexpr DWORD MENU_END = 0x80;
constexpr DWORD MENU_KNOWN_FLAGS = 0x1 | 0x2 | 0x8 | 0x20 | 0x40 | MENU_POPUP | MENU_END | 0x800;

// One level of menu items: items until one carries the end flag.
bool CheckMenuLevel(Reader& reader, int depth)
{
  if (depth > MENU_MAX_DEPTH) return false;
  for (;;) {
    DWORD flags = reader.Dword();
    if (reader.failed || (flags & ~MENU_KNOWN_FLAGS) != 0) return false;
    if (!(flags & MENU_POPUP)) reader.Skip(4);  // command
    reader.Text();
    if (reader.failed) return false;
    if ((flags & MENU_POPUP) && !CheckMenuLevel(reader, depth + 1)) return false;
    if (flags & MENU_END) return true;
  }
}

bool CheckMenu(const BYTE* data, DWORD size)
{
  Reader reader{data, size};
  DWORD version = reader.Dword();
  DWORD headerSize = reader.Dword();
  if (reader.failed || version != 0 || headerSize != 0) return false;
  return CheckMenuLevel(reader, 1) && reader.AtEnd();
}

bool CheckImage(const BYTE* data, DWORD size)
{
  if (size < 8) return false;
  DWORD width = ReadBundleDword(data, 0);
  DWORD height = ReadBundleDword(data, 4);
  if (width == 0 || height == 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE) return false;
  return size == 8 + static_cast<size_t>(width) * height * 4;
}

bool CheckVersion(const BYTE* data, DWORD size)
{
  Reader reader{data, size};
  if (reader.Dword() != 0xFEEF04BD) return false;
  reader.Skip(48);
  DWORD translations = reader.Dword();
  if (translations > 256) return false;
  reader.Skip(static_cast<size_t>(translations) * 4);
  DWORD strings = reader.Dword();
  if (strings > 4096) return false;
  for (DWORD i = 0; i < strings && !reader.failed; ++i) {
    reader.Text(8);  // block name
    reader.Text();   // key
    reader.Text();   // value
  }
  return reader.AtEnd();
}

// Reads a type or name field of the directory.
bool ReadKey(const BYTE* data, size_t size, DWORD field, ResourceKey* key)
{
  if (!(field & BUNDLE_NAME_IS_TEXT)) {
    key->number = field;
    return field >= 1 && field <= 0xFFFF;
  }
  size_t offset = field & ~BUNDLE_NAME_IS_TEXT;
  if (offset % 4 != 0 || offset < BUNDLE_HEADER_SIZE) return false;
  key->number = 0;
  for (;;) {
    if (offset > size || size - offset < 4) return false;
    DWORD character = ReadBundleDword(data, offset);
    offset += 4;
    if (character == 0) return !key->text.empty();
    // Names are stored in upper case, so that lookups compare them directly.
    if (!IsTextCharacter(character) || (character >= 'a' && character <= 'z') || key->text.size() >= BUNDLE_MAX_NAME)
      return false;
    key->text.push_back(static_cast<WCHAR>(character));
  }
}

using KeyPair = std::pair<std::pair<DWORD, std::wstring>, std::pair<DWORD, std::wstring>>;

KeyPair MakeKeyPair(const ResourceKey& type, const ResourceKey& name)
{
  return {{type.number, type.text}, {name.number, name.text}};
}

}  // namespace

bool CheckResourceLayout(DWORD type, const BYTE* data, DWORD size)
{
  switch (type) {
    case BUNDLE_RT_STRING: return CheckStringBlock(data, size);
    case BUNDLE_RT_DIALOG: return CheckDialog(data, size);
    case BUNDLE_RT_MENU: return CheckMenu(data, size);
    case BUNDLE_RT_ICON:
    case BUNDLE_RT_BITMAP: return CheckImage(data, size);
    case BUNDLE_RT_VERSION: return CheckVersion(data, size);
    default: return true;
  }
}

bool ParseBundle(const BYTE* data, size_t size, HINSTANCE module)
{
  module->resources.clear();
  if (data == nullptr || size < BUNDLE_HEADER_SIZE || size > BUNDLE_MAX_SIZE ||
      std::memcmp(data, BUNDLE_MAGIC, 4) != 0 || ReadBundleDword(data, 4) != BUNDLE_FORMAT_VERSION)
    return false;
  DWORD entryCount = ReadBundleDword(data, 8);
  DWORD directory = ReadBundleDword(data, 12);
  if (ReadBundleDword(data, 16) != size || entryCount > BUNDLE_MAX_ENTRIES || directory < BUNDLE_HEADER_SIZE ||
      directory > size || (size - directory) / BUNDLE_ENTRY_SIZE < entryCount)
    return false;

  std::vector<HRSRC__> resources(entryCount);
  std::set<KeyPair> seen;
  for (DWORD i = 0; i < entryCount; ++i) {
    size_t entry = directory + static_cast<size_t>(i) * BUNDLE_ENTRY_SIZE;
    HRSRC__& resource = resources[i];
    DWORD offset = ReadBundleDword(data, entry + 8);
    DWORD length = ReadBundleDword(data, entry + 12);
    if (!ReadKey(data, size, ReadBundleDword(data, entry), &resource.type) ||
        !ReadKey(data, size, ReadBundleDword(data, entry + 4), &resource.name) || offset % 4 != 0 ||
        offset < BUNDLE_HEADER_SIZE || offset > size || length > size - offset)
      return false;
    if (!CheckResourceLayout(resource.type.number, data + offset, length)) return false;
    if (!seen.insert(MakeKeyPair(resource.type, resource.name)).second) return false;
    resource.module = module;
    resource.data = data + offset;
    resource.size = length;
  }
  module->resources = std::move(resources);
  return true;
}

}  // namespace platform
