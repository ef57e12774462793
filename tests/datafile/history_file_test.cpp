// The cycle start history and the temperature-shift setting in the data file:
// several starts round trip with the start in force written last, a reader
// that keeps only the last "cycledate" (as readers of the format always have)
// ends with the same start, and the seventh preference is written only when
// it is on and refused when it is out of range.
#include "datafile_fixture.h"

#include <cstdio>

namespace datafile_test {
namespace {

using HistoryFile = DataFileTest;

// What an independent reader, xmllint, finds at xpath in the file (its string value).
std::string XpathString(const fs::path& file, const std::string& xpath)
{
  const std::string command = "xmllint --xpath 'string(" + xpath + ")' '" + file.string() + "' 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
      out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n')
    out.pop_back();
  return out;
}

std::vector<std::string> HistoryDays()
{
  std::vector<std::string> days;
  for (int index = 0; index < GetCycleStartCount(); ++index) {
    SYSTEMTIME date{};
    EXPECT_EQ(GetCycleStartAt(index, &date), 1);
    days.push_back(std::to_string(date.wYear) + "-" + std::to_string(date.wMonth) + "-" + std::to_string(date.wDay));
  }
  return days;
}

TEST_F(HistoryFile, SeveralStartsRoundTripWithTheStartInForceLast)
{
  // Marked out of date order: the start in force is 2 February, marked last.
  for (const SYSTEMTIME& day : {Date(2004, 1, 5), Date(2004, 3, 1), Date(2003, 12, 8), Date(2004, 2, 2)})
    ASSERT_EQ(SetCycleStart(&day), 1);
  ASSERT_EQ(SaveDataFile(), 1);
  const std::string bytes = ReadBytes(file_);
  EXPECT_NE(bytes.find("<cycles><cycledate date=\"2003-12-8\"/><cycledate date=\"2004-1-5\"/>"
                       "<cycledate date=\"2004-3-1\"/><cycledate date=\"2004-2-2\"/></cycles>"),
            std::string::npos)
      << bytes;
  EXPECT_TRUE(XmllintAccepts(file_));

  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(HistoryDays(), (std::vector<std::string>{"2003-12-8", "2004-1-5", "2004-2-2", "2004-3-1"}));
  SYSTEMTIME inForce{};
  ASSERT_EQ(GetCycleStart(&inForce), 1);
  const SYSTEMTIME february2 = Date(2004, 2, 2);
  EXPECT_TRUE(SameDay(&inForce, &february2));

  // Saved again, the file is the same.
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(ReadBytes(file_), bytes);
}

TEST_F(HistoryFile, AReaderKeepingTheLastCycleDateEndsWithTheStartInForce)
{
  for (const SYSTEMTIME& day : {Date(2004, 1, 5), Date(2004, 3, 1), Date(2004, 2, 2)})
    ASSERT_EQ(SetCycleStart(&day), 1);
  ASSERT_EQ(SetTemperatureShift(1), 0);
  ASSERT_EQ(SetCycleLength(30), 0);
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(XpathString(file_, "/lirabel/cycles/cycledate[last()]/@date"), "2004-2-2");
  // The six preferences stand where they always stood; the seventh follows them.
  EXPECT_EQ(XpathString(file_, "/lirabel/preferences/*[1]"), "30");
  EXPECT_EQ(XpathString(file_, "name(/lirabel/preferences/*[6])"), "temperatureformat");
  EXPECT_EQ(XpathString(file_, "name(/lirabel/preferences/*[7])"), "temperatureshift");
  EXPECT_EQ(XpathString(file_, "/lirabel/preferences/temperatureshift"), "1");
}

TEST_F(HistoryFile, TheTemperatureShiftIsWrittenOnlyWhenOnAndReadInRange)
{
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(ReadBytes(file_).find("temperatureshift"), std::string::npos);

  ASSERT_EQ(SetTemperatureShift(1), 0);
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_NE(ReadBytes(file_).find("<temperatureformat>2</temperatureformat><temperatureshift>1</temperatureshift>"
                                  "</preferences>"),
            std::string::npos);
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(GetTemperatureShift(), 1);

  for (const char* refused : {"2", "-1", "on", ""}) {
    SCOPED_TRACE(refused);
    ASSERT_EQ(LoadText(std::string("<lirabel><preferences><temperatureshift>") + refused +
                       "</temperatureshift></preferences></lirabel>"),
              1);
    EXPECT_EQ(GetTemperatureShift(), 0);
  }
}

// A history damaged by hand: repeated days, days out of order, impossible
// days and a refused one; the history keeps each real day once.
TEST_F(HistoryFile, RepeatedAndImpossibleStartsInAFile)
{
  ASSERT_EQ(LoadText("<lirabel><cycles><cycledate date=\"2004-3-1\"/><cycledate date=\"2004-1-5\"/>"
                     "<cycledate date=\"2004-03-01\"/><cycledate date=\"2004-13-1\"/><cycledate date=\"2004-2\"/>"
                     "<cycledate/><cycledate date=\"2004-2-2\"/></cycles></lirabel>"),
            1);
  EXPECT_EQ(HistoryDays(), (std::vector<std::string>{"2004-1-5", "2004-2-2", "2004-3-1"}));
  SYSTEMTIME inForce{};
  ASSERT_EQ(GetCycleStart(&inForce), 1);
  const SYSTEMTIME february2 = Date(2004, 2, 2);
  EXPECT_TRUE(SameDay(&inForce, &february2));
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_NE(ReadBytes(file_).find("<cycles><cycledate date=\"2004-1-5\"/><cycledate date=\"2004-3-1\"/>"
                                  "<cycledate date=\"2004-2-2\"/></cycles>"),
            std::string::npos);
}

}  // namespace
}  // namespace datafile_test
