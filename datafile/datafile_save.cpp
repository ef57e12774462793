// Saving the data file: WriteDataFileText streams the stores (they are only
// read) into one buffer in one pass, in the layout of datafile.h, on the GUI
// thread; the disk work (keeping an unreadable file aside, the day's backup,
// the layer's atomic replacement of the file) runs on a writer thread of its
// own, with everything it needs read beforehand, so that a deactivation never
// waits for the disk. Either the whole new file is written or the previous
// one stays exactly as it was, and GetDataFileError says why once the save is
// finished. The bytes are those the XML DOM's own serializer wrote for the
// same tree: a test holds the writer to them byte for byte. Start reading at
// StartSavingDataFile.
#include "datafile/backup.h"
#include "datafile/datafile_internal.h"

#include "core/dates.h"
#include "core/preferences.h"
#include "platform/datetime.h"
#include "platform/error.h"
#include "platform/thread.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The text of the last save, kept with its room: a save rewrites memory that
// is already the program's instead of asking the system for new pages every
// time. It grows with realloc, which moves a large block by remapping it,
// without copying, and leaves new room untouched until it is written.
struct SaveBuffer {
  char* data;
  std::size_t room;
  std::size_t used;
};
SaveBuffer saveBuffer = {nullptr, 0, 0};

// One save's disk work, everything it needs read on the GUI thread before
// the writer starts: the writer reads neither the stores, nor the clock, nor
// the environment, nor any state of the program's, and its outcome waits here
// until FinishSavingDataFile takes it on the GUI thread. While the writer runs
// the GUI thread touches nothing of it, nor saveBuffer: the next save's text
// is made only once the save before it is finished.
struct DiskWork {
  WCHAR path[MAX_PATH];
  std::string_view text;     // the file's bytes, in saveBuffer
  int keepFirst;             // the file found at start is to be kept aside first
  SYSTEMTIME now;            // the local time the save started: the kept file's name, the backup's day
  std::string backupFolder;  // BackupFolderPath
  int kept;                  // out: keepFirst is done
  DWORD error;               // out: ERROR_SUCCESS when the file was written
};
DiskWork work = {};
HANDLE writer = nullptr;  // the thread of the save in flight, or null
int pending = 0;          // a started save's result waits for FinishSavingDataFile

// Room for bytes more after what is used, or null when memory ran out. Each
// part asks for the most it may need first, then writes through a plain
// pointer; the pointer is valid until the next call. A tag is copied whole
// (Put), so there is always FILE_TAG_BYTES of room beyond.
char* Room(SaveBuffer* out, std::size_t bytes)
{
  bytes += FILE_TAG_BYTES;
  if (out->used + bytes > out->room) {
    const std::size_t room = std::max(2 * out->room, out->used + bytes + 4096);
    auto* data = static_cast<char*>(std::realloc(out->data, room));
    if (data == nullptr) return nullptr;
    out->data = data;
    out->room = room;
  }
  return out->data + out->used;
}

void Done(SaveBuffer* out, const char* end) { out->used = static_cast<std::size_t>(end - out->data); }

// A tag, copied whole and its padding overwritten by what follows.
char* Put(char* at, const FileTag& tag)
{
  std::memcpy(at, tag.text, FILE_TAG_BYTES);
  return at + tag.size;
}

// The longest "%d" of a 32-bit value, and of a date: three 16-bit numbers and two hyphens.
constexpr std::size_t VALUE_BYTES = 11;
constexpr std::size_t DATE_BYTES = 17;

