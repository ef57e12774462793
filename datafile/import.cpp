// The CSV import (see import.h): the file is checked to be UTF-8 text and cut
// into records by RFC 4180, the header chooses the format and names each
// column's meaning, each row becomes a day or a refusal with its reason, and
// RunImport merges the days and saves. Start reading at RunImport.
#include "datafile/import.h"

#include "core/dates.h"
#include "core/diary.h"
#include "core/preferences.h"
#include "datafile/backup.h"
#include "datafile/datafile.h"
#include "datafile/export.h"
#include "platform/base/utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// ---- CSV ------------------------------------------------------------------------------

struct CsvRecord {
  // Counted from 1 over physical lines, so a quoted field that spans lines makes the next record's
  // number jump. Every refusal names a row by it.
  long line;  // where it begins
  // Holds at least one field, since ParseCsv adds a field before it can end a record; ReadHeader
  // relies on this when it looks at fields[0].
  std::vector<std::string> fields;
};

// Cuts text into records. A field is quoted ("" for a quote inside) or plain;
// a record ends at CR LF, LF or CR; an empty line is no record. 0 with *error
// for what a CSV file cannot hold.
int ParseCsv(std::string_view text, std::vector<CsvRecord>* records, std::string* error)
{
  long line = 1;
  std::size_t at = 0;
  // A line end at at: steps over it and counts it.
  auto atLineEnd = [&text, &at]() { return at < text.size() && (text[at] == '\r' || text[at] == '\n'); };
  // To be called only while atLineEnd holds, as it reads text[at] unchecked. CR LF is two bytes
  // but one line, so at moves by two and line by one.
  auto skipLineEnd = [&text, &at, &line]() {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    ++at;
    ++line;
  };
  while (at < text.size()) {
    // Reached only between records, so blank lines vanish here, while one inside a quoted field is
    // kept. A line holding just "" is no blank line: it becomes a record with one empty field.
    if (atLineEnd()) {
      skipLineEnd();
      continue;
    }
    CsvRecord record{line, {}};
    // One pass for each field. A comma always starts another pass, even at the end of the text, so
    // "a," gives two fields, the second empty.
    for (;;) {
      std::string field;
      if (at < text.size() && text[at] == '"') {
        // The line is remembered because a missing closing quote is noticed only at the end of the
        // text, far from where the field began.
        const long opened = line;
        ++at;
        for (;;) {
          if (at >= text.size()) {
            *error = "the quoted field that begins on line " + std::to_string(opened) + " never ends";
            return 0;
          }
          const char c = text[at];
          // The doubled quote has to be tested before the single one, or the first half of the
          // pair would close the field.
          if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
            field += '"';
            at += 2;
          } else if (c == '"') {
            ++at;
            break;
          } else {
            // Line breaks inside quotes belong to the field and are kept byte for byte, yet still
            // count as lines. The CR of a CR LF is passed over here and its LF counted, so the
            // pair adds one; a lone CR counts by itself.
            if (c == '\n' || (c == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n'))) ++line;
            field += c;
            ++at;
          }
        }
        // After the closing quote only a comma, a line end or the end of the text may follow; even
        // a blank there refuses the whole file.
        if (at < text.size() && text[at] != ',' && !atLineEnd()) {
          *error = "line " + std::to_string(line) + " has text after a closing quote";
          return 0;
        }
      } else {
        while (at < text.size() && text[at] != ',' && !atLineEnd()) {
          if (text[at] == '"') {
            *error = "line " + std::to_string(line) + " has a quote inside a field that is not quoted";
            return 0;
          }
          field += text[at++];
        }
      }
      record.fields.push_back(std::move(field));
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      break;
    }
    records->push_back(std::move(record));
    // Here at stands on a line end or at the end of the text, because a comma would have continued
    // the field loop. The last record may therefore lack its line end.
    if (at < text.size()) skipLineEnd();
  }
  return 1;
}

// 0 with *error when text is no UTF-8 text (a NUL byte, an ill-formed sequence).
int CheckText(std::string_view text, std::string* error)
{
  long line = 1;
  // The loop has no step of its own: Utf8DecodeOne moves at past the sequence it decoded.
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\0') {
      *error = "line " + std::to_string(line) + " holds a NUL byte: this is no text file";
      return 0;
    }
    // Counted before decoding, since at has moved on afterwards.
    if (text[at] == '\n') ++line;
    if (platform::Utf8DecodeOne(text, &at) < 0) {
      *error = "line " + std::to_string(line) + " is not UTF-8 text";
      return 0;
    }
  }
  return 1;
}

