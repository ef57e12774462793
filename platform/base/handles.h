// Inside the layer: the registry of kernel-object handles behind CloseHandle.
// Each kind of object (mutex, file, mapping, view) derives from KernelObject;
// the registry owns it until CloseHandle. Handle values are small counters
// that are never reused, so a stale handle finds nothing.
#pragma once

#include "platform/handle.h"

#include <memory>

namespace platform {

struct KernelObject {
  virtual ~KernelObject() = default;
};

// Takes ownership and returns the new handle (never null).
HANDLE RegisterKernelObject(std::unique_ptr<KernelObject> object);

// The object behind handle when it is of type T, else null.
KernelObject* FindKernelObject(HANDLE handle);
template <typename T>
T* FindKernelObjectAs(HANDLE handle)
{
  return dynamic_cast<T*>(FindKernelObject(handle));
}

}  // namespace platform
