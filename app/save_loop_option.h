// The test-only option --test-save-loop (with --headless): the program saves
// by deactivation over and over, so that a crash test can kill it at random
// moments and check the data file. Not for use on real data: each round
// writes a note on 2000-01-01. Start reading at StartSaveLoopForTest.
#pragma once

// The day whose note each round rewrites: "save <process id> <round>".
inline constexpr int SAVE_LOOP_YEAR = 2000;
inline constexpr int SAVE_LOOP_MONTH = 1;
inline constexpr int SAVE_LOOP_DAY = 1;

// Installs the headless idle handler that, once the main window is shown,
// alternates: set the note to "save <process id> <n+1>" and take the desktop focus away
// (the main window deactivates and saves); then write "saved <n+1>" as one
// line on standard output and give the focus back. Runs until the process is
// killed.
void StartSaveLoopForTest();
