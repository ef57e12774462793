// The runtime folder of the lock and the channel: when another user has put
// something at /tmp/lirabel-<uid> first (a folder of theirs, a link, a folder
// anyone may enter), and $XDG_RUNTIME_DIR is unset or not hers, the real
// program still starts, in a private folder in her home (~/.cache/lirabel),
// says on standard error which folder it refused and why, and a later launch
// finds it there. Run in a process with its own mount namespace and its own
// /tmp, so that the machine's /tmp is never touched.
#include "app/winmain.h"
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using child_process::Child;

constexpr uid_t OTHER_USER = 4242;

struct Case {
  const char* what;
  std::function<void(const std::string& folder)> place;  // what the other user puts at the folder
  const char* why;                                       // the refusal she is told
  bool runtimeOfOthers;                                  // XDG_RUNTIME_DIR names a folder of theirs too
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

void OthersFolder(const std::string& folder, mode_t mode)
{
  mkdir(folder.c_str(), mode);
  chmod(folder.c_str(), mode);
  if (chown(folder.c_str(), OTHER_USER, OTHER_USER) != 0) std::perror("chown");
}

// Fails the step: its number is the child's exit code.
[[noreturn]] void Fail(int step, const std::string& what)
{
  std::fprintf(stderr, "step %d: %s\n", step, what.c_str());
  std::fflush(stderr);
  _exit(step);
}

// In the namespace: the case set up, the first launch, its message and
// folder, the later launch that finds it, the first one's end.
void RunCase(const Case& c)
{
  const std::string shared = "/tmp/lirabel-" + std::to_string(geteuid());
  c.place(shared);
  fs::create_directories("/tmp/home");
  std::vector<std::string> environment = {"HOME=/tmp/home", "LANG=en_US.UTF-8",
                                          "XDG_CACHE_HOME=", "ASAN_OPTIONS=detect_leaks=0"};
  std::vector<std::string> expected;
  if (c.runtimeOfOthers) {
    OthersFolder("/tmp/xdg", 0700);
    environment.push_back("XDG_RUNTIME_DIR=/tmp/xdg");
    expected.push_back(
        "lirabel: refused the runtime folder /tmp/xdg/lirabel: its parent /tmp/xdg is not private: it belongs to "
        "another user (4242)");
  } else {
    environment.push_back("XDG_RUNTIME_DIR=");
  }
  expected.push_back("lirabel: refused the runtime folder " + shared + ": " + c.why);
  expected.push_back("lirabel: using the runtime folder /tmp/home/.cache/lirabel");

  Child first(LIRABEL_PROGRAM, {"--headless"}, environment, true);
  for (const std::string& line : expected) {
    const std::string told = first.ReadLine(15000);
    if (told != line) Fail(10, "told \"" + told + "\", expected \"" + line + "\"");
  }
  struct stat folder {};
  if (lstat("/tmp/home/.cache/lirabel", &folder) != 0 || !S_ISDIR(folder.st_mode) || (folder.st_mode & 0777) != 0700)
    Fail(11, "no private folder in her home");
  for (int wait = 0; wait < 200 && !fs::exists("/tmp/home/.cache/lirabel/LirabelClass.sock"); ++wait)
    usleep(50000);
  if (!fs::exists("/tmp/home/.cache/lirabel/LirabelClass.lock")) Fail(12, "no lock in her folder");

  // A later launch makes the same choice: it finds the lock held and ends by itself.
  Child second(LIRABEL_PROGRAM, {"--headless"}, environment, true);
  const int code = second.Wait(20000);
  if (code != EXIT_CODE_OTHER_INSTANCE) Fail(13, "the later launch ended with " + std::to_string(code));
  if (!first.Running()) Fail(14, "the first launch is gone");
  kill(first.Pid(), SIGTERM);
  if (first.Wait(20000) != 0) Fail(15, "the first launch did not end well");
  struct stat untouched {};
  if (lstat(shared.c_str(), &untouched) != 0) Fail(16, "what the other user put there is gone");
}

// Gives this process a /tmp of its own. The build tree may lie under /tmp
// (a clean clone there), so the program's folder is bound back into the new
// /tmp at its old path. 0 when this process may not make mounts (not root).
int MountPrivateTmp()
{
  if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return 0;
  // Opened in the new namespace: a bind mount takes its source only from there.
  const fs::path programFolder = fs::path(LIRABEL_PROGRAM).parent_path();
  const int kept = open(programFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (kept < 0 || mount("tmpfs", "/tmp", "tmpfs", 0, "size=16m,mode=1777") != 0) return 0;
  if (programFolder.string().rfind("/tmp/", 0) == 0) {
    std::error_code error;
    fs::create_directories(programFolder, error);
    const std::string source = "/proc/self/fd/" + std::to_string(kept);
    if (mount(source.c_str(), programFolder.c_str(), nullptr, MS_BIND, nullptr) != 0)
      Fail(1, "the program's folder cannot be bound into the new /tmp");
  }
  close(kept);
  return 1;
}

class RuntimeFolderOfOthers : public testing::TestWithParam<Case> {};

TEST_P(RuntimeFolderOfOthers, HerProgramStartsInItsOwnFolderAndSaysWhy)
{
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!MountPrivateTmp()) _exit(77);
    RunCase(GetParam());
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "needs root, for a /tmp of its own and a folder of another user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed (its message is above)";
}

INSTANTIATE_TEST_SUITE_P(
    Others, RuntimeFolderOfOthers,
    testing::Values(Case{"AFolderOfAnotherUser", [](const std::string& folder) { OthersFolder(folder, 0700); },
                         "it belongs to another user (4242)", false},
                    Case{"AFolderAnyoneMayEnter", [](const std::string& folder) { OthersFolder(folder, 0777); },
                         "it belongs to another user (4242)", false},
                    Case{"ASymbolicLink",
                         [](const std::string& folder) {
                           OthersFolder("/tmp/theirs", 0777);
                           symlink("/tmp/theirs", folder.c_str());
                         },
                         "it is a symbolic link", false},
                    Case{"AFolderOfHersAnyoneMayEnter",
                         [](const std::string& folder) {
                           mkdir(folder.c_str(), 0777);
                           chmod(folder.c_str(), 0777);
                         },
                         "others may enter it (mode 0777)", false},
                    Case{"AndARuntimeFolderOfTheirs", [](const std::string& folder) { OthersFolder(folder, 0700); },
                         "it belongs to another user (4242)", true}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
