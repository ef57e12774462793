// Exports for other programs, from the command line: the diary as CSV and the
// predicted menstruation days and fertile windows as an iCalendar file. Both
// read the stores that LoadDataFile filled and write UTF-8. The command line
// (app/command_line.cpp) asks for them through RunExport, without opening a
// window. Start reading at RunExport.
#pragma once

#include "platform/types.h"

#include <string>

inline constexpr int EXPORT_CYCLES = 12;  // cycles of predictions in the iCalendar file

// The CSV export's own column names (the six flags' are their check box
// texts), which the import reads back (datafile/import.cpp).
inline constexpr char CSV_DATE_COLUMN[] = "Date";
inline constexpr char CSV_FLUID_COLUMN[] = "Fluid";
inline constexpr char CSV_CELSIUS_COLUMN[] = "Temperature (\u00B0C)";
inline constexpr char CSV_FAHRENHEIT_COLUMN[] = "Temperature (\u00B0F)";
inline constexpr char CSV_NOTE_COLUMN[] = "Note";
// The first characters that make a spreadsheet read a cell as a formula; the
// export gives such a cell a leading apostrophe, which the import takes off.
inline constexpr char CSV_FORMULA_LEADS[] = "=+-@\t\r";

// The whole diary as CSV (RFC 4180: comma-separated, CR LF after every row,
// fields with a comma, quote or line break quoted, quotes doubled), one row
// per entry in date order after a header row: the date (ISO 8601,
// YYYY-MM-DD), the fluid text (empty when none is recorded), the temperature
// as a number of the stored scale with a dot (empty when none), the six flags
// as 1 or 0, and the note, always quoted. A field that a spreadsheet would
// read as a formula (beginning with = + - @, a tab or a carriage return) gets
// a leading apostrophe. Replaces *out.
void BuildDiaryCsv(std::string* out);

// The words of the iCalendar file, UTF-8: English unless the caller gives her
// language's (the command line takes them from the string table). In basis,
// %1 stands for the cycle start (YYYY-MM-DD), %2 the cycle length, %3 the
// menstrual period, %4 the fertile period and %5 the goal's name.
struct IcsTexts {
  std::string calendarName = "Lirabel predictions";
  std::string menstruation = "Menstruation (predicted)";
  std::string fertile = "Fertile window (predicted)";
  std::string basis =
      "Predicted by Lirabel from the cycle start of %1, a cycle of %2 days, a menstrual period of %3 days and a "
      "fertile period of %4 days; goal: %5.";
  std::string goals[4] = {"Avoid Pregnancy", "Conceive a child", "Conceive a girl", "Conceive a boy"};
};

// An iCalendar file (RFC 5545) of all-day events: the predicted menstruation
// days and the fertile window of EXPORT_CYCLES cycles, from the cycle that
// holds today on. Each event's UID is made of the stored cycle start, the
// cycle's number and the kind, so that importing a later export again
// replaces its events. The calendar ends before the first event whose dates
// leave year 9999. stampUtc is the DTSTAMP of every event. 0 and *out
// untouched when no cycle start is set (there is nothing to predict).
int BuildPredictionsIcs(const SYSTEMTIME* today, const SYSTEMTIME* stampUtc, std::string* out,
                        const IcsTexts& texts = IcsTexts{});

// Appends one content line to out, folded after at most 75 octets (never
// inside a UTF-8 sequence) with CR LF and a blank, and ended with CR LF.
void AppendIcsLine(std::string* out, const std::string& line);

// Writes text (UTF-8 bytes) to what path names, by what is there:
// - nothing, or a regular file: a new file beside it (mode 0600), complete,
//   renamed over it, so an existing file is replaced whole or not at all;
// - a symbolic link: the same for the file it leads to (beside that file), the
//   link itself stays;
// - "-", /dev/stdout, /dev/stderr, /dev/fd/N: that descriptor of this process;
// - anything else that is not a regular file (a FIFO, a terminal, /dev/null):
//   written straight into;
// - a folder or a block device: refused.
// 1 when written; else 0 with *reason (English, for standard error).
int WriteExportFile(const char* path, const std::string& text, std::string* reason);

enum ExportFormat { EXPORT_CSV, EXPORT_ICS };

// Loads the data file read-only into the stores, writes the export asked for
// to path ("-" is standard output) and empties the stores again. Returns the
// exit code: 0 done, 1 failed (the reason on standard error).
int RunExport(ExportFormat format, const char* path, const IcsTexts& texts = IcsTexts{});
