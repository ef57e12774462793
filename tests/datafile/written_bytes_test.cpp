// The exact bytes a save writes for a diary holding every kind of entry:
// every flag combination, values at their limits, notes with what XML must
// escape, what it cannot carry, characters beyond ASCII, the longest note,
// dates that are no calendar dates, days that share a bucket or a date. The
// expected file was written by the writer as it was before it was made
// faster; any change of the writer must leave these bytes alone.
//
// Regenerate only after a deliberate change of the format:
//   LIRABEL_REWRITE_GOLDEN=1 build/test/tests/test_datafile --gtest_filter='WrittenBytes.*'
#include "datafile_fixture.h"

#include <climits>

namespace datafile_test {
namespace {

void AddEveryKindOfEntry()
{
  SYSTEMTIME date = Date(2025, 12, 30);
  for (unsigned flags = 0; flags < 64; ++flags) {
    AddDay({date.wYear, date.wMonth, date.wDay, static_cast<int>(flags % 7), static_cast<int>(flags % 46), flags,
            flags % 3 == 0 ? L"" : L"day " + std::to_wstring(flags)});
    AddDays(&date, 1);
  }
  std::wstring uncarried = L"a";
  for (WCHAR c : {WCHAR{0x01}, WCHAR{0x1F}, WCHAR{0xFFFE}, WCHAR{0xFFFF}, WCHAR{0xDC00}, WCHAR{0x110000}})
    uncarried += c;
  uncarried += L"b";
  uncarried += static_cast<WCHAR>(0xD83C);  // a pair: one astral character
  uncarried += static_cast<WCHAR>(0xDF38);
  const std::vector<Day> days = {
      {2026, 4, 1, 0, 0, 0, L"<b>&amp; \"both\" & 'quotes' </b> ]]> >"},
      {2026, 4, 2, 0, 0, 0, L"line one\r\nline two\n\ttabbed\r"},
      {2026, 4, 3, 0, 0, 0, L"   "},
      {2026, 4, 4, 0, 0, 0, L"Zyklus \u00fcber \u4e2d\u6587 \U0001F338 \u05e2\u05d1\u05e8\u05d9\u05ea \u0085\u2028"},
      {2026, 4, 5, 0, 0, 0, uncarried},
      {2026, 4, 6, 0, 0, 0, std::wstring(DIARY_NOTE_CHARS - 1, L'n')},
      {2026, 4, 7, -7, INT_MAX, 0, L""},
      {2026, 4, 8, INT_MIN, -1, FLAG_ALL, L"x"},
      {0, 0, 0, 1, 0, 0, L""},
      {65535, 13, 40, 2, 0, 0, L""},
      {2004, 1, 4, 3, 0, 0, L"shared bucket"},
      {2004, 2, 9, 4, 0, 0, L"shared too"},
      {2004, 2, 9, 5, 0, 0, L"same day again"},
  };
  for (const Day& d : days)
    AddDay(d);
}

using WrittenBytes = DataFileTest;

TEST_F(WrittenBytes, EveryKindOfEntryIsWrittenAsBefore)
{
  SetCycleLength(31);
  SetFertilePeriod(8);
  SetMenstrualPeriod(1);
  SetLutealPhaseLength(16);
  SetGoal(GOAL_BOY);
  SetTemperatureFormat(TEMP_CELSIUS);
  const SYSTEMTIME start = Date(2026, 2, 28);
  SetCycleStart(&start);
  AddEveryKindOfEntry();
  ASSERT_EQ(SaveDataFile(), 1);
  const fs::path golden = fs::path(LIRABEL_TEST_DATA) / "every_kind_of_entry.xml";
  if (std::getenv("LIRABEL_REWRITE_GOLDEN") != nullptr) WriteBytes(golden, ReadBytes(file_));
  EXPECT_EQ(ReadBytes(file_), ReadBytes(golden)) << "written: " << file_;
  EXPECT_TRUE(XmllintAccepts(file_));
}

}  // namespace
}  // namespace datafile_test