// ---- Columns --------------------------------------------------------------------------

enum Column {
  // Such a column is accepted in the header and its cells are skipped unread. A name that no table
  // knows refuses the whole file instead, so data is not dropped unnoticed.
  COLUMN_LEFT_OUT,  // known, and not carried into the diary
  COLUMN_DATE,
  COLUMN_FLUID,
  COLUMN_TEMPERATURE,
  COLUMN_FLAG,
  COLUMN_NOTE,
  COLUMN_TEMPERATURE_EXCLUDE,
  COLUMN_BLEEDING,
  COLUMN_BLEEDING_EXCLUDE,
  COLUMN_MUCUS,
  COLUMN_MUCUS_EXCLUDE,
};

// What the header says of one column. ReadHeader makes one for each header cell, and ReadCell
// chooses by it how to read the cell below.
struct ColumnMeaning {
  Column column;
  unsigned flag;  // for COLUMN_FLAG
};

// drip's export columns. Its symptoms not listed with a meaning have no
// field in this diary.
struct DripColumn {
  // Compared exactly, upper and lower case included, after the blanks around the header cell are
  // trimmed.
  const char* name;
  ColumnMeaning meaning;
};
// Several columns may share one flag. ReadCell joins them with OR, so a row with sex.condom false
// and sex.pill true gets FLAG_PROTECTION whichever column comes first.
const DripColumn DRIP_COLUMNS[] = {
    {"date", {COLUMN_DATE, 0}},
    {"temperature.value", {COLUMN_TEMPERATURE, 0}},
    {"temperature.exclude", {COLUMN_TEMPERATURE_EXCLUDE, 0}},
    {"temperature.time", {COLUMN_LEFT_OUT, 0}},
    {"temperature.note", {COLUMN_LEFT_OUT, 0}},
    {"bleeding.value", {COLUMN_BLEEDING, 0}},
    {"bleeding.exclude", {COLUMN_BLEEDING_EXCLUDE, 0}},
    {"mucus.feeling", {COLUMN_LEFT_OUT, 0}},
    {"mucus.texture", {COLUMN_LEFT_OUT, 0}},
    {"mucus.value", {COLUMN_MUCUS, 0}},
    {"mucus.exclude", {COLUMN_MUCUS_EXCLUDE, 0}},
    {"cervix.opening", {COLUMN_LEFT_OUT, 0}},
    {"cervix.firmness", {COLUMN_LEFT_OUT, 0}},
    {"cervix.position", {COLUMN_LEFT_OUT, 0}},
    {"cervix.exclude", {COLUMN_LEFT_OUT, 0}},
    {"note.value", {COLUMN_NOTE, 0}},
    {"desire.value", {COLUMN_LEFT_OUT, 0}},
    {"sex.solo", {COLUMN_FLAG, FLAG_LOVE}},
    {"sex.partner", {COLUMN_FLAG, FLAG_LOVE}},
    {"sex.condom", {COLUMN_FLAG, FLAG_PROTECTION}},
    {"sex.pill", {COLUMN_FLAG, FLAG_PROTECTION}},
    {"sex.iud", {COLUMN_FLAG, FLAG_PROTECTION}},
    {"sex.patch", {COLUMN_FLAG, FLAG_PROTECTION}},
    {"sex.ring", {COLUMN_FLAG, FLAG_PROTECTION}},
    {"sex.implant", {COLUMN_FLAG, FLAG_PROTECTION}},
    {"sex.diaphragm", {COLUMN_FLAG, FLAG_PROTECTION}},
    {"sex.none", {COLUMN_LEFT_OUT, 0}},
    {"sex.other", {COLUMN_LEFT_OUT, 0}},
    {"sex.note", {COLUMN_LEFT_OUT, 0}},
    {"pain.cramps", {COLUMN_FLAG, FLAG_CRAMPS}},
    {"pain.ovulationPain", {COLUMN_LEFT_OUT, 0}},
    {"pain.headache", {COLUMN_LEFT_OUT, 0}},
    {"pain.backache", {COLUMN_LEFT_OUT, 0}},
    {"pain.nausea", {COLUMN_LEFT_OUT, 0}},
    {"pain.tenderBreasts", {COLUMN_LEFT_OUT, 0}},
    {"pain.migraine", {COLUMN_LEFT_OUT, 0}},
    {"pain.other", {COLUMN_LEFT_OUT, 0}},
    {"pain.note", {COLUMN_LEFT_OUT, 0}},
    {"mood.happy", {COLUMN_LEFT_OUT, 0}},
    {"mood.sad", {COLUMN_LEFT_OUT, 0}},
    {"mood.stressed", {COLUMN_LEFT_OUT, 0}},
    {"mood.balanced", {COLUMN_LEFT_OUT, 0}},
    {"mood.fine", {COLUMN_LEFT_OUT, 0}},
    {"mood.anxious", {COLUMN_LEFT_OUT, 0}},
    {"mood.energetic", {COLUMN_LEFT_OUT, 0}},
    {"mood.fatigue", {COLUMN_LEFT_OUT, 0}},
    {"mood.angry", {COLUMN_LEFT_OUT, 0}},
    {"mood.other", {COLUMN_LEFT_OUT, 0}},
    {"mood.note", {COLUMN_LEFT_OUT, 0}},
};

