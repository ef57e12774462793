// The process: WinMain's start sequence, the initialisation of every
// subsystem (AppInit), the language module, and the shutdown (AppCleanup).
// main.cpp hands WinMain the program's module, the show command and the
// command line. Start reading at WinMain.
#pragma once

#include "platform/locale.h"  // LCID
#include "platform/types.h"

// Exit codes.
inline constexpr int EXIT_CODE_NORMAL = 0;          // a normal end, or a start that failed
inline constexpr int EXIT_CODE_OTHER_INSTANCE = 1;  // a running instance was brought forward, or not found
inline constexpr int EXIT_CODE_NO_DISPLAY = 2;      // main.cpp: no desktop to show the window on
inline constexpr int EXIT_CODE_SAVE_FAILED = 3;     // the final save at exit failed (the reason is on standard error)

// Starts, runs the message loop until the quit message, cleans up; returns
// the exit code. Steps 1-10 are StartProgram, 11 RunMessageLoop, 12 AppCleanup.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);
// The start sequence up to the shown main window: 1 to go on; 0 to end at
// once, without cleanup, with *exitCode.
int StartProgram(HINSTANCE instance, int showCommand, int* exitCode);
// Until WM_QUIT; returns its wParam.
int RunMessageLoop();
// 1 when every subsystem is ready, 0 at the first failure.
int AppInit();
// The data file's load in the background: StartLoadingDataFile readies the
// diary store (DiaryInit) and starts reading the file on a thread of its own,
// once per start; FinishLoadingDataFile waits for it and loads here what it
// did not; StopLoadingDataFile only waits, for a start that ends early.
// AppInit calls all three; main() starts the load before the screen opens.
void StartLoadingDataFile();
void FinishLoadingDataFile();
void StopLoadingDataFile();
// Saves the data file and frees what AppInit made. 1, or 0 when the save
// failed (its reason is then on standard error).
int AppCleanup();
// UserLocale from the user's locale, ResourceInstance from its language module
// or else ProgramInstance (which must be set).
void UseUserLanguage();
// The language module beside the program file for lcid (<program file>.<4 hex
// digits>.mui), else the first module of lcid's language; null for none.
HMODULE LoadLanguageModule(LCID lcid);
