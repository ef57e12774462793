// Reading files through the file-mapping calls: a normal file's bytes with a
// terminating zero; a missing file, a directory, a FIFO (without waiting for a
// writer), an empty and an oversized file refused; stale and foreign handles
// and addresses refused; nothing left open afterwards.
#include "platform/filemap.h"
#include "platform/error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The directory iterator itself holds a descriptor on /proc/self/fd while it counts, so the result
// is higher than the number in use outside this call. The extra is the same each time, so only the
// difference between two calls means anything.
int OpenDescriptors()
{
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// Gives each test its own empty scratch folder and fails the test if it ends with more or fewer
// descriptors open than it began with. Every handle a test opens must therefore be closed before
// its body returns.
class FileMapTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    const char* scratch = std::getenv("LIRABEL_TEST_TMP");
    // The test's name is part of the path, so no two tests of this fixture see each other's files.
    root_ = fs::path(scratch != nullptr ? scratch : "/tmp/lirabel-test") / "filemap" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an earlier run must go first: mkfifo, for one, fails if the name already
    // exists.
    fs::remove_all(root_);
    fs::create_directories(root_);
    descriptorsBefore_ = OpenDescriptors();
  }

  void TearDown() override { EXPECT_EQ(OpenDescriptors(), descriptorsBefore_) << "a descriptor was left open"; }

  // Widens byte by byte, which is right only for ASCII paths. The scratch folder's path has to be
  // ASCII too.
  std::wstring PathOf(const char* name) const
  {
    std::string path = (root_ / name).string();
    return std::wstring(path.begin(), path.end());
  }

  void Write(const char* name, const std::string& bytes) const
  {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // bytes are on disk for the next call and no descriptor is left for TearDown to find. An
    // existing file is overwritten.
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }

  // Failure is reported as INVALID_HANDLE_VALUE, not null, unlike CreateFileMappingW, whose
  // failures the tests compare with nullptr.
  static HANDLE Open(const std::wstring& path)
  {
    return CreateFileForMappingW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  fs::path root_;
  int descriptorsBefore_ = 0;
};

TEST_F(FileMapTest, NormalFileGivesItsBytesFollowedByZero)
{
  // A whole page: no room in the file's last page for a terminator.
  std::string bytes(4096, 'x');
  // The first and last bytes differ from the filling, so a view that is shifted or cut short
  // cannot compare equal.
  bytes[0] = '<';
  bytes[4095] = '>';
  Write("page.html", bytes);
  HANDLE file = Open(PathOf("page.html"));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Starts at 1 so that the check for 0 below proves the call wrote the high half.
  DWORD high = 1;
  EXPECT_EQ(GetFileSize(file, &high), 4096u);
  EXPECT_EQ(high, 0u);
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  const char* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  // The string constructor reads up to the first zero. Equality thus shows two things at once: all
  // 4096 bytes are right, and a zero follows them at index 4096, one byte past the page.
  EXPECT_EQ(std::string(view), bytes);

  // The view is a snapshot: shortening the file cannot fault the reader.
  fs::resize_file(root_ / "page.html", 10);
  // Offset 4095 is far past the new end at 10 bytes, so a view that still followed the file could
  // not show '>' here.
  EXPECT_EQ(view[4095], '>');

  EXPECT_TRUE(UnmapViewOfFile(view));
  // Cleared so that the error read below can only come from the second unmap. The address is
  // merely passed as a value there, not read through.
  SetLastError(0);
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
  EXPECT_TRUE(CloseHandle(mapping));
  EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileMapTest, MappingKeepsTheFileOpenUntilBothAreClosed)
{
  Write("page.html", "<p>hello</p>");
  HANDLE file = Open(PathOf("page.html"));
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  // The file handle goes first, before any view exists, so the mapping alone must be enough to
  // produce the contents.
  EXPECT_TRUE(CloseHandle(file));
  const char* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(view, "<p>hello</p>");
  EXPECT_TRUE(CloseHandle(mapping));
  EXPECT_STREQ(view, "<p>hello</p>");  // a view outlives its mapping handle
  EXPECT_TRUE(UnmapViewOfFile(view));
}