// The same conversion as the export's, so that a flag or fluid text compares byte for byte with
// what the export wrote.
std::string Utf8Of(const WCHAR* text)
{
  std::string out;
  xmlutf8::AppendUtf8(text, nullptr, &out);
  return out;
}

// The meaning of an own export's column; false for a name it never writes.
// *fahrenheit tells the scale a temperature column names.
bool OwnColumn(const std::string& name, ColumnMeaning* meaning, bool* fahrenheit)
{
  // The fixed names are the constants the export writes, shared through export.h, so the two sides
  // cannot drift apart.
  if (name == CSV_DATE_COLUMN)
    *meaning = {COLUMN_DATE, 0};
  else if (name == CSV_FLUID_COLUMN)
    *meaning = {COLUMN_FLUID, 0};
  else if (name == CSV_NOTE_COLUMN)
    *meaning = {COLUMN_NOTE, 0};
  else if (name == CSV_CELSIUS_COLUMN || name == CSV_FAHRENHEIT_COLUMN) {
    *meaning = {COLUMN_TEMPERATURE, 0};
    *fahrenheit = name == CSV_FAHRENHEIT_COLUMN;
  } else {
    // The flag columns are known by their current texts in DayFlagList: after a change to such a
    // text, files exported with the old one are no longer recognised.
    for (const DayFlagInfo& flag : DayFlagList)
      if (name == Utf8Of(flag.text)) {
        *meaning = {COLUMN_FLAG, flag.bit};
        return true;
      }
    return false;
  }
  return true;
}

// Leaves *meaning untouched when the name is not in the table.
bool DripColumnOf(const std::string& name, ColumnMeaning* meaning)
{
  for (const DripColumn& column : DRIP_COLUMNS)
    if (name == column.name) {
      *meaning = column.meaning;
      return true;
    }
  return false;
}

