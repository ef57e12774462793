// Menus as records and as open pop-up windows: menu 102 read from the
// program's resources, items found by command and by position, bad handles
// and items refused, and TrackPopupMenuEx run by taps and keys, with
// separators and disabled items passed over and a cascade of submenus.
#include <deque>
#include <functional>
#include <string>

#include "bars_fixture.h"
#include "platform/headless.h"

namespace {

using namespace bars_test;

// The flags decide whether item is a command or a position. The buffer starts zeroed, so it is
// terminated even if the call writes nothing.
std::wstring ItemText(HMENU menu, UINT item, UINT flags)
{
  WCHAR text[64] = {};
  GetMenuStringW(menu, item, text, 64, flags);
  return text;
}

// TrackPopupMenuEx returns only after the menu has closed, so a test cannot send input after
// calling it. The input is queued in script_ instead, and the idle handler plays one step whenever
// the message loop has nothing else to do.
class MenuTest : public BarsTest {
 protected:
  void SetUp() override
  {
    BarsTest::SetUp();
    HeadlessSetIdleHandler([this] {
      if (script_.empty()) return false;
      // The step leaves the queue before it runs, so if it makes the loop idle again, the next
      // step is played and not the same one twice.
      std::function<void()> step = std::move(script_.front());
      script_.pop_front();
      step();
      return true;
    });
  }
  void TearDown() override
  {
    // The handler holds this fixture's pointer, so it must go before the fixture does. Going
    // before the base TearDown also keeps leftover steps from running during it.
    HeadlessSetIdleHandler({});
    BarsTest::TearDown();
  }

  // A menu of three items: "One" 11, a separator, "Two" 12 (greyed), "Three" 13.
  static HMENU MakeMenu()
  {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 11, L"One");
    // The separator takes a position as well, so "Three" is at position 3.
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 12, L"Two");
    AppendMenuW(menu, MF_STRING, 13, L"Three");
    return menu;
  }

  // Runs the menu at (20, 100) with TPM_RETURNCMD while the script plays.
  UINT Track(HMENU menu, std::deque<std::function<void()>> script)
  {
    // The script has to be in place before the call, which blocks until the menu closes. The
    // result is the chosen command, or 0 for none.
    script_ = std::move(script);
    return static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD, 20, 100, parent_, nullptr));
  }

  // Builds a step for the script; the key is pressed only when the step is played.
  static std::function<void()> Press(UINT key)
  {
    return [key] { HeadlessKey(key); };
  }
  static std::function<void()> TapAt(int x, int y)
  {
    return [x, y] { HeadlessTap(x, y); };
  }

  // Steps still to be played, the next one at the front.
  std::deque<std::function<void()>> script_;
};

TEST_F(MenuTest, ProgramMenuFromResources)
{
  HMENU menu = LoadMenuW(module_, MAKEINTRESOURCEW(102));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  EXPECT_EQ(ItemText(menu, 0, MF_BYPOSITION), L"View");
  EXPECT_EQ(ItemText(menu, 1, MF_BYPOSITION), L"Menu");
  HMENU view = GetSubMenu(menu, 0);
  HMENU main = GetSubMenu(menu, 1);
  EXPECT_EQ(GetMenuItemCount(view), 5);
  const UINT viewCommands[5] = {40006, 40007, 40200, 40029, 40009};
  for (int index = 0; index < 5; ++index)
    EXPECT_EQ(GetMenuItemID(view, index), viewCommands[index]) << index;
  EXPECT_EQ(GetMenuItemCount(main), 9);
  // The 0 at position 6 is the separator, which has no command; its state is checked below.
  const UINT mainCommands[9] = {40012, 40014, 40025, 40016, 40036, 40201, 0, 40038, 40018};
  for (int index = 0; index < 9; ++index)
    EXPECT_EQ(GetMenuItemID(main, index), mainCommands[index]) << index;
  EXPECT_EQ(GetMenuState(main, 6, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(ItemText(menu, 40016, MF_BYCOMMAND), L"Security") << "by command, through the submenus";
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1)) << "a submenu has no command";
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(view)) << "submenus go with their menu";
  EXPECT_EQ(LoadMenuW(module_, MAKEINTRESOURCEW(4242)), nullptr);
}

TEST_F(MenuTest, BadHandlesAndItemsAreRefused)
{
  HMENU menu = MakeMenu();
  // A made-up value that no menu call here returned.
  auto stale = reinterpret_cast<HMENU>(0x4);
  EXPECT_FALSE(IsMenu(stale));
  EXPECT_EQ(GetMenuItemCount(stale), -1);
  EXPECT_FALSE(AppendMenuW(stale, MF_STRING, 1, L"x"));
  EXPECT_EQ(CheckMenuItem(menu, 99, MF_CHECKED), static_cast<DWORD>(-1));
  // The menu has four entries, at positions 0 to 3.
  EXPECT_EQ(CheckMenuItem(menu, 7, MF_BYPOSITION | MF_CHECKED), static_cast<DWORD>(-1));
  // A menu inside itself would be a cycle without an end for searching or destroying.
  EXPECT_FALSE(AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), L"Itself"));
  HMENU sub = CreatePopupMenu();
  // From here the submenu belongs to menu: attaching it a second time is refused, and destroying
  // menu destroys it too.
  EXPECT_TRUE(AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Sub"));
  EXPECT_FALSE(AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Twice"));
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(sub));
}

