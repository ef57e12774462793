// What the locale library's parts share: locale names, ICU locales, UTF-16
// text, ICU objects, symbols and patterns. Declared in locale/icu_support.h.
#include "platform/locale/icu_support.h"

#include "platform/error.h"
#include "platform/locale/picture.h"

#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::mutex testLocaleLock;
std::optional<std::string> testLocale;

}  // namespace

// ---- Names ---------------------------------------------------------------------------

// A POSIX locale name as ICU spells it: "de_DE.UTF-8@euro" gives "de_DE"; "C",
// "POSIX" and nothing give "en_US".
std::string PosixToIcu(const std::string& posix)
{
  std::string name = posix.substr(0, posix.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "en_US";
  return name;
}

std::string UserLocaleName()
{
  {
    std::lock_guard guard(testLocaleLock);
    if (testLocale) return PosixToIcu(*testLocale);
  }
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return PosixToIcu(value);
  }
  return "en_US";
}

// The identifier of an ICU locale name, or 0 when ICU knows none.
LCID LcidOf(const std::string& name) { return static_cast<LCID>(uloc_getLCID(name.c_str())); }

LCID ResolveUserLcid()
{
  std::string name = UserLocaleName();
  LCID direct = LcidOf(name);
  // A user locale is always a specific one (a sublanguage other than 0).
  if (direct != 0 && (direct & 0xFC00) != 0) return direct;
  // An unknown region: the language's usual region ("de_XY" -> "de_DE"), then
  // the language alone.
  UErrorCode status = U_ZERO_ERROR;
  char language[ULOC_LANG_CAPACITY] = {};
  uloc_getLanguage(name.c_str(), language, sizeof language, &status);
  if (U_SUCCESS(status) && language[0] != '\0') {
    char likely[ULOC_FULLNAME_CAPACITY] = {};
    char region[ULOC_COUNTRY_CAPACITY] = {};
    status = U_ZERO_ERROR;
    uloc_addLikelySubtags(language, likely, sizeof likely, &status);
    uloc_getCountry(likely, region, sizeof region, &status);
    if (U_SUCCESS(status) && region[0] != '\0')
      if (LCID lcid = LcidOf(std::string(language) + "_" + region)) return lcid;
    if (LCID lcid = LcidOf(language)) return lcid;
  }
  return direct != 0 ? direct : FALLBACK_LCID;
}