std::string Trimmed(const std::string& text)
{
  // Text of nothing but blanks is answered first, as there is no last character to measure to. For
  // " 36.5 " first is 1 and the last character is at 4, which gives a length of 4.
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The header's columns: the format is the one that knows the first column's name.
struct Header {
  // Decides which names the header may hold, whether apostrophes are taken off the cells, and the
  // wording of some refusals.
  ImportFormat format;
  bool fahrenheit;  // the scale of the temperatures
  // In the order of the file: columns[i] tells the meaning of field i in every row.
  std::vector<ColumnMeaning> columns;
};

int ReadHeader(const CsvRecord& record, Header* header, std::string* error)
{
  header->columns.clear();
  // Only a starting value: the own export's temperature column names its scale and overrides it.
  // drip's column names none, so there the user's preference stands.
  header->fahrenheit = GetTemperatureFormat() == TEMP_FAHRENHEIT;
  ColumnMeaning first{};
  // Takes the scale while the first column is merely tried, so that the trial leaves
  // header->fahrenheit alone; the loop below reads that column again in earnest.
  bool firstScale = false;
  // Anything the own export does not write counts as drip's for now. A foreign file then fails in
  // the loop below, whose message names both programs.
  header->format = OwnColumn(Trimmed(record.fields[0]), &first, &firstScale) ? IMPORT_OWN_CSV : IMPORT_DRIP_CSV;
  // Counts trimmed names, so "Date" and " Date" are the same column given twice.
  std::map<std::string, int> seen;
  bool hasDate = false;
  bool hasTemperature = false;
  for (const std::string& cell : record.fields) {
    const std::string name = Trimmed(cell);
    ColumnMeaning meaning{};
    const bool known = header->format == IMPORT_OWN_CSV ? OwnColumn(name, &meaning, &header->fahrenheit)
                                                        : DripColumnOf(name, &meaning);
    if (!known) {
      *error = "its header names the column \"" + name + "\", which is none of " +
               (header->format == IMPORT_OWN_CSV ? "Lirabel's export" : "drip's export or Lirabel's");
      return 0;
    }
    // The count is raised in the test itself: the first sight of a name yields 0 and passes, the
    // second yields 1 and is refused.
    if (seen[name]++ > 0) {
      *error = "its header names the column \"" + name + "\" twice";
      return 0;
    }
    // The Celsius and Fahrenheit columns have different names and would both pass the test for
    // repeated names, but a day keeps one temperature and the header one scale.
    if (meaning.column == COLUMN_TEMPERATURE && hasTemperature) {
      *error = "its header names two temperature columns";
      return 0;
    }
    hasDate = hasDate || meaning.column == COLUMN_DATE;
    hasTemperature = hasTemperature || meaning.column == COLUMN_TEMPERATURE;
    header->columns.push_back(meaning);
  }
  if (!hasDate) {
    *error = "its header names no date column";
    return 0;
  }
  return 1;
}

// ---- Values ---------------------------------------------------------------------------

// "YYYY-MM-DD" of a real day from 1601 on.
bool ReadIsoDate(const std::string& text, SYSTEMTIME* date)
{
  // The exact length and the two hyphens are checked first, so the fixed positions read below lie
  // inside the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int part = 0; part < 3; ++part)
    for (std::size_t i = 0; i < lengths[part]; ++i) {
      const char c = text[starts[part] + i];
      if (c < '0' || c > '9') return false;
      parts[part] = parts[part] * 10 + (c - '0');
    }
  // DaysInMonth is given the month counted from 0, MakeDate below the month counted from 1. The
  // month's own range is tested earlier in the condition, so DaysInMonth gets 0 to 11 only.
  // "2023-02-29" is refused: February 2023 has 28 days.
  if (parts[0] < 1601 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 ||
      parts[2] > DaysInMonth(static_cast<WORD>(parts[0]), static_cast<WORD>(parts[1] - 1)))
    return false;
  MakeDate(date, static_cast<WORD>(parts[0]), static_cast<WORD>(parts[1]), static_cast<WORD>(parts[2]));
  return true;
}

// A decimal number with a dot ("36.55", "98"); false for anything else.
bool ReadDecimal(const std::string& text, double* value)
{
  if (text.empty()) return false;
  double number = 0;
  // 0 until the dot is met, then 1, and a tenth of itself for each decimal: "36.55" grows as 36,
  // then 36 + 5 * 0.1, then + 5 * 0.01.
  double scale = 0;
  bool digits = false;
  for (char c : text) {
    // A second dot fails this test, is no digit either, and so ends in the refusal below. No sign
    // is accepted, so the result is never negative.
    if (c == '.' && scale == 0) {
      scale = 1;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (scale == 0) {
        number = number * 10 + (c - '0');
      } else {
        scale /= 10;
        number += (c - '0') * scale;
      }
    } else {
      return false;
    }
  }
  *value = number;
  // A dot alone is no number, while "36." and ".5" are.
  return digits;
}

// The diary's temperature value (step + 1) nearest to degrees in the table;
// 0 when degrees lies outside it (beyond the rounding of two decimals).
int NearestTemperature(double degrees, bool fahrenheit)
{
  // The tables are the ones the core shows temperatures from; the range test below takes the first
  // step as the lowest and the last as the highest.
  const float* table = fahrenheit ? FahrenheitSteps : CelsiusSteps;
  constexpr double ROUNDING = 0.005;
  // The export rounds a step to two decimals and may so write up to 0.005 beyond the first or last
  // step; without this margin its own file could be refused.
  if (degrees < table[0] - ROUNDING || degrees > table[TEMPERATURE_STEPS - 1] + ROUNDING) return 0;
  int nearest = 0;
  for (int step = 1; step < TEMPERATURE_STEPS; ++step) {
    // Squares compare the distances without regard to sign. Only a strictly smaller one replaces
    // the best, so a value midway between two steps goes to the earlier one.
    const double distance = degrees - table[step];
    const double best = degrees - table[nearest];
    if (distance * distance < best * best) nearest = step;
  }
  // Stored values start at 1 because 0 means no temperature; the export takes the 1 off again
  // before it looks up the step.
  return nearest + 1;
}

std::string TableText(bool fahrenheit)
{
  // Names the scale and its limits for a refusal, so the user can see which range was expected.
  const float* table = fahrenheit ? FahrenheitSteps : CelsiusSteps;
  char text[96];
  std::snprintf(text, sizeof text, "the %s table (%.2f to %.2f)", fahrenheit ? "\u00B0F" : "\u00B0C",
                static_cast<double>(table[0]), static_cast<double>(table[TEMPERATURE_STEPS - 1]));
  return text;
}

// true or false (drip writes these), 1 or 0 (the own export), in any case;
// empty is off. False for anything else.
bool ReadSwitch(const std::string& text, bool* on)
{
  std::string lower;
  // Only A to Z are lowered, by hand, so the result does not depend on the locale.
  for (char c : text)
    lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower.empty() || lower == "0" || lower == "false")
    *on = false;
  else if (lower == "1" || lower == "true")
    *on = true;
  else
    return false;
  return true;
}

