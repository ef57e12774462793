// The kernel-object registry: handles are found while open, refused after
// CloseHandle, and values that were never handed out are refused.
#include "platform/base/handles.h"
#include "platform/error.h"

#include <gtest/gtest.h>

namespace {

// Registers small KernelObject subclasses and checks how the registry treats their handles. A
// counter kept outside the objects shows when the registry destroys them, and a second, unrelated
// type shows that a typed lookup refuses a handle of the wrong type.
struct CountedObject : platform::KernelObject {
  explicit CountedObject(int* alive) : alive(alive) { ++*alive; }
  ~CountedObject() override { --*alive; }
  int* alive;
};

struct OtherObject : platform::KernelObject {};

TEST(KernelHandles, OpenHandlesAreFoundByTypeAndClosedOnce)
{
  int alive = 0;
  HANDLE handle = platform::RegisterKernelObject(std::make_unique<CountedObject>(&alive));
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(alive, 1);
  EXPECT_NE(platform::FindKernelObjectAs<CountedObject>(handle), nullptr);
  EXPECT_EQ(platform::FindKernelObjectAs<OtherObject>(handle), nullptr);

  EXPECT_TRUE(CloseHandle(handle));
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(platform::FindKernelObject(handle), nullptr);
  // Cleared first, so that the ERROR_INVALID_HANDLE below must come from this second close.
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(handle));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(KernelHandles, ValuesNeverHandedOutAreRefused)
{
  for (HANDLE value : {HANDLE(nullptr), INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x1234567)}) {
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(value));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
}

TEST(KernelHandles, ClosedHandleValuesAreNotReused)
{
  HANDLE first = platform::RegisterKernelObject(std::make_unique<OtherObject>());
  ASSERT_TRUE(CloseHandle(first));
  HANDLE second = platform::RegisterKernelObject(std::make_unique<OtherObject>());
  // The first handle is closed before the second is registered, so a registry that recycled values
  // could repeat it, and a stale handle would then reach the new object.
  EXPECT_NE(first, second);
  EXPECT_EQ(platform::FindKernelObject(first), nullptr);
  CloseHandle(second);
}

}  // namespace
