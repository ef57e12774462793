// The named mutex and the single-instance channel. The mutex within this
// process; the channel between this process and a real running instance in a
// process of its own (peer/instance_peer.cpp), which serves from inside a
// stack of modal dialogs: finding and enumerating its windows, cancelling its
// dialogs from the top down, closing it, its questions; a peer of another
// user, garbage and stalled connections on the socket; the instance's end.
#include "platform/process.h"

#include "platform/child_process.h"
#include "platform/error.h"
#include "platform/handle.h"
#include "platform/process/channel.h"
#include "platform/window/instance_hooks.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using child_process::Child;
using child_process::PrivateFolder;
using Clock = std::chrono::steady_clock;

// The same name reaches the peer as its first argument, and the lock file, the socket and the
// window class in these tests all spell it out, so a new name has to be changed in each of those
// places together.
constexpr const WCHAR* MUTEX_NAME = L"PeerMain";

// Each test gets its own runtime folder, so no other test's instance is found.
class InstanceChannel : public testing::Test {
 protected:
  // The environment is process-wide, so the old value is put aside before it is replaced. The
  // folder is checked first: with an empty path the variable would be set to an empty string.
  void SetUp() override
  {
    ASSERT_FALSE(runtime_.path.empty());
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // The text is copied because the setenv below may invalidate the pointer getenv returned.
    // hadValue_ keeps "set but empty" apart from "not set", which saved_ alone could not tell.
    saved_ = old != nullptr ? old : "";
    hadValue_ = old != nullptr;
    setenv("XDG_RUNTIME_DIR", runtime_.path.c_str(), 1);
  }
  void TearDown() override
  {
    if (hadValue_)
      setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }

  // The peer is given the folder explicitly; both processes must use the same one, or neither
  // would find the other's lock and socket.
  std::vector<std::string> PeerEnvironment() const { return {"XDG_RUNTIME_DIR=" + runtime_.path}; }
  std::string SocketPath() const { return runtime_.path + "/lirabel/PeerMain.sock"; }

  // Opens the mutex as a later launch does: the peer holds it.
  void MeetRunningInstance()
  {
    // Opening the name is what makes a running instance known to this process:
    // QueryRunningInstance fails before this call and works after it. Tests therefore call it
    // after the peer's "ready" and before they look for windows.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, MUTEX_NAME);
    ASSERT_NE(mutex, nullptr);
    // The call succeeds and reports the earlier holder only through the last error, so the handle
    // is valid and still has to be closed.
    ASSERT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(mutex);
  }

  PrivateFolder runtime_;
  std::string saved_;
  bool hadValue_ = false;
};

// Returns the windows in the order EnumWindows reports them; the tests below rely on the topmost
// dialog being at index 0.
std::vector<HWND> TopLevelWindows()
{
  std::vector<HWND> windows;
  // A lambda without captures is needed to convert to the callback's function pointer, so the
  // vector travels through lParam. Returning TRUE keeps the enumeration going.
  EnumWindows(
      [](HWND window, LPARAM lParam) {
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// A raw connection to the running instance's socket.
int ConnectRaw(const std::string& path)
{
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // One byte less than the array is copied; as the structure was zeroed, the path stays terminated
  // even when it is cut.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST_F(InstanceChannel, TheFirstHolderCreatesTheMutexAndLaterOnesFindItHeld)
{
  HANDLE first = CreateMutexW(nullptr, FALSE, MUTEX_NAME);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  struct stat folder {};
  ASSERT_EQ(stat((runtime_.path + "/lirabel").c_str(), &folder), 0);
  // The mask drops the file type bits from st_mode, so only the permissions are compared: the
  // folder is open to its owner alone, and so is the lock file below.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  struct stat lock {};
  ASSERT_EQ(stat((runtime_.path + "/lirabel/PeerMain.lock").c_str(), &lock), 0);
  EXPECT_EQ(lock.st_mode & 0777, 0600u);

  HANDLE second = CreateMutexW(nullptr, FALSE, MUTEX_NAME);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // This process serves the channel itself: it never asks itself.
  EXPECT_EQ(FindWindowW(L"NoSuchClass", nullptr), nullptr);
  // Closing the second handle leaves the first one holding the name. Only after both are closed
  // does a new call report ERROR_SUCCESS again.
  EXPECT_TRUE(CloseHandle(second));

  EXPECT_TRUE(CloseHandle(first));
  HANDLE again = CreateMutexW(nullptr, FALSE, MUTEX_NAME);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(CloseHandle(again));
}

TEST_F(InstanceChannel, NamesThatAreNoPlainFileNameAreRefused)
{
  for (const WCHAR* name : {L"", L".hidden", L"a/b", L"../up", L"with space", L"\u00fc",
                            L"a123456789012345678901234567890123456789012345678901234567890123456789"}) {
    // Clears the last error on each round, so that the code checked below comes from this name and
    // not from the one before.
    SetLastError(0);
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, name), nullptr) << "name of length " << std::wcslen(name);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  }
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, nullptr), nullptr);
}

