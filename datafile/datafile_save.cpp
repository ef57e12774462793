// Saving the data file: WriteDataFileText streams the stores (they are only
// read) into one buffer in one pass, in the layout of datafile.h, and
// SaveDataFile hands the buffer to the layer, which replaces the file
// atomically. Either the whole new file is written or the previous one stays
// exactly as it was, and GetDataFileError says why. The bytes are those the XML DOM's own serializer wrote
// for the same tree: a test holds the writer to them byte for byte.
#include "datafile/backup.h"
#include "datafile/datafile_internal.h"

#include "core/dates.h"
#include "core/preferences.h"
#include "platform/error.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The buffer of the last save, kept: a save rewrites memory that is already
// the program's instead of asking the system for new pages every time.
std::string saveBuffer;

// Note bytes that need more than copying: what XML escapes in text, the
// control characters it cannot carry, and the first byte of U+FFFE and
// U+FFFF (EF BF BE, EF BF BF), the only other characters a note holds that
// XML 1.0 has no place for.
struct NoteByteTable {
  bool special[256];
  constexpr NoteByteTable() : special()
  {
    for (int c = 0; c < 256; ++c)
      special[c] = c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0xEF;
  }
};
constexpr NoteByteTable NOTE_BYTES;

void Open(std::string* text, const char* name)
{
  *text += '<';
  *text += name;
  *text += '>';
}

void Close(std::string* text, const char* name)
{
  *text += "</";
  *text += name;
  *text += '>';
}

// Closes the element whose start tag ends at opened; one that got nothing
// since becomes the empty-element tag <name/>, as the DOM writes it.
void CloseOrEmpty(std::string* text, const char* name, std::size_t opened)
{
  if (text->size() == opened) {
    text->back() = '/';
    *text += '>';
  } else {
    Close(text, name);
  }
}

// "%d" of value: no leading zeros, a minus sign only when negative.
void PutDecimal(std::string* text, long long value)
{
  char digits[24];
  int count = 0;
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *text += '-';
  while (count > 0)
    *text += digits[--count];
}

// <name>value</name>
void PutValueElement(std::string* text, const char* name, long long value)
{
  Open(text, name);
  PutDecimal(text, value);
  Close(text, name);
}

// date="year-month-day" with the attribute's leading blank.
void PutDateAttribute(std::string* text, const SYSTEMTIME* date)
{
  *text += ' ';
  *text += FileFormat.date;
  *text += "=\"";
  PutDecimal(text, date->wYear);
  *text += '-';
  PutDecimal(text, date->wMonth);
  *text += '-';
  PutDecimal(text, date->wDay);
  *text += '"';
}

// <cycledate date="year-month-day"/>
void PutCycleDate(std::string* text, const SYSTEMTIME* start)
{
  *text += '<';
  *text += FileFormat.cycleDate;
  PutDateAttribute(text, start);
  *text += "/>";
}

// Appends the note's characters that XML 1.0 can carry, escaped as character
// data; returns false, appending nothing, when none is left.
bool PutNoteText(std::string* text, const char* note, std::size_t bytes)
{
  const std::size_t start = text->size();
  std::size_t at = 0;
  while (at < bytes) {
    std::size_t run = at;
    while (run < bytes && !NOTE_BYTES.special[static_cast<unsigned char>(note[run])])
      ++run;
    text->append(note + at, run - at);
    if (run >= bytes) break;
    const char c = note[run];
    at = run + 1;
    switch (c) {
      case '<': *text += "&lt;"; break;
      case '>': *text += "&gt;"; break;
      case '&': *text += "&amp;"; break;
      case '\r': *text += "&#13;"; break;  // as a reference it survives end-of-line handling
      case '\n':
      case '\t': *text += c; break;
      default:
        if (static_cast<unsigned char>(c) == 0xEF) {
          // The store's notes are well-formed UTF-8: two more bytes follow.
          const bool nonCharacter =
              static_cast<unsigned char>(note[at]) == 0xBF && (static_cast<unsigned char>(note[at + 1]) & 0xFE) == 0xBE;
          if (!nonCharacter) text->append(note + run, 3);
          at = run + 3;
        }
        // Other control characters have no place in XML 1.0.
        break;
    }
  }
  return text->size() > start;
}

