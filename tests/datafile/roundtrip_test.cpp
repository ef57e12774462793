// What the writer writes, the reader reads back: preferences, cycle start and
// diary, the example file of the format, the exact bytes of a save, and the
// characters a note may hold.
#include "datafile_fixture.h"

namespace datafile_test {
namespace {

// Saves the stores, clears them, loads the file again and compares, so that writer and reader are
// held to the same format. ResetStores between save and load is what makes the comparison mean
// something, since otherwise the old values would still be in memory. Some tests also compare the
// bytes written or have xmllint judge the file, because a mistake shared by writer and reader
// would survive a round trip. This text is the format's example, and its element order and spacing
// are compared byte for byte.
const char EXAMPLE[] =
    "<lirabel><preferences><cyclelength>28</cyclelength><fertileperiod>5</fertileperiod>"
    "<menstrualperiod>5</menstrualperiod><lutealphaselength>14</lutealphaselength><goal>1</goal>"
    "<temperatureformat>2</temperatureformat></preferences><cycles><cycledate date=\"2004-3-1\"/></cycles>"
    "<diary><id date=\"2004-3-2\"><fluid>2</fluid><flags><cramps/><pms/></flags></id>"
    "<id date=\"2004-3-14\"><temperature>17</temperature><flags><love/></flags><note>Call the clinic</note></id>"
    "</diary></lirabel>";

using RoundTrip = DataFileTest;

TEST_F(RoundTrip, ExampleFileReadsAndIsWrittenBackInStoreOrder)
{
  ASSERT_EQ(LoadText(EXAMPLE), 1);
  SYSTEMTIME start{};
  ASSERT_EQ(GetCycleStart(&start), 1);
  EXPECT_EQ(start.wYear, 2004);
  EXPECT_EQ(start.wMonth, 3);
  EXPECT_EQ(start.wDay, 1);
  const std::vector<Day> expected = {
      {2004, 3, 2, 2, 0, FLAG_CRAMPS | FLAG_PMS, L""},
      {2004, 3, 14, 0, 17, FLAG_LOVE, L"Call the clinic"},
  };
  EXPECT_EQ(StoredDays(), expected);

  ASSERT_EQ(SaveDataFile(), 1);
  // The diary is written in bucket order; 2 March 2004 and 14 March 2004 fall
  // in different buckets, so the order is fixed by the hash.
  const std::string first = "<id date=\"2004-3-2\"><fluid>2</fluid><flags><cramps/><pms/></flags></id>";
  // Must match EXAMPLE exactly, as must the entry before it: the replacement below finds the first
  // by its text and relies on the second following it directly.
  const std::string second =
      "<id date=\"2004-3-14\"><temperature>17</temperature><flags><love/></flags><note>Call the clinic</note></id>";
  const SYSTEMTIME march2 = Date(2004, 3, 2), march14 = Date(2004, 3, 14);
  // Works out the expected order from the hash itself, so a change to the hash does not break the
  // test as long as the two days stay in different buckets.
  const bool inOrder = DiaryHash(DayKeyOf(&march2)) < DiaryHash(DayKeyOf(&march14));
  std::string body = EXAMPLE;
  // Overwrites both neighbouring entries in one go, which is why the length is the sum of the two.
  body.replace(body.find(first), first.size() + second.size(), inOrder ? first + second : second + first);
  EXPECT_EQ(ReadBytes(file_), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body + "\n");
  EXPECT_TRUE(XmllintAccepts(file_));
}

// Sections without content are still written, as <cycles/> and <diary/>, and reading them back
// leaves both stores empty.
TEST_F(RoundTrip, StartValuesGiveEmptyCyclesAndDiary)
{
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(ReadBytes(file_),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lirabel><preferences><cyclelength>28</cyclelength>"
            "<fertileperiod>5</fertileperiod><menstrualperiod>5</menstrualperiod>"
            "<lutealphaselength>14</lutealphaselength><goal>1</goal><temperatureformat>2</temperatureformat>"
            "</preferences><cycles/><diary/></lirabel>\n");
  ResetStores();
  EXPECT_EQ(LoadDataFile(), 1);
  SYSTEMTIME start{};
  EXPECT_EQ(GetCycleStart(&start), 0);
  EXPECT_TRUE(StoredDays().empty());
}

TEST_F(RoundTrip, PreferencesCycleStartAndEveryKindOfEntry)
{
  // The four numbers differ from the start values 28, 5, 5 and 14, so one that was not saved or
  // not read would show after the reset.
  SetCycleLength(31);
  SetFertilePeriod(8);
  SetMenstrualPeriod(1);
  SetLutealPhaseLength(16);
  SetGoal(GOAL_BOY);
  SetTemperatureFormat(TEMP_CELSIUS);
  const SYSTEMTIME start = Date(2026, 2, 28);
  SetCycleStart(&start);
  // The notes hold what XML tends to change: markup characters, text that already looks escaped,
  // blanks alone, and carriage returns. A parser turns a literal "\r\n" into "\n", so these return
  // intact only if the writer emits "\r" as a character reference.
  const std::vector<Day> days = {
      {2026, 3, 1, 0, 0, 0, L""},                           // records nothing: "id" with only its date
      {2026, 3, 2, 6, 45, FLAG_DOCTOR | FLAG_SECRET, L""},  // flags 33
      {2026, 3, 3, 1, 1, FLAG_ALL, L"<b>&amp; \"both\" & 'quotes' </b>"},
      {2026, 3, 4, -7, 2147483647, 0, L"line one\r\nline two\n\ttabbed\r"},
      {2026, 3, 5, 0, 0, FLAG_LOVE, L"   "},
      {2026, 3, 6, 0, 0, 0, L"Zyklus \u00fcber \u4e2d\u6587 \U0001F338 \u05e2\u05d1\u05e8\u05d9\u05ea"},
  };
  for (const Day& d : days)
    AddDay(d);
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_TRUE(XmllintAccepts(file_));
  const std::string bytes = ReadBytes(file_);
  EXPECT_NE(bytes.find("<id date=\"2026-3-1\"/>"), std::string::npos);
  EXPECT_NE(bytes.find("<flags><doctor/><secret/></flags>"), std::string::npos);
  // Flag elements have a fixed order, whatever order the bits were combined in, and come before
  // the note.
  EXPECT_NE(bytes.find("<flags><doctor/><cramps/><pms/><love/><protection/><secret/></flags><note>"),
            std::string::npos);
  // The note's own "&amp;" is escaped once more, to "&amp;amp;"; otherwise it would come back as a
  // bare "&".
  EXPECT_NE(bytes.find("&lt;b&gt;&amp;amp;"), std::string::npos);

  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(GetCycleLength(), 31);
  EXPECT_EQ(GetFertilePeriod(), 8);
  EXPECT_EQ(GetMenstrualPeriod(), 1);
  EXPECT_EQ(GetLutealPhaseLength(), 16);
  EXPECT_EQ(GetGoal(), GOAL_BOY);
  EXPECT_EQ(GetTemperatureFormat(), TEMP_CELSIUS);
  SYSTEMTIME read{};
  ASSERT_EQ(GetCycleStart(&read), 1);
  EXPECT_TRUE(SameDay(&read, &start));
  std::vector<Day> expected = days;
  // StoredDays gives the entries in sorted order, not in the order they were added, so the
  // expected list is sorted too.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(StoredDays(), expected);
}

// XML 1.0 allows no control characters below 0x20 except tab, line feed and carriage return, and
// neither surrogates nor 0xFFFE and 0xFFFF. The writer drops these and keeps the rest of the note,
// so the save succeeds. 0x7F is allowed and must survive.
TEST_F(RoundTrip, NoteLeavesOutWhatXmlCannotCarry)
{
  std::wstring note = L"a";
  note += static_cast<WCHAR>(0x01);
  note += static_cast<WCHAR>(0x1F);
  note += L"b";
  note += static_cast<WCHAR>(0xFFFE);
  note += static_cast<WCHAR>(0xFFFF);
  note += static_cast<WCHAR>(0xDC00);  // a low surrogate alone
  note += L"c";
  // The pair is joined, not dropped: 0x10000 + (0x3C << 10) + 0x338 = 0x1F338. It is read back as
  // one WCHAR, so the note returns shorter than it was stored.
  note += static_cast<WCHAR>(0xD83C);  // a pair: one astral character
  note += static_cast<WCHAR>(0xDF38);
  // One past the last Unicode code point, 0x10FFFF, so it has no encoding and is left out.
  note += static_cast<WCHAR>(0x110000);
  note += static_cast<WCHAR>(0x7F);
  AddDay({2026, 5, 1, 0, 0, 0, note});
  AddDay({2026, 5, 2, 0, 0, 0, std::wstring(1, static_cast<WCHAR>(0x02))});  // nothing left to carry
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_TRUE(XmllintAccepts(file_));
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  const std::vector<Day> expected = {{2026, 5, 1, 0, 0, 0, std::wstring(L"abc\U0001F338") + static_cast<WCHAR>(0x7F)},
                                     {2026, 5, 2, 0, 0, 0, L""}};
  EXPECT_EQ(StoredDays(), expected);
}

// Neither side checks diary dates, so 65535-13-40, with the largest year 16 bits can hold, and
// 0-0-0 come back unchanged. Adding a check on one side only would lose such entries.
TEST_F(RoundTrip, DatesThatAreNoCalendarDatesAreWrittenAsStored)
{
  AddDay({65535, 13, 40, 1, 0, 0, L""});
  AddDay({0, 0, 0, 2, 0, 0, L""});
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_NE(ReadBytes(file_).find("<id date=\"65535-13-40\">"), std::string::npos);
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  const std::vector<Day> expected = {{0, 0, 0, 2, 0, 0, L""}, {65535, 13, 40, 1, 0, 0, L""}};
  EXPECT_EQ(StoredDays(), expected);
}

TEST_F(RoundTrip, SeveralHundredEntriesSharingBucketsAreAllWritten)
{
  std::vector<Day> days;
  SYSTEMTIME date = Date(2003, 1, 1);
  for (int i = 0; i < 700; ++i) {
    // The three remainders repeat at different intervals, so neighbouring entries differ in more
    // than their date. The flags run through 0 to 63, the values six bits can take.
    days.push_back({date.wYear, date.wMonth, date.wDay, i % 7, i % 46, static_cast<unsigned>(i % 64), L""});
    AddDays(&date, 3);
  }
  // 4 January 2004 and 9 February 2004 share a bucket.
  days.push_back({2004, 1, 4, 3, 0, 0, L"shared"});
  // These two days lie 368 and 404 days after 1 January 2003. Neither is a multiple of 3, so the
  // loop has not added them already.
  days.push_back({2004, 2, 9, 4, 0, 0, L"shared too"});
  for (const Day& d : days)
    AddDay(d);
  ASSERT_EQ(SaveDataFile(), 1);
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  std::sort(days.begin(), days.end());
  EXPECT_EQ(StoredDays(), days);
}

TEST_F(RoundTrip, FileIsPrivateAndStaysPrivateWhenReplaced)
{
  // With no bits masked, the owner-only permissions checked below must come from the save itself
  // and not from the environment.
  const mode_t oldMask = umask(0);
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // Opens the old file to group and others, to show that the next save does not carry the
  // permissions of the file it replaces over to the new one.
  fs::permissions(file_,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  AddDay({2026, 1, 1, 1, 0, 0, L""});
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // The mask belongs to the whole process, so later tests would otherwise run with it cleared.
  umask(oldMask);
  EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});
}

// Saves twice, so that a change made by the first save, such as a dropped or repeated entry,
// cannot stay hidden behind the second.
TEST_F(RoundTrip, SavingDoesNotChangeTheStores)
{
  const SYSTEMTIME start = Date(2025, 7, 4);
  SetCycleStart(&start);
  AddDay({2025, 7, 5, 2, 3, FLAG_PMS, L"x"});
  const std::vector<Day> before = StoredDays();
  ASSERT_EQ(SaveDataFile(), 1);
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(StoredDays(), before);
  SYSTEMTIME read{};
  ASSERT_EQ(GetCycleStart(&read), 1);
  EXPECT_TRUE(SameDay(&read, &start));
}

}  // namespace
}  // namespace datafile_test
