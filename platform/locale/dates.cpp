// Dates on ICU: GetDateFormatW converts the caller's picture into an ICU
// pattern (locale/picture.cpp) or takes the locale's pattern of a date form,
// and keeps the formatters it opens; ParseLocaleDate reads typed dates.
#include "platform/datetime.h"
#include "platform/error.h"
#include "platform/locale.h"
#include "platform/locale/date_text.h"
#include "platform/locale/icu_support.h"
#include "platform/locale/picture.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr DWORD DATE_KNOWN_FLAGS =
    DATE_SHORTDATE | DATE_LONGDATE | DATE_USE_ALT_CALENDAR | DATE_YEARMONTH | LOCALE_NOUSEROVERRIDE;

}  // namespace

namespace {

// Opening an ICU date formatter costs far more than formatting a date with
// it, and the same few are asked for again and again (the main window's
// title at every date change): the patterns of the date forms and the
// formatters of the patterns are kept per locale, on the thread that made
// them, a bounded number of each.
constexpr size_t KEPT_DATE_FORMATS = 16;

struct KeptPattern {
  std::string locale;
  DWORD form;
  std::u16string pattern;
};

struct KeptFormat {
  std::string locale;
  std::u16string pattern;
  DateFormat format;
};

thread_local std::vector<KeptPattern> keptPatterns;
thread_local std::vector<KeptFormat> keptFormats;

// The locale's pattern of a date form (DATE_LONGDATE, DATE_YEARMONTH, else
// the short date).
std::u16string FormPattern(const std::string& locale, DWORD form)
{
  for (const KeptPattern& kept : keptPatterns)
    if (kept.form == form && kept.locale == locale) return kept.pattern;
  std::u16string pattern;
  if (form == DATE_LONGDATE) {
    DateFormat full = OpenDateFormat(locale, UDAT_FULL);
    pattern = full ? PatternOf(full.get()) : u"EEEE, MMMM d, y";
  } else if (form == DATE_YEARMONTH) {
    pattern = BestPattern(locale, u"yMMMM");
  } else {
    pattern = ShortDatePattern(locale);
  }
  if (keptPatterns.size() >= KEPT_DATE_FORMATS) keptPatterns.clear();
  keptPatterns.push_back(KeptPattern{locale, form, pattern});
  return pattern;
}

// A formatter of the pattern for the locale, kept for the next call; null
// when ICU cannot make one.
UDateFormat* CachedDateFormat(const std::string& locale, const std::u16string& pattern)
{
  for (const KeptFormat& kept : keptFormats)
    if (kept.pattern == pattern && kept.locale == locale) return kept.format.get();
  DateFormat format = OpenDateFormat(locale, UDAT_PATTERN, pattern);
  if (!format) return nullptr;
  if (keptFormats.size() >= KEPT_DATE_FORMATS) keptFormats.clear();
  keptFormats.push_back(KeptFormat{locale, pattern, std::move(format)});
  return keptFormats.back().format.get();
}

}  // namespace

