// The CSV import: the program's own export read back (export, clear, import,
// export again: the same text, in both scales), a drip export made by hand
// from its documented columns, the merge that keeps what she recorded, the
// refused rows with their lines and reasons, and the files that change
// nothing at all: not CSV, unknown columns, no usable row.
#include "datafile/backup.h"
#include "datafile/export.h"
#include "datafile/import.h"
#include "datafile_fixture.h"

namespace datafile_test {
namespace {

class ImportTest : public DataFileTest {
 protected:
  // Reads text as an import file, failing the test when it is refused whole.
  static ImportFile Read(const std::string& text)
  {
    ImportFile file;
    std::string error;
    EXPECT_EQ(ReadImportFile(text, &file, &error), 1) << error;
    return file;
  }

  static std::string Refused(const ImportFile& file)
  {
    std::string out;
    for (const ImportRefusal& refusal : file.refused)
      out += std::to_string(refusal.line) + ": " + refusal.reason + "\n";
    return out;
  }

  // RunImport on text written to a file; its standard output in *shown.
  int Import(const std::string& text, std::string* shown = nullptr)
  {
    const fs::path csv = root_ / "import.csv";
    WriteBytes(csv, text);
    ::testing::internal::CaptureStdout();
    const int exitCode = RunImport(csv.c_str());
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (shown != nullptr) *shown = out;
    return exitCode;
  }

