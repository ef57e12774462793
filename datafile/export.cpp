// The CSV and iCalendar exports (see export.h). The texts come from the
// core's own tables (fluids, flags, temperature steps) and the predictions
// from the core's day functions, so an export says exactly what the calendar
// shows. Start reading at RunExport.
#include "datafile/export.h"

#include "core/dates.h"
#include "core/diary.h"
#include "core/prediction.h"
#include "core/preferences.h"
#include "datafile/datafile.h"
#include "datafile/datafile_internal.h"
#include "platform/base/utf8.h"
#include "platform/datetime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Utf8Of(const WCHAR* text)
{
  std::string out;
  xmlutf8::AppendUtf8(text, nullptr, &out);  // what UTF-8 cannot carry is left out
  return out;
}

// "YYYY-MM-DD", or with basic "YYYYMMDD".
std::string FormatIsoDate(const SYSTEMTIME* date, bool basic)
{
  // The remainders cap the width of each number, so even a damaged date gives at most ten
  // characters and the terminator, which fit in 16.
  char text[16];
  std::snprintf(text, sizeof text, basic ? "%04u%02u%02u" : "%04u-%02u-%02u", date->wYear % 10000u, date->wMonth % 100u,
                date->wDay % 100u);
  return text;
}

// ---- CSV ----

// A spreadsheet reads a cell that begins with one of these as a formula
// ("=1+1", "=HYPERLINK(...)"); a leading apostrophe makes it plain text, the
// widely used neutralisation. Ordinary notes begin so too ("- cramps").
bool ReadAsFormula(const std::string& field)
{
  return !field.empty() && std::string_view(CSV_FORMULA_LEADS).find(field[0]) != std::string_view::npos;
}

void AppendCsvField(std::string* out, const std::string& field, bool alwaysQuote)
{
  const std::string cell = ReadAsFormula(field) ? "'" + field : field;
  if (!alwaysQuote && cell.find_first_of(",\"\r\n") == std::string::npos) {
    *out += cell;
    return;
  }
  *out += '"';
  for (char c : cell) {
    if (c == '"') *out += '"';
    *out += c;
  }
  *out += '"';
}

// The temperature step's value in the stored scale, with a dot and two
// decimals whatever the locale; empty for no temperature or an unknown step.
std::string TemperatureText(std::int32_t step)
{
  // Stored steps count from 1 while the step functions count from 0, hence step - 1 below. This
  // check has to come first, because it keeps an out-of-range step from reaching them.
  if (step < 1 || step > TEMPERATURE_STEPS) return "";
  float value = GetTemperatureFormat() == 2 ? FahrenheitStepValue(step - 1) : CelsiusStepValue(step - 1);
  // Rounding to whole hundredths and printing two integers keeps the locale's decimal sign out,
  // which %f would bring in. A value of 37.05 becomes 3705 and prints as "37" and "05"; the split
  // relies on values not being negative.
  long hundredths = std::lround(value * 100.0);
  char text[48];
  std::snprintf(text, sizeof text, "%ld.%02ld", hundredths / 100, hundredths % 100);
  return text;
}

// The fluid's text; empty for nothing recorded; the number for a value the
// list does not know (a data file may hold one).
std::string FluidText(std::int32_t fluid)
{
  if (fluid == FLUID_DRY) return "";
  // The range check guards the index into FluidList; a negative or too large value falls through
  // and is printed as its number.
  if (fluid > 0 && fluid < FLUID_COUNT) return Utf8Of(FluidList[fluid].text);
  return std::to_string(fluid);
}

// Collects pointers, not copies: the entries still belong to the diary, so the vector may be used
// only until the diary is emptied. RunExport therefore builds the text before it calls
// DiaryClearAll.
int CollectEntry(DiaryEntry* entry, void* context)
{
  static_cast<std::vector<const DiaryEntry*>*>(context)->push_back(entry);
  return 1;
}

// A strict order on year, month and day, as std::stable_sort requires. Two entries of the same day
// are neither earlier nor later, so they keep the order in which the walk delivered them.
bool IsEarlier(const DiaryEntry* a, const DiaryEntry* b)
{
  if (a->date.wYear != b->date.wYear) return a->date.wYear < b->date.wYear;
  if (a->date.wMonth != b->date.wMonth) return a->date.wMonth < b->date.wMonth;
  return a->date.wDay < b->date.wDay;
}

// ---- iCalendar ----

