// The process's start and end: WinMain run to its end with the real loop
// (Exit, the close request), the early exits and their exit codes (none of
// them writes the data file), the language module's file name, and a start
// with and without a module. Also the golden picture of the whole main window.
#include "program_fixture.h"

#include "platform/golden_screen.h"
#include "platform/menu.h"
#include "platform/shell.h"
#include "views/calendar.h"

#include <filesystem>

namespace {

using namespace program_test;

// Plays one step each time the loop waits; then lets it wait no more.
void Script(std::vector<std::function<void()>> steps)
{
  auto next = std::make_shared<size_t>(0);
  auto shared = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
  HeadlessSetIdleHandler([next, shared] {
    if (*next >= shared->size()) return false;
    (*shared)[(*next)++]();
    return true;
  });
}

class WinMainTest : public ProgramTest {
 protected:
  // A program file of the test's own, with language modules beside it.
  std::wstring ProgramFileIn(const std::string& folder)
  {
    std::filesystem::create_directories(folder);
    std::string path = folder + "/prog";
    programFile_ = std::wstring(path.begin(), path.end());
    SetTestProgramFileName(programFile_.c_str());
    return programFile_;
  }

  // The program file is the built program's, with the shipped language modules beside it.
  void UseTheBuiltProgramsModules()
  {
    const std::string program = LIRABEL_PROGRAM;
    programFile_ = std::wstring(program.begin(), program.end());
    SetTestProgramFileName(programFile_.c_str());
  }

  static std::wstring CalendarMenuItem()
  {
    WCHAR item[64] = {};
    GetMenuStringW(reinterpret_cast<HMENU>(SendMessageW(MenuBarHandle, SHCMBM_GETSUBMENU, 0, IDM_VIEWMENU)),
                   IDM_CALENDAR, item, 64, MF_BYCOMMAND);
    return item;
  }