  fs::path Backups() const { return root_ / "data" / "lirabel" / "backups"; }
};

// A diary of every kind of value the export writes, the formula-like notes among them.
void FillDiary()
{
  const std::vector<Day> days = {
      {2004, 2, 28, FLUID_SLIGHT_BLEEDING, 1, FLAG_DOCTOR, L"=SUM(A1:A3)"},
      {2004, 2, 29, FLUID_NORMAL_BLEEDING, 45, FLAG_ALL, L"-cramps, all day"},
      {2004, 3, 1, FLUID_HEAVY_BLEEDING, 0, 0, L"+1 \"quoted\", and a comma"},
      {2004, 3, 2, FLUID_INTERMENSTRUAL, 17, FLAG_LOVE | FLAG_PROTECTION, L"@home\r\nsecond line"},
      {2004, 3, 3, FLUID_CLOUDY_STICKY, 22, FLAG_SECRET, L"\ttabbed"},
      {2004, 3, 4, FLUID_STRETCHY_WHITE, 0, FLAG_PMS, L"'already an apostrophe"},
      {2004, 3, 5, 0, 6, 0, L"Zyklus \u00fcber \u4e2d\u6587 \U0001F338"},
      {2004, 3, 6, 0, 0, FLAG_CRAMPS, L""},
      {1601, 1, 1, 0, 5, 0, L""},
      {9999, 12, 31, FLUID_HEAVY_BLEEDING, 0, 0, L""},
  };
  for (const Day& day : days)
    AddDay(day);
}

TEST_F(ImportTest, TheOwnExportReadsBackToTheSameExportInBothScales)
{
  for (int scale : {TEMP_FAHRENHEIT, TEMP_CELSIUS}) {
    SCOPED_TRACE(scale);
    ResetStores();
    ASSERT_EQ(SetTemperatureFormat(scale), 0);
    FillDiary();
    const std::vector<Day> before = StoredDays();
    std::string exported;
    BuildDiaryCsv(&exported);
    DiaryClearAll();

    const ImportFile file = Read(exported);
    EXPECT_EQ(file.format, IMPORT_OWN_CSV);
    EXPECT_EQ(Refused(file), "");
    ImportCounts counts{};
    ASSERT_EQ(MergeImportedDays(file.days, &counts), 1);
    EXPECT_EQ(counts.imported, 10);
    EXPECT_EQ(counts.kept, 0);
    std::string again;
    BuildDiaryCsv(&again);
    EXPECT_EQ(again, exported);
    EXPECT_EQ(StoredDays(), before);
  }
}

// The export's temperatures name their scale: a file exported in °C reads
// back to the same steps while °F is in force.
TEST_F(ImportTest, AnOwnExportKeepsTheScaleItsHeaderNames)
{
  ASSERT_EQ(SetTemperatureFormat(TEMP_CELSIUS), 0);
  AddDay({2004, 3, 5, 0, 20, 0, L""});
  std::string exported;
  BuildDiaryCsv(&exported);
  ASSERT_NE(exported.find("36.75"), std::string::npos);
  ResetStores();
  const ImportFile file = Read(exported);
  ASSERT_EQ(file.days.size(), 1u);
  EXPECT_EQ(file.days[0].temperature, 20);
}

// A drip export made by hand from its documented columns, in an order of its
// own and with a column this diary has no field for.
TEST_F(ImportTest, ADripExportMapsBleedingMucusTemperaturesNotesAndSymptoms)
{
  ASSERT_EQ(SetTemperatureFormat(TEMP_CELSIUS), 0);
  const ImportFile file = Read(
      "date,bleeding.value,bleeding.exclude,temperature.value,temperature.exclude,mucus.value,note.value,"
      "pain.cramps,sex.partner,sex.condom,mood.happy\r\n"
      "2024-03-01,0,false,,,,,,,,\r\n"
      "2024-03-02,1,,36.42,false,,,true,,,\r\n"
      "2024-03-03,2,,36.53,true,,,,,,true\r\n"
      "2024-03-04,3,,,,4,\"heavy, and \"\"cramps\"\"\",TRUE,,,\r\n"
      "2024-03-05,1,true,,,,,,,,\r\n"
      "2024-03-14,,,36.90,,3,,,true,true,\r\n"
      "2024-03-15,,,,,4,,,,,\r\n"
      "2024-03-16,,,,,2,  spaces kept  ,,,,\r\n"
      "2024-03-17,,,,,1,,,,,\r\n");
  EXPECT_EQ(file.format, IMPORT_DRIP_CSV);
  struct Expected {
    WORD day;
    int fluid;
    int temperature;
    unsigned flags;
    std::string note;
  };
  const Expected expected[] = {
      {1, FLUID_SLIGHT_BLEEDING, 0, 0, ""},
      {2, FLUID_SLIGHT_BLEEDING, 13, FLAG_CRAMPS, ""},                     // 36.42 is nearest to 36.40, step 12
      {3, FLUID_NORMAL_BLEEDING, 0, 0, ""},                                // an excluded temperature is left out
      {4, FLUID_HEAVY_BLEEDING, 0, FLAG_CRAMPS, "heavy, and \"cramps\""},  // bleeding before mucus
      {5, FLUID_INTERMENSTRUAL, 0, 0, ""},
      {14, FLUID_CLOUDY_STICKY, 23, FLAG_LOVE | FLAG_PROTECTION, ""},
      {15, FLUID_STRETCHY_WHITE, 0, 0, ""},
      {16, FLUID_DRY, 0, 0, "  spaces kept  "},
  };
  ASSERT_EQ(file.days.size(), std::size(expected)) << Refused(file);
  for (std::size_t i = 0; i < file.days.size(); ++i) {
    SCOPED_TRACE(expected[i].day);
    EXPECT_EQ(file.days[i].date.wDay, expected[i].day);
    EXPECT_EQ(file.days[i].fluid, expected[i].fluid);
    EXPECT_EQ(file.days[i].temperature, expected[i].temperature);
    EXPECT_EQ(file.days[i].flags, expected[i].flags);
    EXPECT_EQ(file.days[i].note, expected[i].note);
  }
  EXPECT_EQ(Refused(file), "10: it holds nothing the diary keeps\n") << "mucus 1 records nothing";
}

// Each refused row with the line it begins on (a note over two lines moves
// the lines after it) and why; the other rows are read.
TEST_F(ImportTest, RefusedRowsTellTheirLineAndWhy)
{
  const ImportFile file = Read(
      "date,temperature.value,bleeding.value,mucus.value,pain.cramps,note.value\n"
      "2024-03-01,97.50,,,,\"two\nlines\"\n"
      "2024-3-2,,1,,,\n"
      "2024-02-30,,1,,,\n"
      "2024-03-04,36.50,,,,\n"
      "2024-03-05,90.1,,,,\n"
      "2024-03-06,warm,,,,\n"
      "2024-03-07,,4,,,\n"
      "2024-03-08,,,5,,\n"
      "2024-03-09,,,,maybe,\n"
      "2024-03-10,,1,,\n"
      "2024-03-01,,2,,,\n"
      "\n"
      "2024-03-11,,1,,,\n");
  EXPECT_EQ(Refused(file),
            "4: the date \"2024-3-2\" is no day of the form YYYY-MM-DD\n"
            "5: the date \"2024-02-30\" is no day of the form YYYY-MM-DD\n"
            "6: the temperature 36.50 lies outside the \u00B0F table (93.20 to 100.80); it fits the \u00B0C table "
            "(34.00 to 38.00): with that Temperature Format in Preferences, import the file again\n"
            "7: the temperature 90.1 lies outside the \u00B0F table (93.20 to 100.80)\n"
            "8: the temperature \"warm\" is no number\n"
            "9: the bleeding \"4\" is none of 0 to 3\n"
            "10: the mucus \"5\" is none of 0 to 4\n"
            "11: \"maybe\" in the column pain.cramps is neither true nor false\n"
            "12: it has 5 fields where the header has 6\n"
            "13: the day 2024-03-01 is on line 2 already\n");
  ASSERT_EQ(file.days.size(), 2u);
  EXPECT_EQ(file.days[0].temperature, 12);  // 97.50 in the °F table in force
  EXPECT_EQ(file.days[0].note, "two\nlines");
  EXPECT_EQ(file.days[1].line, 15);
}

TEST_F(ImportTest, FilesThatAreNoImportFileAreRefusedWhole)
{
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"binary", std::string("date\n\x01\x02\0\x03", 9), "line 2 holds a NUL byte: this is no text file"},
      {"not UTF-8", "date,note.value\n2024-03-01,caf\xE9\n", "line 2 is not UTF-8 text"},
      {"an open quote", "date,note.value\n2024-03-01,\"never closed\n",
       "the quoted field that begins on line 2 never ends"},
      {"a quote inside a field", "date,note.value\n2024-03-01,a\"b\n",
       "line 2 has a quote inside a field that is not quoted"},
      {"an XML file", "<lirabel><diary/></lirabel>\n",
       "its header names the column \"<lirabel><diary/></lirabel>\", which is none of drip's export or Lirabel's"},
      {"an unknown column", "date,bleeding.value,weight\n2024-03-01,1,60\n",
       "its header names the column \"weight\", which is none of drip's export or Lirabel's"},
      {"columns of both", "Date,Fluid,note.value\n",
       "its header names the column \"note.value\", which is none of "
       "Lirabel's export"},
      {"a column twice", "date,bleeding.value,bleeding.value\n",
       "its header names the column \"bleeding.value\" twice"},
      {"two temperatures", "Date,Temperature (\u00B0C),Temperature (\u00B0F)\n",
       "its header names two temperature columns"},
      {"no date", "bleeding.value\n1\n", "its header names no date column"},
      {"empty", "", "it is empty"},
      {"blank lines", "\r\n\n", "it is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportFile file;
    std::string error;
    EXPECT_EQ(ReadImportFile(c.text, &file, &error), 0);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(file.days.empty());
  }
}

// The whole command: her recorded day keeps hers, the new ones come in, a copy
// of the file as it was is kept, and what happened is told.
TEST_F(ImportTest, TheImportMergesKeepsACopyAndSaves)
{
  AddDay({2024, 3, 2, FLUID_NORMAL_BLEEDING, 0, FLAG_PMS, L"mine"});
  ASSERT_EQ(SaveDataFile(), 1);
  const std::string before = ReadBytes(file_);
  ResetStores();

  std::string shown;
  EXPECT_EQ(Import("date,bleeding.value,note.value\n2024-03-01,2,\n2024-03-02,3,theirs\n2024-03-03,1,\n"
                   "2024-03-04,,\n",
                   &shown),
            0);
  EXPECT_NE(shown.find("2 days imported, 1 kept as you recorded them, 1 refused:\n  line 5: it holds nothing the "
                       "diary keeps\n"),
            std::string::npos)
      << shown;
  const std::vector<std::string> copies = NamesIn(Backups());
  ASSERT_EQ(copies.size(), 2u) << "the day's backup and the copy before the import";
  EXPECT_EQ(copies[0], "lirabel-2026-12-22-011509-before-import.xml");
  EXPECT_EQ(ReadBytes(Backups() / copies[0]), before);
  EXPECT_NE(shown.find(copies[0]), std::string::npos) << "she is told where the copy is";

  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(StoredDays(), (std::vector<Day>{{2024, 3, 1, FLUID_NORMAL_BLEEDING, 0, 0, L""},
                                            {2024, 3, 2, FLUID_NORMAL_BLEEDING, 0, FLAG_PMS, L"mine"},
                                            {2024, 3, 3, FLUID_SLIGHT_BLEEDING, 0, 0, L""}}));

  // The same file again: every day is in the diary now, nothing changes.
  ResetStores();
  const std::string merged = ReadBytes(file_);
  EXPECT_EQ(Import("date,bleeding.value\n2024-03-01,1\n2024-03-03,3\n", &shown), 0);
  EXPECT_NE(shown.find("0 days imported, 2 kept as you recorded them, 0 refused\n"), std::string::npos) << shown;
  EXPECT_EQ(ReadBytes(file_), merged);
  EXPECT_EQ(NamesIn(Backups()).size(), 2u);
  EXPECT_TRUE(StoredDays().empty()) << "the stores are left empty";
}

// A file that cannot be imported, or holds no usable row, changes nothing:
// the data file's bytes stay and no copy is made.
TEST_F(ImportTest, ABadFileChangesNothing)
{
  AddDay({2024, 3, 2, FLUID_NORMAL_BLEEDING, 0, 0, L""});
  ASSERT_EQ(SaveDataFile(), 1);
  const std::string before = ReadBytes(file_);
  ResetStores();
  for (const std::string& text :
       {std::string("\x89PNG\r\n\x1A\n\0\0", 10), std::string("date,weight\n2024-03-01,60\n"),
        std::string("date,bleeding.value\n2024-13-01,1\n2024-03-05,,\n"), std::string("date,bleeding.value\n")}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Import(text), 1);
    EXPECT_EQ(ReadBytes(file_), before);
    EXPECT_FALSE(fs::exists(Backups()));
  }
  EXPECT_EQ(RunImport((root_ / "missing.csv").c_str()), 1);
  EXPECT_EQ(ReadBytes(file_), before);
}

// A data file that could not be read is never merged into, nor saved over.
TEST_F(ImportTest, AnUnreadableDataFileIsLeftAlone)
{
  WriteBytes(file_, "<lirabel><diary><id date=\"2004-3-2\">");
  EXPECT_EQ(Import("date,bleeding.value\n2024-03-01,1\n"), 1);
  EXPECT_EQ(ReadBytes(file_), "<lirabel><diary><id date=\"2004-3-2\">");
  EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});
}

// Without a data file yet the import makes it; there is nothing to copy.
TEST_F(ImportTest, AFirstImportMakesTheDataFile)
{
  EXPECT_EQ(Import("date,bleeding.value\n2024-03-01,1\n"), 0);
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(StoredDays(), (std::vector<Day>{{2024, 3, 1, FLUID_SLIGHT_BLEEDING, 0, 0, L""}}));
  EXPECT_FALSE(fs::exists(Backups()));
}

}  // namespace
}  // namespace datafile_test