int WriteDiaryEntry(DiaryEntry* entry, void* context)
{
  auto* text = static_cast<std::string*>(context);
  const DataFileFormat& f = FileFormat;
  *text += '<';
  *text += f.day;
  PutDateAttribute(text, &entry->date);
  *text += '>';
  const std::size_t dayOpened = text->size();
  if (entry->fluid != 0) PutValueElement(text, f.fluid, entry->fluid);
  if (entry->temperature != 0) PutValueElement(text, f.temperature, entry->temperature);
  if (entry->flags != 0) {
    Open(text, f.flags);
    const std::size_t flagsOpened = text->size();
    for (const FlagName& flag : f.flagNames) {
      if ((entry->flags & flag.bit) != 0) {
        *text += '<';
        *text += flag.element;
        *text += "/>";
      }
    }
    CloseOrEmpty(text, f.flags, flagsOpened);  // bits this program does not know: <flags/>
  }
  std::size_t noteBytes = 0;
  const char* note = DiaryNoteUtf8(entry, &noteBytes);
  if (noteBytes > 0) {
    const std::size_t before = text->size();
    Open(text, f.note);
    if (PutNoteText(text, note, noteBytes))
      Close(text, f.note);
    else
      text->resize(before);  // nothing left to carry: no note element
  }
  CloseOrEmpty(text, f.day, dayOpened);
  return 1;
}

}  // namespace

void WriteDataFileText(std::string* text)
{
  const DataFileFormat& f = FileFormat;
  text->clear();
  *text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  Open(text, f.root);
  Open(text, f.preferences);
  for (const PreferenceName& key : f.preferenceNames)
    PutValueElement(text, key.element, key.get());
  if (f.temperatureShift.get() != 0) PutValueElement(text, f.temperatureShift.element, f.temperatureShift.get());
  Close(text, f.preferences);
  Open(text, f.cycles);
  const std::size_t cyclesOpened = text->size();
  SYSTEMTIME inForce{};
  if (GetCycleStart(&inForce)) {
    // The earlier starts in date order, the start in force last: a reader that
    // keeps only the last "cycledate" still ends with the start in force.
    for (int index = 0; index < GetCycleStartCount(); ++index) {
      SYSTEMTIME start{};
      if (GetCycleStartAt(index, &start) && !SameDay(&start, &inForce)) PutCycleDate(text, &start);
    }
    PutCycleDate(text, &inForce);
  }
  CloseOrEmpty(text, f.cycles, cyclesOpened);
  Open(text, f.diary);
  const std::size_t diaryOpened = text->size();
  DiaryWalk(WriteDiaryEntry, text);
  CloseOrEmpty(text, f.diary, diaryOpened);
  Close(text, f.root);
  *text += '\n';
}

// The error code a failed call's result carries (facility 7), else a general failure.
static DWORD ReasonOf(HRESULT result)
{
  const auto value = static_cast<std::uint32_t>(result);
  return (value & 0xFFFF0000u) == 0x80070000u ? value & 0xFFFFu : ERROR_GEN_FAILURE;
}

int SaveDataFile()
{
  WCHAR path[MAX_PATH];
  if (!BuildDataFilePath(path)) return 0;
  // Her file may be where the link leads once the share is back: never hide it.
  if (GetDataFileState() == DATAFILE_UNREACHABLE) return FailDataFile(ERROR_CANT_RESOLVE_FILENAME);
  try {
    WriteDataFileText(&saveBuffer);
  } catch (const std::bad_alloc&) {
    saveBuffer = std::string();
    return FailDataFile(ERROR_NOT_ENOUGH_MEMORY);
  }
  // What could not be read at start goes aside first, so this save cannot destroy it.
  if (GetKeepDataFile()) {
    if (!KeepUnreadableDataFile(path, nullptr)) return 0;
    SetKeepDataFile(0);
  }
  BackUpDataFile(path);  // the day's first save keeps the file it replaces; a failure does not stop the save
  const HRESULT saved = XmlSaveText(path, saveBuffer);
  if (FAILED(saved)) return FailDataFile(ReasonOf(saved));
  SetDataFileError(ERROR_SUCCESS);
  return 1;
}
