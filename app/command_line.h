// The program's command line, read in one place: what main() is asked to do
// (open the window, show the help, export, import) and the options that
// change how it starts (--scale, --headless, the test-only --test-save-loop
// and --test-report-frames). Start reading at ParseCommandLine.
#pragma once

// What the command line asks for.
enum CommandLineAction {
  COMMAND_RUN_WINDOW,  // no option: the program opens its window
  COMMAND_HELP,        // --help, -h
  COMMAND_EXPORT_CSV,  // --export-csv FILE
  COMMAND_EXPORT_ICS,  // --export-ics FILE
  COMMAND_IMPORT_CSV,  // --import-csv FILE
  COMMAND_WRONG,       // an option that cannot be done; the message is on standard error
};

struct CommandLine {
  CommandLineAction action;
  bool headless;      // --headless: the in-memory screen (for tests)
  bool saveLoop;      // --test-save-loop: save over and over (for the crash test)
  bool reportFrames;  // --test-report-frames: a line on standard output after each frame (for benchmarks)
  int scale;          // --scale N: the window's whole factor; 0 when not given
  const char* file;   // the FILE of an export or the import, pointing into argv; null otherwise
};

// Reads argv into *out. --scale N (also --scale=N), --headless,
// --test-save-loop and --test-report-frames may stand anywhere;
// of the rest only the first argument counts, and only when it begins with
// '-' (a desktop may pass a file name, which the program ignores). A wrong
// command line is told on standard error and gives COMMAND_WRONG.
void ParseCommandLine(int argc, char** argv, CommandLine* out);

// Does what a command line without the window asks (help, an export or the
// import) and returns the exit code: 0 done, 1 failed, 2 a wrong command
// line. The help and the iCalendar file come in her language (the language
// module of her locale); the CSV keeps its English column names, a file
// format's. The help goes to standard output, messages to standard error.
// The import runs only while no instance of the program runs: it holds the
// single-instance lock meanwhile, so none can start and save over it.
int RunCommandLine(const CommandLine* commandLine);
