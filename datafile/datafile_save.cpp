// Saving the data file: SaveDataFile builds a new document from the stores
// (they are only read) and saves it over the previous file, but only when
// every part was built: each section is appended to the root only once it is
// complete, the root to the document only after the sections, and the save
// progress bits must all be set. Any failure, down to one flag of one entry,
// leaves the previous file exactly as it was; the document's save itself
// replaces the file atomically.
#include "datafile/backup.h"
#include "datafile/datafile_internal.h"

#include "core/dates.h"
#include "core/preferences.h"

#include <cwchar>

namespace {

// A value needs at most 11 characters; a date three 16-bit numbers and two hyphens.
constexpr int VALUE_CHARS = 16;
constexpr int DATE_CHARS = 18;

// Writes value as "%d" does (no leading zeros, a minus sign only when
// negative) at text and returns the position after it; no terminator.
WCHAR* PutDecimal(long long value, WCHAR* text)
{
  WCHAR digits[24];
  int count = 0;
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  do {
    digits[count++] = static_cast<WCHAR>(L'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *text++ = L'-';
  while (count > 0)
    *text++ = digits[--count];
  return text;
}

// "%d" of a 32-bit value into a buffer of VALUE_CHARS.
void FormatValue(long long value, WCHAR* text) { *PutDecimal(value, text) = 0; }

// "%d-%d-%d" of year, month and day into a buffer of DATE_CHARS.
void FormatDate(const SYSTEMTIME* date, WCHAR* text)
{
  WCHAR* at = PutDecimal(date->wYear, text);
  *at++ = L'-';
  at = PutDecimal(date->wMonth, at);
  *at++ = L'-';
  *PutDecimal(date->wDay, at) = 0;
}

// Appends a completed section to the root; 1 on success.
int AppendSection(XmlElement* root, XmlElement* section)
{
  XmlNode appended;
  return SUCCEEDED(root->appendChild(*section, &appended)) && appended ? 1 : 0;
}

}  // namespace

int AppendTextElement(XmlDocument* document, XmlNode* parent, const WCHAR* name, const WCHAR* text)
{
  XmlElement element;
  if (FAILED(document->createElement(name, &element))) return 0;
  XmlNode appended;
  if (FAILED(parent->appendChild(element, &appended)) || !appended) return 0;
  XmlNode textNode;
  if (FAILED(document->createTextNode(text, &textNode))) return 0;  // the empty element stays in the parent
  XmlNode appendedText;
  return SUCCEEDED(appended.appendChild(textNode, &appendedText)) && appendedText ? 1 : 0;
}

XmlNode AppendChildElement(XmlDocument* document, XmlNode* parent, const WCHAR* name)
{
  XmlElement element;
  if (FAILED(document->createElement(name, &element))) return XmlNode();
  XmlNode appended;
  if (FAILED(parent->appendChild(element, &appended)) || !appended) return XmlNode();
  return appended;
}

int WritePreferencesElement(XmlDocument* document, XmlElement* element)
{
  struct Key {
    const WCHAR* name;
    int (*get)();
  };
  static const Key KEYS[] = {
      {L"cyclelength", GetCycleLength},
      {L"fertileperiod", GetFertilePeriod},
      {L"menstrualperiod", GetMenstrualPeriod},
      {L"lutealphaselength", GetLutealPhaseLength},
      {L"goal", GetGoal},
      {L"temperatureformat", GetTemperatureFormat},
  };
  for (const Key& key : KEYS) {
    WCHAR text[VALUE_CHARS];
    FormatValue(key.get(), text);
    if (!AppendTextElement(document, element, key.name, text)) return 0;
  }
  // The seventh only when it is on: off, its start value, a file stays byte
  // for byte what it always was.
  return GetTemperatureShift() == 0 || AppendTextElement(document, element, L"temperatureshift", L"1") ? 1 : 0;
}

int SetDateAttribute(XmlDocument* document, XmlElement* element, const WCHAR* text)
{
  XmlNode attribute;
  if (FAILED(document->createAttribute(L"date", &attribute)) || FAILED(attribute.put_nodeValue(text))) return 0;
  XmlNamedNodeMap attributes;
  if (FAILED(element->get_attributes(&attributes))) return 0;
  XmlNode added;
  return SUCCEEDED(attributes.setNamedItem(attribute, &added)) && added ? 1 : 0;
}

// Appends <cycledate date="..."/> for start to the "cycles" element; 1 on success.
static int AppendCycleDate(XmlDocument* document, XmlElement* element, const SYSTEMTIME* start)
{
  WCHAR text[DATE_CHARS];
  FormatDate(start, text);
  XmlElement cycleDate;
  if (FAILED(document->createElement(L"cycledate", &cycleDate))) return 0;
  const int dated = SetDateAttribute(document, &cycleDate, text);
  XmlNode appended;
  const int placed = SUCCEEDED(element->appendChild(cycleDate, &appended)) && appended ? 1 : 0;
  return dated && placed ? 1 : 0;
}

int WriteCyclesElement(XmlDocument* document, XmlElement* element)
{
  SYSTEMTIME inForce{};
  if (!GetCycleStart(&inForce)) return 1;  // no cycle start: "cycles" stays empty
  // The earlier starts in date order, the start in force last: a reader that
  // keeps only the last "cycledate" still ends with the start in force.
  for (int index = 0; index < GetCycleStartCount(); ++index) {
    SYSTEMTIME start{};
    if (GetCycleStartAt(index, &start) && !SameDay(&start, &inForce) && !AppendCycleDate(document, element, &start))
      return 0;
  }
  return AppendCycleDate(document, element, &inForce);
}

void CopyNoteForFile(const WCHAR* note, WCHAR* out)
{
  int written = 0;
  for (int i = 0; i < DIARY_NOTE_CHARS && note[i] != 0 && written < DIARY_NOTE_CHARS - 1; ++i) {
    char32_t c = static_cast<char32_t>(note[i]);
    // Most of a note is below the surrogates and carried as it is.
    if (c >= 0x20 && c < 0xD800) {
      out[written++] = note[i];
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < DIARY_NOTE_CHARS) {
      const auto low = static_cast<char32_t>(note[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    const bool carried = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    if (carried) out[written++] = static_cast<WCHAR>(c);
  }
  out[written] = 0;
}

int WriteDiaryEntry(DiaryEntry* entry, void* context)
{
  const DiaryEntry* day = entry;
  auto* write = static_cast<DiaryWriteContext*>(context);
  XmlDocument* document = write->document;

  WCHAR dateText[DATE_CHARS];
  FormatDate(&day->date, dateText);
  XmlElement id;
  if (FAILED(document->createElement(L"id", &id))) return 0;
  // A part that cannot be written ends the walk: a file without it would lose her data.
  if (!SetDateAttribute(document, &id, dateText)) return 0;
  WCHAR value[VALUE_CHARS];
  if (day->fluid != 0) {
    FormatValue(day->fluid, value);
    if (!AppendTextElement(document, &id, L"fluid", value)) return 0;
  }
  if (day->temperature != 0) {
    FormatValue(day->temperature, value);
    if (!AppendTextElement(document, &id, L"temperature", value)) return 0;
  }
  if (day->flags != 0) {
    XmlNode flags = AppendChildElement(document, &id, L"flags");
    if (!flags) return 0;
    for (const DayFlagInfo& flag : DayFlagList)
      if ((day->flags & flag.bit) != 0 && !AppendChildElement(document, &flags, flag.fileName)) return 0;
  }
  WCHAR note[DIARY_NOTE_CHARS];
  CopyNoteForFile(day->note, note);
  if (note[0] != 0 && !AppendTextElement(document, &id, L"note", note)) return 0;
  XmlNode appended;
  return SUCCEEDED(write->diary->appendChild(id, &appended)) && appended ? 1 : 0;
}

int WriteDiaryElement(XmlDocument* document, XmlElement* element)
{
  DiaryWriteContext context{document, element};
  return DiaryWalk(WriteDiaryEntry, &context);
}

int SaveDataFile()
{
  WCHAR path[MAX_PATH];
  if (!BuildDataFilePath(path)) return 0;
  XmlDocument document;
  if (FAILED(XmlCreateDocument(&document))) return 0;
  ClearSafetyOptions(&document);
  document.put_validateOnParse(VARIANT_FALSE);
  document.put_resolveExternals(VARIANT_FALSE);
  document.put_preserveWhiteSpace(VARIANT_FALSE);
  document.put_async(VARIANT_TRUE);

  unsigned progress = 0;
  XmlElement root;
  if (SUCCEEDED(document.createElement(L"lirabel", &root))) {
    XmlElement preferences;
    if (SUCCEEDED(document.createElement(L"preferences", &preferences)) &&
        WritePreferencesElement(&document, &preferences) && AppendSection(&root, &preferences))
      progress |= SAVE_PREFERENCES;
    XmlElement cycles;
    if (SUCCEEDED(document.createElement(L"cycles", &cycles)) && WriteCyclesElement(&document, &cycles) &&
        AppendSection(&root, &cycles))
      progress |= SAVE_CYCLES;
    XmlElement diary;
    if (SUCCEEDED(document.createElement(L"diary", &diary)) && WriteDiaryElement(&document, &diary) &&
        AppendSection(&root, &diary))
      progress |= SAVE_DIARY;
    XmlNode appended;
    if (SUCCEEDED(document.appendChild(root, &appended)) && appended) progress |= SAVE_ROOT;
  }
  if (progress != SAVE_ALL) return 0;
  // What could not be read at start goes aside first, so this save cannot destroy it.
  if (GetKeepDataFile()) {
    if (!KeepUnreadableDataFile(path)) return 0;
    SetKeepDataFile(0);
  }
  BackUpDataFile(path);  // the day's first save keeps the file it replaces; a failure does not stop the save
  return SUCCEEDED(document.save(path)) ? 1 : 0;
}
