// The command line (see command_line.h): parsed here, the exports themselves
// done by datafile/export.cpp and the import by datafile/import.cpp.
#include "app/command_line.h"

#include "app/mainwindow.h"
#include "datafile/export.h"
#include "datafile/import.h"
#include "platform/error.h"
#include "platform/handle.h"
#include "platform/process.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char USAGE[] =
    "Usage: lirabel [OPTION]\n"
    "A personal menstrual-cycle and fertility calendar. Without an option it opens\n"
    "its window.\n"
    "\n"
    "  --export-csv FILE  write the diary as CSV (UTF-8) to FILE\n"
    "  --export-ics FILE  write the predicted menstruation days and fertile windows\n"
    "                     of the next 12 cycles to FILE as an iCalendar file\n"
    "  --import-csv FILE  bring in the days of FILE, a CSV export of Lirabel or of\n"
    "                     drip: a day you have not recorded gets FILE's, a day you\n"
    "                     recorded keeps yours; Lirabel must not be running\n"
    "  -h, --help         show this help and end\n"
    "\n"
    "FILE \"-\" is the standard output (of an import, the standard input). The\n"
    "exports read the data file, lirabel.xml in the documents folder, as the\n"
    "program last saved it, and never change it; the import saves it after keeping\n"
    "a copy in the backups folder.\n"
    "Exit status: 0 done, 1 failed, 2 wrong command line.\n";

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

}  // namespace

void ParseCommandLine(int argc, char** argv, CommandLine* out)
{
  *out = CommandLine{COMMAND_RUN_WINDOW, false, false, nullptr};
  std::vector<char*> others;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (Is(argv[i], "--headless")) {
      out->headless = true;
    } else if (Is(argv[i], "--test-save-loop")) {
      out->saveLoop = true;
    } else {
      others.push_back(argv[i]);
    }
  }
  out->action = ActionOf(others, &out->file);
}

int RunCommandLine(const CommandLine* commandLine)
{
  switch (commandLine->action) {
    case COMMAND_HELP: std::fputs(USAGE, stdout); return 0;
    case COMMAND_EXPORT_CSV: return RunExport(EXPORT_CSV, commandLine->file);
    case COMMAND_EXPORT_ICS: return RunExport(EXPORT_ICS, commandLine->file);
    case COMMAND_IMPORT_CSV: return ImportUnderLock(commandLine->file);
    case COMMAND_RUN_WINDOW:
    case COMMAND_WRONG: break;
  }
  return 2;
}
