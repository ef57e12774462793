// Files the program did not write: each is either read exactly as a
// conforming XML processor reads it, or refused as a whole, kept aside byte
// for byte (private, like the data file) and replaced by a fresh file. Also
// the temporary files a crashed save leaves: removed by the next save, and
// nothing else with them.
#include "datafile_fixture.h"

namespace datafile_test {
namespace {

const char KEPT_NAME[] = "lirabel.xml.unreadable-20261222-011509";

// A file holding one diary entry of 2 March 2004 with the note given, in the
// encoding the declaration names (none: no declaration).
std::string NoteFile(const std::string& note, const std::string& encoding = "")
{
  const std::string declaration = encoding.empty() ? "" : "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
  return declaration + "<lirabel><diary><id date=\"2004-3-2\"><note>" + note + "</note></id></diary></lirabel>";
}

struct ForeignCase {
  const char* what;
  std::string file;
  const WCHAR* note;  // what is read; null: the file is refused
};

void PrintTo(const ForeignCase& c, std::ostream* out) { *out << c.what; }

class ForeignFile : public DataFileTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignFile, IsReadExactlyOrKeptAside)
{
  const ForeignCase& c = GetParam();
  const mode_t oldMask = umask(022);
  WriteBytes(file_, c.file);
  umask(oldMask);
  ResetStores();
  if (c.note != nullptr) {
    ASSERT_EQ(LoadDataFile(), 1);
    EXPECT_EQ(StoredDays(), (std::vector<Day>{{2004, 3, 2, 0, 0, 0, c.note}}));
    // Written back as UTF-8 with the same characters, and read so again.
    ASSERT_EQ(SaveDataFile(), 1);
    EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});
    EXPECT_TRUE(XmllintAccepts(file_));
    ResetStores();
    ASSERT_EQ(LoadDataFile(), 1);
    EXPECT_EQ(StoredDays(), (std::vector<Day>{{2004, 3, 2, 0, 0, 0, c.note}}));
    return;
  }
  EXPECT_EQ(LoadDataFile(), 0);
  EXPECT_TRUE(StoredDays().empty());
  AddDay({2026, 3, 1, 2, 0, 0, L"new"});
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"lirabel.xml", KEPT_NAME}));
  EXPECT_EQ(ReadBytes(documents_ / KEPT_NAME), c.file);
  EXPECT_EQ(fs::status(documents_ / KEPT_NAME).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(StoredDays(), (std::vector<Day>{{2026, 3, 1, 2, 0, 0, L"new"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Reader, ForeignFile,
    ::testing::Values(
        ForeignCase{"Windows1252", NoteFile("caf\xE9 \x80 \x93quoted\x94", "windows-1252"),
                    L"caf\u00e9 \u20ac \u201cquoted\u201d"},
        ForeignCase{"Iso885915", NoteFile("\xA4 \xBD\xE9", "ISO-8859-15"), L"\u20ac \u0153\u00e9"},
        ForeignCase{"Utf8Declared", NoteFile("caf\xC3\xA9", "UTF-8"), L"caf\u00e9"},
        ForeignCase{"InvalidUtf8InANote", NoteFile("caf\xE9"), nullptr},
        ForeignCase{"InvalidUtf8InAName",
                    "<lirabel><diary><id date=\"2004-3-2\"><n\xFFte>x</n\xFFte></id></diary></lirabel>", nullptr},
        ForeignCase{"OverlongForm", NoteFile("\xC0\xBC"), nullptr},
        ForeignCase{"SurrogateInUtf8", NoteFile("\xED\xB0\x80"), nullptr},
        ForeignCase{"UnknownEncoding", NoteFile("x", "x-lirabel-unknown"), nullptr},
        ForeignCase{"UndeclaredEntity", NoteFile("&foo;"), nullptr},
        ForeignCase{"ReferenceToZero", NoteFile("before&#0;after"), nullptr},
        ForeignCase{"ReferenceToANonCharacter", NoteFile("&#xFFFE;"), nullptr},
        ForeignCase{"DtdDeclaringAnEntity", "<!DOCTYPE lirabel [<!ENTITY e \"x\">]>" + NoteFile("x"), nullptr},
        ForeignCase{"Utf16MarkBeforeUtf8", "\xFF\xFE" + NoteFile("x"), nullptr}),
    [](const ::testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.what); });

using TemporaryFiles = DataFileTest;

// A stale temporary file of ours goes with the next save, not at load; names
// that only look alike, and what is no regular file, stay.
TEST_F(TemporaryFiles, StaleOnesAreRemovedByTheNextSave)
{
  ASSERT_EQ(SaveDataFile(), 1);
  const std::vector<std::string> alike = {"lirabel.xml.tmp-Ab3dEf9",   "lirabel.xml.tmp-Ab3dEf9hX",
                                          "lirabel.xml.tmp-Ab3d_f9h",  "other.xml.tmp-Ab3dEf9h",
                                          "lirabel.xml.tmp-Ab3dEf9h~", "xlirabel.xml.tmp-Ab3dEf9h"};
  for (const std::string& name : alike)
    WriteBytes(documents_ / name, "not ours");
  WriteBytes(documents_ / "lirabel.xml.tmp-Ab3dEf9h", "a stale copy of her diary");
  WriteBytes(documents_ / "lirabel.xml.tmp-0Zz9yY8x", "another");
  fs::create_directory(documents_ / "lirabel.xml.tmp-Folder00");
  fs::create_symlink(documents_ / "other.xml.tmp-Ab3dEf9h", documents_ / "lirabel.xml.tmp-Symlink0");
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_TRUE(fs::exists(documents_ / "lirabel.xml.tmp-Ab3dEf9h"));

  ASSERT_EQ(SaveDataFile(), 1);
  std::vector<std::string> expected = alike;
  expected.insert(expected.end(), {"lirabel.xml", "lirabel.xml.tmp-Folder00", "lirabel.xml.tmp-Symlink0"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(), expected);
  for (const std::string& name : alike)
    EXPECT_EQ(ReadBytes(documents_ / name), "not ours");
}

// The stale ones go before the save writes, so even a save that then fails
// has removed them; it leaves the previous file as it was.
TEST_F(TemporaryFiles, TheyGoBeforeTheSaveWrites)
{
  ASSERT_EQ(SaveDataFile(), 1);
  const std::string before = ReadBytes(file_);
  WriteBytes(documents_ / "lirabel.xml.tmp-Ab3dEf9h", "stale");
  XmlFailCallForTest(XML_CALL_SAVE_RENAME, 1);
  EXPECT_EQ(SaveDataFile(), 0);
  EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});
  EXPECT_EQ(ReadBytes(file_), before);
}

}  // namespace
}  // namespace datafile_test