// "%d" of value: no leading zeros, a minus sign only when negative.
char* PutDecimal(char* at, long long value)
{
  char digits[12];
  int count = 0;
  // Every value written is a 32-bit one: its magnitude fits 32 bits unsigned.
  auto magnitude = static_cast<std::uint32_t>(value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *at++ = '-';
  while (count > 0)
    *at++ = digits[--count];
  return at;
}

// A dated tag (<id date=" ...) with its date and the closing quote.
char* PutDated(char* at, const FileTag& tag, const SYSTEMTIME* date)
{
  at = Put(at, tag);
  at = PutDecimal(at, date->wYear);
  *at++ = '-';
  at = PutDecimal(at, date->wMonth);
  *at++ = '-';
  at = PutDecimal(at, date->wDay);
  *at++ = '"';
  return at;
}

char* PutValueElement(char* at, const FileTag& open, const FileTag& close, long long value)
{
  return Put(PutDecimal(Put(at, open), value), close);
}

// <cycledate date="year-month-day"/>
char* PutCycleDate(char* at, const SYSTEMTIME* start)
{
  at = PutDated(at, Tags().cycleDateOpen, start);
  *at++ = '/';
  *at++ = '>';
  return at;
}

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

// The most a note's byte becomes: "&amp;" and "&#13;".
constexpr std::size_t ESCAPED_BYTES = 5;

// Writes the note's characters that XML 1.0 can carry, escaped as character data.
char* PutNoteText(char* at, const char* note, std::size_t bytes)
{
  std::size_t from = 0;
  while (from < bytes) {
    std::size_t run = from;
    while (run < bytes && !NOTE_BYTES.special[static_cast<unsigned char>(note[run])])
      ++run;
    std::memcpy(at, note + from, run - from);
    at += run - from;
    if (run >= bytes) break;
    const char c = note[run];
    from = run + 1;
    switch (c) {
      case '<': at = static_cast<char*>(std::memcpy(at, "&lt;", 4)) + 4; break;
      case '>': at = static_cast<char*>(std::memcpy(at, "&gt;", 4)) + 4; break;
      case '&': at = static_cast<char*>(std::memcpy(at, "&amp;", 5)) + 5; break;
      case '\r': at = static_cast<char*>(std::memcpy(at, "&#13;", 5)) + 5; break;  // survives end-of-line handling
      case '\n':
      case '\t': *at++ = c; break;
      default:
        if (static_cast<unsigned char>(c) == 0xEF) {
          // The store's notes are well-formed UTF-8: two more bytes follow.
          const bool nonCharacter = static_cast<unsigned char>(note[from]) == 0xBF &&
                                    (static_cast<unsigned char>(note[from + 1]) & 0xFE) == 0xBE;
          if (!nonCharacter) at = static_cast<char*>(std::memcpy(at, note + run, 3)) + 3;
          from = run + 3;
        }
        // Other control characters have no place in XML 1.0.
        break;
    }
  }
  return at;
}

// The most one entry's element takes besides its note's text.
std::size_t DayBytes()
{
  static const std::size_t bytes = [] {
    const FileTags& t = Tags();
    std::size_t total = t.dayOpen.size + DATE_BYTES + 2 + t.dayClose.size + t.fluidOpen.size + t.fluidClose.size +
                        t.temperatureOpen.size + t.temperatureClose.size + 2 * VALUE_BYTES + t.flagsOpen.size +
                        t.flagsClose.size + t.noteOpen.size + t.noteClose.size;
    for (const FileTag& flag : t.flag)
      total += flag.size;
    return total;
  }();
  return bytes;
}

// A DiaryWalkFn: appends one entry's element; 0, which ends the walk and so
// the save, when memory ran out.
int WriteDiaryEntry(DiaryEntry* entry, void* context)
{
  auto* out = static_cast<SaveBuffer*>(context);
  const FileTags& t = Tags();
  std::size_t noteBytes = 0;
  const char* note = DiaryNoteUtf8(entry, &noteBytes);
  char* at = Room(out, DayBytes() + ESCAPED_BYTES * noteBytes);
  if (at == nullptr) return 0;
  at = PutDated(at, t.dayOpen, &entry->date);
  char* const children = at + 1;
  *at++ = '>';
  if (entry->fluid != 0) at = PutValueElement(at, t.fluidOpen, t.fluidClose, entry->fluid);
  if (entry->temperature != 0) at = PutValueElement(at, t.temperatureOpen, t.temperatureClose, entry->temperature);
  if (entry->flags != 0) {
    char* const flags = at;
    at = Put(at, t.flagsOpen);
    for (int i = 0; i < DAY_FLAG_COUNT; ++i)
      if ((entry->flags & FileFormat.flagNames[i].bit) != 0) at = Put(at, t.flag[i]);
    // Only bits this program does not know: <flags/>, as the DOM wrote an empty element.
    at = at == flags + t.flagsOpen.size ? Put(flags, t.flagsEmpty) : Put(at, t.flagsClose);
  }
  if (noteBytes > 0) {
    char* const text = Put(at, t.noteOpen);
    char* const end = PutNoteText(text, note, noteBytes);
    if (end != text) at = Put(end, t.noteClose);  // nothing left to carry: no note element
  }
  if (at == children) {
    at[-1] = '/';  // nothing recorded: <id date="..."/>
    *at++ = '>';
  } else {
    at = Put(at, t.dayClose);
  }
  Done(out, at);
  return 1;
}

}  // namespace

