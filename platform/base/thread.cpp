// The thread calls of thread.h over std::thread. A thread's state is shared
// by its handle and the thread itself, so either may outlive the other: a
// handle closed while its thread runs leaves the thread to finish alone.
#include "platform/thread.h"

#include "platform/base/handles.h"
#include "platform/error.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

struct ThreadState {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  DWORD exitCode = STILL_ACTIVE;
};

struct ThreadObject : KernelObject {
  std::shared_ptr<ThreadState> state;
  std::thread thread;
  ~ThreadObject() override
  {
    if (!thread.joinable()) return;
    bool done = false;
    {
      std::lock_guard guard(state->lock);
      done = state->done;
    }
    // A thread that has returned is gone in a moment; one still running is let go.
    if (done)
      thread.join();
    else
      thread.detach();
  }
};

std::atomic<DWORD> nextThreadId{1};

}  // namespace
}  // namespace platform

HANDLE CreateThread(SECURITY_ATTRIBUTES* /*security*/, std::size_t /*stackSize*/, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD /*creationFlags*/, DWORD* threadId)
{
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    auto object = std::make_unique<platform::ThreadObject>();
    object->state = std::make_shared<platform::ThreadState>();
    object->thread = std::thread([state = object->state, start, parameter] {
      const DWORD result = start(parameter);
      std::lock_guard guard(state->lock);
      state->exitCode = result;
      state->done = true;
      state->ended.notify_all();
    });
    if (threadId != nullptr) *threadId = platform::nextThreadId++;
    return platform::RegisterKernelObject(std::move(object));
  } catch (const std::exception&) {  // no memory, or no thread to be had (std::system_error)
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
  auto* object = platform::FindKernelObjectAs<platform::ThreadObject>(handle);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  platform::ThreadState& state = *object->state;
  std::unique_lock guard(state.lock);
  if (milliseconds == INFINITE) {
    state.ended.wait(guard, [&state] { return state.done; });
    return WAIT_OBJECT_0;
  }
  return state.ended.wait_for(guard, std::chrono::milliseconds(milliseconds), [&state] { return state.done; })
             ? WAIT_OBJECT_0
             : WAIT_TIMEOUT;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode)
{
  auto* object = platform::FindKernelObjectAs<platform::ThreadObject>(thread);
  if (object == nullptr || exitCode == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard guard(object->state->lock);
  *exitCode = object->state->exitCode;
  return TRUE;
}
