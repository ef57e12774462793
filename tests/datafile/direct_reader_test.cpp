// The direct reader: a file in the writer's own layout is read from its
// bytes, without the XML DOM, into exactly the stores the strict reader
// makes of it; a file that differs from that layout in any way, however
// small, goes to the strict reader, which decides; and a file it refuses
// leaves the stores as they were.
#include "datafile_fixture.h"
#include "store_snapshot.h"

namespace datafile_test {
namespace {

// The line break belongs to the layout: rows below that drop it, change it or alter the letter
// case of the encoding must go to the strict reader.
const std::string DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// The rows below cut and replace pieces of this text, such as >30< and <goal>3</goal>, so a
// changed value here has to be changed there too.
const std::string PREFERENCES =
    "<preferences><cyclelength>30</cyclelength><fertileperiod>5</fertileperiod><menstrualperiod>4</menstrualperiod>"
    "<lutealphaselength>14</lutealphaselength><goal>3</goal><temperatureformat>1</temperatureformat></preferences>";
const std::string CYCLES = "<cycles><cycledate date=\"2004-3-1\"/></cycles>";
// Three days for three shapes: values and flags without a note, a note with flags, and a day with
// nothing but its date, which closes itself. The note mixes escaped characters and a carriage
// return written as a reference with a line feed, a tab and quotes that stand as they are.
const std::string DAYS =
    "<id date=\"2004-3-2\"><fluid>2</fluid><flags><cramps/><pms/></flags></id>"
    "<id date=\"2004-3-14\"><temperature>17</temperature><flags><love/></flags>"
    "<note>Call &lt;the&gt; clinic &amp; &#13;\n\tat \"nine\"</note></id><id date=\"2004-3-15\"/>";

// A file as the writer writes it, with the parts given.
std::string Written(const std::string& preferences = PREFERENCES, const std::string& cycles = CYCLES,
                    const std::string& days = DAYS)
{
  // No days give the self-closing diary element, not an open and empty pair. The cycles come as a
  // whole element, so a caller passes <cycles/> itself for none.
  return DECLARATION + "<lirabel>" + preferences + cycles +
         (days.empty() ? "<diary/>" : "<diary>" + days + "</diary>") + "</lirabel>\n";
}

// The note goes in unescaped, so a row can hold references, markup or broken bytes exactly as the
// file would have them.
std::string WithNote(const std::string& note)
{
  return Written(PREFERENCES, CYCLES, "<id date=\"2004-3-2\"><note>" + note + "</note></id>");
}

// The name in what also becomes part of the test's name, so it has to be unique and made of
// letters, digits and underscores.
struct Variant {
  const char* what;
  std::string file;
  bool direct;  // read by the direct reader; otherwise by the strict one
};

// GoogleTest calls this to show the parameter; without it, it would print the bytes of the struct.
void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.what; }

// Serves the table of variants and the two plain tests at the end. Those have no parameter, so
// they pass their file to the helper and must not call GetParam.
class DirectReader : public DataFileTest, public ::testing::WithParamInterface<Variant> {
 protected:
  // Loads the file as the program does, then with the strict reader alone:
  // the two must agree in their result and in every store.
  void ExpectSameAsStrict(const std::string& file, bool direct)
  {
    WriteBytes(file_, file);
    ResetStores();
    // Stands before the load because the count checked below must cover that load alone; an
    // earlier call in the same test ended with a strict read.
    XmlResetForTest();
    const int loaded = LoadDataFile();
    // Taken before the stores are emptied for the second reading, as this is what that reading is
    // compared with.
    const StoreSnapshot stores = TakeStoreSnapshot();
    // The only sign of which reader did the work: the direct one loads no DOM, the strict one
    // loads it once. A broken file counts 1 as well, since the strict reader has to refuse it.
    EXPECT_EQ(XmlCallCountForTest(XML_CALL_LOAD), direct ? 0 : 1) << (direct ? "not read directly" : "read directly");
    ResetStores();
    // Back to the value SetUp gives it, so that the second reading starts as the first did even if
    // the load changed it.
    SetKeepDataFile(0);
    // Compared with the first result instead of with 1, so broken files pass through the same
    // check: both readings must refuse them and leave equal stores.
    EXPECT_EQ(ReadDataFileStrictly(file_.wstring().c_str()), loaded);
    EXPECT_EQ(TakeStoreSnapshot(), stores);
  }
};

TEST_P(DirectReader, GivesWhatTheStrictReaderGives) { ExpectSameAsStrict(GetParam().file, GetParam().direct); }

// Changes the first occurrence only: replacing 2004-3-1 changes the cycle date and leaves the days
// 2004-3-14 and 2004-3-15, which begin with the same characters. The text looked for must be
// there, since std::string::replace throws out_of_range for a position that find did not find.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Rows with true mark how far the direct reader goes, and the nearest rows with false lie just
// beyond. An integer may have ten digits but not eleven, a year five but not six, and the seventh
// preference may follow the sixth but not precede it. Layout decides, not meaning: a cycle length
// of 40 or the date 2004-2-30 is still read directly, and the stores must then match the strict
// reader's.
INSTANTIATE_TEST_SUITE_P(
    Layout, DirectReader,
    ::testing::Values(
        // What the writer writes, and what the reader must take the same way in that layout.
        Variant{"AsWritten", Written(), true}, Variant{"EmptyStores", Written(PREFERENCES, "<cycles/>", ""), true},
        Variant{"NoteBeyondTheLimit", WithNote(std::string(600, 'n')), true},
        Variant{"NoteBeyondTheLimitInWideCharacters",
                WithNote(std::string(300, 'x') +
                         [] {
                           // 300 characters of three bytes after 300 of one byte make 600
                           // characters in 1200 bytes, so a limit counted in bytes would cut the
                           // note elsewhere than one counted in characters.
                           std::string wide;
                           for (int i = 0; i < 300; ++i)
                             wide += "\xE4\xB8\xAD";
                           return wide;
                         }()),
                true},
        Variant{"NoteOfEveryKindOfCharacter",
                WithNote("caf\xC3\xA9 \xE4\xB8\xAD\xF0\x9F\x8C\xB8 \x7F\xC2\x85\xEF\xBB\xBF\xEF\xBF\xBD"
                         "\xF4\x8F\xBF\xBF '\"]]&gt;   "),
                true},
        Variant{"WhiteSpaceNote", WithNote("   \n "), true},
        Variant{"FlagsThisProgramDoesNotKnow",
                Written(PREFERENCES, CYCLES, "<id date=\"2004-3-2\"><fluid>1</fluid><flags/></id>"), true},
        Variant{"RefusedPreferences", Replace(Replace(Written(), ">30<", ">40<"), "<goal>3<", "<goal>0<"), true},
        Variant{"SeveralCycleDates",
                Written(PREFERENCES,
                        "<cycles><cycledate date=\"2004-3-1\"/><cycledate date=\"2005-1-9\"/>"
                        "<cycledate date=\"0-0-0\"/><cycledate date=\"2004-2-0\"/></cycles>"),
                true},
        Variant{"DatesThatAreNoCalendarDates",
                Written(PREFERENCES, "<cycles><cycledate date=\"2004-2-30\"/></cycles>",
                        "<id date=\"0-0-0\"/><id date=\"65535-13-40\"><fluid>1</fluid></id><id date=\"99999-1-1\"/>"),
                true},
        Variant{"ValuesAtTheEndsOfTheRange",
                Written(PREFERENCES, CYCLES,
                        "<id date=\"2004-3-2\"><fluid>-2147483648</fluid><temperature>2147483647</temperature></id>"
                        "<id date=\"2004-3-3\"><fluid>9999999999</fluid><temperature>-9999999999</temperature></id>"
                        "<id date=\"2004-3-4\"><fluid>007</fluid></id>"),
                true},
        Variant{"SameDayTwice", Written(PREFERENCES, CYCLES, DAYS + DAYS), true},
        Variant{"SeventhPreference",
                Replace(Written(), "</preferences>", "<temperatureshift>1</temperatureshift></preferences>"), true},
        Variant{"SeventhPreferenceRefused",
                Replace(Written(), "</preferences>", "<temperatureshift>7</temperatureshift></preferences>"), true},
        Variant{"DateWithLeadingZeros", Replace(Written(), "2004-3-1", "02004-03-01"), true},
        // Anything else the strict reader reads, as it always has.
        Variant{"NoDeclaration", Written().substr(DECLARATION.size()), false},
        Variant{"OtherDeclaration", Replace(Written(), "UTF-8", "utf-8"), false},
        Variant{"ByteOrderMark", "\xEF\xBB\xBF" + Written(), false},
        Variant{"LineBreakOfAnotherSystem", Replace(Written(), "?>\n", "?>\r\n"), false},
        Variant{"WhiteSpaceBetweenElements", Replace(Written(), "</preferences>", "</preferences>\n  "), false},
        Variant{"NoFinalLineBreak", Written().substr(0, Written().size() - 1), false},
        Variant{"TwoFinalLineBreaks", Written() + "\n", false},
        Variant{"CommentAfterTheRoot", Written() + "<!-- x -->", false},
        Variant{"SectionsInAnotherOrder",
                DECLARATION + "<lirabel>" + PREFERENCES + "<diary>" + DAYS + "</diary>" + CYCLES + "</lirabel>\n",
                false},
        Variant{"RootOfAnotherName", Replace(Replace(Written(), "<lirabel>", "<diary2>"), "</lirabel>", "</diary2>"),
                false},
        Variant{"PreferenceMissing", Replace(Written(), "<goal>3</goal>", ""), false},
        Variant{"SeventhPreferenceBeforeTheSixth",
                Replace(Written(), "<temperatureformat>", "<temperatureshift>1</temperatureshift><temperatureformat>"),
                false},
        Variant{"PreferenceOfAnotherName", Replace(Written(), "<goal>3</goal>", "<goal>3</goal><colour>2</colour>"),
                false},
        Variant{"PreferenceWithBlanks", Replace(Written(), ">30<", "> 30 days<"), false},
        Variant{"PreferenceWithPlus", Replace(Written(), ">30<", ">+30<"), false},
        Variant{"EmptyPreference", Replace(Written(), "<goal>3</goal>", "<goal/>"), false},
        Variant{"EmptyCyclesWrittenOpen", Written(PREFERENCES, "<cycles></cycles>"), false},
        Variant{"CycleDateCutShort", Replace(Written(), "2004-3-1", "2004-3"), false},
        Variant{"DateInSingleQuotes", Replace(Written(), "\"2004-3-2\"", "'2004-3-2'"), false},
        Variant{"DateOfSixDigits", Replace(Written(), "2004-3-2", "200400-3-2"), false},
        Variant{"SecondAttribute", Replace(Written(), "\"2004-3-2\"", "\"2004-3-2\" x=\"1\""), false},
        Variant{"DayWrittenOpenAndEmpty",
                Replace(Written(), "<id date=\"2004-3-15\"/>", "<id date=\"2004-3-15\"></id>"), false},
        Variant{"ChildrenInAnotherOrder",
                Written(PREFERENCES, CYCLES, "<id date=\"2004-3-2\"><note>n</note><fluid>2</fluid></id>"), false},
        Variant{"ValueTwice",
                Written(PREFERENCES, CYCLES, "<id date=\"2004-3-2\"><fluid>2</fluid><fluid>3</fluid></id>"), false},
        Variant{"IntegerOfElevenDigits",
                Written(PREFERENCES, CYCLES, "<id date=\"2004-3-2\"><fluid>12345678901</fluid></id>"), false},
        Variant{"FlagTwice", Replace(Written(), "<pms/>", "<pms/><pms/>"), false},
        Variant{"FlagsInAnotherOrder", Replace(Written(), "<cramps/><pms/>", "<pms/><cramps/>"), false},
        Variant{"UnknownFlag", Replace(Written(), "<pms/>", "<pms/><unknown/>"), false},
        Variant{"FlagsWrittenOpenAndEmpty", Replace(Written(), "<cramps/><pms/>", ""), false},
        Variant{"EmptyNote", WithNote(""), false}, Variant{"QuoteReference", WithNote("&quot;"), false},
        Variant{"ApostropheReference", WithNote("&apos;"), false},
        Variant{"HexadecimalReference", WithNote("&#x41;&#x1F338;"), false},
        Variant{"DecimalReference", WithNote("&#65;"), false},
        Variant{"CarriageReturnAsItIs", WithNote("a\r\nb\rc"), false},
        Variant{"GreaterThanAsItIs", WithNote("a > b"), false},
        Variant{"CharacterDataSection", WithNote("<![CDATA[a<b]]>"), false},
        Variant{"CommentInANote", WithNote("a<!-- b -->c"), false},
        // Broken files: both readers refuse them.
        Variant{"CutShort", Written().substr(0, Written().size() - 40), false},
        Variant{"CutInADate", Written().substr(0, Written().find("2004-3-14") + 4), false},
        Variant{"OverlongForm", WithNote("a\xC0\xAF"), false},
        Variant{"EncodedSurrogate", WithNote("a\xED\xA0\x80"), false},
        Variant{"BeyondUnicode", WithNote("a\xF4\x90\x80\x80"), false},
        Variant{"SequenceCutShort", WithNote("a\xE4\xB8"), false},
        Variant{"StrayContinuationByte", WithNote("a\x80"), false},
        Variant{"NonCharacter", WithNote("a\xEF\xBF\xBE"), false},
        Variant{"ControlCharacter", WithNote("a\x01"), false},
        Variant{"ZeroByte", WithNote(std::string("a\0b", 3)), false},
        Variant{"UnknownReference", WithNote("&nbsp;"), false}, Variant{"BareAmpersand", WithNote("a & b"), false}),
    [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.what); });

