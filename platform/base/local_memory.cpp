// Local memory blocks: LocalAlloc, LocalFree, LocalSize and LocalLock. Each block carries a tagged header, so that a
// pointer that is no live block is refused instead of freed. Start with LocalAlloc.
#include "platform/error.h"
#include "platform/text.h"

#include <cstdlib>
#include <cstring>
#include <new>

// ---- Local memory ----------------------------------------------------------------
// Each block carries a header in front: a tag that tells a live block from
// anything else, and its size. The header keeps the block 16-byte aligned.

namespace {

constexpr std::uint64_t LOCAL_LIVE_TAG = 0x4C6F63616C4D656DULL;  // "LocalMem"
constexpr std::uint64_t LOCAL_FREED_TAG = 0x467265656444656DULL;

struct alignas(16) LocalHeader {
  std::uint64_t tag;
  std::uint64_t size;
};
static_assert(sizeof(LocalHeader) == 16);

LocalHeader* HeaderOf(const void* memory)
{
  if (memory == nullptr || reinterpret_cast<UINT_PTR>(memory) % alignof(LocalHeader) != 0) return nullptr;
  auto* header = static_cast<LocalHeader*>(const_cast<void*>(memory)) - 1;
  return header->tag == LOCAL_LIVE_TAG ? header : nullptr;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, size_t bytes)
{
  if ((flags & ~(LMEM_MOVEABLE | LMEM_ZEROINIT)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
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
  if (flags & LMEM_ZEROINIT) std::memset(header + 1, 0, bytes);
  return reinterpret_cast<HLOCAL>(header + 1);
}

HLOCAL LocalFree(LPVOID memory)
{
  if (memory == nullptr) return nullptr;
  LocalHeader* header = HeaderOf(memory);
  if (header == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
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
  return static_cast<size_t>(header->size);
}

LPVOID LocalLock(HLOCAL memory)
{
  if (HeaderOf(memory) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return reinterpret_cast<LPVOID>(memory);
}
