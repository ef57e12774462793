// Inside the data file: the file's names, the readers and the writer
// LoadDataFile and SaveDataFile are made of, and what loading and saving
// share (the path, the safety options, keeping an unreadable file aside).
// Only datafile/*.cpp and the data file's tests include this.
#pragma once

#include "core/diary.h"
#include "datafile/datafile.h"
#include "platform/xmldom.h"

#include <cstdint>
#include <string>
#include <string_view>

// ---- The file's names (datafile_common.cpp) --------------------------------------

// A preference: its element in "preferences" and its field's getter and setter.
struct PreferenceName {
  const char* element;
  int (*get)();
  int (*set)(int);
};

// A day flag: its bit and its empty element in "flags".
struct FlagName {
  std::uint32_t bit;
  const char* element;
};

inline constexpr int PREFERENCE_COUNT = 6;

// Every name of the file, here and nowhere else: the loaders match these
// (case included) and the saver writes them, each list in its writing order.
// All are ASCII.
struct DataFileFormat {
  const char* root;  // the document element
  const char* preferences;
  const char* cycles;
  const char* diary;
  const char* cycleDate;  // a child of "cycles": a start of the history, the start in force last
  const char* day;        // the child of "diary" that holds one entry
  const char* date;       // the attribute of cycleDate and day
  const char* fluid;      // the children of day
  const char* temperature;
  const char* flags;
  const char* note;
  PreferenceName preferenceNames[PREFERENCE_COUNT];
  // The seventh preference, after the six and written only when it is on:
  // off, its start value, a file stays byte for byte what it always was.
  PreferenceName temperatureShift;
  FlagName flagNames[DAY_FLAG_COUNT];
};
extern const DataFileFormat FileFormat;

// 1 when a name the DOM gave is the ASCII name.
bool IsName(std::wstring_view name, const char* ascii);

// One tag of the writer's layout, padded with zeros to FILE_TAG_BYTES so that
// the writer can copy it whole, in one move of a known size.
inline constexpr std::size_t FILE_TAG_BYTES = 32;
struct FileTag {
  char text[FILE_TAG_BYTES];
  std::size_t size;  // less than FILE_TAG_BYTES
};

// The tags of the writer's layout, made once from FileFormat: what the
// writer writes and the direct reader expects, byte for byte. A "dated" tag
// runs up to the first digit of its date: <id date="
struct FileTags {
  std::string declaration;      // with its line break
  FileTag rootOpen, rootClose;  // the close with the final line break
  FileTag preferencesOpen, preferencesClose;
  FileTag preferenceOpen[PREFERENCE_COUNT], preferenceClose[PREFERENCE_COUNT];
  FileTag temperatureShiftOpen, temperatureShiftClose;
  FileTag cyclesOpen, cyclesClose, cyclesEmpty;
  FileTag cycleDateOpen;  // dated; the element ends with "/>
  FileTag diaryOpen, diaryClose, diaryEmpty;
  FileTag dayOpen, dayClose;  // dayOpen dated
  FileTag fluidOpen, fluidClose;
  FileTag temperatureOpen, temperatureClose;
  FileTag flagsOpen, flagsClose, flagsEmpty;
  FileTag flag[DAY_FLAG_COUNT];  // <doctor/> ...
  FileTag noteOpen, noteClose;
};
const FileTags& Tags();

// ---- Loading (datafile_load.cpp, datafile_direct.cpp) -------------------------------

// Reads the file at path through the XML DOM, taking what the format allows
// (see datafile.h), into stores in their start state. 1 when it was read
// completely or there is none; 0 (and the file kept, SetKeepDataFile) when
// it could not be read, parsed or taken completely.
int ReadDataFileStrictly(const WCHAR* path);

// Reads a file that is exactly in the layout SaveDataFile writes from its
// bytes (size bytes followed by a zero byte), into stores in their start
// state, leaving them exactly as ReadDataFileStrictly would. 1 when read; 0
// when the bytes are not in that layout (or memory ran out reading them): the
// stores are then untouched, and the strict reader must decide; -1 when read
// but a day could not be added to the diary (no memory).
int ReadWriterLayout(const char* bytes, std::size_t size);

// The integer at the start of text: white space skipped, an optional sign,
// decimal digits up to the first other character; 0 without digits. Beyond
// the 32-bit range the result stays at the nearest end of it.
long ReadLeadingInteger(const WCHAR* text);

// Reads "year-month-day" as a scan of "%d-%d-%d" would: white space and a
// sign allowed before each number, each separator exactly "-", scanning stops
// at the first part that does not match and the rest stays 0. Each number
// keeps its low 16 bits. Fills only wYear, wMonth and wDay of a cleared date.
void ReadDateText(const WCHAR* text, SYSTEMTIME* date);

// ---- Saving (datafile_save.cpp) -----------------------------------------------------

// ---- Shared (datafile_common.cpp) ----------------------------------------------------

// Switches off every safety option the document offers (ours offers none that
// would make it less safe) and makes loading synchronous.
void ClearSafetyOptions(XmlDocument* document);

// Whether the file found at start must be kept aside before the next save.
void SetKeepDataFile(int keep);
int GetKeepDataFile();

// The outcome of a load and its reason; SetDataFileState(DATAFILE_READ) also
// clears the reason and the refusal of an unreachable link.
void SetDataFileState(DataFileState state, DWORD error);
// Records why a load or a save failed (GetDataFileError), or ERROR_SUCCESS.
void SetDataFileError(DWORD error);
// SetDataFileError of error (ERROR_GEN_FAILURE for none); returns 0.
int FailDataFile(DWORD error);

// When a load found nothing it could read at path: 1 when there is no file (a
// first run); else 0 with the state and the reason set: a symbolic link whose
// target cannot be reached (no save of this run writes), or a file that is
// kept for keeping aside.
int NoteUnreadDataFile(const WCHAR* path);

// Moves the file at path to "<path>.unreadable-YYYYMMDD-HHMMSS" (the local
// time now), appending "-1", "-2", ... when that name exists, and makes the
// moved file mode 0600 when it is a regular file (never through a symbolic
// link, never a folder). 1 when it was moved (its new path in keptPath,
// KEPT_PATH_CHARS wide characters, when keptPath is not null) or there is no
// file at path (keptPath empty); 0 when it is there and could not be moved,
// with the reason in *error. It reads no clock and records nothing of the
// program's, so the saver's thread may call it.
int KeepUnreadableDataFile(const WCHAR* path, const SYSTEMTIME* now, WCHAR* keptPath, DWORD* error);
