// The data file: everything kept from one run to the next (the preferences,
// the cycle starts and every diary entry) in one XML document,
// "lirabel.xml" in the documents folder. LoadDataFile reads it once at start;
// it is rewritten whole at every deactivation of the main window (the disk
// work on a thread of its own, StartSavingDataFile) and at exit
// (SaveDataFile). Start reading at LoadDataFile (datafile_load.cpp) and
// StartSavingDataFile (datafile_save.cpp); the readers and writers they are
// made of are declared in datafile/datafile_internal.h.
//
// The layout, as the writer builds it (no white space between elements):
//   <lirabel>
//     <preferences><cyclelength>28</cyclelength> ... <temperatureformat>2</temperatureformat>
//                  <temperatureshift>1</temperatureshift></preferences>  (the last only when on)
//     <cycles><cycledate date="2004-1-5"/><cycledate date="2004-2-2"/>
//             <cycledate date="2004-3-1"/></cycles>               (empty when no cycle start is set)
//     <diary><id date="2004-3-14"><fluid>2</fluid><temperature>17</temperature>
//            <flags><cramps/><pms/></flags><note>text</note></id> ...</diary>
//   </lirabel>
// The earlier starts of the history come first in date order and the start in
// force last, so a reader that keeps only the last "cycledate" (as readers of
// the format always have) ends with the same start; and a reader that knows
// only six preferences skips the seventh, as unknown children have always
// been skipped. An "id" holds only the children whose field is set, in that
// order. The reader takes more: any root name, sections in any order and
// repeated, unknown children skipped, names compared exactly.
//
// Her data is never lost to a save: a save replaces the file atomically and
// only when the whole document was built; when the file that was there at
// start could not be read completely, it is moved aside to
// "lirabel.xml.unreadable-YYYYMMDD-HHMMSS" (KeepDataFileAside at start, else
// the first save) before a fresh one is written; and a data file that is a
// symbolic link whose target cannot be reached is never replaced. No failure
// is silent: each says why through GetDataFileError, for the program to tell her.
#pragma once

#include "platform/types.h"

// Appended to the documents folder's path.
inline constexpr WCHAR DATA_FILE_NAME[] = L"/lirabel.xml";

// Room for the path of a file kept aside: the data file's, a suffix and a counter.
inline constexpr int KEPT_PATH_CHARS = MAX_PATH + 48;

// What the last LoadDataFile found (GetDataFileState).
enum DataFileState : int {
  DATAFILE_READ,         // read completely, or there is none yet (a first run)
  DATAFILE_UNREAD,       // there, but not read completely: it is kept aside before any save
  DATAFILE_UNREACHABLE,  // a symbolic link whose target cannot be reached: no save of this run writes
  DATAFILE_NO_FOLDER,    // the documents folder cannot be had
};

// Applies the data file to the preferences, the cycle starts and the diary
// store, which must be in their start state. 1 when the file was read
// completely or there is none (first run); 0 when the documents folder cannot
// be had, or the file is there but could not be read, parsed or taken
// completely (then the file is kept: it is moved aside before any save), or it
// is a symbolic link whose target cannot be reached. GetDataFileState and
// GetDataFileError say which and why.
int LoadDataFile();

// Writes the preferences, the cycle starts and the whole diary to the data file,
// replacing it atomically, and waits until it is on the disk: the save in
// flight, if any, is finished first (its result is then only in
// GetDataFileError), then StartSavingDataFile and FinishSavingDataFile. 1 when
// the file was written; 0 when it was not (no documents folder, any part of
// the document could not be built, the file could not be kept aside or
// written, the data file is a link that could not be reached at start) and the
// previous file is then as it was; GetDataFileError says why.
int SaveDataFile();

// The save of a deactivation, which must not keep the screen waiting for the
// disk: the whole file's text is made here from the stores, at once, and the
// disk work (keeping an unreadable file aside, the day's backup, writing and
// flushing the file) runs on a thread of its own, which reads nothing else of
// the program. A save still in flight is finished first, so that saves reach
// the disk in the order they were started. The stores may change as soon as
// it returns. 1 when the disk work was started; 0 when the save failed at once
// (no documents folder, the link that could not be reached, no memory). Either
// way the save is pending until FinishSavingDataFile takes its result.
int StartSavingDataFile();

// 1 while a started save's result has not been taken by FinishSavingDataFile.
int IsDataFileSavePending();

// Waits until the pending save's disk work has ended; its result still waits
// for FinishSavingDataFile. Returns at once when none is in flight.
void WaitForDataFileSave();

// Waits for the pending save and takes its result: 1 when the file was
// written, 0 when it was not, with the reason in GetDataFileError as
// SaveDataFile gives it. 1, changing nothing, when no save is pending.
int FinishSavingDataFile();

// Fills path (MAX_PATH wide characters) with the data file's path, making the
// documents folder when missing. 0 when the folder cannot be had or the path
// does not fit (GetDataFileError says why).
int BuildDataFilePath(WCHAR* path);

// What the last LoadDataFile found.
DataFileState GetDataFileState();

// Why the last LoadDataFile, finished save or KeepDataFileAside failed: a
// system error code (ERROR_DISK_FULL, ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT,
// ERROR_PATH_NOT_FOUND, ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_DATA for a file
// that is no complete data file, ERROR_CANT_RESOLVE_FILENAME for a link whose
// target cannot be reached, ...); ERROR_SUCCESS after one that succeeded.
DWORD GetDataFileError();

// Moves the file that the last LoadDataFile could not read completely aside at
// once, as the first save would otherwise. 1 when it was moved, with the kept
// copy's full path in keptPath (KEPT_PATH_CHARS wide characters); 0 when there
// was nothing to keep (GetDataFileError ERROR_SUCCESS) or it could not be
// moved (the reason in GetDataFileError; every save then tries again first).
int KeepDataFileAside(WCHAR* keptPath);
