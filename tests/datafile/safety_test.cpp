// Nothing she wrote is lost: a save into a full file system or a save killed
// half-way leaves the previous file intact, and a file that could not be read
// (or read completely) at start is moved aside by the first save, never
// overwritten.
#include "datafile_fixture.h"

#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

namespace datafile_test {
namespace {

const char KEPT_NAME[] = "lirabel.xml.unreadable-20261222-011509";

// A diary whose file is several hundred kilobytes.
void AddLargeDiary()
{
  SYSTEMTIME date = Date(2000, 1, 1);
  for (int i = 0; i < 1000; ++i) {
    AddDay({date.wYear, date.wMonth, date.wDay, 3, 20, FLAG_ALL, std::wstring(400, L'x')});
    AddDays(&date, 1);
  }
}

using Atomicity = DataFileTest;

TEST_F(Atomicity, FileSizeLimitReachedMidWrite)
{
  AddDay({2026, 3, 1, 2, 0, 0, L"small"});
  ASSERT_EQ(SaveDataFile(), 1);
  const std::string before = ReadBytes(file_);
  AddLargeDiary();

  // The kernel refuses writes past the limit, as a full disk does.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = old;
  limited.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const int saved = SaveDataFile();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(saved, 0);
  EXPECT_EQ(ReadBytes(file_), before);
  EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_GT(fs::file_size(file_), 64u * 1024);
}

// In a child process with its own mount namespace, the documents folder is a
// tiny tmpfs: the old file fits, the new one does not.
TEST_F(Atomicity, FullFileSystem)
{
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    fs::create_directories(documents_);
    if (mount("tmpfs", documents_.c_str(), "tmpfs", 0, "size=128k,mode=0700") != 0) _exit(77);
    AddDay({2026, 3, 1, 2, 0, 0, L"small"});
    if (SaveDataFile() != 1) _exit(10);
    const std::string before = ReadBytes(file_);
    AddLargeDiary();
    if (SaveDataFile() != 0) _exit(11);
    if (ReadBytes(file_) != before) _exit(12);
    if (Listing() != std::vector<std::string>{"lirabel.xml"}) _exit(13);
    // The space the failed save took is free again: a small save still works.
    DiaryClearAll();
    AddDay({2026, 3, 2, 1, 0, 0, L""});
    if (SaveDataFile() != 1) _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "no permission to mount a tmpfs here; the file size limit test covers the full disk";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "step that failed in the child";
}

// A copy a killed save left on a nearly full disk takes the room the next
// save needs; the save removes it before it writes, so it never fails for it.
TEST_F(Atomicity, AStaleCopyOnANearlyFullDiskNeverBlocksTheSave)
{
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    fs::create_directories(documents_);
    if (mount("tmpfs", documents_.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) _exit(77);
    for (int i = 0; i < 100; ++i)
      AddDay({2026, 3, 1 + i % 28, 3, 20, FLAG_ALL, std::wstring(400, L'x')});
    if (SaveDataFile() != 1) _exit(10);
    const std::uintmax_t size = fs::file_size(file_);
    // What a save killed just before its rename leaves: a whole copy under a temporary name.
    fs::copy_file(file_, documents_ / "lirabel.xml.tmp-Ab3dEf9h");
    // Then the disk fills up to half a copy of room: too little for a new copy beside the stale one.
    struct statvfs space {};
    if (statvfs(documents_.c_str(), &space) != 0) _exit(15);
    const std::uintmax_t room = static_cast<std::uintmax_t>(space.f_bavail) * space.f_frsize;
    if (room < size) _exit(16);
    WriteBytes(documents_ / "filler", std::string(room - size / 2, 'f'));
    for (int round = 0; round < 3; ++round)
      if (SaveDataFile() != 1) _exit(11 + round);
    if (Listing() != std::vector<std::string>{"filler", "lirabel.xml"}) _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no permission to mount a tmpfs here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "step that failed in the child";
}

// The process dies in the middle of writing the new file.
TEST_F(Atomicity, KilledMidWrite)
{
  AddDay({2026, 3, 1, 2, 0, 0, L"small"});
  ASSERT_EQ(SaveDataFile(), 1);
  const std::string before = ReadBytes(file_);
  AddLargeDiary();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    XmlFailCallForTest(XML_CALL_SAVE_WRITE, 1, nullptr, 1, XML_FAIL_KILL);
    SaveDataFile();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(ReadBytes(file_), before);
  // The new file had no name yet, so nothing is left for a later save to trip over.
  EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_TRUE(XmllintAccepts(file_));
}

TEST_F(Atomicity, KilledJustBeforeTheRename)
{
  ASSERT_EQ(SaveDataFile(), 1);
  const std::string before = ReadBytes(file_);
  AddDay({2026, 3, 1, 2, 0, 0, L""});
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    XmlFailCallForTest(XML_CALL_SAVE_RENAME, 1, nullptr, 1, XML_FAIL_KILL);
    SaveDataFile();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadBytes(file_), before);
  // A complete copy remains under a temporary name, never in the way; the
  // next save removes it.
  EXPECT_EQ(Listing().size(), 2u);
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(StoredDays().size(), 1u);
}

// Where there are no unnamed files, a save killed while writing leaves part
// of a copy under its temporary name; the next save removes it.
TEST_F(Atomicity, KilledMidWriteOfANamedTemporaryFile)
{
  AddDay({2026, 3, 1, 2, 0, 0, L"small"});
  ASSERT_EQ(SaveDataFile(), 1);
  const std::string before = ReadBytes(file_);
  AddLargeDiary();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    XmlUseNamedTemporaryFilesForTest(true);
    XmlFailCallForTest(XML_CALL_SAVE_WRITE, 1, nullptr, 1, XML_FAIL_KILL);
    SaveDataFile();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadBytes(file_), before);
  EXPECT_EQ(Listing().size(), 2u);
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});
  EXPECT_TRUE(XmllintAccepts(file_));
}

