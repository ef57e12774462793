// The test-only save loop: the headless screen's idle handler edits one
// diary day and deactivates the main window in turn, and reports each save
// that has completed on standard output. See save_loop_option.h.
#include "app/save_loop_option.h"

#include "shellstate/shellstate.h"
#include "core/diary.h"
#include "datafile/datafile.h"
#include "platform/headless.h"
#include "platform/window.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

int SaveLoopRound = 0;
bool SaveLoopFocused = true;

// The marker day's entry, made when missing; null when out of memory.
DiaryEntry* MarkerEntry()
{
  SYSTEMTIME date{};
  date.wYear = SAVE_LOOP_YEAR;
  date.wMonth = SAVE_LOOP_MONTH;
  date.wDay = SAVE_LOOP_DAY;
  DiaryEntry* entry = nullptr;
  if (DiaryFind(&date, &entry)) return entry;
  entry = DiaryAllocEntry();
  if (entry == nullptr) return nullptr;
  entry->date = date;
  if (!DiaryInsert(&date, entry)) {
    DiaryFreeEntry(entry, nullptr);
    return nullptr;
  }
  return entry;
}

// Reports a finished save; one write, so a kill never leaves half a line.
void ReportSaved(int round)
{
  char line[32];
  int length = std::snprintf(line, sizeof line, "saved %d\n", round);
  if (write(STDOUT_FILENO, line, static_cast<size_t>(length)) != length) std::abort();
}

// One step of the loop; the message loop calls it whenever it has nothing to do,
// so the previous step's deactivation is over and its save started.
bool StepSaveLoop()
{
  if (MainWindowHandle == nullptr || !IsWindowVisible(MainWindowHandle)) return false;
  if (SaveLoopFocused) {
    DiaryEntry* entry = MarkerEntry();
    if (entry == nullptr) return false;
    WCHAR note[DIARY_NOTE_CHARS];
    std::swprintf(note, DIARY_NOTE_CHARS, L"save %d %d", static_cast<int>(getpid()), SaveLoopRound + 1);
    if (!DiarySetNote(entry, note)) return false;
    ++SaveLoopRound;
    SaveLoopFocused = false;
    HeadlessDesktopFocus(false);
  } else {
    WaitForDataFileSave();  // the deactivation's save runs on a thread of its own
    ReportSaved(SaveLoopRound);
    SaveLoopFocused = true;
    HeadlessDesktopFocus(true);
  }
  return true;
}

}  // namespace

void StartSaveLoopForTest() { HeadlessSetIdleHandler(StepSaveLoop); }
