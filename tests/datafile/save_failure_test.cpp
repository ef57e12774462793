// A save that cannot write the whole document leaves the previous file byte
// for byte as it was, leaves no other file behind, changes no store, and the
// next save writes everything. Each step of the layer's file replacement is
// made to fail through its failure hook: first the named rows, then every
// single call of a save in turn.
#include "datafile_fixture.h"

#include <sys/mount.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

namespace datafile_test {
namespace {

// Puts the stores ahead of the file and checks that a failed save closes none of that gap. The
// fixture saves a diary of one day and keeps its bytes, then sets a goal, a cycle start and two
// more days that exist only in memory. A test makes a save fail, then compares the file with the
// kept bytes and the days in memory with the kept list. The rows pick single calls by kind, number
// and name, while the later tests go through calls by number, take the folder away or fail two
// saves running.
class SaveFailure : public DataFileTest {
 protected:
  void SetUp() override
  {
    DataFileTest::SetUp();
    AddDay({2026, 3, 1, 2, 0, 0, L""});
    ASSERT_EQ(SaveDataFile(), 1);
    // Taken before the changes below, so one day is on disk and three are in memory. If both held
    // the same, a file replaced by a failed save would still look untouched.
    before_ = ReadBytes(file_);
    // What the failed save would have written: every field of the format.
    SetGoal(GOAL_GIRL);
    const SYSTEMTIME start = Date(2026, 3, 1);
    SetCycleStart(&start);
    AddDay({2026, 3, 2, 5, 17, FLAG_DOCTOR | FLAG_LOVE | FLAG_SECRET, L"a <note> & more"});
    AddDay({2026, 3, 3, 0, 0, 0, L""});
    expected_ = StoredDays();
  }

  // The failed save changed nothing; a save without failures then writes all.
  void ExpectUntouchedThenWhole()
  {
    // These checks come first because the save further down replaces the file they look at.
    EXPECT_EQ(ReadBytes(file_), before_);
    EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});
    EXPECT_EQ(StoredDays(), expected_);
    XmlResetForTest();
    ASSERT_EQ(SaveDataFile(), 1);
    // Without emptying the stores, the days compared below could be those still in memory instead
    // of those read back from the file.
    ResetStores();
    ASSERT_EQ(LoadDataFile(), 1);
    EXPECT_EQ(StoredDays(), expected_);
    EXPECT_EQ(GetGoal(), GOAL_GIRL);
  }

  std::string before_;
  std::vector<Day> expected_;
};

// One call to fail. The save has to reach it: if the call never comes, the save succeeds and the
// test fails on a result of 1.
struct Row {
  const char* what;
  XmlCall call;
  int nth;
  // Limits the count to calls for this name; null counts them all. With 2 and "id" the second id
  // element fails, however many other elements are created before it.
  const WCHAR* name;
};

// GoogleTest finds this by argument type and prints the row's name in messages instead of its raw
// bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.what; }

// The parameter is mixed in here and not in SaveFailure, so that the plain TEST_F cases can use
// the same fixture without a row.
class SaveFailureRow : public SaveFailure, public ::testing::WithParamInterface<Row> {};

// The reason a failed call gives: the DOM refuses only when memory runs out;
// a write that stops part-way is a full disk; the rest are the disk's errors.
DWORD ReasonFor(XmlCall call)
{
  switch (call) {
    case XML_CALL_SAVE_WRITE: return ERROR_DISK_FULL;
    case XML_CALL_SAVE:
    case XML_CALL_SAVE_FLUSH:
    case XML_CALL_SAVE_RENAME: return ERROR_GEN_FAILURE;
    default: return ERROR_NOT_ENOUGH_MEMORY;
  }
}

TEST_P(SaveFailureRow, LeavesThePreviousFileAndSaysWhy)
{
  XmlFailCallForTest(GetParam().call, GetParam().nth, GetParam().name);
  EXPECT_EQ(SaveDataFile(), 0);
  EXPECT_EQ(GetDataFileError(), ReasonFor(GetParam().call));
  ExpectUntouchedThenWhole();
  EXPECT_EQ(GetDataFileError(), ERROR_SUCCESS) << "a save that succeeds clears the reason";
}