using Preservation = DataFileTest;

TEST_F(Preservation, UnreadableFileIsMovedAsideByTheFirstSave)
{
  const std::string broken = "<lirabel><preferences><goal>3</goal></preferences><diary><id date=\"2004-3-2\">";
  EXPECT_EQ(LoadText(broken), 0);
  EXPECT_EQ(GetGoal(), 1);
  AddDay({2026, 3, 1, 2, 0, 0, L"new"});
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"lirabel.xml", KEPT_NAME}));
  EXPECT_EQ(ReadBytes(documents_ / KEPT_NAME), broken);
  EXPECT_TRUE(XmllintAccepts(file_));

  // Only the first save moves a file aside.
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"lirabel.xml", KEPT_NAME}));
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(StoredDays(), (std::vector<Day>{{2026, 3, 1, 2, 0, 0, L"new"}}));
}

TEST_F(Preservation, TakenNameGetsANumber)
{
  WriteBytes(documents_ / KEPT_NAME, "older");
  WriteBytes(documents_ / (std::string(KEPT_NAME) + "-1"), "older still");
  EXPECT_EQ(LoadText("garbage"), 0);
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(ReadBytes(documents_ / KEPT_NAME), "older");
  EXPECT_EQ(ReadBytes(documents_ / (std::string(KEPT_NAME) + "-1")), "older still");
  EXPECT_EQ(ReadBytes(documents_ / (std::string(KEPT_NAME) + "-2")), "garbage");
}

TEST_F(Preservation, WriteFailureAfterTheMoveKeepsTheFileAside)
{
  EXPECT_EQ(LoadText("garbage"), 0);
  XmlFailCallForTest(XML_CALL_SAVE_WRITE, 1);
  EXPECT_EQ(SaveDataFile(), 0);
  EXPECT_EQ(Listing(), std::vector<std::string>{KEPT_NAME});
  EXPECT_EQ(ReadBytes(documents_ / KEPT_NAME), "garbage");
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"lirabel.xml", KEPT_NAME}));
}

// A load that could not take the whole file (a DOM call failing, as when
// memory runs out) keeps the file too: a save would otherwise drop what was
// not read.
struct LoadFault {
  const char* what;
  XmlCall call;
  int nth;
  const WCHAR* name;
};

void PrintTo(const LoadFault& fault, std::ostream* out) { *out << fault.what; }

class IncompleteLoad : public DataFileTest, public ::testing::WithParamInterface<LoadFault> {};

TEST_P(IncompleteLoad, KeepsTheFile)
{
  const std::string whole =
      "<lirabel><preferences><goal>2</goal></preferences><cycles><cycledate date=\"2004-3-1\"/>"
      "</cycles><diary><id date=\"2004-3-2\"><fluid>2</fluid><note>n</note><flags><pms/></flags>"
      "</id><id date=\"2004-3-3\"><temperature>4</temperature></id></diary></lirabel>";
  WriteBytes(file_, whole);
  XmlFailCallForTest(GetParam().call, GetParam().nth, GetParam().name);
  EXPECT_EQ(LoadDataFile(), 0);
  EXPECT_EQ(GetKeepDataFile(), 1);
  XmlResetForTest();
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(ReadBytes(documents_ / KEPT_NAME), whole);
  EXPECT_TRUE(XmllintAccepts(file_));
}

