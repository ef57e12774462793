// The single-instance rule between real processes: a running instance (the
// program in peer/program_peer.cpp, on the headless screen) and a later
// launch of the built program itself. Found and brought forward, its dialogs
// cancelled from the top down; active and so not found in five attempts;
// ended during the attempts; the lock's question; and the later launch never
// writes the data file.
#include "program_fixture.h"

#include "app/instance.h"
#include "platform/error.h"
#include "platform/process.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

using namespace program_test;
using child_process::Child;
using Clock = std::chrono::steady_clock;

class SecondLaunch : public ProgramTest {
 protected:
  std::vector<std::string> Environment() const
  {
    return {"HOME=" + home_.path, "XDG_RUNTIME_DIR=" + runtime_.path, "LANG=en_US.UTF-8", "LC_ALL="};
  }

  std::unique_ptr<Child> StartPeer(const std::vector<std::string>& args)
  {
    auto peer = std::make_unique<Child>(LIRABEL_PROGRAM_PEER, args, Environment());
    EXPECT_EQ(peer->ReadLine(15000), "ready");
    return peer;
  }

  // The later launch: the built program, run to its end.
  int LaunchSecond(Clock::duration* took = nullptr)
  {
    auto start = Clock::now();
    Child second(LIRABEL_PROGRAM, {"--headless"}, Environment());
    int code = second.Wait(20000);
    if (took != nullptr) *took = Clock::now() - start;
    return code;
  }

  // The data file's bytes and modification time, to see that nobody wrote it.
  std::string DataFileStamp() const
  {
    struct stat info {};
    if (stat(DataFilePath().c_str(), &info) != 0) return "none";
    return DataFile() + "@" + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
  }
};

TEST_F(SecondLaunch, FindsTheInactiveInstanceBringsItForwardAndEndsWithOne)
{
  auto peer = StartPeer({"--inactive"});
  std::string stamp = DataFileStamp();
  EXPECT_EQ(LaunchSecond(), 1);
  std::string title = peer->ReadLine();
  EXPECT_EQ(title.rfind("title Tavrin ", 0), 0u) << title;  // active again: the date is back
  EXPECT_GT(title.size(), std::string("title Tavrin ").size());
  EXPECT_EQ(DataFileStamp(), stamp);
  EXPECT_TRUE(peer->Running());
}

// Another process of hers keeps many connections to the running instance
// open and sends nothing on them, opening new ones as the instance drops
// them: the later launch still brings it forward.
TEST_F(SecondLaunch, ManyIdleConnectionsOfAnotherProcessNeverKeepItFromComingForward)
{
  auto peer = StartPeer({"--inactive"});
  const std::string socketPath = runtime_.path + "/lirabel/LirabelClass.sock";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  std::atomic<bool> stop{false};
  std::atomic<int> opened{0};
  std::thread holder([&] {
    constexpr std::size_t HELD = 300;
    std::vector<pollfd> held;
    while (!stop) {
      // The ones the instance dropped are closed here too, and made anew.
      poll(held.data(), held.size(), 0);
      for (std::size_t i = held.size(); i-- > 0;)
        if ((held[i].revents & (POLLHUP | POLLIN | POLLERR)) != 0) {
          close(held[i].fd);
          held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
        }
      while (held.size() < HELD) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
          close(fd);
          break;
        }
        held.push_back({fd, POLLIN, 0});
        ++opened;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (const pollfd& entry : held)
      close(entry.fd);
  });
  while (opened < 100)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(LaunchSecond(), 1);
  stop = true;
  holder.join();
  const std::string title = peer->ReadLine();
  EXPECT_EQ(title.rfind("title Tavrin ", 0), 0u) << title;
  EXPECT_TRUE(peer->Running());
}

