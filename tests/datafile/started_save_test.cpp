// A deactivation's save: StartSavingDataFile makes the file's text from the
// stores at once and leaves the disk work to a thread of its own, so the
// stores may change at once; the result (and the reason of a failure) is
// the program's only once FinishSavingDataFile took it; a new save finishes
// the one in flight first, so saves reach the disk in the order started.
#include "datafile_fixture.h"

namespace datafile_test {
namespace {

class StartedSave : public DataFileTest {
 protected:
  void TearDown() override
  {
    FinishSavingDataFile();
    DataFileTest::TearDown();
  }

  // What the file holds, read into fresh stores.
  std::vector<Day> DaysInTheFile()
  {
    ResetStores();
    EXPECT_EQ(LoadDataFile(), 1);
    return StoredDays();
  }
};

TEST_F(StartedSave, WritesTheStoresAsTheyWereWhenItStarted)
{
  AddDay({2026, 3, 1, 2, 17, FLAG_PMS, L"before"});
  SetGoal(GOAL_GIRL);
  const std::vector<Day> started = StoredDays();
  ASSERT_EQ(StartSavingDataFile(), 1);
  // She goes on at once, while the file is being written.
  DiaryClearAll();
  AddDay({2026, 3, 2, 0, 0, 0, L"after"});
  SetGoal(GOAL_BOY);
  const std::vector<Day> changed = StoredDays();
  ASSERT_EQ(FinishSavingDataFile(), 1);
  EXPECT_EQ(StoredDays(), changed) << "the save changes no store";
  EXPECT_EQ(DaysInTheFile(), started);
  EXPECT_EQ(GetGoal(), GOAL_GIRL);
}

TEST_F(StartedSave, ItsResultAndReasonAreTheProgramsOnlyOnceFinished)
{
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(IsDataFileSavePending(), 0);
  const std::string before = ReadBytes(file_);
  XmlFailCallForTest(XML_CALL_SAVE_WRITE, 1);  // the disk fills during the save
  AddDay({2026, 3, 1, 2, 0, 0, L""});
  ASSERT_EQ(StartSavingDataFile(), 1) << "the disk work started";
  EXPECT_EQ(IsDataFileSavePending(), 1);
  WaitForDataFileSave();
  EXPECT_EQ(IsDataFileSavePending(), 1) << "waiting takes no result";
  EXPECT_EQ(GetDataFileError(), ERROR_SUCCESS) << "still the last finished save's";
  EXPECT_EQ(FinishSavingDataFile(), 0);
  EXPECT_EQ(GetDataFileError(), ERROR_DISK_FULL);
  EXPECT_EQ(IsDataFileSavePending(), 0);
  EXPECT_EQ(ReadBytes(file_), before);
  EXPECT_EQ(FinishSavingDataFile(), 1) << "none pending";
  EXPECT_EQ(GetDataFileError(), ERROR_DISK_FULL) << "and nothing changed";

  // A save that cannot start at all is pending as well, with its reason.
  fs::rename(documents_, root_ / "away");
  WriteBytes(documents_, "not a folder");
  EXPECT_EQ(StartSavingDataFile(), 0);
  EXPECT_EQ(IsDataFileSavePending(), 1);
  EXPECT_EQ(FinishSavingDataFile(), 0);
  EXPECT_EQ(GetDataFileError(), ERROR_PATH_NOT_FOUND);
}

// Saves of a large diary started one right after another, each while the
// last is still being written: the file ends as the last one left the
// stores, and each save's result is its own.
TEST_F(StartedSave, ANewSaveFinishesTheOneInFlightFirst)
{
  for (int day = 0; day < 20000; ++day)
    AddDay({2000 + day / 336, 1 + day / 28 % 12, 1 + day % 28, 2, 17, FLAG_LOVE, L"a note of some length"});
  SYSTEMTIME marker = Date(2000, 1, 1);
  DiaryEntry* entry = nullptr;
  ASSERT_EQ(DiaryFind(&marker, &entry), 1);
  ASSERT_EQ(SaveDataFile(), 1);
  XmlFailCallForTest(XML_CALL_SAVE_RENAME, 2);  // the second save of the rounds fails
  for (int round = 1; round <= 4; ++round) {
    ASSERT_EQ(DiarySetNote(entry, (L"round " + std::to_wstring(round)).c_str()), 1);
    ASSERT_EQ(StartSavingDataFile(), 1);
    EXPECT_EQ(GetDataFileError(), round == 3 ? ERROR_GEN_FAILURE : ERROR_SUCCESS)
        << "round " << round << " finished the save before it";
  }
  const std::vector<Day> last = StoredDays();
  ASSERT_EQ(FinishSavingDataFile(), 1);
  EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});
  EXPECT_EQ(DaysInTheFile(), last);
}

}  // namespace
}  // namespace datafile_test
