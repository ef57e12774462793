// Threads through the layer's calls: a thread's result once it has ended,
// what it wrote seen after the wait, a wait that times out while it runs, a
// handle closed while its thread runs, and handles that are no thread's.
#include "platform/error.h"
#include "platform/filemap.h"
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Work {
  std::vector<int> written;  // plain memory: the wait must make it visible
  std::atomic<bool> release{false};
  std::atomic<bool> finished{false};
};

DWORD FillAndAnswer(LPVOID parameter)
{
  auto* work = static_cast<Work*>(parameter);
  for (int i = 0; i < 100000; ++i)
    work->written.push_back(i);
  return 42;
}

DWORD WaitForRelease(LPVOID parameter)
{
  auto* work = static_cast<Work*>(parameter);
  while (!work->release.load())
    std::this_thread::yield();
  work->finished = true;
  return 7;
}

TEST(Thread, GivesItsResultAndWhatItWroteOnceItHasEnded)
{
  Work work;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, FillAndAnswer, &work, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  ASSERT_EQ(work.written.size(), 100000u);
  EXPECT_EQ(work.written.back(), 99999);
  DWORD result = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &result));
  EXPECT_EQ(result, 42u);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "an ended thread stays signalled";
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(Thread, AWaitTimesOutWhileItRunsAndAClosedHandleLetsItFinish)
{
  Work work;
  HANDLE thread = CreateThread(nullptr, 0, WaitForRelease, &work, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
  DWORD result = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &result));
  EXPECT_EQ(result, STILL_ACTIVE);
  EXPECT_TRUE(CloseHandle(thread));
  work.release = true;
  while (!work.finished.load())
    std::this_thread::yield();
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_FAILED) << "the handle is gone";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Thread, HandlesThatAreNoThreadsAreRefused)
{
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(WaitForSingleObject(nullptr, INFINITE), WAIT_FAILED);
  HANDLE file = CreateFileForMappingW(L"/proc/self/exe", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WaitForSingleObject(file, 0), WAIT_FAILED);
  DWORD result = 0;
  EXPECT_FALSE(GetExitCodeThread(file, &result));
  CloseHandle(file);
}

}  // namespace