TEST_F(SecondLaunch, CancelsTheRunningInstancesDialogsFromTheTopDown)
{
  auto peer = StartPeer({"--dialogs", "2"});
  EXPECT_EQ(LaunchSecond(), 1);
  EXPECT_EQ(peer->ReadLine(), "cancel 2");
  EXPECT_EQ(peer->ReadLine(), "cancel 1");
  std::string title = peer->ReadLine();
  EXPECT_EQ(title.rfind("title Tavrin ", 0), 0u) << title;
  EXPECT_TRUE(peer->Running());
}

TEST_F(SecondLaunch, GivesUpAfterFiveAttemptsWhileTheRunningInstanceIsActive)
{
  auto peer = StartPeer({});
  std::string stamp = DataFileStamp();
  Clock::duration took{};
  EXPECT_EQ(LaunchSecond(&took), 1);
  EXPECT_GE(took, std::chrono::milliseconds(SINGLE_INSTANCE_ATTEMPTS * SINGLE_INSTANCE_RETRY_DELAY));
  EXPECT_EQ(peer->ReadLine(200), "");  // untouched: no dialog cancelled, no title changed
  EXPECT_EQ(DataFileStamp(), stamp);
  EXPECT_TRUE(peer->Running());
}

TEST_F(SecondLaunch, GoesOnAsTheOnlyInstanceWhenTheRunningOneEndsDuringItsAttempts)
{
  auto peer = StartPeer({"--quit-after", "1200"});
  Child second(LIRABEL_PROGRAM, {"--headless"}, Environment());
  EXPECT_EQ(peer->Wait(10000), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(second.Running());
  HANDLE mutex = CreateMutexW(nullptr, FALSE, MAIN_CLASS_NAME);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(mutex);
  HWND window = FindWindowW(MAIN_CLASS_NAME, nullptr);
  ASSERT_NE(window, nullptr);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  EXPECT_EQ(processId, static_cast<DWORD>(second.Pid()));

  // SIGTERM reaches it as WM_CLOSE: it saves and ends with 0.
  std::filesystem::remove(DataFilePath());
  kill(second.Pid(), SIGTERM);
  EXPECT_EQ(second.Wait(10000), 0);
  EXPECT_NE(DataFile().find("<preferences>"), std::string::npos);
}

TEST_F(SecondLaunch, ARequiredPasswordIsAskedByTheRunningInstanceBeforeItComesForward)
{
  auto peer = StartPeer({"--password", "right"});
  EXPECT_EQ(LaunchSecond(), 1);
  EXPECT_EQ(peer->ReadLine(), "unlock asked");
  bool active = false;
  for (std::string line = peer->ReadLine(); !line.empty(); line = peer->ReadLine(1000))
    active = line.rfind("title Tavrin ", 0) == 0;
  EXPECT_TRUE(active);
  EXPECT_TRUE(peer->Running());
}

TEST_F(SecondLaunch, ARefusedUnlockClosesTheRunningInstanceWhichSaves)
{
  auto peer = StartPeer({"--password", "refuse"});
  std::filesystem::remove(DataFilePath());
  EXPECT_EQ(LaunchSecond(), 1);
  EXPECT_EQ(peer->ReadLine(), "unlock asked");
  EXPECT_EQ(peer->Wait(10000), 0);
  EXPECT_NE(DataFile().find("<preferences>"), std::string::npos);
}

TEST_F(SecondLaunch, TheRunningInstanceAnswersTheLocksQuestionFromItsOwnMemory)
{
  auto peer = StartPeer({"--inactive"});
  HANDLE mutex = CreateMutexW(nullptr, FALSE, MAIN_CLASS_NAME);
  ASSERT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(mutex);
  LONG answer = -1;
  ASSERT_TRUE(QueryRunningInstance(INSTANCE_QUERY_PASSWORD_REQUIRED, 3000, &answer));
  EXPECT_EQ(answer, 0);  // no password set over there
  ASSERT_TRUE(QueryRunningInstance(99, 3000, &answer));
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(peer->ReadLine(200), "");
}

}  // namespace
