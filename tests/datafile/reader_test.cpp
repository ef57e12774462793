// The reader's rules: what it takes beyond what the writer writes, how it
// converts integers and dates, and what it refuses.
#include "datafile_fixture.h"

#include <functional>

namespace datafile_test {
namespace {

// The six preferences as one value, so that a case can compare them at once. It is filled by
// position: {30, 5, 5, 14, 3, 2} means cycle length 30, goal 3 and temperature format 2.
struct Preferred {
  int cycleLength, fertilePeriod, menstrualPeriod, lutealPhaseLength, goal, temperatureFormat;
};

Preferred CurrentPreferences()
{
  // The getters must stand in the order of the struct's fields, since the braces match them by
  // position and a swap would still compile.
  return {GetCycleLength(),       GetFertilePeriod(), GetMenstrualPeriod(),
          GetLutealPhaseLength(), GetGoal(),          GetTemperatureFormat()};
}

bool operator==(const Preferred& a, const Preferred& b)
{
  // Both ties list the fields in the same order. A field added to the struct but not here would
  // never be compared.
  return std::tie(a.cycleLength, a.fertilePeriod, a.menstrualPeriod, a.lutealPhaseLength, a.goal,
                  a.temperatureFormat) ==
         std::tie(b.cycleLength, b.fertilePeriod, b.menstrualPeriod, b.lutealPhaseLength, b.goal, b.temperatureFormat);
}

// Lets a failed comparison print both sides as readable numbers, such as 28,5,5,14,1,2.
std::ostream& operator<<(std::ostream& out, const Preferred& p)
{
  return out << p.cycleLength << "," << p.fertilePeriod << "," << p.menstrualPeriod << "," << p.lutealPhaseLength << ","
             << p.goal << "," << p.temperatureFormat;
}

// The values in force when no file has been read. A refused value leaves its field at this number,
// so the cases below spell out only what a file really changes.
const Preferred START = {28, 5, 5, 14, 1, 2};

std::string Preferences(const std::string& children)
{
  return "<lirabel><preferences>" + children + "</preferences></lirabel>";
}

struct PreferenceCase {
  // Also the test's name, so it must be unique within its list and made of letters and digits.
  const char* what;
  std::string file;
  Preferred expected;
};

// Without this, the test library would describe the parameter by its raw bytes; the name is enough
// to find the case.
void PrintTo(const PreferenceCase& c, std::ostream* out) { *out << c.what; }

class PreferenceRules : public DataFileTest, public ::testing::WithParamInterface<PreferenceCase> {};

TEST_P(PreferenceRules, Apply)
{
  // The load succeeds even where every value is refused: a bad preference is skipped and does not
  // make the file unreadable.
  EXPECT_EQ(LoadText(GetParam().file), 1);
  EXPECT_EQ(CurrentPreferences(), GetParam().expected);
}

// Each text is read as a leading integer and then checked against its range. " 30 days" gives 30;
// "thirty", an empty text and a lone "-" give 0, which no range accepts; twenty nines stop at the
// largest value and are refused too. Elements apply in document order, so 24, 33, 99 leaves 33:
// the second replaces the first and the third is refused.
INSTANTIATE_TEST_SUITE_P(
    Reader, PreferenceRules,
    ::testing::Values(
        PreferenceCase{"OutOfRangeKeepsStartValues",
                       Preferences("<cyclelength>40</cyclelength><goal>0</goal><temperatureformat>3</temperatureformat>"
                                   "<fertileperiod>9</fertileperiod><lutealphaselength>11</lutealphaselength>"),
                       START},
        PreferenceCase{"LeadingIntegerOfText",
                       Preferences("<cyclelength> 30 days</cyclelength><goal>\n\t+3</goal>"),
                       {30, 5, 5, 14, 3, 2}},
        PreferenceCase{
            "NoDigitsIsZeroAndRefused",
            Preferences("<cyclelength>thirty</cyclelength><goal></goal><menstrualperiod>-</menstrualperiod>"), START},
        PreferenceCase{"NamesAreCaseSensitive", Preferences("<CycleLength>30</CycleLength><Goal>2</Goal>"), START},
        PreferenceCase{
            "LastAcceptableValueStays",
            Preferences("<cyclelength>24</cyclelength><cyclelength>33</cyclelength><cyclelength>99</cyclelength>"),
            {33, 5, 5, 14, 1, 2}},
        PreferenceCase{"RepeatedSectionsApplyInOrder",
                       "<lirabel><preferences><goal>2</goal></preferences><preferences><goal>3</goal>"
                       "<fertileperiod>1</fertileperiod></preferences></lirabel>",
                       {28, 1, 5, 14, 3, 2}},
        PreferenceCase{"HugeNumbersAreRefused",
                       Preferences("<cyclelength>99999999999999999999</cyclelength>"
                                   "<goal>-99999999999999999999</goal>"),
                       START},
        PreferenceCase{"AllSixAtTheirLimits",
                       Preferences("<cyclelength>35</cyclelength><fertileperiod>8</fertileperiod>"
                                   "<menstrualperiod>8</menstrualperiod><lutealphaselength>12</lutealphaselength>"
                                   "<goal>4</goal><temperatureformat>1</temperatureformat>"),
                       {35, 8, 8, 12, 4, 1}},
        PreferenceCase{"OtherChildrenAndWhiteSpaceAreSkipped",
                       "<lirabel>\n  <!-- kept by hand -->\n  <preferences>\n    <colour>3</colour>\n"
                       "    <goal>2</goal>\n  </preferences>\n</lirabel>\n",
                       {28, 5, 5, 14, 2, 2}}),
    [](const ::testing::TestParamInfo<PreferenceCase>& info) { return std::string(info.param.what); });

struct CycleCase {
  const char* what;
  std::string cycles;
  int year, month, day;  // year 0: no cycle start
};

void PrintTo(const CycleCase& c, std::ostream* out) { *out << c.what; }

class CycleRules : public DataFileTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(CycleRules, Apply)
{
  EXPECT_EQ(LoadText("<lirabel><cycles>" + GetParam().cycles + "</cycles></lirabel>"), 1);
  SYSTEMTIME start{};
  if (GetParam().year == 0) {
    // A refused or missing date must leave no cycle start at all, not one with zero fields.
    EXPECT_EQ(GetCycleStart(&start), 0);
    return;
  }
  // Asserted, so that the fields are looked at only when a start was really given.
  ASSERT_EQ(GetCycleStart(&start), 1);
  EXPECT_EQ(start.wYear, GetParam().year);
  EXPECT_EQ(start.wMonth, GetParam().month);
  EXPECT_EQ(start.wDay, GetParam().day);
}

// A date counts only when the scan finds all three numbers. "2004-3" leaves the day at 0, and
// "2004/3/14" and "2004 -3-9" stop after the year, so they are refused. Blanks and a sign may
// stand before a number but not before its separator. 67540 is 65536 + 2004, so 16 bits keep 2004.
// A refused date does not disturb one accepted earlier.
INSTANTIATE_TEST_SUITE_P(
    Reader, CycleRules,
    ::testing::Values(
        CycleCase{"LeadingZeros", "<cycledate date=\"2004-03-07\"/>", 2004, 3, 7},
        CycleCase{"DayMissingIsRefused", "<cycledate date=\"2004-3\"/>", 0, 0, 0},
        CycleCase{"SlashesStopTheScan", "<cycledate date=\"2004/3/14\"/>", 0, 0, 0},
        CycleCase{"SecondZeroDateIsRefused", "<cycledate date=\"2004-3-1\"/><cycledate date=\"0-0-0\"/>", 2004, 3, 1},
        CycleCase{"LastAcceptedWins", "<cycledate date=\"2004-3-1\"/><cycledate date=\"2005-6-30\"/>", 2005, 6, 30},
        CycleCase{"BlanksAndSignsBeforeNumbers", "<cycledate date=\" 2004- +3-\t9\"/>", 2004, 3, 9},
        CycleCase{"BlankBeforeSeparatorStops", "<cycledate date=\"2004 -3-9\"/>", 0, 0, 0},
        CycleCase{"WithoutDateIsSkipped", "<cycledate/><cycledate when=\"2004-3-1\"/>", 0, 0, 0},
        CycleCase{"NumbersKeepTheirLow16Bits", "<cycledate date=\"67540-3-1\"/>", 2004, 3, 1},
        CycleCase{"OtherNamesSkipped", "<cycleDate date=\"2004-3-1\"/><date>2004-3-1</date>", 0, 0, 0}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.what); });

using Reader = DataFileTest;

TEST_F(Reader, RootOfAnotherNameIsReadAllTheSame)
{
  // The sections are found as children of the root, whatever the root is called.
  EXPECT_EQ(LoadText("<calendar><preferences><goal>3</goal></preferences></calendar>"), 1);
  EXPECT_EQ(GetGoal(), 3);
}

TEST_F(Reader, SectionsInAnyOrderAreAllApplied)
{
  EXPECT_EQ(LoadText("<lirabel><diary><id date=\"2004-3-2\"><fluid>2</fluid></id></diary>"
                     "<preferences><cyclelength>30</cyclelength></preferences>"
                     "<cycles><cycledate date=\"2004-3-1\"/></cycles></lirabel>"),
            1);
  EXPECT_EQ(GetCycleLength(), 30);
  SYSTEMTIME start{};
  EXPECT_EQ(GetCycleStart(&start), 1);
  // A Day is filled by position: year, month, day, fluid, temperature, flags, note. Here the first
  // 2 after the month is the day and the next is the fluid.
  EXPECT_EQ(StoredDays(), (std::vector<Day>{{2004, 3, 2, 2, 0, 0, L""}}));
}

TEST_F(Reader, LongNoteIsCutAt511Characters)
{
  const std::string note(600, 'n');
  // Cutting a note is no failure: the load still returns 1, and 511 of the 600 characters stay.
  EXPECT_EQ(LoadText("<lirabel><diary><id date=\"2004-3-2\"><note>" + note + "</note></id></diary></lirabel>"), 1);
  EXPECT_EQ(StoredDays(), (std::vector<Day>{{2004, 3, 2, 0, 0, 0, std::wstring(511, L'n')}}));
}

TEST_F(Reader, FlagsAddUpAndUnknownOnesAreIgnored)
{
  // A flag is set by a known child element, so the pms attribute, the text and Secret set nothing.
  // Flags from several lists are combined, and love given twice counts once.
  EXPECT_EQ(LoadText("<lirabel><diary><id date=\"2004-3-2\"><flags><love/><unknown/><love/>text</flags>"
                     "<flags pms=\"1\"><Secret/></flags><flags><protection/></flags></id></diary></lirabel>"),
            1);
  EXPECT_EQ(StoredDays(), (std::vector<Day>{{2004, 3, 2, 0, 0, FLAG_LOVE | FLAG_PROTECTION, L""}}));
}

TEST_F(Reader, EntryWithoutDateIsDatedZeroAndStillAdded)
{
  EXPECT_EQ(LoadText("<lirabel><diary><id date=\"2004-3-2\"><fluid>1</fluid></id><id><fluid>2</fluid></id>"
                     "<id date=\"2004-3-4\"><fluid>3</fluid></id></diary></lirabel>"),
            1);
  // The fluid values tell the entries apart: the undated one stood second in the file and comes
  // first here, as its zero date sorts before the others.
  EXPECT_EQ(StoredDays(),
            (std::vector<Day>{{0, 0, 0, 2, 0, 0, L""}, {2004, 3, 2, 1, 0, 0, L""}, {2004, 3, 4, 3, 0, 0, L""}}));
}

TEST_F(Reader, SameDayTwiceGivesTwoRecordsAndLookupFindsTheFirst)
{
  EXPECT_EQ(LoadText("<lirabel><diary><id date=\"2004-3-2\"><fluid>1</fluid></id>"
                     "<id date=\"2004-03-02\"><fluid>5</fluid></id></diary></lirabel>"),
            1);
  EXPECT_EQ(StoredDays().size(), 2u);
  const SYSTEMTIME day = Date(2004, 3, 2);
  DiaryEntry* found = nullptr;
  // Both spellings of the date give the same day, and only the fluid, 1 or 5, shows which record
  // was found. Asserted, because the pointer is used next.
  ASSERT_EQ(DiaryFind(&day, &found), 1);
  EXPECT_EQ(found->fluid, 1);
}

TEST_F(Reader, ValuesInAnyOrderWithoutRangeChecks)
{
  // Unlike preferences, diary values have no range: -5 is stored as it is and "99 drops" as 99.
  // Unknown elements and attributes are passed over.
  EXPECT_EQ(LoadText("<lirabel><diary><id date=\"2004-3-2\" extra=\"x\"><note>n</note><temperature>-5</temperature>"
                     "<colour>red</colour><fluid>99 drops</fluid></id></diary></lirabel>"),
            1);
  EXPECT_EQ(StoredDays(), (std::vector<Day>{{2004, 3, 2, 99, -5, 0, L"n"}}));
}

TEST_F(Reader, NoteTextWithReferencesAndCdata)
{
  // A carriage return written as a reference escapes the line-end conversion of XML and stays \r,
  // 0x1F338 arrives as one character, and the CDATA text joins the rest of the note.
  EXPECT_EQ(LoadText("<lirabel><diary><id date=\"2004-3-2\"><note>&lt;&amp;&#x1F338;&#13;<![CDATA[a<b]]></note></id>"
                     "</diary></lirabel>"),
            1);
  EXPECT_EQ(StoredDays(), (std::vector<Day>{{2004, 3, 2, 0, 0, 0, L"<&\U0001F338\ra<b"}}));
}

TEST_F(Reader, EmptyDiaryElementsAndEntriesRecordingNothing)
{
  EXPECT_EQ(LoadText("<lirabel><diary><id date=\"2004-3-2\"/><id date=\"2004-3-3\"><fluid/><note/></id></diary>"
                     "</lirabel>"),
            1);
  // An entry is kept even when it records nothing; an empty fluid reads as 0 and an empty note as
  // no text.
  EXPECT_EQ(StoredDays(), (std::vector<Day>{{2004, 3, 2, 0, 0, 0, L""}, {2004, 3, 3, 0, 0, 0, L""}}));
}

TEST_F(Reader, FiveHundredEntriesInDocumentOrder)
{
  std::string file = "<lirabel><diary>";
  SYSTEMTIME date = Date(2010, 1, 1);
  std::vector<Day> expected;
  for (int i = 0; i < 500; ++i) {
    // The numbers are written without leading zeros, and the fluid carries the index, so an entry
    // lost, doubled or given another's values would show.
    file += "<id date=\"" + std::to_string(date.wYear) + "-" + std::to_string(date.wMonth) + "-" +
            std::to_string(date.wDay) + "\"><fluid>" + std::to_string(i) + "</fluid></id>";
    expected.push_back({date.wYear, date.wMonth, date.wDay, i, 0, 0, L""});
    AddDays(&date, 1);
  }
  EXPECT_EQ(LoadText(file + "</diary></lirabel>"), 1);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(StoredDays(), expected);
}

TEST_F(Reader, FirstRunWithoutFile)
{
  // No file at all counts as a success with nothing to keep aside, unlike a file of zero bytes,
  // which BrokenFile expects to be refused.
  EXPECT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(CurrentPreferences(), START);
  SYSTEMTIME start{};
  EXPECT_EQ(GetCycleStart(&start), 0);
  EXPECT_TRUE(StoredDays().empty());
  EXPECT_EQ(GetKeepDataFile(), 0);
  EXPECT_EQ(GetDataFileState(), DATAFILE_READ);
  EXPECT_EQ(GetDataFileError(), ERROR_SUCCESS);
  EXPECT_TRUE(fs::is_directory(documents_));
}

TEST_F(Reader, EmptyRootReadsNothing)
{
  // A root without children is well-formed, so this is a good read of an empty diary and the next
  // save may replace the file.
  EXPECT_EQ(LoadText("<lirabel/>"), 1);
  EXPECT_EQ(CurrentPreferences(), START);
  EXPECT_EQ(GetKeepDataFile(), 0);
}

struct BrokenCase {
  const char* what;
  std::string file;
};

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.what; }

