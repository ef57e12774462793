// The command line (see command_line.h): parsed here, the exports themselves
// done by datafile/export.cpp and the import by datafile/import.cpp.
#include "app/command_line.h"

#include "app/mainwindow.h"
#include "app/settings.h"
#include "app/winmain.h"
#include "datafile/export.h"
#include "datafile/import.h"
#include "platform/display.h"
#include "platform/error.h"
#include "platform/handle.h"
#include "platform/process.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "resources/resource_ids.h"
#include "shellstate/shellstate.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// String id of ResourceInstance as UTF-8; empty when the table lacks it.
std::string Utf8String(UINT id)
{
  LPCWSTR text = LoadStringW(ResourceInstance, id, nullptr, 0);
  if (text == nullptr) return std::string();
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return std::string();
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(length - 1));
  return utf8;
}

// The iCalendar file's words in her language; English where the table has none.
IcsTexts IcsTextsOfLanguage()
{
  IcsTexts texts;
  const std::pair<std::string*, UINT> strings[] = {
      {&texts.calendarName, IDS_ICS_CALENDAR_NAME},
      {&texts.menstruation, IDS_ICS_MENSTRUATION},
      {&texts.fertile, IDS_ICS_FERTILE},
      {&texts.basis, IDS_ICS_BASIS},
      {&texts.goals[0], IDS_GOAL_AVOID},
      {&texts.goals[1], IDS_GOAL_CONCEIVE},
      {&texts.goals[2], IDS_GOAL_GIRL},
      {&texts.goals[3], IDS_GOAL_BOY},
  };
  for (const auto& [text, id] : strings) {
    std::string translated = Utf8String(id);
    if (!translated.empty()) *text = translated;
  }
  return texts;
}

bool Is(const char* argument, const char* option) { return std::strcmp(argument, option) == 0; }

// The action asked by the arguments left after the start options.
CommandLineAction ActionOf(const std::vector<char*>& arguments, const char** file)
{
  if (arguments.empty() || arguments[0][0] != '-') return COMMAND_RUN_WINDOW;
  const char* option = arguments[0];
  const bool help = Is(option, "--help") || Is(option, "-h");
  if (help && arguments.size() == 1) return COMMAND_HELP;
  if (help) {
    std::fprintf(stderr, "lirabel: %s takes no FILE\nTry 'lirabel --help'.\n", option);
    return COMMAND_WRONG;
  }
  const bool csv = Is(option, "--export-csv");
  const bool import = Is(option, "--import-csv");
  if (!csv && !import && !Is(option, "--export-ics")) {
    std::fprintf(stderr, "lirabel: unknown option %s\nTry 'lirabel --help'.\n", option);
    return COMMAND_WRONG;
  }
  if (arguments.size() != 2) {
    std::fprintf(stderr, "lirabel: %s needs exactly one FILE\nTry 'lirabel --help'.\n", option);
    return COMMAND_WRONG;
  }
  *file = arguments[1];
  return import ? COMMAND_IMPORT_CSV : csv ? COMMAND_EXPORT_CSV : COMMAND_EXPORT_ICS;
}

// The import under the single-instance lock: while it is held, no instance
// of the program can start and later save over what the import saved.
int ImportUnderLock(const char* file)
{
  HANDLE lock = CreateMutexW(nullptr, FALSE, MAIN_CLASS_NAME);
  if (lock == nullptr) {
    std::fprintf(stderr, "lirabel: the lock that keeps Lirabel to one instance cannot be had; nothing was imported.\n");
    return 1;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(lock);
    std::fprintf(stderr,
                 "lirabel: Lirabel is running. Quit it first (View, Exit), then import again; nothing "
                 "was imported.\n");
    return 1;
  }
  const int exitCode = RunImport(file);
  CloseHandle(lock);
  return exitCode;
}

// --scale's N, whole, 1 to 8; 0 and the message on standard error otherwise.
int ScaleOf(const char* value)
{
  const int scale = ParseScale(value);
  if (scale == 0) {
    std::fprintf(stderr, "lirabel: --scale needs a whole number from 1 to %d\nTry 'lirabel --help'.\n",
                 SCREEN_SCALE_LARGEST);
  }
  return scale;
}

}  // namespace

void ParseCommandLine(int argc, char** argv, CommandLine* out)
{
  *out = CommandLine{COMMAND_RUN_WINDOW, false, false, false, 0, nullptr};
  std::vector<char*> others;
  bool wrongScale = false;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (Is(argv[i], "--headless")) {
      out->headless = true;
    } else if (Is(argv[i], "--test-save-loop")) {
      out->saveLoop = true;
    } else if (Is(argv[i], "--test-report-frames")) {
      out->reportFrames = true;
    } else if (Is(argv[i], "--scale") || std::strncmp(argv[i], "--scale=", 8) == 0) {
      const char* value = argv[i][7] == '=' ? argv[i] + 8 : (i + 1 < argc ? argv[++i] : nullptr);
      out->scale = ScaleOf(value);
      wrongScale = wrongScale || out->scale == 0;
    } else {
      others.push_back(argv[i]);
    }
  }
  out->action = wrongScale ? COMMAND_WRONG : ActionOf(others, &out->file);
}

int RunCommandLine(const CommandLine* commandLine)
{
  if (ProgramInstance == nullptr) ProgramInstance = GetModuleHandleW(nullptr);
  UseUserLanguage();  // the help and the iCalendar file speak her language; the CSV's names stay English
  switch (commandLine->action) {
    case COMMAND_HELP: std::fputs(Utf8String(IDS_USAGE).c_str(), stdout); return 0;
    case COMMAND_EXPORT_CSV: return RunExport(EXPORT_CSV, commandLine->file);
    case COMMAND_EXPORT_ICS: return RunExport(EXPORT_ICS, commandLine->file, IcsTextsOfLanguage());
    case COMMAND_IMPORT_CSV: return ImportUnderLock(commandLine->file);
    case COMMAND_RUN_WINDOW:
    case COMMAND_WRONG: break;
  }
  return 2;
}
