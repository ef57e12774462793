// A save that cannot write the whole document leaves the previous file byte
// for byte as it was, leaves no other file behind, changes no store, and the
// next save writes everything. Each step of the layer's file replacement is
// made to fail through its failure hook: first the named rows, then every
// single call of a save in turn.
#include "datafile_fixture.h"

namespace datafile_test {
namespace {

class SaveFailure : public DataFileTest {
 protected:
  void SetUp() override
  {
    DataFileTest::SetUp();
    AddDay({2026, 3, 1, 2, 0, 0, L""});
    ASSERT_EQ(SaveDataFile(), 1);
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
    EXPECT_EQ(ReadBytes(file_), before_);
    EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});
    EXPECT_EQ(StoredDays(), expected_);
    XmlResetForTest();
    ASSERT_EQ(SaveDataFile(), 1);
    ResetStores();
    ASSERT_EQ(LoadDataFile(), 1);
    EXPECT_EQ(StoredDays(), expected_);
    EXPECT_EQ(GetGoal(), GOAL_GIRL);
  }

  std::string before_;
  std::vector<Day> expected_;
};

struct Row {
  const char* what;
  XmlCall call;
  int nth;
  const WCHAR* name;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.what; }

class SaveFailureRow : public SaveFailure, public ::testing::WithParamInterface<Row> {};

TEST_P(SaveFailureRow, LeavesThePreviousFile)
{
  XmlFailCallForTest(GetParam().call, GetParam().nth, GetParam().name);
  EXPECT_EQ(SaveDataFile(), 0);
  ExpectUntouchedThenWhole();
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
  EXPECT_EQ(ReadBytes(documents_), "not a folder");
  EXPECT_EQ(ReadBytes(root_ / "away" / "lirabel.xml"), before_);
  EXPECT_EQ(StoredDays(), expected_);
}

TEST_F(SaveFailure, FailedSaveAfterAFailedOneStillWritesLater)
{
  XmlFailCallForTest(XML_CALL_SAVE_WRITE, 1, nullptr, 2);
  EXPECT_EQ(SaveDataFile(), 0);
  EXPECT_EQ(SaveDataFile(), 0);
  ExpectUntouchedThenWhole();
}

}  // namespace
}  // namespace datafile_test
