// The command line: what each form of it asks for, the exit code of one
// that cannot be done, and the import's refusal while the program runs. The
// exports and the import themselves are tested in tests/datafile/.
#include "app/command_line.h"

#include "app/mainwindow.h"
#include "platform/child_process.h"
#include "platform/error.h"
#include "platform/handle.h"
#include "platform/locale.h"
#include "platform/process.h"
#include "platform/resource.h"
#include "shellstate/shellstate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds the argument array as main receives it, the program's name first and a null pointer last,
// and parses it. The arguments are taken by value because ParseCommandLine wants writable char
// pointers.
CommandLine Parse(std::vector<std::string> arguments)
{
  arguments.insert(arguments.begin(), "lirabel");
  std::vector<char*> argv;
  // The pointers are taken only after the insert above, which can move the strings, and through a
  // reference, since a loop copy would leave them dangling.
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  CommandLine commandLine{};
  // The count includes the program's name but not the closing null: {"--help"} gives 2.
  ParseCommandLine(static_cast<int>(arguments.size()), argv.data(), &commandLine);
  // The file points into argv, which ends here: keep only whether there is one.
  if (commandLine.file != nullptr) commandLine.file = "FILE";
  return commandLine;
}

TEST(CommandLineTest, EachFormAsksForItsAction)
{
  // reportFrames stands last with a default, so only the rows that expect it need a sixth value.
  struct Case {
    std::vector<std::string> arguments;
    CommandLineAction action;
    bool headless;
    bool saveLoop;
    bool file;
    bool reportFrames = false;
  };
  // Options add up whatever the action: --headless --test-report-frames --help asks for the help
  // with both flags set. A missing or surplus file name makes the line wrong, while a lone word
  // without dashes still opens the window. A single "-" counts as a file.
  const Case cases[] = {
      {{}, COMMAND_RUN_WINDOW, false, false, false},
      {{"a-file-the-desktop-passed"}, COMMAND_RUN_WINDOW, false, false, false},
      {{"--headless"}, COMMAND_RUN_WINDOW, true, false, false},
      {{"--test-save-loop", "--headless"}, COMMAND_RUN_WINDOW, true, true, false},
      {{"--test-report-frames"}, COMMAND_RUN_WINDOW, false, false, false, true},
      {{"--headless", "--test-report-frames", "--help"}, COMMAND_HELP, true, false, false, true},
      {{"--help"}, COMMAND_HELP, false, false, false},
      {{"-h"}, COMMAND_HELP, false, false, false},
      {{"--help", "extra"}, COMMAND_WRONG, false, false, false},
      {{"--frobnicate"}, COMMAND_WRONG, false, false, false},
      {{"--export-csv"}, COMMAND_WRONG, false, false, false},
      {{"--export-csv", "out.csv", "extra"}, COMMAND_WRONG, false, false, false},
      {{"--export-csv", "out.csv"}, COMMAND_EXPORT_CSV, false, false, true},
      {{"--headless", "--export-ics", "-"}, COMMAND_EXPORT_ICS, true, false, true},
      {{"--import-csv", "drip.csv"}, COMMAND_IMPORT_CSV, false, false, true},
      {{"--import-csv"}, COMMAND_WRONG, false, false, false},
      {{"--import-csv", "a.csv", "b.csv"}, COMMAND_WRONG, false, false, false},
  };
  for (const Case& c : cases) {
    const CommandLine parsed = Parse(c.arguments);
    // Every row runs through the same checks, so the arguments are printed with a failure to tell
    // which row it was.
    const std::string shown = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.action, c.action) << shown;
    EXPECT_EQ(parsed.headless, c.headless) << shown;
    EXPECT_EQ(parsed.saveLoop, c.saveLoop) << shown;
    EXPECT_EQ(parsed.file != nullptr, c.file) << shown;
    EXPECT_EQ(parsed.reportFrames, c.reportFrames) << shown;
  }
}

// --scale N may stand anywhere, as --scale=N too; anything but a whole
// number from 1 to 8 makes the command line wrong.
TEST(CommandLineTest, ScaleTakesAWholeNumberFromOneToEight)
{
  struct Case {
    std::vector<std::string> arguments;
    CommandLineAction action;
    int scale;
  };
  // 0 stands for no scale. The rows without a usable number expect it as well, so a rejected value
  // such as 9 must not be left in the result.
  const Case cases[] = {
      {{"--scale", "2"}, COMMAND_RUN_WINDOW, 2},
      {{"--scale=3"}, COMMAND_RUN_WINDOW, 3},
      {{"--headless", "--scale", "8"}, COMMAND_RUN_WINDOW, 8},
      {{"--scale", "1", "--export-csv", "-"}, COMMAND_EXPORT_CSV, 1},
      {{"--scale", "0"}, COMMAND_WRONG, 0},
      {{"--scale", "9"}, COMMAND_WRONG, 0},
      {{"--scale", "2x"}, COMMAND_WRONG, 0},
      {{"--scale=-1"}, COMMAND_WRONG, 0},
      {{"--scale="}, COMMAND_WRONG, 0},
      {{"--scale"}, COMMAND_WRONG, 0},
      {{}, COMMAND_RUN_WINDOW, 0},
  };
  for (const Case& c : cases) {
    const CommandLine parsed = Parse(c.arguments);
    const std::string shown = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.action, c.action) << shown;
    EXPECT_EQ(parsed.scale, c.scale) << shown;
  }
}

