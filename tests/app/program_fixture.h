// Shared by the program's tests: the real start sequence on the headless
// screen in a fresh home (documents folder) and runtime folder, with a fixed
// today and locale; pumping the real message loop; reading the title, the
// views' dates, the navigation controls and the data file; taps on the
// command bar's buttons. TearDown leaves no window, class or mutex behind.
#pragma once

#include <gtest/gtest.h>

#include "app/mainwindow.h"
#include "shellstate/shellstate.h"
#include "app/winmain.h"
#include "core/diary.h"
#include "core/preferences.h"
#include "datafile/datafile.h"
#include "platform/child_process.h"
#include "platform/commandbar.h"
#include "platform/controls.h"
#include "platform/datetime.h"
#include "platform/handle.h"
#include "platform/headless.h"
#include "platform/locale.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "views/calendar.h"
#include "views/chart.h"
#include "views/protocol.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace program_test {

inline SYSTEMTIME Date(WORD year, WORD month, WORD day)
{
  SYSTEMTIME date{};
  date.wYear = year;
  date.wMonth = month;
  date.wDay = day;
  return date;
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override
  {
    PlatformUseHeadless();
    ASSERT_FALSE(home_.path.empty());
    ASSERT_FALSE(runtime_.path.empty());
    SetEnvironment("HOME", home_.path.c_str());
    SetEnvironment("XDG_RUNTIME_DIR", runtime_.path.c_str());
    SetEnvironment("XDG_CONFIG_HOME", nullptr);
    UseLocale("en_US.UTF-8");
    SetToday(Date(2004, 3, 15));
  }

  void TearDown() override
  {
    HeadlessSetIdleHandler({});
    HeadlessDesktopFocus(true);  // the next test starts on a desktop that has the focus
    if (MainWindowHandle != nullptr && IsWindow(MainWindowHandle)) DestroyWindow(MainWindowHandle);
    Pump();
    FinishSavingDataFile();  // the destroyed window's save, written before her home goes
    if (started_) AppCleanup();
    started_ = false;
    // What a run of WinMain leaves to the end of the process.
    UnregisterCalendarClass();
    UnregisterChartClass();
    UnregisterClassW(MAIN_CLASS_NAME, nullptr);
    if (InstanceMutex != nullptr) CloseHandle(InstanceMutex);
    if (ResourceInstance != nullptr && ResourceInstance != ProgramInstance) FreeLibrary(ResourceInstance);
    MainWindowHandle = nullptr;
    InstanceMutex = nullptr;
    ResourceInstance = nullptr;
    AppTitle = nullptr;
    DiaryClearAll();
    ResetPreferencesForTest();
    SetTestLocalTime(nullptr);
    SetTestProgramFileName(nullptr);
    for (auto& [name, value] : savedEnvironment_)
      if (value.has_value())
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }

  void SetEnvironment(const std::string& name, const char* value)
  {
    if (savedEnvironment_.count(name) == 0) {
      const char* old = std::getenv(name.c_str());
      savedEnvironment_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value != nullptr)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }

  void UseLocale(const char* name)
  {
    SetEnvironment("LANG", name);
    SetEnvironment("LC_ALL", nullptr);
    SetTestLocale(name);
  }

  void SetToday(SYSTEMTIME today)
  {
    today_ = today;
    SetTestLocalTime(&today_);
  }

  // Runs the start sequence up to the shown main window and its first activation.
  void Start()
  {
    int exitCode = -1;
    ASSERT_EQ(StartProgram(GetModuleHandleW(nullptr), SW_SHOW, &exitCode), 1) << "exit code " << exitCode;
    started_ = true;
    Pump();
  }

  // The whole program, WinMain with an empty command line, which cleans up after itself.
  int RunWinMain()
  {
    WCHAR commandLine[] = L"";
    started_ = false;
    return WinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW);
  }

  // Handles every message there is; false once the quit message came.
  bool Pump()
  {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quitCode_ = static_cast<int>(message.wParam);
        return false;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    return true;
  }

  void Command(int id, WORD notification = 0, HWND control = nullptr)
  {
    SendMessageW(MainWindowHandle, WM_COMMAND, MAKEWPARAM(id, notification), reinterpret_cast<LPARAM>(control));
    Pump();
  }

  std::wstring Title() const
  {
    WCHAR text[256] = {};
    GetWindowTextW(MainWindowHandle, text, 256);
    return text;
  }

  HWND View(int id) const { return GetDlgItem(MainWindowHandle, id); }
  HWND CommandBar() const { return View(IDC_COMMANDBAR); }
  HWND BarControl(int id) const { return GetDlgItem(CommandBar(), id); }

  SYSTEMTIME ViewDate(int id) const
  {
    SYSTEMTIME date{};
    SendMessageW(View(id), UM_GETDATE, 0, reinterpret_cast<LPARAM>(&date));
    return date;
  }

  void SetViewDate(int id, SYSTEMTIME date) { SendMessageW(View(id), UM_SETDATE, 0, reinterpret_cast<LPARAM>(&date)); }

  std::wstring YearText() const
  {
    WCHAR text[32] = {};
    GetWindowTextW(BarControl(IDC_YEAREDIT), text, 32);
    return text;
  }

  LRESULT MonthIndex() const { return SendMessageW(BarControl(IDC_MONTHCOMBO), CB_GETCURSEL, 0, 0); }

  // A tap on the command bar's button for command.
  void TapCommandBarButton(int command)
  {
    LRESULT index = SendMessageW(CommandBar(), TB_COMMANDTOINDEX, static_cast<WPARAM>(command), 0);
    RECT rect{};
    SendMessageW(CommandBar(), TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    POINT center{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(CommandBar(), &center);
    HeadlessTap(center.x, center.y);
    Pump();
  }

  std::string DataFilePath() const { return home_.path + "/Documents/lirabel.xml"; }

  // The data file once the save in flight, if any, has reached the disk (a
  // deactivation's save runs on a thread of its own); its result still waits
  // for the program.
  std::string DataFile() const
  {
    WaitForDataFileSave();
    std::ifstream file(DataFilePath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  child_process::PrivateFolder home_;
  child_process::PrivateFolder runtime_;
  SYSTEMTIME today_{};
  int quitCode_ = -1;
  bool started_ = false;
  std::map<std::string, std::optional<std::string>> savedEnvironment_;
};

inline bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

}  // namespace program_test