// A small whole number in first..last, written as plain digits.
bool ReadLevel(const std::string& text, int first, int last, int* level)
{
  // Exactly one character, so "03", "3.0" and "-1" are refused. The bounds themselves must be
  // single digits.
  if (text.size() != 1 || text[0] < '0' + first || text[0] > '0' + last) return false;
  *level = text[0] - '0';
  return true;
}

// The export's neutralisation taken off: a cell that begins with an
// apostrophe and then a formula's first character loses the apostrophe.
std::string Unneutralised(const std::string& cell)
{
  // strchr also finds the terminating NUL of the list, hence the separate test of cell[1] against
  // 0. "'- cramps" becomes "- cramps", while "'tis" keeps its apostrophe, because t starts no
  // formula.
  if (cell.size() >= 2 && cell[0] == '\'' && std::strchr(CSV_FORMULA_LEADS, cell[1]) != nullptr && cell[1] != 0)
    return cell.substr(1);
  return cell;
}

// What a row's columns say of the day before its fluid and temperature are
// settled: the readings of the other program's columns, and their switches.
struct RowReadings {
  // A date was read. Without it the day's date would still be all zeros.
  bool dated = false;
  // -1 for an empty or absent column, which differs from 0, a level the file may really state.
  int bleeding = -1;
  bool bleedingExcluded = false;
  int mucus = -1;
  bool mucusExcluded = false;
  // -1 for none; ReadDecimal yields nothing below 0, so the two cannot be confused.
  double degrees = -1;
  bool temperatureExcluded = false;
  std::string temperatureText;
};

// Reads one cell of the column column (name: its header) into day and
// readings; false with the reason when the cell is refused.
bool ReadCell(const Header& header, const ColumnMeaning& column, const std::string& name, const std::string& cell,
              ImportedDay* day, RowReadings* readings, std::string* reason)
{
  // Used only by the switch columns, which share one case and differ in what they do with the
  // result.
  bool on = false;
  switch (column.column) {
    case COLUMN_LEFT_OUT: break;
    case COLUMN_DATE:
      if (!ReadIsoDate(cell, &day->date)) {
        *reason = "the date \"" + cell + "\" is no day of the form YYYY-MM-DD";
        return false;
      }
      readings->dated = true;
      break;
    case COLUMN_FLUID: {
      // An empty cell counts as found and leaves the fluid at the 0 it was given in ReadRow; the
      // export writes an empty cell for FLUID_DRY.
      bool found = cell.empty();
      for (int fluid = 0; fluid < FLUID_COUNT && !found; ++fluid)
        if (cell == Utf8Of(FluidList[fluid].text)) {
          day->fluid = fluid;
          found = true;
        }
      if (!found) {
        *reason = "the fluid \"" + cell + "\" is none of the diary's";
        return false;
      }
      break;
    }
    case COLUMN_TEMPERATURE:
      // An empty cell is no error: degrees stays at -1 and the day gets no temperature.
      if (!cell.empty() && !ReadDecimal(cell, &readings->degrees)) {
        *reason = "the temperature \"" + cell + "\" is no number";
        return false;
      }
      // Kept as written, so that a later refusal can quote the user's own figure instead of a
      // reformatted one.
      readings->temperatureText = cell;
      break;
    case COLUMN_TEMPERATURE_EXCLUDE:
    case COLUMN_BLEEDING_EXCLUDE:
    case COLUMN_MUCUS_EXCLUDE:
    case COLUMN_FLAG:
      if (!ReadSwitch(cell, &on)) {
        *reason = "\"" + cell + "\" in the column " + name + " is neither " +
                  (header.format == IMPORT_OWN_CSV ? "1 nor 0" : "true nor false");
        return false;
      }
      // Only ever switched on: an "off" in one column must not undo the "on" of another that
      // shares the flag.
      if (column.column == COLUMN_FLAG && on) day->flags |= column.flag;
      if (column.column == COLUMN_TEMPERATURE_EXCLUDE) readings->temperatureExcluded = on;
      if (column.column == COLUMN_BLEEDING_EXCLUDE) readings->bleedingExcluded = on;
      if (column.column == COLUMN_MUCUS_EXCLUDE) readings->mucusExcluded = on;
      break;
    case COLUMN_BLEEDING:
      if (!cell.empty() && !ReadLevel(cell, 0, 3, &readings->bleeding)) {
        *reason = "the bleeding \"" + cell + "\" is none of 0 to 3";
        return false;
      }
      break;
    case COLUMN_MUCUS:
      if (!cell.empty() && !ReadLevel(cell, 0, 4, &readings->mucus)) {
        *reason = "the mucus \"" + cell + "\" is none of 0 to 4";
        return false;
      }
      break;
    case COLUMN_NOTE: day->note = cell; break;
  }
  return true;
}

