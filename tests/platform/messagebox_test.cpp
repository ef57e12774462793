// MessageBoxW on the headless screen: the box is answered by keys or taps
// injected while its modal loop waits, and checked for its result, its
// placement, its title, its icon and its owner's state while it shows.
#include <functional>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "platform/locale.h"

namespace control_test {
namespace {

// MessageBoxW does not return until it is answered, so a test cannot act after calling it. Run
// therefore feeds the input from the idle handler, which is called while the box's own loop waits,
// and leaves what it saw in seen_.
class MessageBoxTest : public ControlTest {
 protected:
  // What the test saw while the box was showing.
  struct Seen {
    // Kept after the box has closed, so that a test can check that the window is really gone.
    HWND box = nullptr;
    RECT rect = {};
    BOOL ownerEnabled = TRUE;
    std::wstring title;
  };

  // Shows the box; when its loop first waits, records what is shown and runs
  // answer(box), which injects the user's input. Further steps run, one each
  // time the loop waits again.
  int Run(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, const std::function<void(HWND)>& answer,
          const std::vector<std::function<void(HWND)>>& more = {})
  {
    // Counts the waits of the loop. At 0 the box is recorded and answered, at k the function
    // more[k - 1] runs, and after the last one the handler returns false as it has nothing left to
    // do.
    size_t step = 0;
    HeadlessSetIdleHandler([&]() {
      // The box is found as the active window, which holds because the handler first runs once the
      // box is up and waiting.
      HWND box = GetActiveWindow();
      if (step == 0) {
        seen_.box = box;
        GetWindowRect(box, &seen_.rect);
        // Without an owner there is nothing to disable, so the field simply stays TRUE.
        seen_.ownerEnabled = owner ? IsWindowEnabled(owner) : TRUE;
        WCHAR title[64] = {};
        GetWindowTextW(box, title, 64);
        seen_.title = title;
        answer(box);
      } else if (step <= more.size()) {
        more[step - 1](box);
      } else {
        return false;
      }
      ++step;
      return true;
    });
    int result = MessageBoxW(owner, text, caption, type);
    // The handler refers to locals and parameters of this call, so it must be removed before they
    // go out of scope.
    HeadlessSetIdleHandler({});
    return result;
  }

  static std::function<void(HWND)> Press(UINT key)
  {
    return [key](HWND) { HeadlessKey(key); };
  }