// The ICU locale (with the forced keywords) for an identifier; nullopt with
// ERROR_INVALID_PARAMETER for an identifier ICU does not know.
std::optional<std::string> IcuLocale(LCID lcid)
{
  std::string name;
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == LOCALE_NEUTRAL) lcid = ResolveUserLcid();
  char buffer[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = uloc_getLocaleForLCID(lcid, buffer, sizeof buffer, &status);
  if (U_FAILURE(status) || length <= 0 || status == U_STRING_NOT_TERMINATED_WARNING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  name = buffer;
  char withKeywords[ULOC_FULLNAME_CAPACITY + 64] = {};
  std::strncpy(withKeywords, name.c_str(), sizeof withKeywords - 1);
  status = U_ZERO_ERROR;
  uloc_setKeywordValue("calendar", "gregorian", withKeywords, sizeof withKeywords, &status);
  uloc_setKeywordValue("numbers", "latn", withKeywords, sizeof withKeywords, &status);
  if (U_FAILURE(status)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  return std::string(withKeywords);
}

// ---- Text --------------------------------------------------------------------------

std::u16string ToUtf16(std::wstring_view text)
{
  std::u16string out;
  for (WCHAR c : text) {
    auto value = static_cast<char32_t>(static_cast<std::uint32_t>(c));
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
    if (value >= 0x10000) {
      value -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(value));
    }
  }
  return out;
}

std::wstring FromUtf16(const UChar* text, int32_t length)
{
  std::wstring out;
  for (int32_t i = 0; i < length; ++i) {
    char32_t value = text[i];
    if (value >= 0xD800 && value <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      value = 0x10000 + ((value - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (value >= 0xD800 && value <= 0xDFFF) {
      value = 0xFFFD;
    }
    out.push_back(static_cast<WCHAR>(value));
  }
  return out;
}

// Copies a result into the caller's buffer as the locale functions do: the
// count with the terminator; with size 0 only the count; a small buffer fails
// with nothing written.
int Answer(const std::wstring& text, LPWSTR buffer, int size)
{
  int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = L'\0';
  return needed;
}

// ---- ICU objects ------------------------------------------------------------------------

const UChar UTC[] = u"UTC";

// A formatter for a style or, with style UDAT_PATTERN, for a pattern.
DateFormat OpenDateFormat(const std::string& locale, UDateFormatStyle style, const std::u16string& pattern)
{
  UErrorCode status = U_ZERO_ERROR;
  UDateFormat* format = style == UDAT_PATTERN
                            ? udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(), UTC, -1, pattern.data(),
                                        static_cast<int32_t>(pattern.size()), &status)
                            : udat_open(UDAT_NONE, style, locale.c_str(), UTC, -1, nullptr, 0, &status);
  if (U_FAILURE(status)) {
    if (format != nullptr) udat_close(format);
    return nullptr;
  }
  return DateFormat(format);
}

std::u16string PatternOf(const UDateFormat* format)
{
  UChar buffer[256];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = udat_toPattern(format, false, buffer, 256, &status);
  if (U_FAILURE(status) || length >= 256) return {};
  return std::u16string(buffer, static_cast<size_t>(length));
}

// The locale's pattern for a skeleton such as "yMMMM".
std::u16string BestPattern(const std::string& locale, const char16_t* skeleton)
{
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UDateTimePatternGenerator, PatternGeneratorCloser> generator(udatpg_open(locale.c_str(), &status));
  if (U_FAILURE(status)) return {};
  UChar buffer[256];
  int32_t length = udatpg_getBestPattern(generator.get(), skeleton, -1, buffer, 256, &status);
  if (U_FAILURE(status) || length >= 256) return {};
  return std::u16string(buffer, static_cast<size_t>(length));
}

// A symbol of the locale's date format: weekday or month names.
std::wstring DateSymbol(const std::string& locale, UDateFormatSymbolType type, int32_t index)
{
  DateFormat format = OpenDateFormat(locale, UDAT_SHORT);
  if (!format) return {};
  UChar buffer[128];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = udat_getSymbols(format.get(), type, index, buffer, 128, &status);
  if (U_FAILURE(status) || length >= 128) return {};
  return FromUtf16(buffer, length);
}

std::wstring NumberSymbol(const std::string& locale, UNumberFormatSymbol symbol)
{
  UErrorCode status = U_ZERO_ERROR;
  NumberFormat format(unum_open(UNUM_DECIMAL, nullptr, 0, locale.c_str(), nullptr, &status));
  if (U_FAILURE(status)) return {};
  UChar buffer[32];
  int32_t length = unum_getSymbol(format.get(), symbol, buffer, 32, &status);
  if (U_FAILURE(status) || length >= 32) return {};
  return FromUtf16(buffer, length);
}

// The locale's grouping: the first group's size, then the size of every further
// group (0: no further groups of another size).
void Grouping(const std::string& locale, int* primary, int* secondary)
{
  UErrorCode status = U_ZERO_ERROR;
  NumberFormat format(unum_open(UNUM_DECIMAL, nullptr, 0, locale.c_str(), nullptr, &status));
  *primary = 3;
  *secondary = 0;
  if (U_FAILURE(status)) return;
  if (!unum_getAttribute(format.get(), UNUM_GROUPING_USED)) {
    *primary = 0;
    return;
  }
  *primary = unum_getAttribute(format.get(), UNUM_GROUPING_SIZE);
  int second = unum_getAttribute(format.get(), UNUM_SECONDARY_GROUPING_SIZE);
  if (second > 0 && second != *primary) *secondary = second;
}

int FirstDayOfWeek(const std::string& locale)
{
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCalendar, CalendarCloser> calendar(ucal_open(UTC, -1, locale.c_str(), UCAL_GREGORIAN, &status));
  if (U_FAILURE(status)) return 6;
  int32_t first = ucal_getAttribute(calendar.get(), UCAL_FIRST_DAY_OF_WEEK);  // 1 = Sunday
  // The handheld counts from Monday: '0' = Monday ... '6' = Sunday.
  return (first + 5) % 7;
}

// ---- Pictures and patterns (the conversions are locale/picture.cpp) -----------------------

// The locale's short date pattern with the year widened to four digits.
std::u16string ShortDatePattern(const std::string& locale)
{
  DateFormat format = OpenDateFormat(locale, UDAT_SHORT);
  if (!format) return u"yyyy-MM-dd";
  std::u16string pattern = PatternOf(format.get());
  return ToUtf16(WidenTwoDigitYear(FromUtf16(pattern.data(), static_cast<int32_t>(pattern.size()))));
}

std::wstring PictureOf(const std::u16string& pattern)
{
  return PatternToPicture(FromUtf16(pattern.data(), static_cast<int32_t>(pattern.size())));
}

}  // namespace platform

void SetTestLocale(const char* posixName)
{
  using namespace platform;
  std::lock_guard guard(testLocaleLock);
  if (posixName != nullptr)
    testLocale = posixName;
  else
    testLocale.reset();
}
