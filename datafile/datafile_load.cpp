// Loading the data file at start: LoadDataFile reads a file in the writer's
// own layout straight from its bytes (datafile_direct.cpp) and any other with
// the strict reader here, which walks the document level by level over each
// node's child list and hands what it finds to the setters of the
// preferences and the cycle start and to DiaryInsert. Values are converted
// as the format has always been read: integers as _wtol reads them, dates as
// a scan of "%d-%d-%d", names compared case included.
//
// Whenever something of an existing file could not be taken (the file is not
// well-formed, a DOM call fails, no memory for an entry), the load counts as
// incomplete and the file is kept: the next save moves it aside before it
// writes, so what was not read is never overwritten.
#include "datafile/datafile_internal.h"

#include "core/preferences.h"
#include "platform/error.h"
#include "platform/folders.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Set when anything of the file could not be taken.
int readFaults = 0;

// Buffers for the texts of each diary entry, kept from entry to entry so
// that reading a large diary does not allocate for every one. Each has one
// reader, and none of those readers calls itself. Names are read as views of
// the document's own copies and allocate nothing.
std::wstring entryText;
std::wstring dateValue;

void NoteReadFault() { readFaults = 1; }

bool IsBlank(WCHAR c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r'; }

// One "%d" of a scan: white space, a sign, at least one digit. Saturates at
// the 32-bit range. Returns the position after the number, or null when there
// is no number.
const WCHAR* ScanInteger(const WCHAR* text, long* value)
{
  while (IsBlank(*text))
    ++text;
  bool negative = false;
  if (*text == L'+' || *text == L'-') negative = *text++ == L'-';
  if (*text < L'0' || *text > L'9') return nullptr;
  long long magnitude = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text)
    if (magnitude <= static_cast<long long>(INT_MAX) + 1) magnitude = magnitude * 10 + (*text - L'0');
  long long result = negative ? -magnitude : magnitude;
  if (result > INT_MAX) result = INT_MAX;
  if (result < INT_MIN) result = INT_MIN;
  *value = static_cast<long>(result);
  return text;
}

// The element's text (the DOM's typed value). 0 when the call fails.
int ReadElementText(const XmlNode* node, std::wstring* text)
{
  if (FAILED(node->get_nodeTypedValue(text))) {
    NoteReadFault();
    return 0;
  }
  return 1;
}

// The "date" attribute of an element node, parsed into date (left cleared
// when absent). 0 when a DOM call fails, which also leaves date cleared.
int ReadDateAttribute(const XmlNode* node, SYSTEMTIME* date, bool* present)
{
  *present = false;
  XmlElement element;
  if (FAILED(node->QueryElement(&element))) {
    NoteReadFault();
    return 0;
  }
  static const std::wstring DATE(FileFormat.date, FileFormat.date + std::strlen(FileFormat.date));
  std::wstring& value = dateValue;
  const HRESULT result = element.getAttribute(DATE.c_str(), &value);
  if (FAILED(result)) {
    NoteReadFault();
    return 0;
  }
  if (result == S_OK) {
    *present = true;
    ReadDateText(value.c_str(), date);
  }
  return 1;
}

// The node's child list and its length; 0 (and a fault) when either fails.
int GetChildren(const XmlNode* node, XmlNodeList* children, LONG* length)
{
  if (FAILED(node->get_childNodes(children)) || FAILED(children->get_length(length))) {
    NoteReadFault();
    return 0;
  }
  return 1;
}

// Child index of the list with its name; 0 (and a fault) when a call fails.
int GetChild(const XmlNodeList* children, LONG index, XmlNode* child, std::wstring_view* name)
{
  if (children->get_item(index, child) != S_OK || FAILED(child->get_nodeName(name))) {
    NoteReadFault();
    return 0;
  }
  return 1;
}

}  // namespace

long ReadLeadingInteger(const WCHAR* text)
{
  long value = 0;
  return text != nullptr && ScanInteger(text, &value) != nullptr ? value : 0;
}