TEST_F(DirectReader, EveryFileTheWriterWritesIsReadDirectly)
{
  // The file of the byte-for-byte test holds every kind of entry.
  ExpectSameAsStrict(ReadBytes(fs::path(LIRABEL_TEST_DATA) / "every_kind_of_entry.xml"), true);
  // The strict reading above left its days and preferences in the stores. Emptied, they make the
  // writer produce its smallest file, the other end from the one with every kind of entry.
  ResetStores();
  ASSERT_EQ(SaveDataFile(), 1);
  // The saved bytes are read into the argument first; the helper then writes them back to the same
  // path before loading.
  ExpectSameAsStrict(ReadBytes(file_), true);
}

TEST_F(DirectReader, AFileItRefusesLeavesTheStoresAlone)
{
  // A day and a preference are set beforehand, so that a change to either kind of store shows in
  // the snapshot.
  AddDay({2001, 1, 1, 3, 0, 0, L"there before"});
  ASSERT_EQ(SetGoal(GOAL_BOY), 0);
  const StoreSnapshot before = TakeStoreSnapshot();
  // Refused at its very end, after every day was read.
  const std::string file = Written() + "x";
  // Called directly, since LoadDataFile would turn to the strict reader after the refusal and hide
  // what this one left behind. The x comes after a complete document, so a reader that filled the
  // stores while it went along would already have changed them.
  EXPECT_EQ(ReadWriterLayout(file.c_str(), file.size()), 0);
  EXPECT_EQ(TakeStoreSnapshot(), before);
  // The same text without the x is accepted and does change the stores. This shows that the x
  // alone caused the refusal, and that the snapshot would have noticed a change.
  const std::string good = Written();
  EXPECT_EQ(ReadWriterLayout(good.c_str(), good.size()), 1);
  EXPECT_NE(TakeStoreSnapshot(), before);
}

}  // namespace
}  // namespace datafile_test
