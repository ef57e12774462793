// The exports read back: the CSV by an RFC 4180 reader (quotes, commas and
// line breaks in notes), the iCalendar file unfolded and checked for the
// properties a calendar needs, its dates and its folding; and the command
// line that asks for them.
#include "datafile/export.h"
#include "datafile_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace datafile_test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// An RFC 4180 reader: rows end with CR LF; a quoted field may hold anything,
// a doubled quote standing for one. Fails the test on a malformed text.
Rows ReadCsv(const std::string& text)
{
  // One row is open from the start and each CR LF opens another, so a well-formed text leaves an
  // empty row at the end, which is removed before returning.
  Rows rows(1);
  std::string field;
  bool quoted = false;
  bool wasQuoted = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (quoted) {
      // The doubled quote has to be tested before the closing one, because both begin with the
      // same character. Inside quotes, commas and line breaks fall through to the last branch and
      // stay part of the field.
      if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
        field += '"';
        ++at;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      EXPECT_TRUE(field.empty() && !wasQuoted) << "a quote inside an unquoted field";
      // `quoted` ends with the closing quote, while `wasQuoted` lasts until the field does.
      quoted = wasQuoted = true;
    } else if (c == ',') {
      rows.back().push_back(field);
      field.clear();
      wasQuoted = false;
    } else if (c == '\r') {
      // Indexing a std::string at its size gives a null character, so a CR at the very end fails
      // this check without reading past the text.
      EXPECT_EQ(text[at + 1], '\n') << "a row ends with CR LF";
      ++at;
      rows.back().push_back(field);
      field.clear();
      wasQuoted = false;
      rows.emplace_back();
    } else {
      EXPECT_NE(c, '\n') << "a bare line break outside quotes";
      field += c;
    }
  }
  EXPECT_FALSE(quoted) << "an unclosed quote";
  // A last row without its CR LF would still have content in `field` or in the open row.
  EXPECT_TRUE(rows.back().empty() && field.empty()) << "the last row ends with CR LF";
  rows.pop_back();
  return rows;
}

// The content lines of an iCalendar text, unfolded; fails the test when a
// physical line is longer than 75 octets, lacks its CR LF or starts inside a
// UTF-8 sequence.
std::vector<std::string> UnfoldIcs(const std::string& text)
{
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    // EXPECT_NE does not stop the function, so the loop has to be left here; `end` could not be
    // used as a position below.
    if (end == std::string::npos) break;
    std::string physical = text.substr(at, end - at);
    // The limit counts the leading space of a folded line but not its CR LF.
    EXPECT_LE(physical.size(), 75u) << physical;
    // A byte of the form 11xxxxxx opens a UTF-8 sequence, so it may not be the last one before a
    // break. The check on 10xxxxxx below catches a break later in the sequence.
    EXPECT_FALSE(!physical.empty() && (static_cast<unsigned char>(physical[physical.size() - 1]) & 0xC0) == 0xC0)
        << "a UTF-8 sequence cut at the fold";
    if (!physical.empty() && physical[0] == ' ') {
      EXPECT_FALSE(lines.empty());
      EXPECT_NE(static_cast<unsigned char>(physical[1]) & 0xC0, 0x80u) << "a fold inside a UTF-8 sequence";
      // Removes just the one space that marks the fold; further spaces belong to the value.
      lines.back() += physical.substr(1);
    } else {
      lines.push_back(physical);
    }
    at = end + 2;
  }
  return lines;
}

// A property that occurs twice in an event keeps its last value, so a count of 1 shows that it is
// present, not that it is unique.
struct Event {
  std::map<std::string, std::string> properties;  // name (with parameters) -> value
};

std::vector<Event> EventsOf(const std::vector<std::string>& lines)
{
  std::vector<Event> events;
  bool inside = false;
  for (const std::string& line : lines) {
    if (line == "BEGIN:VEVENT") {
      EXPECT_FALSE(inside);
      inside = true;
      events.emplace_back();
    } else if (line == "END:VEVENT") {
      inside = false;
    } else if (inside) {
      // Splits at the first colon, so colons in the value survive, as in "goal: Avoid Pregnancy.".
      // Parameters stay in the name, which gives keys such as "DTSTART;VALUE=DATE".
      std::size_t colon = line.find(':');
      EXPECT_NE(colon, std::string::npos) << line;
      events.back().properties[line.substr(0, colon)] = line.substr(colon + 1);
    }
  }
  EXPECT_FALSE(inside);
  return events;
}