// The day's fluid and temperature from the readings; false with the reason
// when the day is refused.
bool SettleDay(const Header& header, const RowReadings& readings, ImportedDay* day, std::string* reason)
{
  // Runs after all cells of the row, because the columns may stand in any order: an exclude column
  // may come before or after the value it governs.
  if (!readings.dated) {
    *reason = "it has no date";
    return false;
  }
  // An excluded temperature is dropped without a look at the table, so even one out of range does
  // not refuse the row.
  if (readings.degrees >= 0 && !readings.temperatureExcluded) {
    day->temperature = NearestTemperature(readings.degrees, header.fahrenheit);
    if (day->temperature == 0) {
      *reason = "the temperature " + readings.temperatureText + " lies outside " + TableText(header.fahrenheit);
      if (NearestTemperature(readings.degrees, !header.fahrenheit) != 0)
        *reason += "; it fits " + TableText(!header.fahrenheit) +
                   ": with that Temperature Format in Preferences, import the file again";
      return false;
    }
  }
  // Indexed by the level, which ReadLevel held to 0 to 3. The diary has no grade below slight
  // bleeding here, so levels 0 and 1 share it.
  static const int BLEEDING_FLUIDS[] = {FLUID_SLIGHT_BLEEDING, FLUID_SLIGHT_BLEEDING, FLUID_NORMAL_BLEEDING,
                                        FLUID_HEAVY_BLEEDING};
  // Indexed by the level 0 to 4; the three lowest all become FLUID_DRY.
  static const int MUCUS_FLUIDS[] = {FLUID_DRY, FLUID_DRY, FLUID_DRY, FLUID_CLOUDY_STICKY, FLUID_STRETCHY_WHITE};
  // Bleeding goes before mucus, since a day holds one fluid: bleeding 3 with mucus 4 gives
  // FLUID_HEAVY_BLEEDING. Excluded bleeding is still carried over, as FLUID_INTERMENSTRUAL,
  // whereas excluded mucus is dropped. An own export sets neither reading, so the fluid from
  // ReadCell stands.
  if (readings.bleeding >= 0)
    day->fluid = readings.bleedingExcluded ? FLUID_INTERMENSTRUAL : BLEEDING_FLUIDS[readings.bleeding];
  else if (readings.mucus >= 0 && !readings.mucusExcluded)
    day->fluid = MUCUS_FLUIDS[readings.mucus];
  // A row with a date and only left-out columns, such as mood.happy, ends here and is reported,
  // not stored as an empty day.
  if (day->fluid == 0 && day->temperature == 0 && day->flags == 0 && day->note.empty()) {
    *reason = "it holds nothing the diary keeps";
    return false;
  }
  return true;
}

