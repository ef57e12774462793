// The kernel-object registry and CloseHandle. The registry is guarded by a
// lock, so a handle may be closed from any thread.
#include "platform/base/handles.h"

#include "platform/error.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct Registry {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::unique_ptr<KernelObject>> objects;
  uintptr_t next = 0x1000;  // far from null and from INVALID_HANDLE_VALUE
};

Registry& TheRegistry()
{
  static Registry* registry = new Registry;  // never destroyed: handles may be closed during exit
  return *registry;
}

}  // namespace

HANDLE RegisterKernelObject(std::unique_ptr<KernelObject> object)
{
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  uintptr_t value = registry.next;
  registry.next += 4;
  registry.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

KernelObject* FindKernelObject(HANDLE handle)
{
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  auto found = registry.objects.find(reinterpret_cast<uintptr_t>(handle));
  return found == registry.objects.end() ? nullptr : found->second.get();
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle)
{
  std::unique_ptr<platform::KernelObject> object;
  {
    platform::Registry& registry = platform::TheRegistry();
    std::lock_guard guard(registry.lock);
    auto found = registry.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (found == registry.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object = std::move(found->second);
    registry.objects.erase(found);
  }
  return TRUE;  // the object is destroyed here, outside the lock
}
