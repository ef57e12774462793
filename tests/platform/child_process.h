// Shared by the tests that need a second real process: start a program with
// arguments and extra environment, read the lines it prints (standard error
// too, when asked) within a timeout,
// wait for its exit code, and a private runtime folder (XDG_RUNTIME_DIR) so
// that parallel tests never meet each other's named mutex.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace child_process {

using Clock = std::chrono::steady_clock;

// A fresh folder of mode 0700 under /tmp (short, for socket paths), removed at the end.
struct PrivateFolder {
  std::string path;
  PrivateFolder()
  {
    char pattern[] = "/tmp/lirabel-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made != nullptr ? made : "";
  }
  ~PrivateFolder()
  {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

class Child {
 public:
  // Starts program with args; environment is ours plus extra ("NAME=value").
  // With standardError, what it writes there is read as its lines too.
  Child(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& extra = {},
        bool standardError = false)
  {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    if (standardError) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    // Ours, with each of extra replacing the variable of its name.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      std::string variable(*entry);
      std::string name = variable.substr(0, variable.find('=') + 1);
      bool replaced = false;
      for (const auto& added : extra)
        replaced = replaced || added.compare(0, name.size(), name) == 0;
      if (!replaced) environment.push_back(variable);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (auto& entry : environment)
      envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    out_ = pipeFds[0];
  }
  ~Child()
  {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }

  // The next line the child prints (without its line feed), or "" after the
  // timeout or its end.
  std::string ReadLine(int timeoutMs = 10000)
  {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd entry{out_, POLLIN, 0};
      if (poll(&entry, 1, static_cast<int>(left < 0 ? 0 : left)) <= 0) return "";
      char chunk[256];
      ssize_t got = read(out_, chunk, sizeof chunk);
      if (got <= 0) return "";
      buffer_.append(chunk, static_cast<size_t>(got));
    }
  }

  // Reads lines until one equals expected; false after the timeout.
  bool WaitForLine(const std::string& expected, int timeoutMs = 10000)
  {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (ReadLine(static_cast<int>(left)) == expected) return true;
    }
    return false;
  }

  // The exit code, -1 after the timeout (the child is then killed), 128 + n for signal n.
  int Wait(int timeoutMs = 20000)
  {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running()) {
      if (Clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        exited_ = true;
        code_ = -1;
        return -1;
      }
      usleep(10000);
    }
    return code_;
  }

  bool Running()
  {
    int status = 0;
    if (exited_ || pid_ <= 0) return false;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    exited_ = true;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
  int code_ = -1;
  std::string buffer_;
};

}  // namespace child_process
