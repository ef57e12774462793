// The process's start and end. WinMain fills the shell state in the order of
// the start sequence, applies the single-instance rule, makes and shows the
// main window and runs the message loop; AppCleanup saves the data file at
// the end, and a final save that fails ends the process with
// EXIT_CODE_SAVE_FAILED. The early exits run no cleanup: a launch that ends
// early writes nothing. Start reading at WinMain.
#include "app/winmain.h"

#include "app/instance.h"
#include "app/mainwindow.h"
#include "app/report.h"
#include "shellstate/shellstate.h"
#include "core/diary.h"
#include "datafile/datafile.h"
#include "dialogs/password.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "platform/folders.h"
#include "platform/gdi.h"
#include "platform/htmlview.h"
#include "platform/process.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "views/calendar.h"
#include "views/chart.h"
#include "views/drawres.h"

#include <cwchar>

static ATOM RegisterMainWindowClass();

namespace {

constexpr int LANGUAGE_SUFFIX_CHARACTERS = 10;
// A locale identifier's low ten bits name the language, the six above them
// the sublanguage (the region).
constexpr LCID LANGUAGE_BITS = 0x3FF;
constexpr int SUBLANGUAGE_SHIFT = 10;
constexpr LCID LAST_SUBLANGUAGE = 0x3F;
constexpr WCHAR HTML_VIEWER_LIBRARY[] = L"htmlview.dll";

// The language suffix while the module's name is built: four hex digits and a zero.
char LanguageSuffix[5];

// The data file's loader thread: null when none runs. It loads only into a
// documents folder that is there: a first run's is made by the start itself
// (FinishLoadingDataFile), so that a start that ends early makes nothing.
HANDLE loader = nullptr;
bool loadingStarted = false;
int loadedByLoader = 0;  // written by the loader, read after the wait

DWORD LoadDataFileThread(LPVOID /*parameter*/)
{
  WCHAR folder[MAX_PATH];
  if (SHGetSpecialFolderPath(nullptr, folder, CSIDL_PERSONAL, FALSE)) {
    LoadDataFile();
    loadedByLoader = 1;
  }
  return 0;
}

// AppInit's steps 4 to 8, each of which can fail the start.
int RegisterViewsAndLibraries()
{
  if (!RegisterCalendarClass()) return 0;
  if (!RegisterChartClass()) {
    UnregisterCalendarClass();
    return 0;
  }
  HtmlViewModule = LoadLibraryW(HTML_VIEWER_LIBRARY);
  if (HtmlViewModule == nullptr) return 0;
  if (!InitHTMLControl(HtmlViewModule)) return 0;
  return CoInitializeEx(nullptr, COINIT_MULTITHREADED) < 0 ? 0 : 1;
}

}  // namespace

void StartLoadingDataFile()
{
  if (loadingStarted) return;
  loadingStarted = true;
  DiaryInit();
  loadedByLoader = 0;
  loader = CreateThread(nullptr, 0, LoadDataFileThread, nullptr, 0, nullptr);
}

void StopLoadingDataFile()
{
  if (loader != nullptr) {
    WaitForSingleObject(loader, INFINITE);
    CloseHandle(loader);
    loader = nullptr;
  }
  loadingStarted = false;
}

void FinishLoadingDataFile()
{
  StopLoadingDataFile();
  if (!loadedByLoader) LoadDataFile();  // no thread, or no folder yet
  loadedByLoader = 0;
}

int WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPWSTR /*commandLine*/, int showCommand)
{
  int exitCode = EXIT_CODE_NORMAL;
  if (!StartProgram(instance, showCommand, &exitCode)) return exitCode;
  exitCode = RunMessageLoop();
  if (!AppCleanup()) exitCode = EXIT_CODE_SAVE_FAILED;
  return exitCode;
}