TEST_F(FileMapTest, WhatIsNoRegularFileIsRefusedAtOnce)
{
  fs::create_directories(root_ / "folder");
  // Opening a FIFO for reading normally blocks until a writer appears. None ever does here, so an
  // implementation that simply opened it would hang the test.
  ASSERT_EQ(mkfifo((root_ / "fifo").c_str(), 0600), 0);
  Write("plain", "x");
  struct Case {
    const char* name;
    DWORD error;
  };
  // The last case uses a regular file as if it were a folder. That gives the path error, while a
  // missing name in an existing folder gives the file error.
  for (const Case& test : {Case{"missing.html", ERROR_FILE_NOT_FOUND}, Case{"folder", ERROR_ACCESS_DENIED},
                           Case{"fifo", ERROR_ACCESS_DENIED}, Case{"plain/page.html", ERROR_PATH_NOT_FOUND}}) {
    SetLastError(0);
    EXPECT_EQ(Open(PathOf(test.name)), INVALID_HANDLE_VALUE) << test.name;
    EXPECT_EQ(GetLastError(), test.error) << test.name;
  }
  // The file exists and can be read; the added write access alone causes the refusal. The loop's
  // last case left ERROR_PATH_NOT_FOUND behind, so the access error checked next is a new one.
  EXPECT_EQ(CreateFileForMappingW(PathOf("plain").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                  nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(CreateFileForMappingW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(FileMapTest, EmptyAndOversizedFilesGiveNoMapping)
{
  Write("empty", "");
  Write("large", "");
  fs::resize_file(root_ / "large", FILEMAP_MAX_SIZE + 1ull);  // sparse: no disk used
  struct Case {
    const char* name;
    DWORD error;
  };
  // Both files open normally. The size is judged only when the mapping is made, so the handle is
  // valid and must still be closed.
  for (const Case& test : {Case{"empty", ERROR_FILE_INVALID}, Case{"large", ERROR_NOT_ENOUGH_MEMORY}}) {
    HANDLE file = Open(PathOf(test.name));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr) << test.name;
    EXPECT_EQ(GetLastError(), test.error) << test.name;
    CloseHandle(file);
  }
  Write("limit", "");
  // Exactly FILEMAP_MAX_SIZE bytes is still accepted: together with the file one byte larger
  // above, this pins the limit as inclusive.
  fs::resize_file(root_ / "limit", FILEMAP_MAX_SIZE);
  HANDLE file = Open(PathOf("limit"));
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  EXPECT_NE(mapping, nullptr);
  CloseHandle(mapping);
  CloseHandle(file);
}

TEST_F(FileMapTest, HandlesOfTheWrongKindOrClosedAreRefused)
{
  Write("page.html", "abc");
  HANDLE file = Open(PathOf("page.html"));
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);

  SetLastError(0);
  // A live handle of one kind is passed where the other is expected, in both directions, so it is
  // not enough for a handle to be known: its kind must match.
  EXPECT_EQ(CreateFileMappingW(mapping, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(MapViewOfFile(file, FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  for (HANDLE value : {HANDLE(nullptr), INVALID_HANDLE_VALUE}) {
    EXPECT_EQ(CreateFileMappingW(value, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(MapViewOfFile(value, FILE_MAP_READ, 0, 0, 0), nullptr);
  }
  // Only reading, the whole file.
  EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  // The offset of 1 is the only difference from the mapping calls that succeed, so a view has to
  // start at the beginning of the file.
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 1, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  EXPECT_TRUE(CloseHandle(mapping));
  // The value was a good mapping handle one line earlier; closing must make it unknown at once.
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_FALSE(CloseHandle(file));
  // 0xFFFFFFFF is how GetFileSize reports failure, since its return value has no separate error
  // channel.
  EXPECT_EQ(GetFileSize(file, nullptr), 0xFFFFFFFFu);
  int local = 0;
  // A readable address is not enough: it must be one that MapViewOfFile returned.
  EXPECT_FALSE(UnmapViewOfFile(&local));
}

}  // namespace
