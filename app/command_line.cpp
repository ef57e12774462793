// The command line (see command_line.h): parsed here, the exports themselves
// done by datafile/export.cpp.
#include "app/command_line.h"

#include "app/settings.h"
#include "datafile/export.h"
#include "platform/display.h"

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
    "  --scale N          show the window N times the handheld's 240 x 320 pixels\n"
    "                     (1 to 8; without it, scale=N in ~/.config/lirabel/lirabel.conf,\n"
    "                     else the largest that fits the display)\n"
    "  -h, --help         show this help and end\n"
    "\n"
    "FILE \"-\" is the standard output. The exports read the data file, lirabel.xml\n"
    "in the documents folder, as the program last saved it, and never change it.\n"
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
  if (!csv && !Is(option, "--export-ics")) {
    std::fprintf(stderr, "lirabel: unknown option %s\nTry 'lirabel --help'.\n", option);
    return COMMAND_WRONG;
  }
  if (arguments.size() != 2) {
    std::fprintf(stderr, "lirabel: %s needs exactly one FILE\nTry 'lirabel --help'.\n", option);
    return COMMAND_WRONG;
  }
  *file = arguments[1];
  return csv ? COMMAND_EXPORT_CSV : COMMAND_EXPORT_ICS;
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
  *out = CommandLine{COMMAND_RUN_WINDOW, false, false, 0, nullptr};
  std::vector<char*> others;
  bool wrongScale = false;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (Is(argv[i], "--headless")) {
      out->headless = true;
    } else if (Is(argv[i], "--test-save-loop")) {
      out->saveLoop = true;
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
  switch (commandLine->action) {
    case COMMAND_HELP: std::fputs(USAGE, stdout); return 0;
    case COMMAND_EXPORT_CSV: return RunExport(EXPORT_CSV, commandLine->file);
    case COMMAND_EXPORT_ICS: return RunExport(EXPORT_ICS, commandLine->file);
    case COMMAND_RUN_WINDOW:
    case COMMAND_WRONG: break;
  }
  return 2;
}