class ExportTest : public DataFileTest {};

TEST_F(ExportTest, CsvReadsBackWithQuotesCommasAndLineBreaksInNotes)
{
  // The days are added out of date order, while the rows are expected sorted by date. The note
  // mixes a CR LF with a bare line feed, and both must come back unchanged.
  AddDay(Day{2004, 3, 14, 5, 6, FLAG_LOVE | FLAG_SECRET, L"He said \"maybe\", then left\r\nsecond line\nthird"});
  AddDay(Day{2004, 3, 2, 2, 0, FLAG_CRAMPS | FLAG_PMS, L""});
  AddDay(Day{2003, 12, 31, 0, 45, 0, L"caf\u00E9, \u2764"});
  // Format 1 is Celsius; the default is 2, Fahrenheit.
  SetTemperatureFormat(1);
  std::string csv;
  BuildDiaryCsv(&csv);
  const Rows rows = ReadCsv(csv);
  // A fluid or temperature of 0 means no entry and gives an empty field, whereas a flag that is
  // not set is written as 0.
  const Rows expected = {
      {"Date", "Fluid", "Temperature (\u00B0C)", "Dr's appt.", "Cramps", "PMS", "Love", "Protection", "Secret", "Note"},
      {"2003-12-31", "", "38.00", "0", "0", "0", "0", "0", "0", "caf\u00E9, \u2764"},
      {"2004-03-02", "Normal Bleeding", "", "0", "1", "1", "0", "0", "0", ""},
      {"2004-03-14", "Cloudy, Sticky", "36.05", "0", "0", "0", "1", "0", "1",
       "He said \"maybe\", then left\r\nsecond line\nthird"},
  };
  EXPECT_EQ(rows, expected);

  SetTemperatureFormat(2);
  // The string still holds the first export. The new header in row 0 shows that it is replaced and
  // not appended to.
  BuildDiaryCsv(&csv);
  EXPECT_EQ(ReadCsv(csv)[0][2], "Temperature (\u00B0F)");
  // Row 3 is 14 March, after the header and two earlier days. Converting 36.05 °C would give
  // 96.89, so the value must come from the Fahrenheit scale itself.
  EXPECT_EQ(ReadCsv(csv)[3][2], "96.90") << "the stored scale's value of the same step";
}

// A spreadsheet evaluates a cell that begins with = + - @, a tab or a carriage
// return; each such cell gets a leading apostrophe, and nothing else changes.
TEST_F(ExportTest, CsvCellsASpreadsheetWouldEvaluateBeginWithAnApostrophe)
{
  const std::pair<const WCHAR*, const char*> NOTES[] = {
      {L"=1+1", "'=1+1"},
      {L"=HYPERLINK(\"http://example.com\",\"x\")", "'=HYPERLINK(\"http://example.com\",\"x\")"},
      {L"+1 day late", "'+1 day late"},
      {L"- cramps", "'- cramps"},
      {L"@SUM(A1)", "'@SUM(A1)"},
      {L"\tindented", "'\tindented"},
      {L"\rline", "'\rline"},
      {L"a=1+1", "a=1+1"},
      {L" =1+1", " =1+1"},
      {L"'quoted", "'quoted"},
      {L"", ""},
  };
  int day = 1;
  for (const auto& [note, cell] : NOTES)
    AddDay(Day{2004, 3, day++, 0, 0, 0, note});
  AddDay(Day{2004, 4, 1, -3, 0, 0, L""});  // a fluid value the list does not know is written as its number
  std::string csv;
  BuildDiaryCsv(&csv);
  const Rows rows = ReadCsv(csv);
  ASSERT_EQ(rows.size(), std::size(NOTES) + 2);
  for (std::size_t i = 0; i < std::size(NOTES); ++i)
    EXPECT_EQ(rows[i + 1][9], NOTES[i].second) << "row " << i + 1;
  EXPECT_EQ(rows.back()[1], "'-3");
  EXPECT_EQ(rows[0][0], "Date") << "the header is as it was";
}