INSTANTIATE_TEST_SUITE_P(Load, IncompleteLoad,
                         ::testing::Values(LoadFault{"DocumentCannotBeCreated", XML_CALL_CREATE_DOCUMENT, 1, nullptr},
                                           LoadFault{"LoadFails", XML_CALL_LOAD, 1, nullptr},
                                           LoadFault{"RootElement", XML_CALL_GET_DOCUMENT_ELEMENT, 1, nullptr},
                                           LoadFault{"RootChildren", XML_CALL_GET_CHILD_NODES, 1, L"lirabel"},
                                           LoadFault{"DiaryChildren", XML_CALL_GET_CHILD_NODES, 1, L"diary"},
                                           LoadFault{"EntryChildren", XML_CALL_GET_CHILD_NODES, 2, L"id"},
                                           LoadFault{"FlagsChildren", XML_CALL_GET_CHILD_NODES, 1, L"flags"},
                                           LoadFault{"AnItem", XML_CALL_GET_ITEM, 5, nullptr},
                                           LoadFault{"AListLength", XML_CALL_GET_LENGTH, 3, nullptr},
                                           LoadFault{"AName", XML_CALL_GET_NODE_NAME, 1, L"note"},
                                           LoadFault{"APreferenceText", XML_CALL_GET_TYPED_VALUE, 1, L"goal"},
                                           LoadFault{"ANoteText", XML_CALL_GET_TYPED_VALUE, 1, L"note"},
                                           LoadFault{"AnEntryElementView", XML_CALL_QUERY_ELEMENT, 1, L"id"},
                                           LoadFault{"ACycleDate", XML_CALL_GET_ATTRIBUTE, 1, L"date"}),
                         [](const ::testing::TestParamInfo<LoadFault>& info) { return std::string(info.param.what); });

TEST_F(Preservation, FileFoundLaterWhenTheFolderWasMissingAtStart)
{
  // At start the configured documents folder cannot be made (a file stands in its way).
  WriteBytes(root_ / "blocked", "");
  WriteBytes(root_ / "config" / "user-dirs.dirs",
             "XDG_DOCUMENTS_DIR=\"" + (root_ / "blocked" / "docs").string() + "\"\n");
  EXPECT_EQ(LoadDataFile(), 0);
  // Later the folder is back, with the file that was never read.
  WriteBytes(file_, "<lirabel><diary><id date=\"2004-3-2\"/></diary></lirabel>");
  fs::remove(root_ / "config" / "user-dirs.dirs");
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(ReadBytes(documents_ / KEPT_NAME), "<lirabel><diary><id date=\"2004-3-2\"/></diary></lirabel>");
}

// At start the file is kept aside at once, byte for byte, before any window
// or save, and the kept copy's full path is given for her to be told.
TEST_F(Preservation, AnUnreadableFileIsKeptAsideAtStart)
{
  const std::string broken = "<lirabel><diary><id date=\"2004-3-2\">";
  EXPECT_EQ(LoadText(broken), 0);
  EXPECT_EQ(GetDataFileState(), DATAFILE_UNREAD);
  WCHAR kept[KEPT_PATH_CHARS];
  ASSERT_EQ(KeepDataFileAside(kept), 1);
  EXPECT_EQ(fs::path(kept), documents_ / KEPT_NAME);
  EXPECT_EQ(Listing(), std::vector<std::string>{KEPT_NAME});
  EXPECT_EQ(ReadBytes(documents_ / KEPT_NAME), broken);
  EXPECT_EQ(KeepDataFileAside(kept), 0) << "kept once";
  EXPECT_EQ(GetDataFileError(), ERROR_SUCCESS);
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"lirabel.xml", KEPT_NAME}));

  // A file read well has nothing to keep.
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(KeepDataFileAside(kept), 0);
  EXPECT_EQ(kept[0], L'\0');
}