  std::wstring programFile_;
};

TEST_F(WinMainTest, ExitEndsTheLoopWithZeroAndTheEndSavesTheDataFile)
{
  Script({[] { HeadlessKey(VK_RETURN); },  // today becomes the cycle start
          [] { PostMessageW(MainWindowHandle, WM_COMMAND, IDM_EXIT, 0); }});
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_NE(DataFile().find("<cycledate date=\"2004-3-15\"/>"), std::string::npos) << DataFile();
}

TEST_F(WinMainTest, TheCloseRequestEndsWithZeroAndSaves)
{
  Script({[] { HeadlessCloseRequest(); }});
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_FALSE(IsWindow(MainWindowHandle));
  EXPECT_NE(DataFile().find("<preferences>"), std::string::npos);
}

TEST_F(WinMainTest, AFailedInitialisationEndsWithZeroAndWritesNothing)
{
  WNDCLASSW taken{};
  taken.lpfnWndProc = DefWindowProcW;
  taken.lpszClassName = CALENDAR_CLASS_NAME;
  ASSERT_NE(RegisterClassW(&taken), 0);
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_EQ(MainWindowHandle, nullptr);
  EXPECT_FALSE(std::filesystem::exists(DataFilePath()));
  UnregisterClassW(CALENDAR_CLASS_NAME, nullptr);
}

TEST_F(WinMainTest, AMainClassThatCannotBeRegisteredEndsWithZeroAndWritesNothing)
{
  WNDCLASSW taken{};
  taken.lpfnWndProc = DefWindowProcW;
  taken.lpszClassName = MAIN_CLASS_NAME;
  ASSERT_NE(RegisterClassW(&taken), 0);
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_EQ(MainWindowHandle, nullptr);
  EXPECT_FALSE(std::filesystem::exists(DataFilePath()));
  AppCleanup();  // what the early exit left, for the next test
  std::filesystem::remove(DataFilePath());
}

TEST_F(WinMainTest, AMainWindowThatCannotBeMadeEndsWithZeroAndWritesNothing)
{
  std::wstring program = ProgramFileIn(home_.path + "/bin");
  std::filesystem::copy_file(LIRABEL_TEST_MODULE_NO_MENUBAR, home_.path + "/bin/prog.0409.mui");
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_EQ(MainWindowHandle, nullptr);
  EXPECT_FALSE(std::filesystem::exists(DataFilePath()));
  AppCleanup();
  std::filesystem::remove(DataFilePath());
}

TEST_F(WinMainTest, TheLanguageModuleIsTheProgramFileWithTheLocalesFourUpperCaseDigits)
{
  std::wstring program = ProgramFileIn(home_.path + "/bin");
  for (const char* suffix : {".0409.mui", ".0C0A.mui"})
    std::filesystem::copy_file(LIRABEL_TEST_MODULE_NO_MENUBAR, home_.path + "/bin/prog" + suffix);
  for (auto [lcid, suffix] : {std::pair{0x0409u, L".0409.mui"}, std::pair{0x0C0Au, L".0C0A.mui"}}) {
    HMODULE module = LoadLanguageModule(lcid);
    ASSERT_NE(module, nullptr) << suffix;
    WCHAR name[MAX_PATH] = {};
    GetModuleFileNameW(module, name, MAX_PATH);
    EXPECT_EQ(std::wstring(name), program + suffix);
    FreeLibrary(module);
  }
  EXPECT_EQ(LoadLanguageModule(0x0407), nullptr);
  std::filesystem::rename(home_.path + "/bin/prog.0C0A.mui", home_.path + "/bin/prog.0c0a.mui");
  EXPECT_EQ(LoadLanguageModule(0x0C0A), nullptr);  // the digits are upper case
}

// A locale without a module of its own takes the module of its language, the
// one of the lowest sublanguage; a module of its own comes first.
TEST_F(WinMainTest, ALocaleWithoutItsOwnModuleTakesTheModuleOfItsLanguage)
{
  std::wstring program = ProgramFileIn(home_.path + "/bin");
  for (const char* suffix : {".0407.mui", ".0C0A.mui", ".2C0A.mui"})
    std::filesystem::copy_file(LIRABEL_TEST_MODULE_NO_MENUBAR, home_.path + "/bin/prog" + suffix);
  struct Case {
    LCID locale;
    const WCHAR* module;  // null: none
  };
  const Case cases[] = {
      {0x080A, L".0C0A.mui"},  // es_MX
      {0x2C0A, L".2C0A.mui"},  // es_AR: its own
      {0x0C07, L".0407.mui"},  // de_AT
      {0x0807, L".0407.mui"},  // de_CH
      {0x040C, nullptr},       // fr_FR: no French module
  };
  for (const Case& c : cases) {
    HMODULE module = LoadLanguageModule(c.locale);
    if (c.module == nullptr) {
      EXPECT_EQ(module, nullptr) << std::hex << c.locale;
      continue;
    }
    ASSERT_NE(module, nullptr) << std::hex << c.locale;
    WCHAR name[MAX_PATH] = {};
    GetModuleFileNameW(module, name, MAX_PATH);
    EXPECT_EQ(std::wstring(name), program + c.module) << std::hex << c.locale;
    FreeLibrary(module);
  }
}

// In es_MX she gets the Spanish texts, with the dates of her own locale.
TEST_F(WinMainTest, AMexicanLocaleGetsTheSpanishTextsWithItsOwnDates)
{
  UseLocale("es_MX.UTF-8");
  UseTheBuiltProgramsModules();
  Start();
  EXPECT_EQ(UserLocale, 0x080Au);
  EXPECT_NE(ResourceInstance, ProgramInstance);
  EXPECT_EQ(CalendarMenuItem(), L"Calendario");
  WCHAR mexican[64] = {};
  WCHAR spanish[64] = {};
  GetDateFormatW(0x080A, DATE_SHORTDATE, &today_, nullptr, mexican, 64);
  GetDateFormatW(0x0C0A, DATE_SHORTDATE, &today_, nullptr, spanish, 64);
  EXPECT_EQ(Title(), std::wstring(L"Tavrin ") + mexican);
  EXPECT_STRNE(mexican, spanish) << "the two locales write the date alike; the test proves nothing";
}

TEST_F(WinMainTest, AStartWithoutAModuleUsesTheProgramsOwnResources)
{
  UseLocale("de_DE.UTF-8");
  ProgramFileIn(home_.path + "/empty");
  Start();
  EXPECT_EQ(ResourceInstance, ProgramInstance);
  EXPECT_EQ(CalendarMenuItem(), L"Calendar");
}

TEST_F(WinMainTest, AStartWithAModuleTakesItsTextsAndMenus)
{
  UseLocale("de_DE.UTF-8");
  UseTheBuiltProgramsModules();
  Start();
  EXPECT_NE(ResourceInstance, ProgramInstance);
  EXPECT_STREQ(AppTitle, L"Tavrin");
  EXPECT_EQ(CalendarMenuItem(), L"Kalender");
}

// The whole main window as she first sees it: menu bar, command bar and a
// calendar page with a cycle start. Regenerate (and look at it) with
//   LIRABEL_REGENERATE_GOLDEN=1 build/test/tests/test_app --gtest_filter='*Golden*'
TEST_F(ProgramTest, GoldenMainWindow)
{
  SYSTEMTIME start = Date(2004, 3, 2);
  SetCycleStart(&start);
  Start();
  golden_screen::ExpectScreenMatches("main_window", "app");
}

}  // namespace