TEST_F(InstanceChannel, ARuntimeFolderOthersMayEnterIsNotUsed)
{
  // With access for group and others the call still returns a handle, but it leaves no "lirabel"
  // folder behind.
  chmod(runtime_.path.c_str(), 0755);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, L"UnsafeFolderCheck");
  ASSERT_NE(mutex, nullptr);
  struct stat ignored {};
  EXPECT_NE(stat((runtime_.path + "/lirabel").c_str(), &ignored), 0);
  CloseHandle(mutex);
}

TEST_F(InstanceChannel, ARunningInstanceIsFoundAndItsDialogsCancelledTopDownFromInsideItsModalLoops)
{
  Child peer(LIRABEL_INSTANCE_PEER, {"PeerMain", "--dialogs", "2"}, PeerEnvironment());
  // The peer prints "ready" once it can be talked to; going on earlier would race with its start.
  ASSERT_EQ(peer.ReadLine(), "ready");
  MeetRunningInstance();

  HWND main = FindWindowW(L"PeerMain", L"peer");  // the whole title, without regard to case
  ASSERT_NE(main, nullptr);
  // A part of the title does not match.
  EXPECT_EQ(FindWindowW(L"PeerMain", L"Pee"), nullptr);
  EXPECT_TRUE(IsWindow(main));
  DWORD processId = 0;
  DWORD thread = GetWindowThreadProcessId(main, &processId);
  EXPECT_EQ(processId, static_cast<DWORD>(peer.Pid()));
  EXPECT_NE(thread, 0u);
  EXPECT_FALSE(IsWindowEnabled(main));  // a modal dialog is open over it

  std::vector<HWND> windows = TopLevelWindows();
  // At least the main window and the two dialogs stacked on it.
  ASSERT_GE(windows.size(), 3u);
  // The dialogs form a chain of owners: top is owned by lower, and lower by main. Each open dialog
  // disables its owner, so only top is enabled at this point.
  HWND top = windows[0];
  HWND lower = GetWindow(top, GW_OWNER);
  EXPECT_EQ(GetWindow(lower, GW_OWNER), main);
  EXPECT_TRUE(IsWindowVisible(top));
  EXPECT_TRUE(IsWindowEnabled(top));
  EXPECT_FALSE(IsWindowEnabled(lower));
  EXPECT_EQ(GetWindowLongW(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE, 0);
  EXPECT_EQ(GetWindowThreadProcessId(top, nullptr), thread);

  // SendMessageW returns once the other process has handled the message.
  SendMessageW(top, WM_COMMAND, IDCANCEL, 0);
  // No waiting is needed here: the peer has written the line before SendMessageW returns. A call
  // that returned early would show up as an empty line.
  EXPECT_EQ(peer.ReadLine(0), "cancel 2");
  // The order matters: lower is disabled until top has gone, so the dialogs are cancelled from the
  // top down, and main is enabled only after the last one.
  SendMessageW(lower, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(peer.ReadLine(0), "cancel 1");
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_FALSE(IsWindow(top));

  // The handle is passed with its lowest bit set, as Windows Mobile programs do to bring forward a
  // window's owned windows too. The calls after it use the plain handle again.
  SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(main) | 1));
  EXPECT_TRUE(UpdateWindow(main));
  SendMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(peer.ReadLine(), "close");
  EXPECT_EQ(peer.Wait(), 0);
}