// TEXT value escaping: backslash, semicolon, comma and line breaks.
std::string EscapeIcsText(const std::string& text)
{
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == ';' || c == ',') out += '\\';
    // A raw line break would end the content line in the middle of the value. LF becomes the two
    // characters \n and CR is dropped, so CR LF gives one escaped break and a lone CR disappears.
    if (c == '\n')
      out += "\\n";
    else if (c != '\r')
      out += c;
  }
  return out;
}

struct DayRange {
  SYSTEMTIME first;
  int length;  // 0: none
};

void AddToRange(DayRange* range, const SYSTEMTIME* day)
{
  if (range->length == 0) range->first = *day;
  ++range->length;
}

// The menstruation days and the fertile window of the cycle starting at
// start, as the core's predictions place them (the two may overlap).
void PredictedDays(const SYSTEMTIME* start, DayRange* menstruation, DayRange* fertile)
{
  *menstruation = DayRange{};
  *fertile = DayRange{};
  SYSTEMTIME day = *start;
  for (int offset = 0; offset < GetCycleLength(); ++offset, AddDays(&day, 1)) {
    DayPrediction prediction;
    PredictDay(&day, &prediction);
    if (prediction.menstrualIndex >= 0) AddToRange(menstruation, &day);
    if (prediction.fertileIndex >= 0) AddToRange(fertile, &day);
  }
}

// Dates are written with four digits: the calendar ends with the last event
// whose DTEND (the day after its last day) is still in year 9999.
bool EndsByYear9999(const DayRange& days)
{
  if (days.length == 0) return true;
  SYSTEMTIME end = days.first;
  AddDays(&end, days.length);
  return end.wYear <= 9999;
}

void AppendEvent(std::string* out, const std::string& uid, const std::string& stamp, const DayRange& days,
                 const std::string& summary, const std::string& description)
{
  SYSTEMTIME end = days.first;
  AddDays(&end, days.length);
  AppendIcsLine(out, "BEGIN:VEVENT");
  AppendIcsLine(out, "UID:" + uid);
  AppendIcsLine(out, "DTSTAMP:" + stamp);
  AppendIcsLine(out, "DTSTART;VALUE=DATE:" + FormatIsoDate(&days.first, true));
  AppendIcsLine(out, "DTEND;VALUE=DATE:" + FormatIsoDate(&end, true));
  AppendIcsLine(out, "SUMMARY:" + EscapeIcsText(summary));
  AppendIcsLine(out, "DESCRIPTION:" + EscapeIcsText(description));
  AppendIcsLine(out, "TRANSP:TRANSPARENT");
  AppendIcsLine(out, "END:VEVENT");
}

// basis with each %1..%5 replaced by its value.
std::string FilledIn(const std::string& basis, const std::string (&values)[5])
{
  std::string text;
  for (std::size_t at = 0; at < basis.size(); ++at)
    if (basis[at] == '%' && at + 1 < basis.size() && basis[at + 1] >= '1' && basis[at + 1] <= '5')
      text += values[basis[++at] - '1'];
    else
      text += basis[at];
  return text;
}

// ---- Export targets ----

int Failed(std::string* reason)
{
  *reason = std::strerror(errno);
  return 0;
}

int Refused(const char* why, std::string* reason)
{
  *reason = why;
  return 0;
}

// The descriptor a name stands for: "-" and /dev/stdout 1, /dev/stderr 2,
// /dev/fd/N and /proc/self/fd/N N; -1 for any other name. Written as it is,
// so that "--export-csv /dev/stdout >> file" appends as the shell asked.
int NamedDescriptor(const std::string& path)
{
  if (path == "-" || path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::size_t length = std::strlen(folder);
    if (path.compare(0, length, folder) != 0 || path.size() == length || path.size() > length + 9) continue;
    if (path.find_first_not_of("0123456789", length) != std::string::npos) continue;
    return std::atoi(path.c_str() + length);
  }
  return -1;
}

