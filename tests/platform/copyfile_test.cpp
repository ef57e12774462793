// CopyFileW: the copy is the source byte for byte with mode 0600; it replaces
// or refuses an existing target as asked; a copy that cannot be made leaves
// the target as it was and no temporary file behind.
#include "platform/base/utf8.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// There is no TearDown: a test's files stay until its next run clears them.
class CopyFileTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    const char* scratch = std::getenv("LIRABEL_TEST_TMP");
    // The running test's name ends the path, so tests never share a folder.
    folder_ = fs::path(scratch != nullptr ? scratch : "/tmp/lirabel-test") / "copyfile" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an earlier run would show up in Names(), which the tests compare with an exact
    // list.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }

  void Write(const std::string& name, const std::string& bytes)
  {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the copy starts.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  std::string Read(const std::string& name) const
  {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Lists every entry, folders included, so a stray temporary file would make the comparison fail.
  // Directory order is unspecified, hence the sort.
  std::vector<std::string> Names() const
  {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder_))
      names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  BOOL Copy(const std::string& from, const std::string& to, BOOL failIfExists)
  {
    return CopyFileW(platform::Utf8ToWide((folder_ / from).string()).c_str(),
                     platform::Utf8ToWide((folder_ / to).string()).c_str(), failIfExists);
  }

  fs::path folder_;
};

TEST_F(CopyFileTest, CopiesEveryByteWithOwnerOnlyMode)
{
  std::string bytes;
  // Since 7 and 256 share no factor, each run of 256 bytes holds every byte value once, zero and
  // line ends included.
  for (int i = 0; i < 200000; ++i)
    bytes.push_back(static_cast<char>(i * 7 % 256));
  Write("diary.xml", bytes);
  // With an empty mask the file shows the mode the copy really asked for; a mask of 077 would turn
  // even 0666 into 0600. It is restored before the assertion, which may leave the test.
  mode_t oldMask = umask(0);
  BOOL copied = Copy("diary.xml", "copy.xml", TRUE);
  umask(oldMask);
  ASSERT_TRUE(copied);
  EXPECT_EQ(Read("copy.xml"), bytes);
  struct stat status {};
  ASSERT_EQ(stat((folder_ / "copy.xml").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"copy.xml", "diary.xml"}));
}

TEST_F(CopyFileTest, ReplacesOrRefusesAnExistingTarget)
{
  Write("new.xml", "new");
  Write("old.xml", "old");
  EXPECT_FALSE(Copy("new.xml", "old.xml", TRUE));
  EXPECT_EQ(Read("old.xml"), "old");
  EXPECT_TRUE(Copy("new.xml", "old.xml", FALSE));
  EXPECT_EQ(Read("old.xml"), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{"new.xml", "old.xml"}));
}

TEST_F(CopyFileTest, ACopyThatCannotBeMadeLeavesNothing)
{
  Write("old.xml", "old");
  fs::create_directory(folder_ / "folder");
  // Replacing is allowed here, so only the missing source may stop the copy, and old.xml must
  // survive the attempt.
  EXPECT_FALSE(Copy("missing.xml", "old.xml", FALSE)) << "no source";
  EXPECT_FALSE(Copy("folder", "copy.xml", FALSE)) << "a folder is no file to copy";
  EXPECT_FALSE(Copy("old.xml", "nowhere/copy.xml", FALSE)) << "no target folder";
  // Called directly, because the helper always builds a real path.
  EXPECT_FALSE(CopyFileW(nullptr, L"/tmp/x", FALSE));
  EXPECT_EQ(Read("old.xml"), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "old.xml"}));
}

}  // namespace