int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR picture, LPWSTR dateText, int size)
{
  if (size < 0 || (size > 0 && dateText == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD forms = flags & (DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH);
  if ((flags & ~DATE_KNOWN_FLAGS) != 0 || (picture != nullptr && forms != 0) ||
      (forms != 0 && (forms & (forms - 1)) != 0)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  SYSTEMTIME day{};
  if (date != nullptr) {
    day.wYear = date->wYear;
    day.wMonth = date->wMonth;
    day.wDay = date->wDay;
  } else {
    SYSTEMTIME now;
    GetLocalTime(&now);
    day.wYear = now.wYear;
    day.wMonth = now.wMonth;
    day.wDay = now.wDay;
  }
  // Only the date counts; a date that does not exist gives nothing.
  FILETIME ticks;
  if (!SystemTimeToFileTime(&day, &ticks)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::optional<std::string> icu = IcuLocale(locale);
  if (!icu) return 0;

  std::u16string pattern =
      picture != nullptr ? ToUtf16(PictureToPattern(picture, day.wYear)) : FormPattern(*icu, forms);

  std::wstring text;
  if (!pattern.empty()) {
    UDateFormat* format = CachedDateFormat(*icu, pattern);
    if (format == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    // Ticks since 1601 to milliseconds since 1970 (both at midnight, UTC).
    ULONGLONG count = (static_cast<ULONGLONG>(ticks.dwHighDateTime) << 32) | ticks.dwLowDateTime;
    double milliseconds = (static_cast<double>(count / 10000) - 11644473600000.0);
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = udat_format(format, milliseconds, buffer, 256, nullptr, &status);
    if (U_FAILURE(status) || length >= 256) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    text = FromUtf16(buffer, length);
  }
  return Answer(text, dateText, size);
}

// ---- Reading typed dates ----------------------------------------------------------------------

namespace platform {
namespace {

// The date in text read with one pattern; false unless the whole text (but
// for spaces at its end) is taken and names an existing date.
bool ParseWithPattern(const std::string& locale, const std::u16string& pattern, const std::u16string& text,
                      SYSTEMTIME* date)
{
  DateFormat format = OpenDateFormat(locale, UDAT_PATTERN, pattern);
  if (!format) return false;
  // Lenient about the form of the text, strict about the calendar: 30/2 is refused.
  udat_setLenient(format.get(), false);
  UErrorCode status = U_ZERO_ERROR;
  for (UDateFormatBooleanAttribute attribute :
       {UDAT_PARSE_ALLOW_WHITESPACE, UDAT_PARSE_ALLOW_NUMERIC, UDAT_PARSE_PARTIAL_LITERAL_MATCH,
        UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH})
    udat_setBooleanAttribute(format.get(), attribute, true, &status);
  // Two-digit years fall in the hundred years that start 80 years before today.
  SYSTEMTIME today;
  GetLocalTime(&today);
  SYSTEMTIME start = {static_cast<WORD>(today.wYear > 1681 ? today.wYear - 80 : 1601), 1, 0, 1, 0, 0, 0, 0};
  FILETIME startTicks;
  if (SystemTimeToFileTime(&start, &startTicks)) {
    ULONGLONG count = (static_cast<ULONGLONG>(startTicks.dwHighDateTime) << 32) | startTicks.dwLowDateTime;
    udat_set2DigitYearStart(format.get(), static_cast<double>(count / 10000) - 11644473600000.0, &status);
  }
  if (U_FAILURE(status)) return false;
  int32_t position = 0;
  UCalendar* calendar = ucal_clone(udat_getCalendar(format.get()), &status);
  if (U_FAILURE(status)) return false;
  std::unique_ptr<UCalendar, CalendarCloser> owned(calendar);
  ucal_clear(calendar);
  udat_parseCalendar(format.get(), calendar, text.data(), static_cast<int32_t>(text.size()), &position, &status);
  while (position < static_cast<int32_t>(text.size()) && text[static_cast<size_t>(position)] == u' ')
    ++position;
  if (U_FAILURE(status) || position != static_cast<int32_t>(text.size())) return false;
  SYSTEMTIME parsed = *date;
  parsed.wYear = static_cast<WORD>(ucal_get(calendar, UCAL_YEAR, &status));
  parsed.wMonth = static_cast<WORD>(ucal_get(calendar, UCAL_MONTH, &status) + 1);
  parsed.wDay = static_cast<WORD>(ucal_get(calendar, UCAL_DATE, &status));
  bool beforeChrist = ucal_get(calendar, UCAL_ERA, &status) == 0;
  FILETIME ticks;
  if (U_FAILURE(status) || beforeChrist || !SystemTimeToFileTime(&parsed, &ticks)) return false;
  SYSTEMTIME withWeekday;
  FileTimeToSystemTime(&ticks, &withWeekday);
  parsed.wDayOfWeek = withWeekday.wDayOfWeek;
  *date = parsed;
  return true;
}

}  // namespace

bool ParseLocaleDate(LCID locale, const std::wstring& text, SYSTEMTIME* date)
{
  std::optional<std::string> icu = IcuLocale(locale);
  if (!icu || date == nullptr) return false;
  size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return false;
  std::u16string typed = ToUtf16(std::wstring_view(text).substr(first));
  std::vector<std::u16string> patterns;
  for (UDateFormatStyle style : {UDAT_SHORT, UDAT_MEDIUM}) {
    DateFormat format = OpenDateFormat(*icu, style);
    if (format) patterns.push_back(PatternOf(format.get()));
  }
  patterns.push_back(u"y-M-d");
  for (const std::u16string& pattern : patterns)
    if (!pattern.empty() && ParseWithPattern(*icu, pattern, typed, date)) return true;
  return false;
}

}  // namespace platform
