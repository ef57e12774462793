// The day entry dialog (template 113): fluid or bleeding, temperature, the six
// day flags and the note of one day. Start reading at EditDay.
#pragma once

#include "core/diary.h"
#include "platform/types.h"

// Opens the day entry dialog for the day at date, owned by owner, and writes
// the result back into the diary on "Done".
void EditDay(HWND owner, const SYSTEMTIME* date);
// 1 when the entry holds nothing worth keeping.
int IsEntryEmpty(const DiaryEntry* entry);