TEST_F(InstanceChannel, OnlyTheMessagesALaterLaunchSendsAreCarriedOut)
{
  Child peer(LIRABEL_INSTANCE_PEER, {"PeerMain", "--dialogs", "1"}, PeerEnvironment());
  ASSERT_EQ(peer.ReadLine(), "ready");
  MeetRunningInstance();
  HWND main = FindWindowW(L"PeerMain", L"Peer");
  ASSERT_NE(main, nullptr);
  HWND dialog = TopLevelWindows().at(0);
  // WM_COMMAND itself is carried across, as the test above shows with IDCANCEL and a zero lParam.
  // Here the command differs, then the lParam, then the message, and each time nothing may happen
  // in the peer.
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  SendMessageW(dialog, WM_COMMAND, IDCANCEL, 12345);  // a pointer would mean nothing over there
  SendMessageW(main, WM_DESTROY, 0, 0);
  EXPECT_EQ(GetWindowLongW(main, GWL_USERDATA), 0);
  // Waits a while for a line that must not come, so that a message carried out late is noticed
  // too.
  EXPECT_EQ(peer.ReadLine(300), "");
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_TRUE(peer.Running());
}

TEST_F(InstanceChannel, TheRunningInstanceAnswersTheProgramsQuestions)
{
  Child peer(LIRABEL_INSTANCE_PEER, {"PeerMain"}, PeerEnvironment());
  ASSERT_EQ(peer.ReadLine(), "ready");
  LONG answer = 0;
  EXPECT_FALSE(QueryRunningInstance(4, 1000, &answer));  // no running instance known yet
  MeetRunningInstance();
  // The peer answers with ten times the question, so 4 gives 40 and the reply can be told from an
  // echo or from the initial 0.
  ASSERT_TRUE(QueryRunningInstance(4, 1000, &answer));
  EXPECT_EQ(answer, 40);
  EXPECT_EQ(peer.ReadLine(), "query 4");
  // The bit that brings the desktop window forward is not part of the question.
  ASSERT_TRUE(QueryRunningInstance(7 | INSTANCE_QUERY_SHOWS_WINDOW, 1000, &answer));
  EXPECT_EQ(answer, 70);
}

