// Daily backups: the day's first save keeps the file it replaces, in a private
// folder, once a day, for the newest 14 days: the replaced file itself under a
// second name where it can be, else a copy; a backup that cannot be made
// never keeps the data file from being saved.
#include "datafile/backup.h"
#include "datafile_fixture.h"

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace datafile_test {
namespace {

class BackupTest : public DataFileTest {
 protected:
  void SetUp() override
  {
    DataFileTest::SetUp();
    backups_ = root_ / "data" / "lirabel" / "backups";
  }

  void SetDay(int year, int month, int day, int hour = 9)
  {
    SYSTEMTIME now = Date(year, month, day);
    now.wHour = static_cast<WORD>(hour);
    SetTestLocalTime(&now);
  }

  // Saves with one more diary day, so that every save's file differs.
  void SaveWithDay(int day)
  {
    AddDay(Day{2026, 1, day, 2, 0, 0, L"day " + std::to_wstring(day)});
    ASSERT_EQ(SaveDataFile(), 1);
  }

  std::vector<std::string> Backups() const { return NamesIn(backups_); }

  static unsigned Mode(const fs::path& path)
  {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
  }

  static ino_t Inode(const fs::path& path)
  {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
  }

  fs::path backups_;
};

TEST_F(BackupTest, TheDaysFirstSaveKeepsThePreviousFileAndLaterSavesThatDayNone)
{
  SetDay(2026, 3, 1);
  SaveWithDay(1);
  EXPECT_TRUE(Backups().empty()) << "the first save ever has no previous file to keep";

  SetDay(2026, 3, 2, 8);
  const std::string previous = ReadBytes(file_);
  SaveWithDay(2);
  ASSERT_EQ(Backups(), std::vector<std::string>{"lirabel-2026-03-02.xml"});
  const fs::path copy = backups_ / "lirabel-2026-03-02.xml";
  EXPECT_EQ(ReadBytes(copy), previous);
  EXPECT_EQ(Mode(copy), 0600u);
  EXPECT_EQ(Mode(backups_), 0700u);
  EXPECT_EQ(Mode(backups_.parent_path()), 0700u) << "a level the backup made";

  SetDay(2026, 3, 2, 23);
  SaveWithDay(3);
  SaveWithDay(4);
  EXPECT_EQ(Backups(), std::vector<std::string>{"lirabel-2026-03-02.xml"});
  EXPECT_EQ(ReadBytes(copy), previous) << "later saves of the day leave the day's copy alone";

  // Restoring is copying the file back: it loads to the state before the day's first save.
  fs::copy_file(copy, file_, fs::copy_options::overwrite_existing);
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(StoredDays().size(), 1u);
}

// A save that midnight overtakes while its file is written: its backup is
// that of the day it started on.
TEST_F(BackupTest, TheDayIsTheOneTheSaveStartedOn)
{
  SetDay(2026, 3, 1);
  SaveWithDay(1);
  SetDay(2026, 3, 2, 23);
  AddDay(Day{2026, 1, 2, 2, 0, 0, L""});
  ASSERT_EQ(StartSavingDataFile(), 1);
  SetDay(2026, 3, 3, 0);
  ASSERT_EQ(FinishSavingDataFile(), 1);
  EXPECT_EQ(Backups(), std::vector<std::string>{"lirabel-2026-03-02.xml"});
}

TEST_F(BackupTest, TheReplacedFileItselfBecomesTheBackupUnlessItIsNotPrivate)
{
  SetDay(2026, 3, 1);
  SaveWithDay(1);
  SetDay(2026, 3, 2);
  const ino_t replaced = Inode(file_);
  const std::string previous = ReadBytes(file_);
  SaveWithDay(2);
  const fs::path backup = backups_ / "lirabel-2026-03-02.xml";
  EXPECT_EQ(Inode(backup), replaced) << "the save's rename left the old file to the backup";
  EXPECT_NE(Inode(file_), replaced);
  EXPECT_EQ(fs::hard_link_count(backup), 1u);
  EXPECT_EQ(ReadBytes(backup), previous);
  EXPECT_EQ(Mode(backup), 0600u);

  // A data file that others may read is copied: the backup stays private,
  // the data file keeps its mode until the save replaces it.
  SetDay(2026, 3, 3);
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const ino_t shared = Inode(file_);
  const std::string sharedBytes = ReadBytes(file_);
  const SYSTEMTIME today = Date(2026, 3, 3);
  ASSERT_EQ(BackUpDataFile(file_.wstring().c_str(), BackupFolderPath(), &today), 1);
  const fs::path copy = backups_ / "lirabel-2026-03-03.xml";
  EXPECT_NE(Inode(copy), shared);
  EXPECT_EQ(ReadBytes(copy), sharedBytes);
  EXPECT_EQ(Mode(copy), 0600u);
  EXPECT_EQ(Mode(file_), 0640u);
}

TEST_F(BackupTest, ABackupOnAnotherFileSystemIsACopy)
{
  struct stat here {};
  struct stat memory {};
  if (stat(root_.c_str(), &here) != 0 || stat("/dev/shm", &memory) != 0 || here.st_dev == memory.st_dev ||
      access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second writable file system at /dev/shm";
  const fs::path data = fs::path("/dev/shm") / ("lirabel-backup-test-" + std::to_string(getpid()));
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  SetDay(2026, 3, 1);
  SaveWithDay(1);
  SetDay(2026, 3, 2);
  const std::string previous = ReadBytes(file_);
  SaveWithDay(2);
  const fs::path copy = data / "lirabel" / "backups" / "lirabel-2026-03-02.xml";
  EXPECT_EQ(ReadBytes(copy), previous);
  EXPECT_EQ(Mode(copy), 0600u);
  fs::remove_all(data);
}

TEST_F(BackupTest, TheFifteenthDayDropsTheOldestCopyAndOnlyCopies)
{
  // Files named like copies but with days that do not exist are not copies:
  // they neither take one of the 14 places nor are they removed.
  const std::vector<std::string> foreign = {"lirabel-2000-02-30.xml", "lirabel-2026-13-01.xml",
                                            "lirabel-9999-02-29.xml", "lirabel-9999-04-31.xml"};
  for (const std::string& name : foreign)
    WriteBytes(backups_ / name, "not a copy");
  WriteBytes(backups_ / "notes.txt", "hers");
  SetDay(2026, 4, 30);
  SaveWithDay(1);
  for (int day = 1; day <= 15; ++day) {
    SetDay(2026, 5, day);
    SaveWithDay(day + 1);
  }
  std::vector<std::string> expected = {foreign[0]};
  for (int day = 2; day <= 15; ++day)
    expected.push_back("lirabel-2026-05-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + ".xml");
  expected.insert(expected.end(), foreign.begin() + 1, foreign.end());
  expected.push_back("notes.txt");
  EXPECT_EQ(Backups(), expected);
}

TEST_F(BackupTest, AFailedBackupStillSaves)
{
  SetDay(2026, 6, 1);
  SaveWithDay(1);
  SetDay(2026, 6, 2);

  // The backups folder cannot be made: a file stands where it belongs.
  WriteBytes(backups_, "in the way");
  SaveWithDay(2);
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(StoredDays().size(), 2u);
  EXPECT_TRUE(fs::is_regular_file(backups_));
  fs::remove(backups_);

  // The disk fills while the copy is written (a file-size limit stands in
  // for it): the copy of a large diary fails, the save of the cleared one,
  // small enough, goes on. A file that is not private is copied, not linked.
  for (int day = 1; day <= 28; ++day)
    AddDay(Day{2025, 2, day, 1, 5, 0, std::wstring(400, L'x')});
  SaveWithDay(3);  // the day's copy, which the folder in the way kept from being made
  ASSERT_EQ(Backups(), std::vector<std::string>{"lirabel-2026-06-02.xml"});
  SetDay(2026, 6, 3);
  DiaryClearAll();
  const std::uintmax_t previousSize = fs::file_size(file_);
  fs::permissions(file_, fs::perms::group_read, fs::perm_options::add);
  struct rlimit limit {};
  getrlimit(RLIMIT_FSIZE, &limit);
  const struct rlimit full = {previousSize / 2, limit.rlim_max};
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &full);
  const int saved = SaveDataFile();
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(Backups(), std::vector<std::string>{"lirabel-2026-06-02.xml"}) << "a copy that failed leaves nothing";
  EXPECT_LT(fs::file_size(file_), previousSize / 2);
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_TRUE(StoredDays().empty());
  EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});

  // Without XDG_DATA_HOME the backups lie in her home's data folder.
  unsetenv("XDG_DATA_HOME");
  const std::string home = std::getenv("HOME");
  EXPECT_EQ(BackupFolderPath(), home + "/.local/share/lirabel/backups");
}

}  // namespace
}  // namespace datafile_test