class BrokenFile : public DataFileTest, public ::testing::WithParamInterface<BrokenCase> {};

// Nothing at all is taken from a file that is not well-formed, and it is kept
// for the first save to move aside.
TEST_P(BrokenFile, ReadsNothing)
{
  EXPECT_EQ(LoadText(GetParam().file), 0);
  EXPECT_EQ(CurrentPreferences(), START);
  SYSTEMTIME start{};
  EXPECT_EQ(GetCycleStart(&start), 0);
  EXPECT_TRUE(StoredDays().empty());
  EXPECT_EQ(GetKeepDataFile(), 1);
  EXPECT_EQ(GetDataFileState(), DATAFILE_UNREAD);
  EXPECT_EQ(GetDataFileError(), ERROR_INVALID_DATA);
}

// Every value here differs from the start state, so anything taken from a damaged copy would be
// noticed.
const std::string WHOLE =
    "<lirabel><preferences><cyclelength>30</cyclelength><goal>2</goal></preferences>"
    "<cycles><cycledate date=\"2004-3-1\"/></cycles><diary><id date=\"2004-3-2\">"
    "<fluid>2</fluid><note>Call the clinic</note></id></diary></lirabel>";

// The first cut falls 13 characters after the diary tag, inside the entry's date, with preferences
// and cycles already complete; the second leaves "</lir" at the end. In TwoRoots a whole valid
// document comes before the error. None of these complete parts may be applied.
INSTANTIATE_TEST_SUITE_P(
    Reader, BrokenFile,
    ::testing::Values(BrokenCase{"CutInTheMiddle", WHOLE.substr(0, WHOLE.find("<diary>") + 20)},
                      BrokenCase{"CutInsideATag", WHOLE.substr(0, WHOLE.size() - 5)}, BrokenCase{"Empty", ""},
                      BrokenCase{"OnlyADeclaration", "<?xml version=\"1.0\"?>"},
                      BrokenCase{"NotXml", "cyclelength=30\n"}, BrokenCase{"TwoRoots", WHOLE + "<lirabel/>"},
                      BrokenCase{"MismatchedTags", "<lirabel><preferences><goal>2</preferences></goal></lirabel>"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.what); });

