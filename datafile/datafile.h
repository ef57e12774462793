// The data file: everything kept from one run to the next (the preferences,
// the cycle starts and every diary entry) in one XML document,
// "lirabel.xml" in the documents folder. LoadDataFile reads it once at start;
// SaveDataFile rewrites it whole at every deactivation of the main window and
// at exit. Start reading at LoadDataFile (datafile_load.cpp) and SaveDataFile
// (datafile_save.cpp); the readers and writers they are made of are declared
// in datafile/datafile_internal.h.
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
// only when the whole document was built; and when the file that was there at
// start could not be read completely, the first save moves it aside to
// "lirabel.xml.unreadable-YYYYMMDD-HHMMSS" before writing a fresh one.
#pragma once

#include "platform/types.h"

// Appended to the documents folder's path.
inline constexpr WCHAR DATA_FILE_NAME[] = L"/lirabel.xml";

// Applies the data file to the preferences, the cycle starts and the diary
// store, which must be in their start state. 1 when the file was read
// completely or there is none (first run); 0 when the documents folder cannot
// be had, or the file is there but could not be read, parsed or taken
// completely. Then the file is kept: the next save moves it aside first.
int LoadDataFile();

// Writes the preferences, the cycle starts and the whole diary to the data file,
// replacing it atomically. 1 when the file was written; 0 when it was not (no
// documents folder, any part of the document could not be built, the file
// could not be kept aside or written) and the previous file is then as it was.
int SaveDataFile();