TEST_F(InstanceChannel, APeerOfAnotherUserIsRefusedAtOnce)
{
  Child peer(LIRABEL_INSTANCE_PEER, {"PeerMain", "--foreign-uid"}, PeerEnvironment());
  ASSERT_EQ(peer.ReadLine(), "ready");
  MeetRunningInstance();
  // The limit checked at the end covers the window search, the query and the 300 spent waiting for
  // a line. Being far below the query's own 5000, it proves that the refusal does not come from a
  // timeout.
  auto start = Clock::now();
  EXPECT_EQ(FindWindowW(L"PeerMain", L"Peer"), nullptr);
  LONG answer = 0;
  EXPECT_FALSE(QueryRunningInstance(1, 5000, &answer));
  EXPECT_EQ(peer.ReadLine(300), "");
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST_F(InstanceChannel, GarbageAndStalledConnectionsChangeNothing)
{
  Child peer(LIRABEL_INSTANCE_PEER, {"PeerMain", "--dialogs", "1"}, PeerEnvironment());
  ASSERT_EQ(peer.ReadLine(), "ready");
  MeetRunningInstance();

  // Opened before all the others and kept open, so the messages and the window search below must
  // be served while this connection is still pending.
  int stalled = ConnectRaw(SocketPath());  // says nothing and stays
  ASSERT_GE(stalled, 0);
  std::vector<std::vector<char>> messages;
  messages.push_back(std::vector<char>(300, '\x5A'));
  platform::ChannelRequest request{};
  request.magic = platform::CHANNEL_MAGIC;
  request.version = platform::CHANNEL_VERSION;
  request.kind = platform::CHANNEL_FIND_WINDOW;
  request.flags = platform::CHANNEL_HAS_CLASS;
  std::memset(request.className, 'A', sizeof request.className);  // not terminated
  const char* bytes = reinterpret_cast<const char*>(&request);
  // The bytes are copied at this moment, so changing the request afterwards leaves the messages
  // already stored as they are.
  messages.emplace_back(bytes, bytes + sizeof request);
  request.kind = 99;
  messages.emplace_back(bytes, bytes + sizeof request);
  request.kind = platform::CHANNEL_WINDOW_CALL;
  request.call = platform::REMOTE_SEND_MESSAGE;
  request.window = 0x10;
  request.arguments[0] = WM_CLOSE;
  std::vector<char> twice(2 * sizeof request);  // more than one record
  std::memcpy(twice.data(), bytes, sizeof request);
  std::memcpy(twice.data() + sizeof request, bytes, sizeof request);
  messages.push_back(twice);
  for (const auto& message : messages) {
    int fd = ConnectRaw(SocketPath());
    ASSERT_GE(fd, 0);
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE would
    // end the whole test program.
    ASSERT_EQ(send(fd, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(message.size()));
    char reply;
    // Both 0 and -1 are accepted, because closing a socket with unread data may reach the other
    // side as a reset instead of an orderly end.
    EXPECT_LE(recv(fd, &reply, 1, 0), 0);  // closed without an answer
    close(fd);
  }

  HWND main = FindWindowW(L"PeerMain", L"Peer");
  EXPECT_NE(main, nullptr);
  EXPECT_FALSE(IsWindowEnabled(main));  // its dialog is still open
  EXPECT_EQ(peer.ReadLine(300), "");
  // The stalled connection is dropped after its time.
  char reply;
  // Nothing was ever sent on this connection, so its end must be an orderly 0. The call blocks
  // until the instance gives the connection up.
  EXPECT_EQ(recv(stalled, &reply, 1, 0), 0);
  close(stalled);
  EXPECT_TRUE(peer.Running());
}

TEST_F(InstanceChannel, AnInstanceThatEndedIsNoLongerFoundAndItsMutexIsFree)
{
  {
    Child peer(LIRABEL_INSTANCE_PEER, {"PeerMain"}, PeerEnvironment());
    ASSERT_EQ(peer.ReadLine(), "ready");
    MeetRunningInstance();
    HWND main = FindWindowW(L"PeerMain", L"Peer");
    ASSERT_NE(main, nullptr);
    SendMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(peer.Wait(), 0);
    auto start = Clock::now();
    // Both calls reach for a process that is gone. They must fail quickly instead of waiting for
    // an answer, which the one-second limit checks.
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(FindWindowW(L"PeerMain", L"Peer"), nullptr);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  }
  HANDLE mutex = CreateMutexW(nullptr, FALSE, MUTEX_NAME);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(mutex);
}

TEST(ProcessCalls, SleepWaitsAndCoInitializeExChecksItsArguments)
{
  auto start = Clock::now();
  Sleep(30);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  // The reserved argument must be null: a valid pointer is refused just like the flag value 0x100
  // below.
  int reserved = 0;
  EXPECT_EQ(CoInitializeEx(&reserved, COINIT_MULTITHREADED), E_INVALIDARG);
  EXPECT_EQ(CoInitializeEx(nullptr, 0x100), E_INVALIDARG);
}

}  // namespace