void ReadDateText(const WCHAR* text, SYSTEMTIME* date)
{
  long parts[3] = {0, 0, 0};
  const WCHAR* at = text;
  for (int i = 0; i < 3 && at != nullptr; ++i) {
    if (i > 0) {
      if (*at != L'-') break;
      ++at;
    }
    at = ScanInteger(at, &parts[i]);
  }
  *date = SYSTEMTIME{};
  date->wYear = static_cast<WORD>(static_cast<unsigned long>(parts[0]) & 0xFFFF);
  date->wMonth = static_cast<WORD>(static_cast<unsigned long>(parts[1]) & 0xFFFF);
  date->wDay = static_cast<WORD>(static_cast<unsigned long>(parts[2]) & 0xFFFF);
}

// VARIANT_TRUE when the file at path was loaded and is well-formed.
static VARIANT_BOOL LoadXmlFile(const WCHAR* path, XmlDocument* document)
{
  VARIANT_BOOL success = VARIANT_FALSE;
  if (path == nullptr || document == nullptr) return success;
  document->load(path, &success);
  return success;
}

// Calls visit with each child of node and its name. A failing DOM call skips
// that child (or the whole list) and marks the load incomplete.
using ChildVisitor = void (*)(XmlNode* child, std::wstring_view name, void* context);
static void VisitChildren(const XmlNode* node, ChildVisitor visit, void* context)
{
  XmlNodeList children;
  LONG length = 0;
  if (!GetChildren(node, &children, &length)) return;
  std::wstring_view name;
  for (LONG i = 0; i < length; ++i) {
    XmlNode child;
    if (GetChild(&children, i, &child, &name)) visit(&child, name, context);
  }
}

// The section readers, one child at a time.
static void ReadPreference(XmlNode* child, std::wstring_view name, void*)
{
  std::wstring& text = entryText;
  if (!ReadElementText(child, &text)) return;
  for (const PreferenceName& key : FileFormat.preferenceNames) {
    if (IsName(name, key.element)) {
      // A refused value leaves the field as it was.
      key.set(static_cast<int>(ReadLeadingInteger(text.c_str())));
      return;
    }
  }
  if (IsName(name, FileFormat.temperatureShift.element))
    FileFormat.temperatureShift.set(static_cast<int>(ReadLeadingInteger(text.c_str())));
}

static void ReadCycleDate(XmlNode* child, std::wstring_view name, void*)
{
  if (!IsName(name, FileFormat.cycleDate)) return;
  SYSTEMTIME date{};
  bool present = false;
  // SetCycleStart refuses a date with a zero part, so a bad date changes
  // nothing; each accepted one joins the history and the last is in force.
  if (ReadDateAttribute(child, &date, &present) && present) SetCycleStart(&date);
}

// ORs the bit of a known flag child into the entry's flags.
static void ReadFlag(XmlNode*, std::wstring_view name, void* entry)
{
  for (const FlagName& flag : FileFormat.flagNames)
    if (IsName(name, flag.element)) static_cast<DiaryEntry*>(entry)->flags |= flag.bit;
}

// Fills a new entry from the children of its "id" element. 0 when the child
// list cannot be had.
static int ReadDiaryValues(const XmlNode* id, DiaryEntry* entry)
{
  XmlNodeList children;
  if (FAILED(id->get_childNodes(&children))) {
    NoteReadFault();
    return 0;
  }
  LONG length = 0;
  if (FAILED(children.get_length(&length))) {
    NoteReadFault();
    return 1;
  }
  std::wstring_view name;
  std::wstring& text = entryText;
  for (LONG i = 0; i < length; ++i) {
    XmlNode child;
    if (!GetChild(&children, i, &child, &name)) continue;
    if (IsName(name, FileFormat.fluid)) {
      if (ReadElementText(&child, &text)) entry->fluid = static_cast<std::int32_t>(ReadLeadingInteger(text.c_str()));
    } else if (IsName(name, FileFormat.temperature)) {
      if (ReadElementText(&child, &text))
        entry->temperature = static_cast<std::int32_t>(ReadLeadingInteger(text.c_str()));
    } else if (IsName(name, FileFormat.note)) {
      // The store keeps the first DIARY_NOTE_CHARS - 1 characters.
      if (ReadElementText(&child, &text) && !DiarySetNote(entry, text.c_str())) NoteReadFault();
    } else if (IsName(name, FileFormat.flags)) {
      VisitChildren(&child, ReadFlag, entry);
    }
  }
  return 1;
}