INSTANTIATE_TEST_SUITE_P(Save, SaveFailureRow,
                         ::testing::Values(Row{"SaveItself", XML_CALL_SAVE, 1, nullptr},
                                           Row{"WriteOfTheBytes", XML_CALL_SAVE_WRITE, 1, nullptr},
                                           Row{"FlushOfTheNewFile", XML_CALL_SAVE_FLUSH, 1, nullptr},
                                           Row{"RenameOverTheOldFile", XML_CALL_SAVE_RENAME, 1, nullptr}),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.what); });

// Every call of every kind that a save makes, failed one at a time.
TEST_F(SaveFailure, EverySingleCallOfASave)
{
  XmlResetForTest();
  ASSERT_EQ(SaveDataFile(), 1);
  const std::string whole = ReadBytes(file_);
  int counts[XML_CALL_COUNT];
  for (int call = 0; call < XML_CALL_COUNT; ++call)
    counts[call] = XmlCallCountForTest(static_cast<XmlCall>(call));
  // The writer builds no document tree: the calls are the file's steps.
  EXPECT_EQ(counts[XML_CALL_CREATE_ELEMENT], 0);
  for (XmlCall step : {XML_CALL_SAVE, XML_CALL_SAVE_WRITE, XML_CALL_SAVE_FLUSH, XML_CALL_SAVE_RENAME})
    EXPECT_GT(counts[step], 0) << "call " << step;

  // Start again from the smaller file for every failure.
  int failures = 0;
  for (int call = 0; call < XML_CALL_COUNT; ++call) {
    for (int nth = 1; nth <= counts[call]; ++nth) {
      WriteBytes(file_, before_);
      XmlResetForTest();
      XmlFailCallForTest(static_cast<XmlCall>(call), nth);
      EXPECT_EQ(SaveDataFile(), 0) << "call " << call << " number " << nth;
      EXPECT_EQ(ReadBytes(file_), before_) << "call " << call << " number " << nth;
      ASSERT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"}) << "call " << call << " number " << nth;
      ++failures;
    }
  }
  EXPECT_GE(failures, 4);
  XmlResetForTest();
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(ReadBytes(file_), whole);
}

TEST_F(SaveFailure, DocumentsFolderUnavailable)
{
  // The documents folder's path is taken by a file: no folder, nothing written.
  fs::rename(documents_, root_ / "away");
  WriteBytes(documents_, "not a folder");
  EXPECT_EQ(SaveDataFile(), 0);
  EXPECT_EQ(GetDataFileError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(ReadBytes(documents_), "not a folder");
  EXPECT_EQ(ReadBytes(root_ / "away" / "lirabel.xml"), before_);
  EXPECT_EQ(StoredDays(), expected_);
}

TEST_F(SaveFailure, FailedSaveAfterAFailedOneStillWritesLater)
{
  // Armed once for both saves: the first gives up at its first write, so the second save's first
  // write is the next of that kind, and the last argument extends the failure to it.
  XmlFailCallForTest(XML_CALL_SAVE_WRITE, 1, nullptr, 2);
  EXPECT_EQ(SaveDataFile(), 0);
  EXPECT_EQ(SaveDataFile(), 0);
  ExpectUntouchedThenWhole();
}

// The disk's own refusals, in a child process with its own mount namespace:
// the documents folder on a read-only mount, then on a full one.
TEST_F(SaveFailure, AReadOnlyOrFullDiskIsTheReason)
{
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    if (mount(documents_.c_str(), documents_.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, documents_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      _exit(77);
    if (SaveDataFile() != 0 || GetDataFileError() != ERROR_WRITE_PROTECT) _exit(10);
    if (ReadBytes(file_) != before_) _exit(11);
    if (umount(documents_.c_str()) != 0) _exit(12);
    if (mount("tmpfs", documents_.c_str(), "tmpfs", 0, "size=16k,mode=0700") != 0) _exit(77);
    for (int day = 1; day <= 28; ++day)
      for (int month = 1; month <= 3; ++month)
        AddDay({2025, month, day, 1, 5, 0, std::wstring(400, L'x')});
    if (SaveDataFile() != 0 || GetDataFileError() != ERROR_DISK_FULL) _exit(13);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no permission to mount here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "step that failed in the child";
}

}  // namespace
}  // namespace datafile_test