// Keeping aside makes the kept file itself private, and nothing else: never
// the file a symbolic link points to, never a folder.
TEST_F(Preservation, KeepingAsideChangesTheModeOfTheKeptFileOnly)
{
  struct Case {
    const char* what;
    std::function<void()> make;  // puts the unreadable data file in place
    fs::path changed;            // whose mode must stay 0755 (empty: none)
    unsigned keptMode;
  };
  const fs::path elsewhere = root_ / "elsewhere";
  const Case CASES[] = {
      {"a regular file", [&] { WriteBytes(file_, "garbage"); }, {}, 0600},
      {"a link to a file",
       [&] {
         WriteBytes(elsewhere / "target.xml", "garbage");
         fs::permissions(elsewhere / "target.xml", fs::perms(0755));
         fs::create_symlink(elsewhere / "target.xml", file_);
       },
       elsewhere / "target.xml", 0},
      {"a folder",
       [&] {
         fs::create_directories(file_);
         WriteBytes(file_ / "inside", "x");
         fs::permissions(file_, fs::perms(0755));
       },
       {},
       0755},
  };
  for (const Case& c : CASES) {
    fs::remove_all(documents_);
    fs::remove_all(elsewhere);
    fs::create_directories(documents_);
    c.make();
    ResetStores();
    EXPECT_EQ(LoadDataFile(), 0) << c.what;
    WCHAR kept[KEPT_PATH_CHARS];
    ASSERT_EQ(KeepDataFileAside(kept), 1) << c.what;
    struct stat status {};
    ASSERT_EQ(lstat((documents_ / KEPT_NAME).c_str(), &status), 0) << c.what;
    if (c.keptMode != 0) {
      // Braced: an assertion is an if-else of its own.
      EXPECT_EQ(status.st_mode & 07777, c.keptMode) << c.what;
    }
    if (!c.changed.empty()) {
      EXPECT_TRUE(S_ISLNK(status.st_mode)) << c.what << ": the link itself is kept";
      EXPECT_EQ(fs::status(c.changed).permissions(), fs::perms(0755)) << c.what;
      EXPECT_EQ(ReadBytes(c.changed), "garbage") << c.what;
    }
  }
  EXPECT_TRUE(fs::exists(documents_ / KEPT_NAME / "inside")) << "the kept folder can still be entered";
}

// A data file that is a symbolic link to what cannot be reached (a share that
// is not mounted) is no first run: nothing is read, every save fails and says
// why, and the link is never replaced, not even once its target is back.
TEST_F(Preservation, ALinkWhoseTargetCannotBeReachedIsNeverReplaced)
{
  const fs::path share = root_ / "share";
  for (const fs::path& target : {share / "lirabel.xml", documents_ / "loop.xml"}) {
    fs::remove_all(documents_);
    fs::remove_all(share);
    fs::create_directories(documents_);
    fs::create_symlink(target, file_);
    if (target.filename() == "loop.xml") fs::create_symlink(file_, target);
    ResetStores();
    EXPECT_EQ(LoadDataFile(), 0) << target;
    EXPECT_EQ(GetDataFileState(), DATAFILE_UNREACHABLE) << target;
    EXPECT_EQ(GetDataFileError(), ERROR_CANT_RESOLVE_FILENAME) << target;
    WCHAR kept[KEPT_PATH_CHARS];
    EXPECT_EQ(KeepDataFileAside(kept), 0) << "a link is not kept aside";
    AddDay({2026, 3, 1, 2, 0, 0, L"new"});
    EXPECT_EQ(SaveDataFile(), 0) << target;
    EXPECT_EQ(GetDataFileError(), ERROR_CANT_RESOLVE_FILENAME) << target;
    EXPECT_TRUE(fs::is_symlink(file_)) << target;
    EXPECT_EQ(fs::read_symlink(file_), target);
  }
  // The share comes back while the program runs: what is there was never
  // read, so the saves still leave it alone.
  fs::remove_all(documents_);
  fs::create_directories(documents_);
  fs::create_symlink(share / "lirabel.xml", file_);
  ResetStores();
  EXPECT_EQ(LoadDataFile(), 0);
  WriteBytes(share / "lirabel.xml", "<lirabel><diary><id date=\"2004-3-2\"/></diary></lirabel>");
  EXPECT_EQ(SaveDataFile(), 0);
  EXPECT_EQ(ReadBytes(share / "lirabel.xml"), "<lirabel><diary><id date=\"2004-3-2\"/></diary></lirabel>");
  EXPECT_TRUE(fs::is_symlink(file_));
}

// A link to a file that can be reached is read and written through, as ever.
TEST_F(Preservation, ALinkToAReachableFileIsFollowed)
{
  const fs::path target = root_ / "share" / "lirabel.xml";
  WriteBytes(target, "<lirabel><diary><id date=\"2004-3-2\"><note>n</note></id></diary></lirabel>");
  fs::create_directories(documents_);
  fs::create_symlink(target, file_);
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(StoredDays().size(), 1u);
  AddDay({2026, 3, 1, 2, 0, 0, L"new"});
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_TRUE(fs::is_symlink(file_));
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(StoredDays().size(), 2u);
  EXPECT_EQ(NamesIn(target.parent_path()), std::vector<std::string>{"lirabel.xml"});
}

TEST_F(Preservation, WellReadFileIsSimplyReplaced)
{
  EXPECT_EQ(LoadText("<lirabel><preferences><goal>2</goal></preferences></lirabel>"), 1);
  ASSERT_EQ(SaveDataFile(), 1);
  EXPECT_EQ(Listing(), std::vector<std::string>{"lirabel.xml"});
}

}  // namespace
}  // namespace datafile_test
