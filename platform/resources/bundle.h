// Inside the layer (and the resource compiler): the binary layout of a resource
// bundle, and the module record that the resource functions share.
//
// A bundle, little-endian, every offset counted from its first byte:
//   header (20 bytes): "LRBN"; DWORD format version (1); DWORD entry count;
//                      DWORD directory offset; DWORD total size of the bundle
//   directory: entry count entries of 16 bytes:
//                      DWORD type; DWORD name; DWORD data offset; DWORD data size
//   a type or name with the top bit clear is a number (1 .. 65535); with it set,
//   the low 31 bits are the offset of a zero-terminated WCHAR name (upper case,
//   at a 4-byte boundary). Every data offset is a multiple of 4; resources
//   follow the directory in any order, each type and name pair at most once.
// The resource layouts inside are documented in platform/resource.h.
#pragma once

#include "platform/types.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr BYTE BUNDLE_MAGIC[4] = {'L', 'R', 'B', 'N'};
inline constexpr DWORD BUNDLE_FORMAT_VERSION = 1;
inline constexpr DWORD BUNDLE_HEADER_SIZE = 20;
inline constexpr DWORD BUNDLE_ENTRY_SIZE = 16;
inline constexpr DWORD BUNDLE_NAME_IS_TEXT = 0x80000000;
// Bounds that no real bundle comes near; larger files are refused unread.
inline constexpr DWORD BUNDLE_MAX_SIZE = 64u * 1024u * 1024u;
inline constexpr DWORD BUNDLE_MAX_ENTRIES = 65536;
inline constexpr DWORD BUNDLE_MAX_NAME = 256;  // characters of a resource name

// Resource type numbers as the bundle stores them.
inline constexpr DWORD BUNDLE_RT_BITMAP = 2;
inline constexpr DWORD BUNDLE_RT_ICON = 3;
inline constexpr DWORD BUNDLE_RT_MENU = 4;
inline constexpr DWORD BUNDLE_RT_DIALOG = 5;
inline constexpr DWORD BUNDLE_RT_STRING = 6;
inline constexpr DWORD BUNDLE_RT_RCDATA = 10;
inline constexpr DWORD BUNDLE_RT_GROUP_ICON = 14;
inline constexpr DWORD BUNDLE_RT_VERSION = 16;

// Bounds of the resource layouts, shared by the compiler and the checks.
inline constexpr DWORD IMAGE_MAX_SIDE = 4096;
inline constexpr int MENU_MAX_DEPTH = 8;

// A resource's type or name: a number, or (number 0) a name in upper case.
struct ResourceKey {
  DWORD number = 0;
  std::wstring text;
};

}  // namespace platform

// One resource of a module.
struct HRSRC__ {
  HINSTANCE module = nullptr;
  platform::ResourceKey type;
  platform::ResourceKey name;
  const BYTE* data = nullptr;
  DWORD size = 0;
};

// A module: a bundle (the program's own, or a file loaded as data), or a system
// library with exported functions and no resources.
struct HINSTANCE__ {
  std::wstring fileName;
  bool isProgram = false;
  bool isSystem = false;
  int references = 1;
  std::vector<WCHAR> storage;  // the file's bytes, 4-byte aligned for reading WCHARs in place
  const BYTE* data = nullptr;
  size_t size = 0;
  std::vector<HRSRC__> resources;  // never resized after loading
  std::vector<std::pair<std::wstring, FARPROC>> exports;
};

namespace platform {

// Checks a whole bundle (header, directory, names, and the layout of every
// resource of a known type) and lists its resources, owned by module. Returns
// false, leaving module->resources empty, for anything malformed.
bool ParseBundle(const BYTE* data, size_t size, HINSTANCE module);

// Checks one resource's bytes against the layout of its type; types without a
// known layout (RT_RCDATA, names) always pass.
bool CheckResourceLayout(DWORD type, const BYTE* data, DWORD size);

// The module for a handle (null: the program's bundle), or null with
// ERROR_INVALID_HANDLE for a handle that is no live module.
HINSTANCE LiveModule(HMODULE module);

// Reads a little-endian DWORD at offset (the caller checked the bounds).
DWORD ReadBundleDword(const BYTE* data, size_t offset);

// True for a Unicode scalar value other than zero.
bool IsTextCharacter(DWORD value);

}  // namespace platform
