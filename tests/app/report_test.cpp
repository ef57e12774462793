// What she is told about her data file, through the real start sequence and
// message loop on the headless screen: a file that cannot be read is kept
// aside at start and a message box in her language, owned by the shown main
// window, names the kept copy and the backups; a failed save is told once at
// the next activation, and again only after a save succeeded and another
// failed; a failed final save ends with exit code 3 and its reason on
// standard error; a data file that is a link to what cannot be reached is
// told at start and never replaced. Also the real program, headless, as a
// second process.
#include "program_fixture.h"

#include "app/report.h"
#include "datafile/backup.h"
#include "platform/xmldom.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace program_test;
using child_process::Child;

constexpr int MESSAGEBOX_TEXT_ID = 100;  // the message box's text control

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// One message box as she saw it.
struct Box {
  std::wstring text;
  HWND owner = nullptr;
  bool ownerShown = false;
};

class ReportTest : public ProgramTest {
 protected:
  void SetUp() override
  {
    ProgramTest::SetUp();
    SetEnvironment("XDG_DATA_HOME", nullptr);
    fs::create_directories(home_.path + "/Documents");
    // Every box that opens is read and answered with Enter.
    HeadlessSetIdleHandler([this] {
      HWND active = GetActiveWindow();
      if (active == nullptr || active == MainWindowHandle || GetDlgItem(active, MESSAGEBOX_TEXT_ID) == nullptr)
        return false;
      Box box;
      WCHAR text[2048] = {};
      GetWindowTextW(GetDlgItem(active, MESSAGEBOX_TEXT_ID), text, 2048);
      box.text = text;
      box.owner = GetWindow(active, GW_OWNER);
      box.ownerShown = IsWindowVisible(MainWindowHandle) != FALSE;
      boxes_.push_back(box);
      HeadlessKey(VK_RETURN);
      return true;
    });
  }

  void TearDown() override
  {
    XmlResetForTest();
    ProgramTest::TearDown();
  }

  // The built program's own language modules, for her locale.
  void UseProgramModules(const char* locale)
  {
    UseLocale(locale);
    programFile_ = Wide(fs::path(LIRABEL_PROGRAM).string());
    SetTestProgramFileName(programFile_.c_str());
  }

  // The desktop takes the focus away and gives it back: a save, then an activation.
  void LeaveAndComeBack()
  {
    HeadlessDesktopFocus(false);
    Pump();
    HeadlessDesktopFocus(true);
    Pump();
  }

  std::string Documents() const { return home_.path + "/Documents"; }
  std::wstring BackupsFolder() const { return Wide(home_.path + "/.local/share/lirabel/backups"); }

  std::vector<Box> boxes_;
  std::wstring programFile_;
};

struct Language {
  const char* locale;
  const WCHAR* emptyDiary;  // how her language says that the diary starts empty
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.locale; }

class UnreadableAtStart : public ReportTest, public testing::WithParamInterface<Language> {};