static void ReadDay(XmlNode* child, std::wstring_view name, void*)
{
  if (!IsName(name, FileFormat.day)) return;
  // A missing date leaves 0-0-0; the entry is still added.
  SYSTEMTIME date{};
  bool present = false;
  ReadDateAttribute(child, &date, &present);
  DiaryEntry* entry = DiaryAllocEntry();
  if (entry == nullptr) {
    NoteReadFault();
    return;
  }
  entry->date = date;
  if (!ReadDiaryValues(child, entry)) {
    DiaryFreeEntry(entry, nullptr);
    return;
  }
  // Entries are never merged: a day named twice gives two records.
  if (!DiaryInsert(&entry->date, entry)) {
    NoteReadFault();
    DiaryFreeEntry(entry, nullptr);
  }
}

// A load that took part of an existing file, or none of it: the file is
// kept, and the reason (no room for what was read) recorded.
static int NoteIncompleteLoad()
{
  SetKeepDataFile(1);
  SetDataFileState(DATAFILE_UNREAD, ERROR_NOT_ENOUGH_MEMORY);
  return 0;
}

int ReadDataFileStrictly(const WCHAR* path)
{
  readFaults = 0;
  XmlDocument document;
  if (FAILED(XmlCreateDocument(&document))) return NoteIncompleteLoad();
  ClearSafetyOptions(&document);
  document.put_validateOnParse(VARIANT_FALSE);
  document.put_resolveExternals(VARIANT_FALSE);
  document.put_preserveWhiteSpace(VARIANT_FALSE);
  document.put_async(VARIANT_TRUE);

  if (!LoadXmlFile(path, &document)) return NoteUnreadDataFile(path);

  XmlElement root;
  XmlNodeList sections;
  LONG length = 0;
  if (document.get_documentElement(&root) != S_OK || !GetChildren(&root, &sections, &length))
    return NoteIncompleteLoad();
  // The root's own name is not looked at; its sections may come in any order.
  for (LONG i = 0; i < length; ++i) {
    XmlNode section;
    std::wstring_view name;
    if (!GetChild(&sections, i, &section, &name)) continue;
    if (IsName(name, FileFormat.preferences))
      VisitChildren(&section, ReadPreference, nullptr);
    else if (IsName(name, FileFormat.cycles))
      VisitChildren(&section, ReadCycleDate, nullptr);
    else if (IsName(name, FileFormat.diary))
      VisitChildren(&section, ReadDay, nullptr);
  }
  return readFaults ? NoteIncompleteLoad() : 1;
}

int LoadDataFile()
{
  WCHAR path[MAX_PATH];
  SetKeepDataFile(0);
  SetDataFileState(DATAFILE_READ, ERROR_SUCCESS);
  if (!BuildDataFilePath(path)) {
    // Should the folder turn up later, the save must not overwrite a file unread.
    SetKeepDataFile(1);
    SetDataFileState(DATAFILE_NO_FOLDER, GetDataFileError());
    return 0;
  }
  {
    // The file as the writer wrote it is read straight from its bytes; the
    // bytes are freed before the strict reader, if it must, reads it anew.
    std::vector<char> bytes;
    const int direct = XmlReadFileBytes(path, &bytes) == S_OK ? ReadWriterLayout(bytes.data(), bytes.size() - 1) : 0;
    if (direct == 1) return 1;
    if (direct == -1) return NoteIncompleteLoad();
  }
  return ReadDataFileStrictly(path);
}
