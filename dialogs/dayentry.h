// The day entry dialog (template 113): fluid or bleeding, temperature, the six
// day flags and the note of one day. Start reading at EditDay.
#pragma once

#include "core/diary.h"
#include "platform/types.h"

// Opens the day entry dialog for the day at date, owned by owner, and writes
// the result back into the diary on "Done".
void EditDay(HWND owner, const SYSTEMTIME* date);
// Runs dialog 113 on entry, the working copy. 1 "Done", 0 "Cancel" or closed,
// -1 when the dialog could not be made or set up.
INT_PTR ShowDayEntryDialog(HWND owner, DiaryEntry* entry);
INT_PTR DayEntryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int InitDayEntryDialog(HWND dialog, DiaryEntry* entry);
// Writes the controls into the working copy. 0, the copy untouched, when
// there is no memory for the note: the dialog then ends as if cancelled.
int ReadDayEntryDialog(HWND dialog);
// 1 when the entry holds nothing worth keeping.
int IsEntryEmpty(const DiaryEntry* entry);