// Makes the whole data file for the stores, exactly as it is written: UTF-8,
// the declaration, no white space between elements, an "id" with only its
// children that hold something, note characters XML 1.0 cannot carry left
// out. The stores are only read. 1 and *bytes bytes at *text, valid until
// the next call; 0 when memory ran out.
static int WriteDataFileText(const char** text, std::size_t* bytes)
{
  const FileTags& t = Tags();
  SaveBuffer* out = &saveBuffer;
  out->used = 0;
  const std::size_t cycleDateBytes = t.cycleDateOpen.size + DATE_BYTES + 3;
  std::size_t head = t.declaration.size() + t.rootOpen.size + t.preferencesOpen.size + t.preferencesClose.size +
                     t.temperatureShiftOpen.size + VALUE_BYTES + t.temperatureShiftClose.size + t.cyclesOpen.size +
                     t.cyclesClose.size + cycleDateBytes * static_cast<std::size_t>(GetCycleStartCount() + 1) +
                     t.diaryOpen.size;
  for (int i = 0; i < PREFERENCE_COUNT; ++i)
    head += t.preferenceOpen[i].size + VALUE_BYTES + t.preferenceClose[i].size;
  char* at = Room(out, head);
  if (at == nullptr) return 0;
  at = static_cast<char*>(std::memcpy(at, t.declaration.data(), t.declaration.size())) + t.declaration.size();
  at = Put(Put(at, t.rootOpen), t.preferencesOpen);
  for (int i = 0; i < PREFERENCE_COUNT; ++i)
    at = PutValueElement(at, t.preferenceOpen[i], t.preferenceClose[i], FileFormat.preferenceNames[i].get());
  if (FileFormat.temperatureShift.get() != 0)
    at = PutValueElement(at, t.temperatureShiftOpen, t.temperatureShiftClose, FileFormat.temperatureShift.get());
  at = Put(at, t.preferencesClose);
  SYSTEMTIME inForce{};
  if (GetCycleStart(&inForce)) {
    // The earlier starts in date order, the start in force last: a reader that
    // keeps only the last "cycledate" still ends with the start in force.
    at = Put(at, t.cyclesOpen);
    for (int index = 0; index < GetCycleStartCount(); ++index) {
      SYSTEMTIME start{};
      if (GetCycleStartAt(index, &start) && !SameDay(&start, &inForce)) at = PutCycleDate(at, &start);
    }
    at = Put(PutCycleDate(at, &inForce), t.cyclesClose);
  } else {
    at = Put(at, t.cyclesEmpty);
  }
  const std::size_t diary = static_cast<std::size_t>(at - out->data);
  Done(out, Put(at, t.diaryOpen));
  if (!DiaryWalk(WriteDiaryEntry, out)) return 0;
  at = Room(out, t.diaryClose.size + t.rootClose.size);
  if (at == nullptr) return 0;
  if (out->used == diary + t.diaryOpen.size)
    at = Put(out->data + diary, t.diaryEmpty);  // an empty diary: <diary/>
  else
    at = Put(at, t.diaryClose);
  Done(out, Put(at, t.rootClose));
  *text = out->data;
  *bytes = out->used;
  return 1;
}

// The error code a failed call's result carries (facility 7), else a general failure.
static DWORD ReasonOf(HRESULT result)
{
  const auto value = static_cast<std::uint32_t>(result);
  return (value & 0xFFFF0000u) == 0x80070000u ? value & 0xFFFFu : ERROR_GEN_FAILURE;
}

// The disk work of a save, on the writer thread (or, without one, on the GUI thread).
static void DoDiskWork(DiskWork* job)
{
  // What could not be read at start goes aside first, so this save cannot destroy it.
  if (job->keepFirst) {
    if (!KeepUnreadableDataFile(job->path, &job->now, nullptr, &job->error)) return;
    job->kept = 1;
  }
  // The day's first save keeps the file it replaces; a failure does not stop the save.
  BackUpDataFile(job->path, job->backupFolder, &job->now);
  const HRESULT saved = XmlSaveText(job->path, job->text);
  job->error = FAILED(saved) ? ReasonOf(saved) : ERROR_SUCCESS;
}

static DWORD WriteDataFileThread(LPVOID job)
{
  DoDiskWork(static_cast<DiskWork*>(job));
  return 0;
}

// A save that fails before any disk work: its reason waits for FinishSavingDataFile.
static int RefuseSave(DWORD error)
{
  work.error = error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
  return 0;
}

int StartSavingDataFile()
{
  FinishSavingDataFile();  // one save at a time, reaching the disk in the order started
  pending = 1;
  work.kept = 0;
  work.error = ERROR_SUCCESS;
  if (!BuildDataFilePath(work.path)) return RefuseSave(GetDataFileError());
  // Her file may be where the link leads once the share is back: never hide it.
  if (GetDataFileState() == DATAFILE_UNREACHABLE) return RefuseSave(ERROR_CANT_RESOLVE_FILENAME);
  const char* text = nullptr;
  std::size_t bytes = 0;
  if (!WriteDataFileText(&text, &bytes)) return RefuseSave(ERROR_NOT_ENOUGH_MEMORY);
  work.text = std::string_view(text, bytes);
  work.keepFirst = GetKeepDataFile();
  GetLocalTime(&work.now);
  work.backupFolder = BackupFolderPath();
  writer = CreateThread(nullptr, 0, WriteDataFileThread, &work, 0, nullptr);
  if (writer == nullptr) DoDiskWork(&work);  // no thread to be had: the save is done here
  return 1;
}

int IsDataFileSavePending() { return pending; }

void WaitForDataFileSave()
{
  if (writer == nullptr) return;
  WaitForSingleObject(writer, INFINITE);
  CloseHandle(writer);
  writer = nullptr;
}

int FinishSavingDataFile()
{
  if (!pending) return 1;
  WaitForDataFileSave();
  pending = 0;
  if (work.kept) SetKeepDataFile(0);
  if (work.error != ERROR_SUCCESS) return FailDataFile(work.error);
  SetDataFileError(ERROR_SUCCESS);
  return 1;
}

int SaveDataFile()
{
  StartSavingDataFile();
  return FinishSavingDataFile();
}
