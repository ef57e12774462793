// Inside the data file: the readers and writers LoadDataFile and SaveDataFile
// are made of, the save progress bits, and what loading and saving share (the
// path, the safety options, keeping an unreadable file aside). Only
// datafile/*.cpp and the data file's tests include this.
#pragma once

#include "core/diary.h"
#include "datafile/datafile.h"
#include "platform/xmldom.h"

// Save progress: the parts of the new document that were completed.
enum : unsigned {
  SAVE_PREFERENCES = 1,  // "preferences" got all its values and was appended to the root
  SAVE_CYCLES = 2,       // "cycles" was completed and appended
  SAVE_DIARY = 4,        // "diary" got every entry and was appended
  SAVE_ROOT = 8,         // the root was appended to the document
  SAVE_ALL = 15,
};

// Handed through DiaryWalk to WriteDiaryEntry; owns neither.
struct DiaryWriteContext {
  XmlDocument* document;
  XmlElement* diary;
};

// ---- Loading (datafile_load.cpp) ---------------------------------------------------

// Switches off every safety option the document offers (ours offers none that
// would make it less safe) and makes loading synchronous.
void ClearSafetyOptions(XmlDocument* document);

// VARIANT_TRUE when the file at path was loaded and is well-formed.
VARIANT_BOOL LoadXmlFile(const WCHAR* path, XmlDocument* document);

// The section readers; a failing DOM call skips that node and marks the load
// incomplete.
void ReadPreferencesElement(const XmlNode* node);
void ReadCyclesElement(const XmlNode* node);
void ReadDiaryElement(const XmlNode* node);
// ORs the bit of every known flag child of node into entry->flags.
void ReadFlagsElement(const XmlNode* node, DiaryEntry* entry);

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

// 1 when the six value elements (and "temperatureshift" when it is on) were
// appended, 0 at the first failure.
int WritePreferencesElement(XmlDocument* document, XmlElement* element);
// 1 when no cycle start is set, or a "cycledate" was appended with its date
// for every start of the history, the start in force last.
int WriteCyclesElement(XmlDocument* document, XmlElement* element);
// 1 when the element got the attribute date="text".
int SetDateAttribute(XmlDocument* document, XmlElement* element, const WCHAR* text);
// 1 when every diary entry was written (DiaryWalk with WriteDiaryEntry).
int WriteDiaryElement(XmlDocument* document, XmlElement* element);
// A DiaryWalkFn: appends one "id" element for entry (read only) to the diary of
// context (a DiaryWriteContext). 0, which ends the walk and so the save, when
// any part of the entry could not be written.
int WriteDiaryEntry(DiaryEntry* entry, void* context);
// 1 when <name>text</name> was appended to parent.
int AppendTextElement(XmlDocument* document, XmlNode* parent, const WCHAR* name, const WCHAR* text);
// The empty element <name/> appended to parent, or a null handle.
XmlNode AppendChildElement(XmlDocument* document, XmlNode* parent, const WCHAR* name);

// Copies note into out (DIARY_NOTE_CHARS wide characters) leaving out what XML
// 1.0 cannot carry; a surrogate pair becomes the one character it encodes.
void CopyNoteForFile(const WCHAR* note, WCHAR* out);

// ---- Shared (datafile_common.cpp) ----------------------------------------------------

// Fills path (MAX_PATH wide characters) with the data file's path, making the
// documents folder when missing. 0 when the folder cannot be had or the path
// does not fit.
int BuildDataFilePath(WCHAR* path);

// Whether the file found at start must be kept aside before the next save.
void SetKeepDataFile(int keep);
int GetKeepDataFile();

// Moves the file at path to "<path>.unreadable-YYYYMMDD-HHMMSS" (local time),
// appending "-1", "-2", ... when that name exists, and makes it mode 0600
// (when its owner may). 1 when it was moved or there is no file at path; 0
// when it is there and could not be moved.
int KeepUnreadableDataFile(const WCHAR* path);
