// Shared by the menu, menu-bar, command-bar and tooltip tests: builders of the
// program's two bars as its main window makes them, from the program's own
// resource bundle loaded as a module (its menu-bar descriptors, menus, bitmaps and
// strings, by the ids of resources/resource_ids.h); and a fixture with the
// control fixture's parent window stretched over the whole work area like the
// main window, that waits for timers and finds the open menu.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "control_fixture.h"
#include "platform/base/utf8.h"
#include "platform/commandbar.h"
#include "platform/menu.h"
#include "platform/resource.h"
#include "platform/shell.h"
#include "resources/resource_ids.h"

namespace bars_test {

using control_test::Notifications;
using control_test::OnNotification;

// A menu bar of descriptor `id` of module for parent; null when refused.
inline HWND CreateMenuBarFor(HWND parent, HMODULE module, UINT id)
{
  SHMENUBARINFO info{};
  info.cbSize = SHMENUBARINFO_SIZE;
  info.hwndParent = parent;
  info.nToolBarId = id;
  info.hInstRes = module;
  return SHCreateMenuBar(&info) ? info.hwndMB : nullptr;
}

// The main window's six image buttons after "View" and "Menu", with their
// tooltips (tooltips: eight entries that must outlive the bar).
inline void AddProgramImageButtons(HWND bar, HMODULE module, LPCWSTR (&tooltips)[8])
{
  CommandBar_AddBitmap(bar, module, IDB_MENUBAR_IMAGES, 6, 16, 16);
  const int commands[6] = {IDM_CALENDAR, IDM_CHART, IDM_TODAY, IDB_EDITDAY, IDM_STARTCYCLE, IDM_CLEARDB};
  TBBUTTON buttons[6] = {};
  for (int image = 0; image < 6; ++image)
    buttons[image] = TBBUTTON{image, commands[image], TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, -1};
  SendMessageW(bar, TB_ADDBUTTONSW, 6, reinterpret_cast<LPARAM>(buttons));
  const UINT tooltipStrings[6] = {IDS_TIP_CALENDAR, IDS_TIP_CHART,      IDS_TIP_TODAY,
                                  IDS_TIP_EDITDAY,  IDS_TIP_STARTCYCLE, IDS_TIP_CLEARDB};
  for (int index = 0; index < 6; ++index)
    tooltips[index + 2] = LoadStringW(module, tooltipStrings[index], nullptr, 0);
  SendMessageW(bar, TB_SETTOOLTIPS, 8, reinterpret_cast<LPARAM>(tooltips));
}

struct CommandBarParts {
  HWND bar = nullptr;
  HWND combo = nullptr;
  HWND yearEdit = nullptr;
  HWND yearSpin = nullptr;
};

// The main window's command bar: four arrows, three placeholders, the month
// combo box before button 2 and the year edit box with its up-down control.
inline CommandBarParts CreateProgramCommandBar(HWND parent, HMODULE module)
{
  CommandBarParts parts;
  parts.bar = CommandBar_Create(module, parent, IDC_COMMANDBAR);
  if (parts.bar == nullptr) return parts;
  CommandBar_AddBitmap(parts.bar, module, IDB_COMMANDBAR_IMAGES, 7, 16, 16);
  const int commands[7] = {IDB_FIRSTMONTH, IDB_PREVMONTH, 0, 0, 0, IDB_NEXTMONTH, IDB_LASTMONTH};
  TBBUTTON buttons[7] = {};
  for (int image = 0; image < 7; ++image) {
    BYTE state = commands[image] != 0 ? TBSTATE_ENABLED : 0;
    buttons[image] = TBBUTTON{image, commands[image], state, TBSTYLE_BUTTON, {}, 0, -1};
  }
  SendMessageW(parts.bar, TB_ADDBUTTONSW, 7, reinterpret_cast<LPARAM>(buttons));
  parts.combo = CommandBar_InsertComboBox(parts.bar, module, 70, 0x200003, IDC_MONTHCOMBO, 2);
  const WCHAR* months[3] = {L"Jan", L"Feb", L"Mar"};
  for (const WCHAR* month : months)
    SendMessageW(parts.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(month));
  parts.yearEdit = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 120, 1, 74, 20, parts.bar,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_YEAREDIT)), module, nullptr);
  parts.yearSpin =
      CreateUpDownControl(0x50000216, 0, 0, 0, 0, parts.bar, IDC_YEARSPIN, module, parts.yearEdit, 0, 2020, 2002);
  return parts;
}

class BarsTest : public control_test::ControlTest {
 protected:
  static void SetUpTestSuite()
  {
    ControlTest::SetUpTestSuite();
    module_ = LoadLibraryW(platform::Utf8ToWide(LIRABEL_PROGRAM_BUNDLE).c_str());
  }
  static void TearDownTestSuite() { FreeLibrary(module_); }

  void SetUp() override
  {
    ControlTest::SetUp();
    ASSERT_NE(module_, nullptr) << LIRABEL_PROGRAM_BUNDLE;
    MoveWindow(parent_, 0, 26, 240, 294, TRUE);
    Pump();
  }

  // A menu bar of descriptor `id` for `owner` (the parent when null); null when refused.
  HWND MakeMenuBar(UINT id, HWND owner = nullptr)
  {
    HWND bar = CreateMenuBarFor(owner != nullptr ? owner : parent_, module_, id);
    Pump();
    return bar;
  }

  // The main window's menu bar: "View", "Menu" and six image buttons with tooltips.
  HWND MakeProgramMenuBar()
  {
    HWND bar = MakeMenuBar(102);
    if (bar != nullptr) AddProgramImageButtons(bar, module_, tooltips_);
    Pump();
    return bar;
  }

  // The main window's command bar (CreateProgramCommandBar), its parts kept.
  HWND MakeProgramCommandBar()
  {
    CommandBarParts parts = CreateProgramCommandBar(parent_, module_);
    combo_ = parts.combo;
    yearEdit_ = parts.yearEdit;
    yearSpin_ = parts.yearSpin;
    Pump();
    Notifications().clear();
    return parts.bar;
  }

  // Delivers messages (timers included) until `done` or `milliseconds` have passed.
  static bool PumpUntil(const std::function<bool()>& done, int milliseconds)
  {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      Pump();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // The open menu's top window, or null.
  static HWND OpenMenuWindow()
  {
    HWND menu = FindWindowW(L"#32768", nullptr);
    return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
  }

  static RECT ItemRect(HWND bar, int index)
  {
    RECT rect{};
    SendMessageW(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    return rect;
  }

  // Taps the middle of button `index` of the bar.
  static void TapButton(HWND bar, int index)
  {
    RECT rect = ItemRect(bar, index);
    Tap(bar, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }

  // The commands the parent received, in order.
  static std::vector<int> Commands()
  {
    std::vector<int> commands;
    for (const control_test::Notification& notification : Notifications())
      commands.push_back(notification.id);
    return commands;
  }

  static HMODULE module_;
  LPCWSTR tooltips_[8] = {};
  HWND combo_ = nullptr;
  HWND yearEdit_ = nullptr;
  HWND yearSpin_ = nullptr;
};

inline HMODULE BarsTest::module_ = nullptr;

}  // namespace bars_test