TEST_F(ExportTest, IcsHoldsTwelveCyclesOfAllDayEventsWithStableUids)
{
  SYSTEMTIME start = Date(2004, 3, 1);
  ASSERT_EQ(SetCycleStart(&start), 1);
  SYSTEMTIME today = Date(2004, 4, 20);  // in the second cycle
  SYSTEMTIME stamp = Date(2026, 12, 22);
  stamp.wHour = 10;
  stamp.wMinute = 5;
  std::string ics;
  ASSERT_EQ(BuildPredictionsIcs(&today, &stamp, &ics), 1);
  const std::vector<std::string> lines = UnfoldIcs(ics);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "BEGIN:VCALENDAR");
  EXPECT_EQ(lines.back(), "END:VCALENDAR");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "VERSION:2.0"), lines.end());
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("PRODID:", 0) == 0; }));

  const std::vector<Event> events = EventsOf(lines);
  // Each cycle gives two events, menstruation first and the fertile window second, so cycle n,
  // counted from 0, is at 2n and 2n + 1.
  ASSERT_EQ(events.size(), 2u * EXPORT_CYCLES);
  std::set<std::string> uids;
  for (const Event& event : events) {
    for (const char* required : {"UID", "DTSTAMP", "DTSTART;VALUE=DATE", "DTEND;VALUE=DATE", "SUMMARY"})
      EXPECT_EQ(event.properties.count(required), 1u) << required;
    // The stamp is the time passed in, written as UTC, which keeps the result independent of the
    // clock.
    EXPECT_EQ(event.properties.at("DTSTAMP"), "20261222T100500Z");
    uids.insert(event.properties.at("UID"));
  }
  EXPECT_EQ(uids.size(), events.size()) << "every UID is its own";
  // The cycle holding today starts on 29 March: menstruation 29 March to 2
  // April, fertile window 8 to 12 April (DTEND is the day after).
  EXPECT_EQ(events[0].properties.at("DTSTART;VALUE=DATE"), "20040329");
  EXPECT_EQ(events[0].properties.at("DTEND;VALUE=DATE"), "20040403");
  EXPECT_EQ(events[0].properties.at("SUMMARY"), "Menstruation (predicted)");
  EXPECT_EQ(events[1].properties.at("DTSTART;VALUE=DATE"), "20040408");
  EXPECT_EQ(events[1].properties.at("DTEND;VALUE=DATE"), "20040413");
  EXPECT_EQ(events[1].properties.at("SUMMARY"), "Fertile window (predicted)");
  // Event 22 opens the cycle 11 * 28 = 308 days after 29 March 2004, which is 31 January 2005.
  EXPECT_EQ(events[22].properties.at("DTSTART;VALUE=DATE"), "20050131") << "the twelfth cycle";
  // The expected text holds a backslash before the comma, as iCalendar TEXT requires. The date is
  // the stored start, not that of the event's own cycle.
  EXPECT_NE(events[1].properties.at("DESCRIPTION").find("2004-03-01\\, a cycle of 28 days"), std::string::npos)
      << "TEXT escaping, and the long description unfolded whole: " << events[1].properties.at("DESCRIPTION");
  EXPECT_NE(events[1].properties.at("DESCRIPTION").find("days\\; goal: Avoid Pregnancy."), std::string::npos);
  EXPECT_NE(ics.find("\r\n "), std::string::npos) << "the description is long enough to be folded";

  // A later export, a month on and at another time: the same cycles keep their UIDs.
  SYSTEMTIME later = Date(2004, 5, 1);
  stamp.wDay = 23;
  std::string again;
  ASSERT_EQ(BuildPredictionsIcs(&later, &stamp, &again), 1);
  std::vector<Event> next = EventsOf(UnfoldIcs(again));
  ASSERT_EQ(next.size(), events.size());
  // 1 May lies in the cycle that starts on 26 April, the second cycle of the first export. Its UID
  // may therefore depend neither on the stamp nor on its place in the list.
  EXPECT_EQ(next[0].properties.at("UID"), events[2].properties.at("UID"));
  EXPECT_EQ(next[0].properties.at("DTSTART;VALUE=DATE"), "20040426");
}

