// The help window: help.html beside the program file shown in the HTML viewer,
// the placeholder when it cannot be read, the ways to close it, and its own
// message loop, which leaves the main window's messages queued until it closes.
#include "dialogs/help.h"

#include "dialog_fixture.h"
#include "platform/golden_screen.h"
#include "platform/htmlview.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace dialogs_test {
namespace {

// The page's probe: an anchor that only a page read from the file holds.
constexpr const char* PROBE_PAGE = "<html><body><p><a name=\"probe\">Probe</a> page</p></body></html>";

// Moves the program file's name into a folder of the test's own, so the page the help window finds
// is whatever the test wrote there, or none. The reading helpers look at the window in front and
// so belong inside queued steps, while ShowHelpWindow is running.
class HelpTest : public DialogsTest {
 protected:
  void SetUp() override
  {
    DialogsTest::SetUp();
    // Comes after the base SetUp, which sets ProgramInstance, and before a help window is opened,
    // since the window holds an HTML viewer.
    ASSERT_TRUE(InitHTMLControl(ProgramInstance));
    const char* tmp = std::getenv("LIRABEL_TEST_TMP");
    folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") /
             ("help_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Nothing deletes the folder at the end of a test, so a page left by an earlier run is cleared
    // here; otherwise the tests that need a missing page could find one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // No file of this name is created: just its folder matters, as the place where the help page
    // is looked for.
    const std::string program = (folder / "lirabel").string();
    SetTestProgramFileName(std::wstring(program.begin(), program.end()).c_str());
  }

  void TearDown() override
  {
    SetTestProgramFileName(nullptr);
    DialogsTest::TearDown();
  }

  // The stream is a temporary that closes at the end of the statement, so the page is complete on
  // disk before a window reads it.
  void WritePage(const std::string& bytes) const { std::ofstream(folder / "help.html", std::ios::binary) << bytes; }

  static HWND Viewer() { return GetDlgItem(Front(), IDC_HELP_VIEWER); }

  static BOOL HasAnchor(const WCHAR* name)
  {
    return static_cast<BOOL>(SendMessageW(Viewer(), DTM_ANCHORW, 0, reinterpret_cast<LPARAM>(name)));
  }

  // Taps the navigation bar's OK button of the window in front.
  static void TapOk()
  {
    // The button is not a control of the help window, so it is tapped by screen position. The help
    // window starts at y = 26, which puts y = 13 in the middle of the bar above it.
    Then([] { HeadlessTap(225, 13); });
  }

  std::filesystem::path folder;
};

TEST_F(HelpTest, PageBesideTheProgramFileFillsTheScreenUnderTheProgramTitle)
{
  WritePage(PROBE_PAGE);
  std::wstring title;
  RECT window{};
  RECT viewer{};
  BOOL probe = FALSE;
  Inspect([&](HWND help) {
    title = TextOf(help);
    GetWindowRect(help, &window);
    GetWindowRect(Viewer(), &viewer);
    probe = HasAnchor(L"probe");
  });
  TapOk();
  ShowHelpWindow(owner);
  EXPECT_EQ(title, L"Tavrin");
  EXPECT_EQ(window.left, 0);
  // The window takes the full width of 240 and the rows from 26 to 294, leaving the bars above and
  // below uncovered.
  EXPECT_EQ(window.top, 26);
  EXPECT_EQ(window.right, 240);
  EXPECT_EQ(window.bottom, 294);
  EXPECT_EQ(viewer.left, window.left);
  EXPECT_EQ(viewer.top, window.top);
  EXPECT_EQ(viewer.right, window.right);
  EXPECT_EQ(viewer.bottom, window.bottom);
  EXPECT_TRUE(probe);
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(HelpTest, WithoutAReadablePageThePlaceholderShowsAndOkCloses)
{
  // Two ways to have no page: no file at all, and a directory of that name, which exists but
  // cannot be read as a file.
  const std::vector<std::function<void(const std::filesystem::path&)>> noPage = {
      [](const std::filesystem::path&) {},
      [](const std::filesystem::path& at) { std::filesystem::create_directory(at / "help.html"); },
  };
  for (const auto& make : noPage) {
    std::filesystem::remove_all(folder / "help.html");
    make(folder);
    // Starts as TRUE so that the check below fails if the step never ran.
    BOOL probe = TRUE;
    Inspect([&probe](HWND) { probe = HasAnchor(L"probe"); });
    Then([] { golden_screen::ExpectScreenMatches("help_missing", "dialogs"); });
    TapOk();
    ShowHelpWindow(owner);
    EXPECT_FALSE(probe);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_TRUE(IsWindowEnabled(owner));
  }
}

TEST_F(HelpTest, EveryWayOutClosesItAndTheNextOpeningReadsThePageAgain)
{
  const std::vector<std::function<void()>> endings = {
      [] { TapOk(); },
      [] { Press(VK_ESCAPE); },
      [] { Then([] { SendMessageW(Front(), WM_CLOSE, 0, 0); }); },
      [] { Then([] { SendMessageW(Front(), WM_COMMAND, IDCANCEL, 0); }); },
      [] { Then([] { SendMessageW(Front(), WM_COMMAND, IDM_DONE, 0); }); },
      [] { Then([] { SendMessageW(Front(), WM_COMMAND, IDM_CANCEL, 0); }); },
  };
  // Written once for all the openings. The probe starts as FALSE each time, so every opening has
  // to load the page anew to pass.
  WritePage(PROBE_PAGE);
  for (size_t i = 0; i < endings.size(); ++i) {
    BOOL probe = FALSE;
    Inspect([&probe](HWND) { probe = HasAnchor(L"probe"); });
    endings[i]();
    ShowHelpWindow(owner);
    EXPECT_TRUE(probe) << "opening " << i;
    EXPECT_EQ(GetActiveWindow(), owner) << "ending " << i;
  }
}

TEST_F(HelpTest, AMessagePostedToTheMainWindowWaitsUntilTheHelpWindowCloses)
{
  constexpr UINT PROBE_MESSAGE = WM_APP + 7;
  WritePage(PROBE_PAGE);
  bool receivedWhileOpen = true;
  // Posted from a step, so it enters the queue while the help window's own loop is running.
  Then([this] { PostMessageW(owner, PROBE_MESSAGE, 0, 0); });
  Inspect([&](HWND) { receivedWhileOpen = window_test::Contains(window_test::MessagesTo(owner), PROBE_MESSAGE); });
  TapOk();
  ShowHelpWindow(owner);
  EXPECT_FALSE(receivedWhileOpen);
  // Closing the window does not deliver the message either; it arrives once the main window's
  // messages are pumped, so it was held back and not lost.
  EXPECT_FALSE(window_test::Contains(window_test::MessagesTo(owner), PROBE_MESSAGE));
  window_test::PumpMessages();
  EXPECT_TRUE(window_test::Contains(window_test::MessagesTo(owner), PROBE_MESSAGE));
}

// The shipped guide in English and in the language of every module
// (resources/lirabel.<digits>.rc beside resources/help.<digits>.html): each
// page plain ASCII, with the same sections as the English one, and every
// link's target there once the page is loaded.
TEST_F(HelpTest, TheShippedGuideOfEveryLanguageLoadsWithEveryLinkTarget)
{
  const std::filesystem::path resources = std::filesystem::path(LIRABEL_SOURCE_DIR) / "resources";
  // The English page has to be first, because the loop below takes the first page's link targets
  // as the measure for the others.
  std::vector<std::string> pages = {"help.html"};
  const std::regex script("lirabel\\.([0-9A-F]{4})\\.rc");
  for (const auto& entry : std::filesystem::directory_iterator(resources)) {
    std::smatch digits;
    const std::string name = entry.path().filename().string();
    // The whole name has to match, with four digits in upper case: lirabel.0407.rc adds
    // help.0407.html, while a name without digits adds nothing.
    if (std::regex_match(name, digits, script)) pages.push_back("help." + digits[1].str() + ".html");
  }
  ASSERT_GE(pages.size(), 3u) << "English, German and Spanish";
  auto linkTargets = [](const std::string& page) {
    std::vector<std::wstring> targets;
    const std::regex link("href=\"#([a-z]+)\"");
    for (auto match = std::sregex_iterator(page.begin(), page.end(), link); match != std::sregex_iterator(); ++match) {
      const std::string name = (*match)[1];
      targets.emplace_back(name.begin(), name.end());
    }
    return targets;
  };
  std::vector<std::wstring> english;
  for (const std::string& name : pages) {
    SCOPED_TRACE(name);
    std::ifstream file(resources / name, std::ios::binary);
    ASSERT_TRUE(file) << "no help page " << name;
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string page = bytes.str();
    // Read as unsigned char because a plain char may be signed, and a byte of 0x80 or more would
    // then be negative and pass the comparison.
    for (unsigned char c : page)
      ASSERT_LT(c, 0x80) << "the guide is plain ASCII (letters as entities), so any 8-bit reading shows it right";
    // Each language's page is written under the English name, so the window shows it without its
    // language module being loaded.
    WritePage(page);
    const std::vector<std::wstring> targets = linkTargets(page);
    if (english.empty()) english = targets;
    // Compares the order of the links as well as their names.
    EXPECT_EQ(targets, english) << "the same sections as the English page";
    ASSERT_GE(targets.size(), 10u);
    std::vector<std::wstring> missing;
    // The anchors are asked for while the window is open, since the viewer is reached through the
    // window in front.
    Inspect([&](HWND) {
      for (const std::wstring& target : targets)
        if (!HasAnchor(target.c_str())) missing.push_back(target);
    });
    TapOk();
    ShowHelpWindow(owner);
    // The message is evaluated on failure alone, so missing[0] is not touched when the list is
    // empty.
    EXPECT_TRUE(missing.empty()) << "missing anchors, first: " << std::string(missing[0].begin(), missing[0].end());
  }
}

// With a language module in use, its page beside the program file, named by
// the module's four digits, when there is one; the English page otherwise.
TEST_F(HelpTest, ThePageOfTheLanguageModuleInUseIsShownWhenThereIsOne)
{
  WritePage(PROBE_PAGE);
  // The empty wide literal in front joins with the macro's narrow one and makes the whole path
  // wide.
  HMODULE german = LoadLibraryW(L"" LIRABEL_LANGUAGE_MODULES L"/lirabel.0407.mui");
  ASSERT_NE(german, nullptr);
  // The page's name follows ResourceInstance, so this assignment is what puts the German module in
  // use.
  ResourceInstance = german;
  const std::wstring folderText = folder.wstring();
  WCHAR path[260];
  GetHelpFilePath(path, 260);
  EXPECT_EQ(std::wstring(path), folderText + L"/help.html") << "no German page yet";
  std::ofstream(folder / "help.0407.html", std::ios::binary)
      << "<html><body><p><a name=\"deutsch\">Deutsch</a></p></body></html>";
  // The same call now gives another answer because the file exists: the choice is made at each
  // call and not remembered.
  GetHelpFilePath(path, 260);
  EXPECT_EQ(std::wstring(path), folderText + L"/help.0407.html");
  BOOL german_page = FALSE;
  Inspect([&german_page](HWND) { german_page = HasAnchor(L"deutsch"); });
  TapOk();
  ShowHelpWindow(owner);
  EXPECT_TRUE(german_page);
  // Set back before the module is freed below, so ResourceInstance is not left pointing at an
  // unloaded module.
  ResourceInstance = ProgramInstance;
  GetHelpFilePath(path, 260);
  EXPECT_EQ(std::wstring(path), folderText + L"/help.html") << "the program's own texts: the English page";
  FreeLibrary(german);
}

TEST(HelpFilePath, IsTheProgramFilesFolderAndTheNameOrTheBareFolderWhenThatDoesNotFit)
{
  struct Case {
    const WCHAR* program;
    int capacity;
    const WCHAR* expected;
  };
  // The full path has 26 characters, 16 for the folder and 10 for "/help.html", and needs 27
  // places with its terminator. A capacity of 27 just fits; 26 is one short and gives the folder
  // without a trailing slash, not a path cut in the middle.
  const Case cases[] = {
      {L"/opt/lirabel/bin/lirabel", 260, L"/opt/lirabel/bin/help.html"},
      {L"/opt/lirabel/bin/lirabel", 27, L"/opt/lirabel/bin/help.html"},
      {L"/opt/lirabel/bin/lirabel", 26, L"/opt/lirabel/bin"},
  };
  // This test has no fixture to set the instance, so it does so itself.
  ProgramInstance = GetModuleHandleW(nullptr);
  for (const Case& c : cases) {
    SetTestProgramFileName(c.program);
    WCHAR path[260];
    GetHelpFilePath(path, c.capacity);
    EXPECT_STREQ(path, c.expected) << c.capacity;
  }
  // The test name holds for the whole process, so it is cleared for the tests that follow.
  SetTestProgramFileName(nullptr);
}

}  // namespace
}  // namespace dialogs_test
