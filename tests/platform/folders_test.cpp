// The documents folder from the XDG user-dirs file or $HOME/Documents, made
// private when missing; the user's base folders; existence checks and
// renames that never replace.
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Points the process environment at a scratch tree, then asks the folder functions where things
// are and checks the answers against the disk. Each test gets a root named after itself with an
// empty home below it, and setup overwrites what an earlier test left in HOME and XDG_CONFIG_HOME.
// A test then writes a user-dirs file or changes a variable and calls the lookup, which must read
// both afresh, since several tests change them between calls.
class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    const char* scratch = std::getenv("LIRABEL_TEST_TMP");
    root_ = fs::path(scratch != nullptr ? scratch : "/tmp/lirabel-test") / "folders" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an earlier run go first: a Documents folder still there would break the test
    // that expects it missing.
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    setenv("HOME", (root_ / "home").c_str(), 1);
    // With the variable unset, the lookup turns to .config below HOME.
    unsetenv("XDG_CONFIG_HOME");
  }

  void WriteUserDirs(const std::string& text, const fs::path& config)
  {
    fs::create_directories(config);
    // The temporary stream truncates the file and closes it at the end of the statement, so the
    // next lookup sees this text alone.
    std::ofstream(config / "user-dirs.dirs") << text;
  }

  std::wstring Documents(BOOL create = TRUE)
  {
    WCHAR path[MAX_PATH];
    // A marker that is not a path: on failure the check below passes only if the call itself
    // emptied the buffer.
    path[0] = L'?';
    if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, create)) {
      EXPECT_EQ(path[0], 0);
      return L"(none)";
    }
    return path;
  }

  fs::path root_;
};

TEST_F(FoldersTest, DefaultIsDocumentsInHomeMadePrivate)
{
  // Without the create flag a missing folder is a failure, and asking must not make it.
  EXPECT_EQ(Documents(FALSE), L"(none)");
  EXPECT_FALSE(fs::exists(root_ / "home" / "Documents"));
  // A plain mkdir with mode 0700 under this mask would give 0700 & ~0277 = 0500, so the 0700
  // expected below shows that the mode does not depend on the caller's umask.
  const mode_t oldMask = umask(0277);
  EXPECT_EQ(Documents(), (root_ / "home" / "Documents").wstring());
  umask(oldMask);
  struct stat status {};
  ASSERT_EQ(stat((root_ / "home" / "Documents").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(Documents(FALSE), (root_ / "home" / "Documents").wstring());
}

TEST_F(FoldersTest, UserDirsFileDecides)
{
  // The first four rows are taken from the file: leading blanks are skipped, \" becomes a quote, a
  // trailing slash is dropped and the last of two entries wins. The other three fall back to
  // Documents: a relative path, a value without quotes, and $HOME followed by something other than
  // a slash.
  struct Case {
    std::string line;
    fs::path expected;
  } cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n", root_ / "home" / "Papiers"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"/\"\n",
       root_ / "home" / "My \"Docs\""},
      {"XDG_DOCUMENTS_DIR=\"" + (root_ / "elsewhere" / "deep").string() + "\"\n", root_ / "elsewhere" / "deep"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/first\"\nXDG_DOCUMENTS_DIR=\"$HOME/second\"\n", root_ / "home" / "second"},
      {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", root_ / "home" / "Documents"},
      {"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", root_ / "home" / "Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOMEWARD\"\n", root_ / "home" / "Documents"},
  };
  for (const Case& c : cases) {
    WriteUserDirs(c.line, root_ / "home" / ".config");
    EXPECT_EQ(Documents(), c.expected.wstring()) << c.line;
    EXPECT_TRUE(fs::is_directory(c.expected)) << c.line;
  }
  // A name outside ASCII comes back as its characters, whatever the C locale.
  WriteUserDirs(
      "XDG_DOCUMENTS_DIR=\"$HOME/\xC3\x89"
      "crits\"\n",
      root_ / "home" / ".config");
  // The bytes C3 89 are UTF-8 for U+00C9, so the two bytes in the file must become one wide
  // character.
  EXPECT_EQ(Documents(), (root_ / "home").wstring() + L"/\u00c9crits");
  // The literal is split because the c of "crits" is a hex digit and would be read as part of the
  // \x89 escape.
  EXPECT_TRUE(fs::is_directory(root_ / "home" /
                               "\xC3\x89"
                               "crits"));
}

TEST_F(FoldersTest, ConfigHomeFromTheEnvironment)
{
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/FromConfigHome\"\n", root_ / "cfg");
  setenv("XDG_CONFIG_HOME", (root_ / "cfg").c_str(), 1);
  EXPECT_EQ(Documents(), (root_ / "home" / "FromConfigHome").wstring());
  // A relative config home is not used.
  setenv("XDG_CONFIG_HOME", "cfg", 1);
  // This test wrote nothing to .config below home, so the default folder is what remains.
  EXPECT_EQ(Documents(), (root_ / "home" / "Documents").wstring());
}