// The day of one row, or the reason it is refused.
bool ReadRow(const CsvRecord& record, const Header& header, const std::vector<std::string>& names, ImportedDay* day,
             std::string* reason)
{
  // The loop below uses one index for fields, columns and names, so the counts must agree. An
  // unquoted comma in a note shows up here as one field too many.
  if (record.fields.size() != header.columns.size()) {
    *reason = "it has " + std::to_string(record.fields.size()) + " fields where the header has " +
              std::to_string(header.columns.size());
    return false;
  }
  *day = ImportedDay{record.line, {}, 0, 0, 0, {}};
  // Made afresh for each row, so no reading carries over from the day before.
  RowReadings readings;
  for (std::size_t i = 0; i < record.fields.size(); ++i) {
    // A note is taken as it is; other values may stand between blanks.
    const std::string raw = header.format == IMPORT_OWN_CSV ? Unneutralised(record.fields[i]) : record.fields[i];
    // The apostrophe comes off before the blanks do, because the export puts it at the very start
    // of the cell.
    const std::string cell = header.columns[i].column == COLUMN_NOTE ? raw : Trimmed(raw);
    // The first bad cell refuses the whole row; no day is imported in part.
    if (!ReadCell(header, header.columns[i], names[i], cell, day, &readings, reason)) return false;
  }
  return SettleDay(header, readings, day, reason);
}

std::string IsoText(const SYSTEMTIME* date)
{
  char text[16];
  // The remainders hold the parts to four, two and two digits, so the text is 10 characters and
  // fits the buffer.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", date->wYear % 10000u, date->wMonth % 100u, date->wDay % 100u);
  return text;
}

// The file's bytes; 0 with *error when it cannot be read whole.
int ReadWholeFile(const char* path, std::string* text, std::string* error)
{
  // A file really called "-" can be given as "./-".
  const bool standardInput = std::strcmp(path, "-") == 0;
  std::FILE* file = standardInput ? stdin : std::fopen(path, "rb");
  if (file == nullptr) {
    *error = std::string("cannot open it: ") + std::strerror(errno);
    return 0;
  }
  char buffer[65536];
  std::size_t got = 0;
  bool tooLarge = false;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text->append(buffer, got);
    // Tested after each block, so at most one block beyond the limit is held in memory, however
    // long the input runs on.
    if (text->size() > IMPORT_MAX_BYTES) {
      tooLarge = true;
      break;
    }
  }
  // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must be
  // asked before the file is closed.
  const bool failed = std::ferror(file) != 0;
  if (!standardInput) std::fclose(file);
  if (tooLarge) *error = "it is larger than any diary (more than 64 MiB)";
  if (failed) *error = "it cannot be read";
  // On failure *text may hold the part read so far, which the caller must not use.
  return tooLarge || failed ? 0 : 1;
}

void PrintReport(const char* path, const ImportFile& file, const ImportCounts& counts)
{
  // Goes to standard output, while errors go to standard error. The colon after "refused" appears
  // only when a list follows.
  std::printf("lirabel: %s: %d day%s imported, %d kept as you recorded them, %zu refused%s\n", path, counts.imported,
              counts.imported == 1 ? "" : "s", counts.kept, file.refused.size(), file.refused.empty() ? "" : ":");
  for (const ImportRefusal& refusal : file.refused)
    std::printf("  line %ld: %s\n", refusal.line, refusal.reason.c_str());
}

}  // namespace

// Returns 0 only for what spoils the whole file: its encoding, its quoting or its header. A bad
// row goes into file->refused and the rest is still read, so 1 may come with no days at all.
int ReadImportFile(std::string_view text, ImportFile* file, std::string* error)
{
  *file = ImportFile{};
  // Left in place, the mark would become part of the first column's name, and the header would not
  // be recognised.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
  std::vector<CsvRecord> records;
  // The encoding is checked first, so the parser and all messages that quote a cell deal with
  // valid UTF-8 only.
  if (!CheckText(text, error) || !ParseCsv(text, &records, error)) return 0;
  if (records.empty()) {
    *error = "it is empty";
    return 0;
  }
  Header header;
  if (!ReadHeader(records[0], &header, error)) return 0;
  file->format = header.format;
  // The trimmed header names, parallel to header.columns, for the messages of ReadCell.
  std::vector<std::string> names;
  for (const std::string& cell : records[0].fields)
    names.push_back(Trimmed(cell));
  // Filled by accepted rows only: a refused row does not block a later row of the same date.
  std::map<DayKey, long> lines;  // the line of each day read
  for (std::size_t index = 1; index < records.size(); ++index) {
    ImportedDay day;
    std::string reason;
    if (!ReadRow(records[index], header, names, &day, &reason)) {
      file->refused.push_back({records[index].line, reason});
      continue;
    }
    const auto [where, added] = lines.emplace(DayKeyOf(&day.date), day.line);
    if (!added) {
      file->refused.push_back(
          {day.line, "the day " + IsoText(&day.date) + " is on line " + std::to_string(where->second) + " already"});
      continue;
    }
    // The day is moved from, so this must stay its last use. The days keep the order of the file.
    file->days.push_back(std::move(day));
  }
  return 1;
}