// The scan skips white space, takes one sign and stops at the first character that is no digit:
// "1e3" gives 1, and "- 3" gives 0 because a blank follows the sign. Values past 32 bits stop at
// the limit, so 2147483648 gives 2147483647. The lowest value is written as a subtraction because
// 2147483648 alone does not fit a 32-bit int.
TEST(ReaderConversions, LeadingInteger)
{
  struct Case {
    const WCHAR* text;
    long value;
  } cases[] = {{L"28", 28},
               {L" 30 days", 30},
               {L"\t\n-7x", -7},
               {L"+12", 12},
               {L"", 0},
               {L"days 30", 0},
               {L"- 3", 0},
               {L"007", 7},
               {L"2147483647", 2147483647},
               {L"2147483648", 2147483647},
               {L"-2147483649", -2147483647 - 1},
               {L"1e3", 1}};
  // The message copies the wide text character by character into a narrow string, which works
  // because the cases are plain ASCII.
  for (const Case& c : cases)
    EXPECT_EQ(ReadLeadingInteger(c.text), c.value)
        << "text \"" << std::string(c.text, c.text + std::wcslen(c.text)) << "\"";
}

// The scan itself refuses nothing; it fills what it finds and leaves the rest 0. After a
// separator, a second minus is a sign: "2004--3-1" has month -3, kept in 16 bits as 65536 - 3 =
// 65533. In the same way 65536 becomes year 0 while month and day are still read. Text after the
// third number is ignored.
TEST(ReaderConversions, DateScan)
{
  struct Case {
    const WCHAR* text;
    int year, month, day;
  } cases[] = {{L"2004-3-14", 2004, 3, 14},
               {L"2004-03-07", 2004, 3, 7},
               {L"2004-3", 2004, 3, 0},
               {L"2004/3/14", 2004, 0, 0},
               {L"", 0, 0, 0},
               {L"x2004-3-14", 0, 0, 0},
               {L" 2004-\n3- 14", 2004, 3, 14},
               {L"2004--3-1", 2004, 65533, 1},
               {L"2004-3-14-9", 2004, 3, 14},
               {L"-1-1-1", 65535, 1, 1},
               {L"65536-1-1", 0, 1, 1}};
  for (const Case& c : cases) {
    SYSTEMTIME date;
    // Set to something other than 0 beforehand, so that the last check proves the scan clears the
    // fields it does not read.
    date.wHour = 9;
    ReadDateText(c.text, &date);
    EXPECT_EQ(date.wYear, c.year);
    EXPECT_EQ(date.wMonth, c.month);
    EXPECT_EQ(date.wDay, c.day);
    EXPECT_EQ(date.wHour, 0);
  }
}

}  // namespace
}  // namespace datafile_test