TEST_F(FoldersTest, BaseFoldersFromTheEnvironmentElseBelowHome)
{
  // getpwuid may reuse its buffer on a later call; the table below copies pw_dir into a string
  // before the function under test runs.
  struct passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  const std::string home = (root_ / "home").string();
  struct Case {
    const char* value;  // of XDG_DATA_HOME; null: unset
    const char* homeValue;
    std::string expected;
  };
  const Case cases[] = {
      {nullptr, home.c_str(), home + "/.local/share"},
      {"/elsewhere/data", home.c_str(), "/elsewhere/data"},
      {"relative", home.c_str(), home + "/.local/share"},
      {"", home.c_str(), home + "/.local/share"},
      {nullptr, "relative", std::string(entry->pw_dir) + "/.local/share"},  // the user database's home
  };
  for (const Case& c : cases) {
    if (c.value != nullptr)
      setenv("XDG_DATA_HOME", c.value, 1);
    else
      unsetenv("XDG_DATA_HOME");
    // Set in each round because the last row makes HOME itself relative, which must send the
    // lookup to the user database.
    setenv("HOME", c.homeValue, 1);
    EXPECT_EQ(UserBaseFolder("XDG_DATA_HOME", ".local/share"), c.expected) << (c.value ? c.value : "(unset)");
  }
  unsetenv("XDG_DATA_HOME");
}

TEST_F(FoldersTest, FailsWithoutAUsableFolder)
{
  // The name exists but is no folder, so it can neither be used nor created.
  std::ofstream(root_ / "home" / "Documents") << "a file, not a folder";
  EXPECT_EQ(Documents(), L"(none)");
  // A single name of 300 characters is too long for the path buffer and for usual file systems.
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/" + std::string(300, 'x') + "\"\n", root_ / "home" / ".config");
  EXPECT_EQ(Documents(), L"(none)");
  WCHAR path[MAX_PATH];
  // An id other than CSIDL_PERSONAL is refused, even with the create flag.
  EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 0x10, TRUE));
}

TEST_F(FoldersTest, AttributesAndRenamesThatNeverReplace)
{
  const fs::path a = root_ / "a.txt", b = root_ / "b.txt";
  std::ofstream(a) << "a";
  std::ofstream(b) << "b";
  EXPECT_EQ(GetFileAttributesW(a.wstring().c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesW(root_.wstring().c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW((root_ / "none").wstring().c_str()), INVALID_FILE_ATTRIBUTES);
  // POSIX rename would silently replace b.txt here; the move must fail and leave both files as
  // they were, which the read of b and the next move of a confirm.
  EXPECT_FALSE(MoveFileW(a.wstring().c_str(), b.wstring().c_str()));
  std::ifstream keptB(b);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(keptB), {}), "b");
  EXPECT_TRUE(MoveFileW(a.wstring().c_str(), (root_ / "c.txt").wstring().c_str()));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_TRUE(fs::exists(root_ / "c.txt"));
  // The source has already moved to c.txt, so there is nothing left to rename.
  EXPECT_FALSE(MoveFileW(a.wstring().c_str(), (root_ / "d.txt").wstring().c_str()));
}

}  // namespace