// Her language's words, as the command line hands them over from the string
// table: the summaries, the calendar's name and the description with its
// values filled in and TEXT-escaped.
TEST_F(ExportTest, IcsSpeaksTheLanguageItIsGiven)
{
  SYSTEMTIME start = Date(2004, 3, 1);
  ASSERT_EQ(SetCycleStart(&start), 1);
  ASSERT_EQ(SetGoal(GOAL_GIRL), 0);
  IcsTexts german;
  german.calendarName = "Lirabel-Vorhersagen";
  german.menstruation = "Menstruation (erwartet)";
  german.fertile = "Fruchtbare Tage (erwartet)";
  german.basis = "Ab %1, Zyklus %2, Menstruation %3, fruchtbar %4; Ziel: %5 (%6 bleibt)";
  german.goals[2] = "Mädchen zeugen";
  SYSTEMTIME today = Date(2004, 3, 10);
  std::string ics;
  ASSERT_EQ(BuildPredictionsIcs(&today, &today, &ics, german), 1);
  const std::vector<std::string> lines = UnfoldIcs(ics);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "X-WR-CALNAME:Lirabel-Vorhersagen"), lines.end());
  const std::vector<Event> events = EventsOf(lines);
  ASSERT_EQ(events.size(), 2u * EXPORT_CYCLES);
  EXPECT_EQ(events[0].properties.at("SUMMARY"), "Menstruation (erwartet)");
  EXPECT_EQ(events[1].properties.at("SUMMARY"), "Fruchtbare Tage (erwartet)");
  EXPECT_EQ(events[1].properties.at("DESCRIPTION"),
            "Ab 2004-03-01\\, Zyklus 28\\, Menstruation 5\\, fruchtbar 5\\; Ziel: M\u00e4dchen zeugen (%6 bleibt)");
}

// Dates have four digits: near the end of year 9999 the calendar ends with
// the last event that ends within it, instead of wrapping to year 0000.
TEST_F(ExportTest, IcsEndsWithTheLastEventWithinYear9999)
{
  SYSTEMTIME start = Date(9999, 10, 1);
  ASSERT_EQ(SetCycleStart(&start), 1);
  SYSTEMTIME today = Date(9999, 10, 2);
  std::string ics;
  ASSERT_EQ(BuildPredictionsIcs(&today, &today, &ics), 1);
  const std::vector<std::string> lines = UnfoldIcs(ics);
  EXPECT_EQ(lines.back(), "END:VCALENDAR");
  const std::vector<Event> events = EventsOf(lines);
  // Cycles start on 1 and 29 October, 26 November and 24 December; the last
  // one's menstruation ends 28 December, its fertile window would reach 2 January.
  ASSERT_EQ(events.size(), 7u);
  for (const Event& event : events) {
    const std::string first = event.properties.at("DTSTART;VALUE=DATE");
    const std::string end = event.properties.at("DTEND;VALUE=DATE");
    EXPECT_LT(first, end);
    EXPECT_EQ(end.substr(0, 4), "9999") << end;
  }
  EXPECT_EQ(events.back().properties.at("DTSTART;VALUE=DATE"), "99991224");
  EXPECT_EQ(events.back().properties.at("SUMMARY"), "Menstruation (predicted)");
}

TEST_F(ExportTest, IcsNeedsACycleStart)
{
  SYSTEMTIME today = Date(2004, 4, 20);
  // A refusal must leave the caller's string as it was.
  std::string ics = "untouched";
  EXPECT_EQ(BuildPredictionsIcs(&today, &today, &ics), 0);
  EXPECT_EQ(ics, "untouched");
}

