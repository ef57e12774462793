// The About dialog: the version line from the program file's version block,
// and how each way out ends the dialog.
#include "dialogs/about.h"

#include "dialog_fixture.h"
#include "dialogs/common.h"

#include <cstring>
#include <fstream>
#include <map>
#include <vector>

namespace dialogs_test {
namespace {

// The bytes of a bundle file, kept for the life of the process (a registered
// program bundle must stay valid).
const std::vector<wchar_t>& BundleBytes(const std::string& path)
{
  static std::map<std::string, std::vector<wchar_t>> kept;
  std::vector<wchar_t>& bytes = kept[path];
  if (bytes.empty()) {
    std::ifstream file(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    bytes.resize((content.size() + sizeof(wchar_t) - 1) / sizeof(wchar_t));
    std::memcpy(bytes.data(), content.data(), content.size());
  }
  return bytes;
}

class AboutTest : public DialogsTest {
 protected:
  void TearDown() override
  {
    UseProgramBundle(LIRABEL_PROGRAM_BUNDLE);
    DialogsTest::TearDown();
  }

  // Makes the bundle file the program's own, as if the program file were another.
  static void UseProgramBundle(const std::string& path)
  {
    const std::vector<wchar_t>& bytes = BundleBytes(path);
    ASSERT_EQ(RegisterProgramBundle(bytes.data(), bytes.size() * sizeof(wchar_t)), 1) << path;
  }

  // The version line and the title while the dialog of template 107 shows.
  std::wstring ShownVersion(const DLGTEMPLATE* about, std::wstring* title = nullptr)
  {
    std::wstring version;
    Inspect([&](HWND dialog) {
      version = TextOf(GetDlgItem(dialog, IDC_VERSION));
      if (title != nullptr) *title = TextOf(dialog);
    });
    Tap(IDOK);
    DialogBoxIndirectParamW(ResourceInstance, about, owner, AboutDialogProc, 0);
    return version;
  }
};

TEST_F(AboutTest, ShowsTheProgramFilesVersionUnderTheProgramTitle)
{
  std::wstring title;
  std::wstring version;
  Inspect([&](HWND dialog) {
    version = TextOf(GetDlgItem(dialog, IDC_VERSION));
    title = TextOf(dialog);
  });
  Tap(IDOK);
  ShowAboutDialog(owner);
  EXPECT_EQ(version, L"Lirabel Version 3.3.6.2");
  EXPECT_EQ(title, L"Tavrin");
}

TEST_F(AboutTest, PartsAboveNineAreDecimalWithoutLeadingZeros)
{
  const DLGTEMPLATE* about = FindDialogTemplate(IDD_ABOUT);
  UseProgramBundle(LIRABEL_TEST_BUNDLES "/dialogs_version_3_10.bundle");
  EXPECT_EQ(ShownVersion(about), L"Lirabel Version 3.10.0.12");
}

TEST_F(AboutTest, WithoutAVersionBlockTheLabelKeepsItsText)
{
  const DLGTEMPLATE* about = FindDialogTemplate(IDD_ABOUT);
  UseProgramBundle(LIRABEL_TEST_BUNDLES "/dialogs_no_version.bundle");
  EXPECT_EQ(ShownVersion(about), L"Lirabel Version");
}

TEST_F(AboutTest, CloseEndsWithOneAndEveryOtherWayOutWithZero)
{
  struct Case {
    const char* name;
    std::function<void()> end;
    INT_PTR result;
  };
  const Case cases[] = {
      {"Close", [] { Tap(IDOK); }, 1},
      {"Enter", [] { Press(VK_RETURN); }, 1},
      {"Escape", [] { Press(VK_ESCAPE); }, 0},
      {"WM_CLOSE", [] { Then([] { SendMessageW(Front(), WM_CLOSE, 0, 0); }); }, 0},
      {"Cancel command", [] { Then([] { SendMessageW(Front(), WM_COMMAND, IDM_CANCEL, 0); }); }, 0},
  };
  for (const Case& c : cases) {
    c.end();
    EXPECT_EQ(DialogBoxIndirectParamW(ResourceInstance, FindDialogTemplate(IDD_ABOUT), owner, AboutDialogProc, 0),
              c.result)
        << c.name;
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner) << c.name;
  }
}

}  // namespace
}  // namespace dialogs_test