// Follows symbolic links from *path to the first name that is no link (which
// may not exist: the missing target of a dangling link); a relative link is
// read from its own folder. At most 40 links, as the kernel allows.
bool FollowLinks(std::string* path, std::string* reason)
{
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status {};
    if (lstat(path->c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    std::vector<char> target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
    const ssize_t length = readlink(path->c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return Failed(reason);
    const std::string link(target.data(), static_cast<std::size_t>(length));
    const std::size_t slash = path->rfind('/');
    if ((!link.empty() && link[0] == '/') || slash == std::string::npos)
      *path = link;
    else
      *path = path->substr(0, slash + 1) + link;
  }
  errno = ELOOP;
  return Failed(reason);
}

bool WriteAll(int fd, const std::string& text, std::string* reason)
{
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return Failed(reason);
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// Writes a regular file at path whole or not at all: a new file beside it,
// mode 0600 (her diary is hers alone), flushed, then renamed over it.
int WriteReplacing(const std::string& path, const std::string& text, std::string* reason)
{
  const std::string temporary = path + ".tmp-" + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Failed(reason);
  // The umask may have taken bits away: exactly owner read and write.
  bool done = WriteAll(fd, text, reason);
  if (done && (fchmod(fd, 0600) != 0 || fsync(fd) != 0)) done = Failed(reason);
  if (close(fd) != 0 && done) done = Failed(reason);
  if (done && rename(temporary.c_str(), path.c_str()) != 0) done = Failed(reason);
  if (!done) unlink(temporary.c_str());
  return done ? 1 : 0;
}

}  // namespace

void BuildDiaryCsv(std::string* out)
{
  std::vector<const DiaryEntry*> entries;
  DiaryWalk(CollectEntry, &entries);
  std::stable_sort(entries.begin(), entries.end(), IsEarlier);
  out->clear();
  *out += CSV_DATE_COLUMN;
  *out += ',';
  *out += CSV_FLUID_COLUMN;
  *out += ',';
  *out += GetTemperatureFormat() == 2 ? CSV_FAHRENHEIT_COLUMN : CSV_CELSIUS_COLUMN;
  for (const DayFlagInfo& flag : DayFlagList) {
    *out += ',';
    AppendCsvField(out, Utf8Of(flag.text), false);
  }
  *out += ',';
  *out += CSV_NOTE_COLUMN;
  *out += "\r\n";
  for (const DiaryEntry* entry : entries) {
    *out += FormatIsoDate(&entry->date, false) + ',';
    AppendCsvField(out, FluidText(entry->fluid), false);
    *out += ',' + TemperatureText(entry->temperature);
    for (const DayFlagInfo& flag : DayFlagList)
      *out += (entry->flags & flag.bit) != 0 ? ",1" : ",0";
    *out += ',';
    std::size_t noteBytes = 0;
    const char* note = DiaryNoteUtf8(entry, &noteBytes);
    AppendCsvField(out, std::string(note != nullptr ? note : "", noteBytes), true);
    *out += "\r\n";
  }
}

int BuildPredictionsIcs(const SYSTEMTIME* today, const SYSTEMTIME* stampUtc, std::string* out, const IcsTexts& texts)
{
  SYSTEMTIME stored{};
  SYSTEMTIME start{};
  if (!GetCycleStart(&stored) || !CycleStartFor(today, &start)) return 0;
  char stamp[24];
  std::snprintf(stamp, sizeof stamp, "%sT%02u%02u%02uZ", FormatIsoDate(stampUtc, true).c_str(), stampUtc->wHour % 100u,
                stampUtc->wMinute % 100u, stampUtc->wSecond % 100u);
  const int goal = GetGoal();
  const std::string basis =
      FilledIn(texts.basis,
               {FormatIsoDate(&stored, false), std::to_string(GetCycleLength()), std::to_string(GetMenstrualPeriod()),
                std::to_string(GetFertilePeriod()), goal >= 1 && goal <= 4 ? texts.goals[goal - 1] : std::string()});
  const std::string idStem = FormatIsoDate(&stored, true) + "-";
  out->clear();
  AppendIcsLine(out, "BEGIN:VCALENDAR");
  AppendIcsLine(out, "VERSION:2.0");
  AppendIcsLine(out, "PRODID:-//Lirabel//Lirabel//EN");
  AppendIcsLine(out, "CALSCALE:GREGORIAN");
  AppendIcsLine(out, "X-WR-CALNAME:" + EscapeIcsText(texts.calendarName));
  for (int cycle = 0; cycle < EXPORT_CYCLES; ++cycle) {
    const std::string number = std::to_string(DaysBetween(&start, &stored) / GetCycleLength());
    DayRange menstruation, fertile;
    PredictedDays(&start, &menstruation, &fertile);
    if (!EndsByYear9999(menstruation)) break;
    if (menstruation.length > 0)
      AppendEvent(out, idStem + number + "-menstruation@lirabel", stamp, menstruation, texts.menstruation, basis);
    if (!EndsByYear9999(fertile)) break;
    if (fertile.length > 0)
      AppendEvent(out, idStem + number + "-fertile@lirabel", stamp, fertile, texts.fertile, basis);
    NextCycleStart(&start, &start);
  }
  AppendIcsLine(out, "END:VCALENDAR");
  return 1;
}

void AppendIcsLine(std::string* out, const std::string& line)
{
  constexpr std::size_t LINE_OCTETS = 75;
  std::size_t at = 0;
  bool first = true;
  // The blank that opens a continuation counts towards its 75 octets, leaving 74 for text. A line
  // of 200 ASCII characters is thus cut into 75, 74 and 51.
  while (line.size() - at > (first ? LINE_OCTETS : LINE_OCTETS - 1)) {
    std::size_t cut = at + (first ? LINE_OCTETS : LINE_OCTETS - 1);
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to that
    // character's first byte. Stopping at at + 1 makes each pass consume at least one byte, so the
    // loop ends even on malformed text.
    while (cut > at + 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
      --cut;  // never inside a UTF-8 sequence
    if (!first) *out += ' ';
    out->append(line, at, cut - at);
    *out += "\r\n";
    at = cut;
    first = false;
  }
  if (!first) *out += ' ';
  out->append(line, at, std::string::npos);
  *out += "\r\n";
}

int WriteExportFile(const char* path, const std::string& text, std::string* reason)
{
  *reason = "no file name";
  if (path == nullptr || path[0] == '\0') return 0;
  const int descriptor = NamedDescriptor(path);
  if (descriptor >= 0) return WriteAll(descriptor, text, reason) ? 1 : 0;
  std::string target = path;
  if (!FollowLinks(&target, reason)) return 0;
  struct stat status {};
  if (lstat(target.c_str(), &status) != 0) {
    if (errno != ENOENT) return Failed(reason);
    return WriteReplacing(target, text, reason);  // a new file, or the missing target of a link
  }
  if (S_ISREG(status.st_mode)) return WriteReplacing(target, text, reason);
  if (S_ISDIR(status.st_mode)) return Refused("it is a folder", reason);
  if (S_ISBLK(status.st_mode)) return Refused("it is a block device (a disk), which an export never writes", reason);
  // A FIFO, a terminal, /dev/null: what reads it takes the bytes as they come.
  const int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failed(reason);
  const bool written = WriteAll(fd, text, reason);
  if (close(fd) != 0 && written) return Failed(reason);
  return written ? 1 : 0;
}

int RunExport(ExportFormat format, const char* path, const IcsTexts& texts)
{
  WCHAR dataFile[MAX_PATH];
  std::string dataFileName = BuildDataFilePath(dataFile) ? Utf8Of(dataFile) : "lirabel.xml";
  DiaryInit();
  if (!LoadDataFile()) {
    std::fprintf(stderr, "lirabel: the data file %s could not be read; nothing was exported\n", dataFileName.c_str());
    DiaryClearAll();
    return 1;
  }
  std::string text;
  int built = 1;
  if (format == EXPORT_CSV) {
    BuildDiaryCsv(&text);
  } else {
    SYSTEMTIME today{};
    GetLocalTime(&today);
    SYSTEMTIME stamp = today;  // the local time stands in should the clock give no UTC time
    std::time_t now = std::time(nullptr);
    if (const std::tm* utc = std::gmtime(&now)) {
      stamp.wYear = static_cast<WORD>(utc->tm_year + 1900);
      stamp.wMonth = static_cast<WORD>(utc->tm_mon + 1);
      stamp.wDay = static_cast<WORD>(utc->tm_mday);
      stamp.wHour = static_cast<WORD>(utc->tm_hour);
      stamp.wMinute = static_cast<WORD>(utc->tm_min);
      stamp.wSecond = static_cast<WORD>(std::min(utc->tm_sec, 59));
    }
    built = BuildPredictionsIcs(&today, &stamp, &text, texts);
    if (!built) std::fprintf(stderr, "lirabel: no cycle start is set, so there is nothing to predict\n");
  }
  DiaryClearAll();
  if (!built) return 1;
  std::string reason;
  if (!WriteExportFile(path, text, &reason)) {
    std::fprintf(stderr, "lirabel: cannot write %s: %s\n", path, reason.c_str());
    return 1;
  }
  return 0;
}