TEST_F(ExportTest, LongLinesFoldAtOctetsNeverInsideACharacter)
{
  std::string line = "DESCRIPTION:";
  // The three characters take 2, 3 and 1 octets, 6 a round. After the 12 octets of the name and
  // ten rounds, octet 75 is the first one of a 3-octet character, so the first line has to end at
  // 74.
  for (int i = 0; i < 100; ++i)
    line += "\u00FC\u2764a";
  std::string out;
  AppendIcsLine(&out, line);
  const std::vector<std::string> lines = UnfoldIcs(out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], line);
  out.clear();
  // The exact limit: the CR LF does not count towards the 75 octets, so no fold is due.
  AppendIcsLine(&out, std::string(75, 'x'));
  EXPECT_EQ(out, std::string(75, 'x') + "\r\n") << "75 octets fit one line";
}

using ExportCommandTest = DataFileTest;

TEST_F(ExportCommandTest, ExportsTheSavedDataFileAndLeavesItAlone)
{
  AddDay(Day{2004, 3, 2, 2, 0, FLAG_CRAMPS, L"a, \"b\""});
  SYSTEMTIME start = Date(2004, 3, 1);
  ASSERT_EQ(SetCycleStart(&start), 1);
  ASSERT_EQ(SaveDataFile(), 1);
  std::string expected;
  BuildDiaryCsv(&expected);
  ResetStores();
  const std::string fileBefore = ReadBytes(file_);

  const fs::path csv = root_ / "diary.csv";
  WriteBytes(csv, "an older export");
  EXPECT_EQ(RunExport(EXPORT_CSV, csv.c_str()), 0);
  EXPECT_EQ(ReadBytes(csv), expected);
  struct stat status {};
  ASSERT_EQ(stat(csv.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  const fs::path ics = root_ / "cycles.ics";
  EXPECT_EQ(RunExport(EXPORT_ICS, ics.c_str()), 0);
  EXPECT_EQ(EventsOf(UnfoldIcs(ReadBytes(ics))).size(), 2u * EXPORT_CYCLES);

  EXPECT_EQ(ReadBytes(file_), fileBefore) << "the data file is only read";
  EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});
  EXPECT_TRUE(StoredDays().empty()) << "the stores are left empty";
  EXPECT_EQ(NamesIn(root_), (std::vector<std::string>{"cycles.ics", "diary.csv", "home"}))
      << "no temporary file stays beside the exports";
}

TEST_F(ExportCommandTest, AnExportThatCannotBeDoneFailsAndWritesNothing)
{
  const fs::path out = root_ / "out.csv";
  EXPECT_EQ(RunExport(EXPORT_ICS, out.c_str()), 1) << "no cycle start, nothing to predict";
  EXPECT_EQ(RunExport(EXPORT_CSV, (root_ / "no" / "folder.csv").c_str()), 1);
  EXPECT_FALSE(fs::exists(out));

  // A data file that cannot be read exports nothing rather than part of it.
  WriteBytes(file_, "<lirabel><diary><id date=\"2004-3-2\">");
  EXPECT_EQ(RunExport(EXPORT_CSV, out.c_str()), 1);
  EXPECT_FALSE(fs::exists(out));
}

// Where an export goes depends on what is at its name: a regular file is
// replaced whole, a link's target is written and the link stays, what is no
// regular file is written straight into, and a folder or a disk is refused.
class ExportTargetTest : public DataFileTest {
 protected:
  void SetUp() override
  {
    DataFileTest::SetUp();
    folder_ = root_ / "out";
    fs::create_directories(folder_);
  }

  // Writes the text to path; the result, with the reason on failure.
  int Write(const fs::path& path, std::string* reason = nullptr)
  {
    std::string ignored;
    return WriteExportFile(path.c_str(), TEXT, reason != nullptr ? reason : &ignored);
  }

  static mode_t Type(const fs::path& path)
  {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
  }

  static constexpr char TEXT[] = "Date,Note\r\n2004-03-02,\"x\"\r\n";
  fs::path folder_;
};

TEST_F(ExportTargetTest, ARegularFileIsReplacedWholeAndPrivately)
{
  const fs::path file = folder_ / "diary.csv";
  ASSERT_EQ(Write(file), 1);
  EXPECT_EQ(ReadBytes(file), TEXT);
  WriteBytes(file, "an older and longer export than the new one");
  fs::permissions(file, fs::perms::all);
  ASSERT_EQ(Write(file), 1);
  EXPECT_EQ(ReadBytes(file), TEXT);
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"diary.csv"}) << "no temporary stays";
}