TEST_P(UnreadableAtStart, IsKeptAsideAndSheIsToldInHerLanguage)
{
  UseProgramModules(GetParam().locale);
  const std::string broken = "<lirabel><diary><id date=\"2004-3-2\">";
  std::ofstream(DataFilePath()) << broken;
  fs::permissions(DataFilePath(), fs::perms(0644));
  testing::internal::CaptureStderr();
  Start();
  const std::string standardError = testing::internal::GetCapturedStderr();

  const std::string kept = DataFilePath() + ".unreadable-20040315-000000";
  ASSERT_TRUE(fs::exists(kept));
  std::ifstream keptFile(kept);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(keptFile), {}), broken) << "byte for byte";
  struct stat status {};
  ASSERT_EQ(stat(kept.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);

  ASSERT_EQ(boxes_.size(), 1u);
  const Box& box = boxes_[0];
  EXPECT_EQ(box.owner, MainWindowHandle);
  EXPECT_TRUE(box.ownerShown) << "the box comes once the main window is shown";
  EXPECT_NE(box.text.find(Wide(kept)), std::wstring::npos) << "the kept copy's full path";
  EXPECT_NE(box.text.find(BackupsFolder()), std::wstring::npos) << "where her backups are";
  EXPECT_NE(box.text.find(GetParam().emptyDiary), std::wstring::npos);
  // Standard error has the same text on one line.
  EXPECT_EQ(standardError.rfind("lirabel: ", 0), 0u) << standardError;
  EXPECT_EQ(std::count(standardError.begin(), standardError.end(), '\n'), 1) << standardError;
  EXPECT_NE(standardError.find(kept), std::string::npos) << standardError;

  // She goes on with an empty diary, which is saved as ever.
  EXPECT_EQ(DiaryWalk([](DiaryEntry*, void*) { return 0; }, nullptr), 1) << "no diary entry";
  LeaveAndComeBack();
  EXPECT_NE(DataFile().find("<diary/>"), std::string::npos) << DataFile();
  EXPECT_EQ(boxes_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Languages, UnreadableAtStart,
                         testing::Values(Language{"en_US.UTF-8", L"Lirabel starts with an empty diary"},
                                         Language{"de_DE.UTF-8", L"Lirabel beginnt mit einem leeren Tagebuch"},
                                         Language{"es_ES.UTF-8", L"Lirabel empieza con un diario vac\u00EDo"}),
                         [](const testing::TestParamInfo<Language>& info) {
                           return std::string(info.param.locale).substr(0, 2);
                         });

TEST_F(ReportTest, AFailedSaveIsToldOnceAndAgainOnlyAfterASaveSucceeded)
{
  Start();
  ASSERT_TRUE(boxes_.empty());
  XmlFailCallForTest(XML_CALL_SAVE_WRITE, 1, nullptr, 0);  // from now on the disk is full
  testing::internal::CaptureStderr();
  HeadlessDesktopFocus(false);
  Pump();
  EXPECT_TRUE(boxes_.empty()) << "told at the next activation, not while she is away";
  HeadlessDesktopFocus(true);
  Pump();
  const std::string standardError = testing::internal::GetCapturedStderr();
  EXPECT_NE(standardError.find("could not be saved to " + DataFilePath() + " (the disk is full)"), std::string::npos)
      << standardError;
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].owner, MainWindowHandle);
  EXPECT_NE(boxes_[0].text.find(Wide(DataFilePath())), std::wstring::npos);
  EXPECT_NE(boxes_[0].text.find(L"(the disk is full)"), std::wstring::npos) << boxes_[0].text;

  LeaveAndComeBack();
  LeaveAndComeBack();
  EXPECT_EQ(boxes_.size(), 1u) << "the same run of failures is told once";

  XmlResetForTest();
  LeaveAndComeBack();
  EXPECT_EQ(boxes_.size(), 1u) << "a save that succeeds tells nothing";
  XmlFailCallForTest(XML_CALL_SAVE_WRITE, 1, nullptr, 0);
  LeaveAndComeBack();
  EXPECT_EQ(boxes_.size(), 2u) << "a new failure after a save succeeded is told again";
}

class FinalSave : public ReportTest {
 protected:
  // Enter answers a box; otherwise, once, the disk fills and she chooses Exit.
  void ExitOnAFullDisk()
  {
    HeadlessSetIdleHandler([this, exited = false]() mutable {
      HWND active = GetActiveWindow();
      if (active != MainWindowHandle && active != nullptr && GetDlgItem(active, MESSAGEBOX_TEXT_ID) != nullptr) {
        WCHAR text[2048] = {};
        GetWindowTextW(GetDlgItem(active, MESSAGEBOX_TEXT_ID), text, 2048);
        boxes_.push_back(Box{text, GetWindow(active, GW_OWNER), true});
        HeadlessKey(VK_RETURN);
        return true;
      }
      if (exited) return false;
      exited = true;
      XmlFailCallForTest(XML_CALL_SAVE_WRITE, 1, nullptr, 0);
      PostMessageW(MainWindowHandle, WM_COMMAND, IDM_EXIT, 0);
      return true;
    });
  }
};

TEST_F(FinalSave, ThatFailsEndsWithThreeAndItsReasonOnStandardError)
{
  ExitOnAFullDisk();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunWinMain(), EXIT_CODE_SAVE_FAILED);
  const std::string standardError = testing::internal::GetCapturedStderr();
  EXPECT_NE(standardError.find("lirabel: Your diary could not be saved to " + DataFilePath() +
                               " at exit (the disk is full)."),
            std::string::npos)
      << standardError;
  EXPECT_FALSE(fs::exists(DataFilePath())) << "nothing was ever written";
}