  // The button is looked up only when the returned function runs, since the case tables are built
  // before any box exists. The tap goes to the middle of the button.
  static std::function<void(HWND)> TapButton(int id)
  {
    return [id](HWND box) {
      RECT rect = {};
      GetWindowRect(GetDlgItem(box, id), &rect);
      HeadlessTap((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    };
  }

  Seen seen_;
};

TEST_F(MessageBoxTest, KeysAndTapsGiveTheExpectedAnswers)
{
  struct Case {
    const char* name;
    UINT type;
    std::function<void(HWND)> answer;
    int result;
  };
  // Escape gives the declining answer where there is one, IDNO or IDCANCEL, and IDOK where OK is
  // the only button. Enter gives the default button, which MB_DEFBUTTON2 moves from Yes to No.
  const Case cases[] = {
      {"OK box, Escape", MB_OK | MB_ICONERROR, Press(VK_ESCAPE), IDOK},
      {"OK box, Enter", MB_OK | MB_ICONERROR, Press(VK_RETURN), IDOK},
      {"OK box, tap OK", MB_OK, TapButton(IDOK), IDOK},
      {"yes/no box, Escape", MB_YESNO | MB_ICONQUESTION, Press(VK_ESCAPE), IDNO},
      {"yes/no box, Enter", MB_YESNO | MB_ICONQUESTION, Press(VK_RETURN), IDYES},
      {"yes/no box, tap No", MB_YESNO, TapButton(IDNO), IDNO},
      {"yes/no box, tap Yes", MB_YESNO, TapButton(IDYES), IDYES},
      {"yes/no box, No by default, Enter", MB_YESNO | MB_DEFBUTTON2, Press(VK_RETURN), IDNO},
      {"OK/Cancel box, Escape", MB_OKCANCEL, Press(VK_ESCAPE), IDCANCEL},

  };
  for (const Case& c : cases)
    EXPECT_EQ(Run(parent_, L"Are you sure?", L"Lirabel", c.type, c.answer), c.result) << c.name;
}

TEST_F(MessageBoxTest, EnterPressesTheFocusedButton)
{
  // Tab moves the focus from Yes to No. Enter is sent at the next wait, once Tab has been handled,
  // and must give IDNO although Yes is the default.
  EXPECT_EQ(Run(parent_, L"Are you sure?", L"Lirabel", MB_YESNO, Press(VK_TAB), {Press(VK_RETURN)}), IDNO);
}

// The owner's state while the box shows was recorded by Run; its state afterwards is read
// directly, to see that it was enabled again.
TEST_F(MessageBoxTest, OwnerIsDisabledWhileTheBoxShows)
{
  EXPECT_EQ(Run(parent_, L"Your passwords do not match", nullptr, MB_ICONERROR, Press(VK_RETURN)), IDOK);
  EXPECT_FALSE(seen_.ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(parent_));
  EXPECT_FALSE(IsWindow(seen_.box));
}

TEST_F(MessageBoxTest, BoxIsCentredOnTheWorkAreaAndCarriesItsCaption)
{
  Run(parent_, L"Are you sure, you want to delete all data from your diary?", L"Lirabel", MB_YESNO | MB_ICONQUESTION,
      Press(VK_ESCAPE));
  EXPECT_EQ(seen_.title, L"Lirabel");
  int centreX = (seen_.rect.left + seen_.rect.right) / 2;
  int centreY = (seen_.rect.top + seen_.rect.bottom) / 2;
  EXPECT_NEAR(centreX, 120, 1);
  // The work area starts at y = 26 and is 294 high, so its middle is 26 + 147 = 173. One pixel of
  // tolerance covers the rounding for boxes of odd size.
  EXPECT_NEAR(centreY, 26 + 294 / 2, 1);
  EXPECT_GE(seen_.rect.left, 0);
  EXPECT_LE(seen_.rect.right, 240);

  Run(parent_, L"Wrong password", nullptr, MB_ICONERROR, Press(VK_ESCAPE));
  // With a null caption the title stays empty.
  EXPECT_EQ(seen_.title, L"");
}

TEST_F(MessageBoxTest, LongTextIsWrappedIntoATallerBox)
{
  // Both boxes have the same type and no icon, so only the text can account for the difference in
  // height.
  Run(parent_, L"Short", nullptr, MB_OK, Press(VK_RETURN));
  LONG shortHeight = seen_.rect.bottom - seen_.rect.top;
  std::wstring longText;
  for (int word = 0; word < 40; ++word)
    longText += L"period ";
  Run(parent_, longText.c_str(), nullptr, MB_OK, Press(VK_RETURN));
  EXPECT_GT(seen_.rect.bottom - seen_.rect.top, shortHeight);
  EXPECT_LE(seen_.rect.right - seen_.rect.left, 240);
}

TEST_F(MessageBoxTest, IconsAreDrawnByKind)
{
  COLORREF disc = 0;
  COLORREF centre = 0;
  // Samples the screen while the box is up and only then closes it with Escape. One point lies
  // near the icon's top edge, to get the disc's colour, the other at the icon's centre.
  auto look = [&](HWND box) {
    RECT rect = {};
    GetWindowRect(box, &rect);
    // A one-line text: the icon's square starts 8 pixels inside the box.
    disc = HeadlessPixel(rect.left + 8 + 16, rect.top + 8 + 3);
    centre = HeadlessPixel(rect.left + 8 + 16, rect.top + 8 + 16);
    HeadlessKey(VK_ESCAPE);
  };
  Run(parent_, L"Error", nullptr, MB_ICONERROR, look);
  EXPECT_GT(GetRValue(disc), 150);
  EXPECT_LT(GetGValue(disc), 60);
  EXPECT_EQ(centre, RGB(255, 255, 255));  // where the white cross's bars meet

  Run(parent_, L"Question", nullptr, MB_YESNO | MB_ICONQUESTION, look);
  EXPECT_GT(GetBValue(disc), 150);
  EXPECT_LT(GetRValue(disc), 60);

  Run(parent_, L"Plain", nullptr, MB_OK, look);
  // Without an icon the same spot must not show the red that the error box had there.
  EXPECT_FALSE(GetRValue(disc) > 150 && GetGValue(disc) < 60);
}

// The buttons speak the user's language, English for any other.
TEST_F(MessageBoxTest, ButtonsAreLabelledInTheUsersLanguage)
{
  struct Case {
    const char* locale;
    const WCHAR* yes;
    const WCHAR* no;
  };
  // Japanese stands for a language without labels of its own and must fall back to English.
  const Case cases[] = {
      {"en_US", L"Yes", L"No"}, {"de_DE", L"Ja", L"Nein"}, {"es_ES", L"S\u00ed", L"No"}, {"ja_JP", L"Yes", L"No"}};
  for (const Case& c : cases) {
    SetTestLocale(c.locale);
    std::wstring yes, no;
    // The labels are read inside the handler because the buttons no longer exist when Run returns.
    Run(parent_, L"Sure?", L"", MB_YESNO, [&](HWND box) {
      WCHAR text[32] = {};
      GetWindowTextW(GetDlgItem(box, IDYES), text, 32);
      yes = text;
      GetWindowTextW(GetDlgItem(box, IDNO), text, 32);
      no = text;
      HeadlessKey(VK_ESCAPE);
    });
    EXPECT_EQ(yes, c.yes) << c.locale;
    EXPECT_EQ(no, c.no) << c.locale;
  }
  // Takes the test locale away again, so that it does not carry over into later tests.
  SetTestLocale(nullptr);
}

TEST_F(MessageBoxTest, NullTextAndOwnerAreAccepted)
{
  EXPECT_EQ(Run(nullptr, nullptr, nullptr, MB_OK, Press(VK_RETURN)), IDOK);
}

}  // namespace
}  // namespace control_test