TEST_F(ExportTargetTest, ALinkWritesItsTargetBesideItAndStaysALink)
{
  fs::create_directories(root_ / "elsewhere");
  WriteBytes(root_ / "elsewhere" / "real.csv", "old");
  fs::create_symlink("../elsewhere/real.csv", folder_ / "link.csv");
  fs::create_symlink(folder_ / "link.csv", folder_ / "link-to-link.csv");
  fs::create_symlink("../elsewhere/missing.csv", folder_ / "dangling.csv");
  for (const char* name : {"link.csv", "link-to-link.csv"}) {
    WriteBytes(root_ / "elsewhere" / "real.csv", "old");
    ASSERT_EQ(Write(folder_ / name), 1) << name;
    EXPECT_EQ(ReadBytes(root_ / "elsewhere" / "real.csv"), TEXT) << name;
  }
  ASSERT_EQ(Write(folder_ / "dangling.csv"), 1);
  EXPECT_EQ(ReadBytes(root_ / "elsewhere" / "missing.csv"), TEXT) << "the link's missing target is made";
  for (const char* name : {"link.csv", "link-to-link.csv", "dangling.csv"})
    EXPECT_EQ(Type(folder_ / name), static_cast<mode_t>(S_IFLNK)) << name;
  EXPECT_EQ(NamesIn(root_ / "elsewhere"), (std::vector<std::string>{"missing.csv", "real.csv"}));

  fs::create_symlink("loop-b", folder_ / "loop-a");
  fs::create_symlink("loop-a", folder_ / "loop-b");
  std::string reason;
  EXPECT_EQ(Write(folder_ / "loop-a", &reason), 0);
  EXPECT_EQ(reason, std::strerror(ELOOP));
}

TEST_F(ExportTargetTest, AFifoIsWrittenStraightIntoForItsReader)
{
  const fs::path fifo = folder_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  const int written = Write(fifo);
  reader.join();
  EXPECT_EQ(written, 1);
  EXPECT_EQ(received, TEXT);
  EXPECT_EQ(Type(fifo), static_cast<mode_t>(S_IFIFO)) << "still the FIFO, not a file in its place";
}

TEST_F(ExportTargetTest, StandardOutputAndANamedDescriptorAreWrittenStraight)
{
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(Write("/dev/fd/" + std::to_string(ends[1])), 1);
  close(ends[1]);
  char buffer[256] = {};
  const ssize_t got = read(ends[0], buffer, sizeof buffer);
  close(ends[0]);
  EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), TEXT);

  for (const char* name : {"-", "/dev/stdout"}) {
    testing::internal::CaptureStdout();
    const int written = Write(name);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), TEXT) << name;
    EXPECT_EQ(written, 1) << name;
  }
}

TEST_F(ExportTargetTest, ADeviceIsWrittenStraightAndADiskOrAFolderRefused)
{
  // Device nodes of our own, so that nothing of the system's is at stake.
  const fs::path nothing = folder_ / "null";
  const fs::path disk = folder_ / "disk";
  if (mknod(nothing.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0 ||
      mknod(disk.c_str(), S_IFBLK | 0600, makedev(7, 0)) != 0)
    GTEST_SKIP() << "making device nodes needs root";
  EXPECT_EQ(Write(nothing), 1);
  EXPECT_EQ(Type(nothing), static_cast<mode_t>(S_IFCHR)) << "the device stays, no file replaces it";
  std::string reason;
  EXPECT_EQ(Write(disk, &reason), 0);
  EXPECT_NE(reason.find("block device"), std::string::npos) << reason;
  EXPECT_EQ(Type(disk), static_cast<mode_t>(S_IFBLK));
  EXPECT_EQ(Write(folder_, &reason), 0);
  EXPECT_NE(reason.find("folder"), std::string::npos) << reason;
  EXPECT_EQ(NamesIn(folder_), (std::vector<std::string>{"disk", "null"}));
}

}  // namespace
}  // namespace datafile_test