int StartProgram(HINSTANCE instance, int showCommand, int* exitCode)
{
  ProgramInstance = instance;
  *exitCode = EXIT_CODE_NORMAL;
  if (!AppInit()) return 0;
  UseUserLanguage();
  AppTitle = LoadStringW(ResourceInstance, IDS_APPTITLE, nullptr, 0);
  int found = 0;
  if (CheckSingleInstance(MAIN_CLASS_NAME, AppTitle, &found) == E_FAIL || found == 1) {
    *exitCode = EXIT_CODE_OTHER_INSTANCE;
    return 0;
  }
  // The only instance: a file it could not read is kept aside before anything
  // could save, and what she must know waits for the main window.
  ReportDataFileAtStart();
  if (RegisterMainWindowClass() == 0) return 0;
  MainWindowHandle = CreateWindowExW(0, MAIN_CLASS_NAME, AppTitle, WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ProgramInstance, nullptr);
  if (MainWindowHandle == nullptr) return 0;
  ShowWindow(MainWindowHandle, showCommand);
  // The lock of the process that starts: its password is set only by its own
  // security dialog, so at start it never asks (a later launch asks the
  // running instance instead, CheckSingleInstance).
  if (GetRequirePassword() != 0 && AskUnlock(MainWindowHandle) != 1) {
    NotePendingSave();  // the unlock dialog's deactivation saved: on the disk before the end
    *exitCode = EXIT_CODE_OTHER_INSTANCE;
    return 0;
  }
  UpdateWindow(MainWindowHandle);
  return 1;
}

int RunMessageLoop()
{
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

int AppInit()
{
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES};
  InitCommonControlsEx(&controls);
  // DiaryInit, then the data file is read and parsed on a thread of its own
  // (main() starts it earlier still, before the desktop screen opens) while
  // the subsystems are made ready and the drawing resources opened. Nothing
  // reads the stores before the wait at the end: the start goes on as if the
  // file had been loaded there. An early end waits for the thread and loads
  // nothing more.
  StartLoadingDataFile();
  SharedResources = DrawingResources{};
  if (!RegisterViewsAndLibraries()) {
    StopLoadingDataFile();
    return 0;
  }
  CreateDrawingResources();
  FinishLoadingDataFile();
  return 1;
}

int AppCleanup()
{
  NotePendingSave();  // the last deactivation's save, told as ever, before the final one
  const int saved = SaveDataFile();
  if (!saved) ReportFailedSaveAtExit();
  DiaryClearAll();
  DestroyDrawingResources();
  UnregisterCalendarClass();
  UnregisterChartClass();
  if (HtmlViewModule != nullptr) FreeLibrary(HtmlViewModule);
  return saved;
}

namespace {

// The module of exactly lcid: <program file>.<four hex digits>.mui, or null.
HMODULE LoadModuleOfLocale(LCID lcid)
{
  static const char DIGITS[] = "0123456789ABCDEF";
  for (int i = 0; i < 4; ++i)
    LanguageSuffix[i] = DIGITS[(lcid >> (12 - 4 * i)) & 0xF];
  LanguageSuffix[4] = '\0';
  WCHAR suffix[LANGUAGE_SUFFIX_CHARACTERS] = {};
  MultiByteToWideChar(CP_ACP, 0, LanguageSuffix, -1, suffix, LANGUAGE_SUFFIX_CHARACTERS);
  WCHAR path[MAX_PATH + 16] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wcscat(path, L".");
  std::wcscat(path, suffix);
  std::wcscat(path, L".mui");
  return LoadLibraryW(path);
}

}  // namespace

// A locale without a module of its own takes the module of its language with
// the lowest sublanguage (es_MX and es_AR the Spanish one, de_AT and de_CH
// the German one); UserLocale stays the exact locale for dates and numbers.
void UseUserLanguage()
{
  UserLocale = GetUserDefaultLCID();
  ResourceInstance = LoadLanguageModule(UserLocale);
  if (ResourceInstance == nullptr) ResourceInstance = ProgramInstance;
}

HMODULE LoadLanguageModule(LCID lcid)
{
  HMODULE module = LoadModuleOfLocale(lcid);
  const LCID language = lcid & LANGUAGE_BITS;
  for (LCID sublanguage = 1; module == nullptr && sublanguage <= LAST_SUBLANGUAGE; ++sublanguage) {
    const LCID sibling = sublanguage << SUBLANGUAGE_SHIFT | language;
    if (sibling != (lcid & 0xFFFF)) module = LoadModuleOfLocale(sibling);
  }
  return module;
}

// Registers the class "LirabelClass" with MainWindowProc; 0 on failure.
static ATOM RegisterMainWindowClass()
{
  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = ProgramInstance;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = MAIN_CLASS_NAME;
  return RegisterClassW(&windowClass);
}
