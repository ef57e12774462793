// The direct reader: a file exactly in the layout SaveDataFile writes is read
// from its bytes in one pass, without a document tree. It takes only that
// layout, byte for byte (the declaration, every element in its place, the
// writer's escapes, no white space between elements), and checks in it all
// that the strict reader would: well-formed UTF-8 of characters XML allows,
// the references, the end of the document. Anything else it leaves to the
// strict reader (datafile_load.cpp), which then reads the file as it always
// has. For every file it takes, the stores come out exactly as the strict
// reader would leave them; a fuzz target compares the two.
//
// Start reading at ReadWriterLayout.
#include "datafile/datafile_internal.h"

#include "core/preferences.h"

#include "platform/base/utf8.h"

#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The bytes still to read, followed by a zero byte: no byte of the layout is
// zero, so every test of the next byte stops at the end by itself.
struct Bytes {
  const char* at;
  const char* end;
};

bool Take(Bytes* in, const std::string& token)
{
  if (static_cast<std::size_t>(in->end - in->at) < token.size() || std::memcmp(in->at, token.data(), token.size()) != 0)
    return false;
  in->at += token.size();
  return true;
}

// A tag is short: compared byte by byte, it stops at the first difference
// (the zero after the bytes at the latest).
bool Take(Bytes* in, const FileTag& tag)
{
  for (std::size_t i = 0; i < tag.size; ++i)
    if (in->at[i] != tag.text[i]) return false;
  in->at += tag.size;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "%d" as the writer writes it: a minus sign, then 1 to 10 digits. The value
// stays at the nearest end of the 32-bit range, as ReadLeadingInteger keeps it.
bool TakeInteger(Bytes* in, long* value)
{
  const bool negative = *in->at == '-';
  if (negative) ++in->at;
  long long magnitude = 0;
  int digits = 0;
  for (; IsDigit(*in->at) && digits < 10; ++in->at, ++digits)
    magnitude = magnitude * 10 + (*in->at - '0');
  if (digits == 0 || IsDigit(*in->at)) return false;
  long long result = negative ? -magnitude : magnitude;
  if (result > INT_MAX) result = INT_MAX;
  if (result < INT_MIN) result = INT_MIN;
  *value = static_cast<long>(result);
  return true;
}

// One part of a date: 1 to 5 digits, as a 16-bit field keeps them
// (ReadDateText keeps the low 16 bits too).
bool TakeDatePart(Bytes* in, WORD* part)
{
  unsigned long value = 0;
  int digits = 0;
  for (; IsDigit(*in->at) && digits < 5; ++in->at, ++digits)
    value = value * 10 + static_cast<unsigned long>(*in->at - '0');
  if (digits == 0 || IsDigit(*in->at)) return false;
  *part = static_cast<WORD>(value & 0xFFFF);
  return true;
}

// year-month-day" (the attribute's closing quote included).
bool TakeDate(Bytes* in, SYSTEMTIME* date)
{
  *date = SYSTEMTIME{};
  if (!TakeDatePart(in, &date->wYear) || *in->at++ != '-') return false;
  if (!TakeDatePart(in, &date->wMonth) || *in->at++ != '-') return false;
  return TakeDatePart(in, &date->wDay) && *in->at++ == '"';
}

// <name>value</name>
bool TakeValueElement(Bytes* in, const FileTag& open, const FileTag& close, long* value)
{
  return Take(in, open) && TakeInteger(in, value) && Take(in, close);
}

// What a byte of a note's text is to the reader.
enum NoteByte : unsigned char {
  TEXT_PLAIN,       // carried as it is
  TEXT_END,         // '<': the end of the text
  TEXT_REFERENCE,   // '&'
  TEXT_MULTIBYTE,   // the lead byte of a character beyond ASCII
  TEXT_NOT_WRITTEN  // never in the writer's text ('>', a raw carriage return) or not in XML at all
};

struct NoteByteTable {
  NoteByte kind[256];
  constexpr NoteByteTable() : kind()
  {
    for (int c = 0; c < 256; ++c) {
      kind[c] = c >= 0x80                                          ? TEXT_MULTIBYTE
                : c == '<'                                         ? TEXT_END
                : c == '&'                                         ? TEXT_REFERENCE
                : c == '>' || (c < 0x20 && c != '\t' && c != '\n') ? TEXT_NOT_WRITTEN
                                                                   : TEXT_PLAIN;
    }
  }
};
constexpr NoteByteTable NOTE_BYTES;

// The references the writer writes, and what each stands for.
struct Reference {
  const char* text;
  std::size_t length;
  char character;
};
constexpr Reference REFERENCES[] = {{"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&amp;", 5, '&'}, {"&#13;", 5, '\r'}};

// A note's text up to its '<': at least one character, its bytes checked as
// the strict reader checks them. *text and *bytes give the characters: the
// file's own bytes, or scratch's when a reference had to be replaced.
bool TakeNoteText(Bytes* in, std::string* scratch, const char** text, std::size_t* bytes)
{
  const char* start = in->at;
  bool copied = false;
  scratch->clear();
  for (;;) {
    const char* run = in->at;
    while (NOTE_BYTES.kind[static_cast<unsigned char>(*in->at)] == TEXT_PLAIN)
      ++in->at;
    if (copied) scratch->append(run, static_cast<std::size_t>(in->at - run));
    const NoteByte kind = NOTE_BYTES.kind[static_cast<unsigned char>(*in->at)];
    if (kind == TEXT_END) break;
    if (kind == TEXT_NOT_WRITTEN) return false;
    if (kind == TEXT_MULTIBYTE) {
      std::size_t at = 0;
      const std::string_view rest(in->at, static_cast<std::size_t>(in->end - in->at));
      const long c = platform::Utf8DecodeOne(rest, &at);
      if (c < 0 || !XmlIsCharacter(static_cast<char32_t>(c))) return false;
      if (copied) scratch->append(in->at, at);
      in->at += at;
      continue;
    }
    // A reference: the text goes to scratch from here on.
    const Reference* found = nullptr;
    for (const Reference& reference : REFERENCES)
      if (static_cast<std::size_t>(in->end - in->at) >= reference.length &&
          std::memcmp(in->at, reference.text, reference.length) == 0)
        found = &reference;
    if (found == nullptr) return false;
    if (!copied) scratch->assign(start, static_cast<std::size_t>(in->at - start));
    copied = true;
    *scratch += found->character;
    in->at += found->length;
  }
  *text = copied ? scratch->data() : start;
  *bytes = copied ? scratch->size() : static_cast<std::size_t>(in->at - start);
  return *bytes > 0;
}

// The flags of a day: <flags/>, or the known flags in their order, at least
// one, each once.
bool TakeFlags(Bytes* in, std::uint32_t* flags)
{
  const FileTags& tags = Tags();
  if (Take(in, tags.flagsEmpty)) return true;  // bits the writer did not know: none is read back
  if (!Take(in, tags.flagsOpen)) return false;
  for (int i = 0; i < DAY_FLAG_COUNT; ++i)
    if (Take(in, tags.flag[i])) *flags |= FileFormat.flagNames[i].bit;
  return *flags != 0 && Take(in, tags.flagsClose);
}

// One <id date="...">...</id> (or <id date="..."/>) into a new entry, which
// is added to days. false when the bytes are not the writer's.
bool TakeDay(Bytes* in, std::string* scratch, std::vector<DiaryEntry*>* days)
{
  const FileTags& tags = Tags();
  SYSTEMTIME date{};
  if (!Take(in, tags.dayOpen) || !TakeDate(in, &date)) return false;
  DiaryEntry* entry = DiaryAllocEntry();
  if (entry == nullptr) return false;
  days->push_back(entry);
  entry->date = date;
  if (in->at[0] == '/' && in->at[1] == '>') {
    in->at += 2;
    return true;  // nothing recorded
  }
  if (*in->at++ != '>') return false;
  const char* children = in->at;
  long value = 0;
  if (Take(in, tags.fluidOpen)) {
    if (!TakeInteger(in, &value) || !Take(in, tags.fluidClose)) return false;
    entry->fluid = static_cast<std::int32_t>(value);
  }
  if (Take(in, tags.temperatureOpen)) {
    if (!TakeInteger(in, &value) || !Take(in, tags.temperatureClose)) return false;
    entry->temperature = static_cast<std::int32_t>(value);
  }
  // "<flags" opens both forms of the element.
  const std::size_t flagsStart = tags.flagsOpen.size - 1;
  if (static_cast<std::size_t>(in->end - in->at) > flagsStart &&
      std::memcmp(in->at, tags.flagsOpen.text, flagsStart) == 0 && !TakeFlags(in, &entry->flags))
    return false;
  if (Take(in, tags.noteOpen)) {
    const char* text = nullptr;
    std::size_t bytes = 0;
    if (!TakeNoteText(in, scratch, &text, &bytes) || !Take(in, tags.noteClose) || !DiarySetNoteUtf8(entry, text, bytes))
      return false;
  }
  // The writer writes <id ...></id> as <id .../>.
  return in->at != children && Take(in, tags.dayClose);
}

// Everything of the file, taken in one pass; the stores are not touched.
struct WrittenFile {
  long preferences[PREFERENCE_COUNT];
  bool temperatureShiftWritten;
  long temperatureShift;
  std::vector<SYSTEMTIME> cycleStarts;
  std::vector<DiaryEntry*> days;
};

bool TakeFile(Bytes* in, WrittenFile* file)
{
  const FileTags& tags = Tags();
  if (!Take(in, tags.declaration) || !Take(in, tags.rootOpen) || !Take(in, tags.preferencesOpen)) return false;
  for (int i = 0; i < PREFERENCE_COUNT; ++i)
    if (!TakeValueElement(in, tags.preferenceOpen[i], tags.preferenceClose[i], &file->preferences[i])) return false;
  // The seventh is written only when it is on.
  file->temperatureShiftWritten = Take(in, tags.temperatureShiftOpen);
  if (file->temperatureShiftWritten &&
      (!TakeInteger(in, &file->temperatureShift) || !Take(in, tags.temperatureShiftClose)))
    return false;
  if (!Take(in, tags.preferencesClose)) return false;
  if (!Take(in, tags.cyclesEmpty)) {
    if (!Take(in, tags.cyclesOpen)) return false;
    do {
      SYSTEMTIME start{};
      if (!Take(in, tags.cycleDateOpen) || !TakeDate(in, &start) || *in->at++ != '/' || *in->at++ != '>') return false;
      file->cycleStarts.push_back(start);
    } while (!Take(in, tags.cyclesClose));
  }
  if (!Take(in, tags.diaryEmpty)) {
    if (!Take(in, tags.diaryOpen)) return false;
    std::string scratch;
    // About one entry for every 40 bytes at the densest; what is not used is never touched.
    file->days.reserve(static_cast<std::size_t>(in->end - in->at) / 40);
    do {
      if (!TakeDay(in, &scratch, &file->days)) return false;
    } while (!Take(in, tags.diaryClose));
  }
  return Take(in, tags.rootClose) && in->at == in->end;
}

}  // namespace

int ReadWriterLayout(const char* bytes, std::size_t size)
{
  WrittenFile file{};
  bool taken = false;
  try {
    Bytes in{bytes, bytes + size};
    taken = TakeFile(&in, &file);
  } catch (const std::bad_alloc&) {
    taken = false;
  }
  if (!taken) {
    for (DiaryEntry* entry : file.days)
      DiaryFreeEntry(entry, nullptr);
    return 0;
  }
  // Applied as the strict reader applies them, in document order: a refused
  // value leaves its field alone, the last accepted cycle start stays.
  for (int i = 0; i < PREFERENCE_COUNT; ++i)
    FileFormat.preferenceNames[i].set(static_cast<int>(file.preferences[i]));
  if (file.temperatureShiftWritten) FileFormat.temperatureShift.set(static_cast<int>(file.temperatureShift));
  for (const SYSTEMTIME& start : file.cycleStarts)
    SetCycleStart(&start);
  bool complete = true;
  for (DiaryEntry* entry : file.days) {
    if (!DiaryInsert(&entry->date, entry)) {
      DiaryFreeEntry(entry, nullptr);
      complete = false;
    }
  }
  return complete ? 1 : -1;
}
