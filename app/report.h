// Telling her what went wrong with her data file, in her language, in a
// message box owned by the main window and on standard error: a file that
// could not be read at start (kept aside first), a link that cannot be
// reached, a documents folder that cannot be used, a save that failed (one
// box for each run of failed saves), and a final save that failed at exit.
// Start reading at ReportDataFileAtStart.
#pragma once

#include "platform/messages.h"
#include "platform/types.h"

// Posted to the main window when a message waits: it shows it once the
// activation that found it is over.
inline constexpr UINT UM_SHOWREPORT = WM_APP + 18;

// After the single-instance rule, before the main window is made: keeps a
// data file that could not be read aside at once (KeepDataFileAside), writes
// what she must know to standard error and holds it for the main window.
// Starts the count of failed saves afresh.
void ReportDataFileAtStart();

// After each save of a deactivation: the first failure after a save that
// succeeded (or after the start) is held for the main window and written to
// standard error; later failures add nothing until a save succeeds again.
void NoteSaveResult(int saved);

// The deactivation's save, once its result is needed (the next activation,
// the next save, the exit): waits for it (FinishSavingDataFile) and notes its
// result as NoteSaveResult does; nothing when no save is pending.
void NotePendingSave();

// 1 when a message waits for the main window.
int HasPendingReport();

// Shows the message that waits (the start's first), owned by window, with
// AppTitle as the caption.
void ShowPendingReport(HWND window);

// The final save at exit failed: the data file and the reason on standard error.
void ReportFailedSaveAtExit();