TEST_F(MenuTest, TrackedByKeysAndTaps)
{
  HMENU menu = MakeMenu();
  // Rows: One 2..22, separator 22..29, Two 29..49, Three 49..69, at screen y 100.
  struct Case {
    const char* name;
    std::deque<std::function<void()>> script;
    UINT expected;
  };
  // The taps aim at the middle of a row: y 159 lies in Three's 149..169, y 139 in Two's 129..149.
  // A tap on the greyed item leaves the menu open, so that script needs Escape to end.
  Case cases[] = {
      {"Down selects the first item, Enter chooses it", {Press(VK_DOWN), Press(VK_RETURN)}, 11},
      {"the separator and the greyed item are passed over", {Press(VK_DOWN), Press(VK_DOWN), Press(VK_RETURN)}, 13},
      {"Up wraps to the last", {Press(VK_UP), Press(VK_RETURN)}, 13},
      {"Escape chooses nothing", {Press(VK_DOWN), Press(VK_ESCAPE)}, 0},
      {"a tap on an item chooses it", {TapAt(40, 100 + 59)}, 13},
      {"a tap on a greyed item does nothing", {TapAt(40, 100 + 39), Press(VK_ESCAPE)}, 0},
      {"a tap outside closes", {TapAt(200, 30)}, 0},
  };
  for (Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(Track(menu, std::move(test.script)), test.expected);
    EXPECT_EQ(OpenMenuWindow(), nullptr);
  }
  // Once enabled, Two is no longer passed over, so the same keys that chose 13 above now stop at
  // 12.
  EnableMenuItem(menu, 12, MF_ENABLED);
  EXPECT_EQ(Track(menu, {Press(VK_DOWN), Press(VK_DOWN), Press(VK_RETURN)}), 12U);
  DestroyMenu(menu);
}

TEST_F(MenuTest, WithoutReturnCmdTheOwnerHearsTheChoiceAfterwards)
{
  HMENU menu = MakeMenu();
  // Track would pass TPM_RETURNCMD, so the script is set by hand here.
  script_ = {Press(VK_DOWN), Press(VK_RETURN)};
  // Without that flag the result only tells success; the command arrives as a message once Pump
  // runs.
  EXPECT_TRUE(TrackPopupMenuEx(menu, 0, 20, 100, parent_, nullptr));
  EXPECT_TRUE(Notifications().empty()) << "posted, not sent";
  Pump();
  EXPECT_EQ(Commands(), std::vector<int>{11});
  DestroyMenu(menu);
}

TEST_F(MenuTest, SubmenusCascade)
{
  HMENU menu = MakeMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 21, L"Inner one");
  AppendMenuW(sub, MF_STRING, 22, L"Inner two");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More");
  // End selects "More", Right opens its submenu with the first item selected, and Down moves on to
  // "Inner two".
  EXPECT_EQ(Track(menu, {Press(VK_END), Press(VK_RIGHT), Press(VK_DOWN), Press(VK_RETURN)}), 22U);
  // Left closes only the submenu; the top menu stays for another choice.
  EXPECT_EQ(Track(menu, {Press(VK_END), Press(VK_RETURN), Press(VK_LEFT), Press(VK_UP), Press(VK_RETURN)}), 13U);
  // A tap on the submenu's item, after a tap opened it.
  EXPECT_EQ(Track(menu, {TapAt(40, 100 + 79),
                         [] {
                           HWND inner = nullptr;
                           // The submenu's place is looked up, not assumed. Menu windows have the
                           // class #32768, and the top menu starts at x 20, so the one further
                           // right than 60 is the submenu. The callback cannot capture, as it must
                           // convert to a plain function pointer, so the result travels through
                           // the LPARAM.
                           EnumWindows(
                               [](HWND window, LPARAM found) {
                                 WCHAR name[16] = {};
                                 GetClassNameW(window, name, 16);
                                 RECT rect{};
                                 GetWindowRect(window, &rect);
                                 if (std::wstring(name) == L"#32768" && rect.left > 60)
                                   *reinterpret_cast<HWND*>(found) = window;
                                 return TRUE;
                               },
                               reinterpret_cast<LPARAM>(&inner));
                           RECT rect{};
                           GetWindowRect(inner, &rect);
                           // 2 skips the margin above the first row and 10 is half a row, which
                           // hits "Inner one", command 21.
                           HeadlessTap(rect.left + 20, rect.top + 2 + 10);
                         }}),
            21U);
  DestroyMenu(menu);
}

}  // namespace