// The help speaks her language: the language module of her locale, found
// beside the program file as the window's is.
TEST(CommandLineTest, TheHelpComesInHerLanguage)
{
  std::string program = LIRABEL_PROGRAM;
  // Widening char by char keeps the path right as long as it is plain ASCII.
  std::wstring wide(program.begin(), program.end());
  SetTestProgramFileName(wide.c_str());
  const char* lang = std::getenv("LANG");
  // Copied into a string, because the setenv calls below may invalidate the pointer getenv
  // returned.
  const std::string saved = lang != nullptr ? lang : "";
  struct Case {
    const char* locale;
    const char* first;
  };
  for (const Case& c :
       {Case{"de_AT.UTF-8", "Aufruf: lirabel [OPTION]"}, Case{"es_ES.UTF-8", "Uso: lirabel [OPCI\u00d3N]"},
        Case{"en_GB.UTF-8", "Usage: lirabel [OPTION]"}}) {
    setenv("LANG", c.locale, 1);
    SetTestLocale(c.locale);
    CommandLine help = Parse({"--help"});
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunCommandLine(&help), 0);
    const std::string shown = ::testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the very start, so this checks that the output
    // begins with the usage line, not merely that it contains it.
    EXPECT_EQ(shown.rfind(c.first, 0), 0u) << c.locale << ":\n" << shown;
    // ResourceInstance may be ProgramInstance itself, the fallback, which is not a module to free
    // here. Setting it to null keeps a freed handle from reaching the next language.
    if (ResourceInstance != ProgramInstance) FreeLibrary(ResourceInstance);
    ResourceInstance = nullptr;
  }
  SetTestLocale(nullptr);
  setenv("LANG", saved.c_str(), 1);
  SetTestProgramFileName(nullptr);
}

TEST(CommandLineTest, HelpEndsWithZeroAndAWrongCommandLineWithTwo)
{
  CommandLine help = Parse({"--help"});
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunCommandLine(&help), 0);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("--export-csv FILE"), std::string::npos);

  CommandLine wrong = Parse({"--frobnicate"});
  EXPECT_EQ(RunCommandLine(&wrong), 2);
}

// The whole file as one string. A file that cannot be opened gives an empty string, so a search in
// it fails the test with an ordinary mismatch.
std::string Contents(const std::string& path)
{
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// While an instance holds the single-instance lock, the import refuses with a
// clear message and changes nothing; once it is gone, the same import runs.
TEST(CommandLineTest, TheImportRefusesWhileTheProgramRuns)
{
  // One folder takes the place of her home, with the data file, the other that of the runtime
  // folder, where the lock lives. Both are in the environment before the first mutex is made, so
  // her own diary and a running program stay out of the test.
  child_process::PrivateFolder home;
  child_process::PrivateFolder runtime;
  ASSERT_FALSE(home.path.empty());
  ASSERT_FALSE(runtime.path.empty());
  const char* savedHome = std::getenv("HOME");
  const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
  // An optional tells an unset variable from an empty one, so that the end of the test can remove
  // the first and restore the second.
  const std::optional<std::string> oldHome = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
  const std::optional<std::string> oldRuntime = savedRuntime ? std::optional<std::string>(savedRuntime) : std::nullopt;
  setenv("HOME", home.path.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
  const std::string csv = home.path + "/drip.csv";
  // The stream is a temporary: it is closed, and the row written out, at the end of this
  // statement, before the import reads the file.
  std::ofstream(csv) << "date,bleeding.value\n2024-03-01,2\n";
  std::vector<std::string> arguments = {"lirabel", "--import-csv", csv};
  // Parse is no use here, since it replaces the file name with "FILE". import.file points into
  // arguments, which therefore has to outlive both runs.
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  CommandLine import{};
  ParseCommandLine(3, argv.data(), &import);
  const std::string dataFile = home.path + "/Documents/lirabel.xml";

  HANDLE running = CreateMutexW(nullptr, FALSE, MAIN_CLASS_NAME);  // as a running instance holds it
  ASSERT_NE(running, nullptr);
  ::testing::internal::CaptureStderr();
  // The same parsed command is run twice, here with 1 and below with 0, so only the held lock can
  // account for the difference.
  EXPECT_EQ(RunCommandLine(&import), 1);
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("Lirabel is running. Quit it first"), std::string::npos) << told;
  EXPECT_NE(told.find("nothing was imported"), std::string::npos) << told;
  EXPECT_FALSE(std::filesystem::exists(dataFile));
  // Closing the last handle destroys the mutex, which frees its name for the second run.
  CloseHandle(running);

  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunCommandLine(&import), 0);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("1 day imported"), std::string::npos);
  // The diary writes the date without leading zeros: 2024-03-01 becomes 2024-3-1, and the bleeding
  // value 2 becomes fluid 2.
  EXPECT_NE(Contents(dataFile).find("<id date=\"2024-3-1\"><fluid>2</fluid></id>"), std::string::npos);

  // The import gave the lock back: the program could start now.
  HANDLE after = CreateMutexW(nullptr, FALSE, MAIN_CLASS_NAME);
  ASSERT_NE(after, nullptr);
  // CreateMutexW returns a handle even when the name is already taken, so only the last error
  // shows whether the import still held it.
  EXPECT_NE(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(after);
  for (const auto& [name, value] : {std::pair{"HOME", oldHome}, std::pair{"XDG_RUNTIME_DIR", oldRuntime}})
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
}

}  // namespace