// Returns 0 when memory runs out. Days inserted before that stay in the store, so the caller must
// then discard the store and not save it.
int MergeImportedDays(const std::vector<ImportedDay>& days, ImportCounts* counts)
{
  *counts = ImportCounts{};
  for (const ImportedDay& day : days) {
    DiaryEntry* found = nullptr;
    // A day already in the diary is left wholly as it is, not even filled up with values it lacks.
    // Importing the same file twice therefore adds nothing the second time.
    if (DiaryFind(&day.date, &found)) {
      ++counts->kept;
      continue;
    }
    DiaryEntry* entry = DiaryAllocEntry();
    if (entry == nullptr) return 0;
    entry->date = day.date;
    entry->fluid = day.fluid;
    entry->temperature = day.temperature;
    entry->flags = day.flags;
    // The note is set before the entry goes into the store, so a failure in either call leaves an
    // entry that is not in the store and has to be freed here.
    if (!DiarySetNoteUtf8(entry, day.note.data(), day.note.size()) || !DiaryInsert(&entry->date, entry)) {
      DiaryFreeEntry(entry, nullptr);
      return 0;
    }
    ++counts->imported;
  }
  return 1;
}

// Returns the exit code, 0 or 1. The diary's file is written only after the import has been read,
// merged and backed by a copy; each failure before that leaves it as it was.
int RunImport(const char* path)
{
  std::string text;
  std::string error;
  ImportFile file;
  // Done before the stores are touched, so a file that cannot be imported needs no cleaning up.
  if (!ReadWholeFile(path, &text, &error) || !ReadImportFile(text, &file, &error)) {
    std::fprintf(stderr, "lirabel: %s cannot be imported: %s. Nothing was imported.\n", path, error.c_str());
    return 1;
  }
  WCHAR dataFile[MAX_PATH];
  const std::string dataFileName = BuildDataFilePath(dataFile) ? Utf8Of(dataFile) : "lirabel.xml";
  DiaryInit();
  // Stricter than the export, which is content when LoadDataFile succeeds: here the state must be
  // DATAFILE_READ too, since the store is going to be saved and must rest on data that was really
  // read.
  if (!LoadDataFile() || GetDataFileState() != DATAFILE_READ) {
    std::fprintf(stderr, "lirabel: the data file %s could not be read; nothing was imported.\n", dataFileName.c_str());
    DiaryClearAll();
    return 1;
  }
  ImportCounts counts{};
  // Changes the store in memory only; the chain below decides whether it is saved.
  const int merged = MergeImportedDays(file.days, &counts);
  // The order of the tests below matters: an empty list also merges with success and must be
  // caught first, and the copy must be taken before SaveDataFile runs.
  int exitCode = 0;
  // Stays empty when every day was in the diary already: then nothing is copied or saved, and the
  // run still counts as a success.
  std::string copy;
  if (file.days.empty()) {
    // Printed although the run fails, because the refusals listed in it explain why no day was
    // left.
    PrintReport(path, file, counts);
    std::fprintf(stderr, "lirabel: no row of %s holds a day to import; nothing was imported.\n", path);
    exitCode = 1;
  } else if (!merged) {
    std::fprintf(stderr, "lirabel: not enough memory to import %s; nothing was imported.\n", path);
    exitCode = 1;
  } else if (counts.imported > 0 && !KeepDataFileCopy(dataFile, "before-import", &copy)) {
    std::fprintf(stderr, "lirabel: no copy of the data file could be kept in %s; nothing was imported.\n",
                 BackupFolderPath().c_str());
    exitCode = 1;
  } else if (counts.imported > 0 && !SaveDataFile()) {
    std::fprintf(stderr, "lirabel: the data file %s could not be saved (system error %lu); nothing was imported.\n",
                 dataFileName.c_str(), static_cast<unsigned long>(GetDataFileError()));
    exitCode = 1;
  } else {
    // Reached only after the save, or when there was nothing to save, so the report never speaks
    // of days that were not stored.
    PrintReport(path, file, counts);
    if (!copy.empty()) std::printf("lirabel: the data file as it was before is kept as %s\n", copy.c_str());
  }
  // Every way out after DiaryInit empties the store; after a failure this also throws away the
  // days merged in memory.
  DiaryClearAll();
  return exitCode;
}