// She leaves (the save fails on a full disk), the disk has room again, and
// the program ends while she is away: the failure is told at the end before
// the final save, which waits for it and writes the diary as she left it.
TEST_F(FinalSave, AfterAPendingSaveThatFailedTellsItAndWritesTheDiary)
{
  int step = 0;  // outside the handler: the screen calls a copy of it
  HeadlessSetIdleHandler([&step] {
    switch (step++) {
      case 0:
        XmlFailCallForTest(XML_CALL_SAVE_WRITE, 1);
        HeadlessDesktopFocus(false);
        return true;
      case 1: {
        const SYSTEMTIME start = Date(2004, 3, 9);
        SetCycleStart(&start);  // not in the failed save's text
        PostMessageW(MainWindowHandle, WM_COMMAND, IDM_EXIT, 0);
        return true;
      }
      default: return false;
    }
  });
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunWinMain(), 0);
  const std::string standardError = testing::internal::GetCapturedStderr();
  EXPECT_NE(standardError.find("lirabel: Your diary could not be saved to " + DataFilePath() + " (the disk is full)"),
            std::string::npos)
      << standardError;
  EXPECT_EQ(standardError.find("at exit"), std::string::npos) << standardError;
  EXPECT_NE(DataFile().find("<cycledate date=\"2004-3-9\"/>"), std::string::npos) << DataFile();
}

TEST_F(FinalSave, ThatSucceedsEndsWithZero)
{
  HeadlessSetIdleHandler([] {
    PostMessageW(MainWindowHandle, WM_COMMAND, IDM_EXIT, 0);
    HeadlessSetIdleHandler({});
    return true;
  });
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_TRUE(fs::exists(DataFilePath()));
}

// A data file that is a link into a share that is not mounted: no first run.
TEST_F(FinalSave, ALinkThatCannotBeReachedIsToldAtStartAndNeverReplaced)
{
  const std::string share = home_.path + "/share/lirabel.xml";
  fs::create_symlink(share, DataFilePath());
  ExitOnAFullDisk();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunWinMain(), EXIT_CODE_SAVE_FAILED);
  const std::string standardError = testing::internal::GetCapturedStderr();
  ASSERT_EQ(boxes_.size(), 1u) << "the saves that fail for it tell nothing more";
  EXPECT_NE(boxes_[0].text.find(Wide(DataFilePath()) + L" is a link to a file that cannot be reached"),
            std::wstring::npos)
      << boxes_[0].text;
  EXPECT_NE(standardError.find("is a link to a file that cannot be reached"), std::string::npos) << standardError;
  EXPECT_NE(standardError.find("at exit (it is a link to a file that cannot be reached)"), std::string::npos)
      << standardError;
  EXPECT_TRUE(fs::is_symlink(DataFilePath()));
  EXPECT_EQ(fs::read_symlink(DataFilePath()), share);
  EXPECT_FALSE(fs::exists(share));
  EXPECT_EQ(std::distance(fs::directory_iterator(Documents()), fs::directory_iterator()), 1) << "nothing beside it";
}

// The real program, headless, in a process of its own: it says so on
// standard error, keeps the file aside, and the end's code tells the final save.
class RealProgram : public ReportTest {
 protected:
  std::vector<std::string> Environment() const
  {
    return {"HOME=" + home_.path, "XDG_RUNTIME_DIR=" + runtime_.path, "LANG=en_US.UTF-8", "LC_ALL=", "XDG_DATA_HOME=",
            "XDG_CONFIG_HOME="};
  }
};

TEST_F(RealProgram, TellsAnUnreadableFileAndAnUnreachableLinkAndEndsAsTheFinalSaveWent)
{
  std::ofstream(DataFilePath()) << "not a data file";
  {
    Child program(LIRABEL_PROGRAM, {"--headless"}, Environment(), true);
    const std::string line = program.ReadLine(15000);
    EXPECT_EQ(line.rfind("lirabel: Your data file could not be read (it is damaged or no Lirabel data file). "
                         "It is kept unchanged as " +
                             DataFilePath() + ".unreadable-",
                         0),
              0u)
        << line;
    EXPECT_NE(line.find("Your backups are in " + home_.path + "/.local/share/lirabel/backups"), std::string::npos)
        << line;
    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.Wait(20000), 0);
  }
  EXPECT_NE(DataFile().find("<lirabel>"), std::string::npos) << "the new file, beside the kept one";

  fs::remove(DataFilePath());
  fs::create_symlink(home_.path + "/unmounted/lirabel.xml", DataFilePath());
  Child program(LIRABEL_PROGRAM, {"--headless"}, Environment(), true);
  const std::string line = program.ReadLine(15000);
  EXPECT_NE(line.find("is a link to a file that cannot be reached"), std::string::npos) << line;
  kill(program.Pid(), SIGTERM);
  EXPECT_EQ(program.Wait(20000), EXIT_CODE_SAVE_FAILED);
  EXPECT_NE(program.ReadLine(1000).find("could not be saved to " + DataFilePath() + " at exit"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(DataFilePath()));
}

}  // namespace
