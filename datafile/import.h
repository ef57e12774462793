// Bringing her diary in from a CSV file, from the command line
// (lirabel --import-csv FILE): the program's own export (BuildDiaryCsv, its
// leading apostrophes taken off again) or the export of the open-source
// tracker drip, of whose columns a file may hold any subset. The days found
// are merged into the diary: a day without an entry gets the imported one, a
// day she recorded keeps hers. Nothing is changed unless at least one day is
// new: then a copy of the data file is kept in the backups folder and the
// file is saved as always. Start reading at RunImport.
//
// What each file's values become:
// - Own export: the fluid by its text in the fluid list, the temperature onto
//   the nearest step of the table of the scale its header names, the six
//   flags from 1 or 0, the note.
// - drip: bleeding.value 0 (spotting) and 1 (light) are Slight Bleeding, 2
//   Normal and 3 Heavy Bleeding; an excluded bleeding (bleeding.exclude true)
//   is Intermenstrual, so it begins no cycle. mucus.value 0 to 2 record
//   nothing, 3 is Cloudy, Sticky and 4 Stretchy, White; bleeding comes first.
//   temperature.value is taken in the scale in force onto the nearest step;
//   an excluded one is left out. note.value is the note; pain.cramps is
//   Cramps; sex.solo or sex.partner is Love; a contraceptive (sex.condom,
//   .pill, .iud, .patch, .ring, .implant, .diaphragm) is Protection. Every
//   other drip column is known and left out.
// A temperature outside its table, a date that is no day, a value that is no
// value of its column refuse their row whole, so that importing the mended
// file again brings the day in.
#pragma once

#include "platform/types.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t IMPORT_MAX_BYTES = 64u << 20;  // far beyond any diary

enum ImportFormat { IMPORT_OWN_CSV, IMPORT_DRIP_CSV };

// One day of the file, as it will enter the diary.
struct ImportedDay {
  long line;  // where its row begins in the file (1 is the header)
  SYSTEMTIME date;
  int fluid;
  int temperature;
  unsigned flags;
  std::string note;  // UTF-8, at most what a note holds
};

struct ImportRefusal {
  long line;
  std::string reason;
};

// What the file holds: its days, and its rows that were refused with why.
struct ImportFile {
  ImportFormat format;
  std::vector<ImportedDay> days;
  std::vector<ImportRefusal> refused;
};

// Reads text as an import file. 1 when it is a CSV file whose header names
// only known columns of one format, a date among them (its rows may still all
// be refused); 0 with *error saying why it is not (not CSV, an unknown or a
// repeated column, no date column), and *file then holds nothing.
int ReadImportFile(std::string_view text, ImportFile* file, std::string* error);

struct ImportCounts {
  int imported;  // days that had no entry and got the imported one
  int kept;      // days she had recorded, which keep hers
};

// Merges the days into the diary store. 1, or 0 when memory ran out (what was
// merged stays; counts say how far it came).
int MergeImportedDays(const std::vector<ImportedDay>& days, ImportCounts* counts);

// The whole import of the file at path ("-" is standard input): reads the
// data file, merges, keeps a copy of the data file and saves. Prints what
// was imported, kept and refused (with line numbers and why) on standard
// output; what stops it on standard error. Returns the exit code: 0 done
// (also when every day was kept), 1 when nothing could be done and the
// diary was not changed. The caller holds the single-instance lock.
int RunImport(const char* path);
