// Locale services on ICU. The user's locale comes from the POSIX environment
// (or the test locale) and is named by its identifier (LCID) through ICU's
// mapping; every ICU object is opened with the Gregorian calendar and Latin
// digits forced, whatever the locale would prefer. Dates are formatted by
// converting the caller's picture into an ICU pattern (locale/picture.cpp);
// numbers are formatted here from the locale's separators and grouping, so that
// the decimals and the rounding are exactly the caller's.
#include "platform/datetime.h"
#include "platform/error.h"
#include "platform/locale.h"
#include "platform/locale/picture.h"
#include "platform/locale/date_text.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using platform::DateSeparator;
using platform::PatternToPicture;
using platform::PictureToPattern;
using platform::WidenTwoDigitYear;

namespace {

constexpr LCID FALLBACK_LCID = 0x0409;
constexpr DWORD DATE_KNOWN_FLAGS = DATE_SHORTDATE | DATE_LONGDATE | DATE_USE_ALT_CALENDAR | DATE_YEARMONTH |
                                   LOCALE_NOUSEROVERRIDE;

std::mutex testLocaleLock;
std::optional<std::string> testLocale;

// ---- Names ---------------------------------------------------------------------------

// A POSIX locale name as ICU spells it: "de_DE.UTF-8@euro" gives "de_DE"; "C",
// "POSIX" and nothing give "en_US".
std::string PosixToIcu(const std::string& posix)
{
  std::string name = posix.substr(0, posix.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX")
    return "en_US";
  return name;
}

std::string UserLocaleName()
{
  {
    std::lock_guard guard(testLocaleLock);
    if (testLocale)
      return PosixToIcu(*testLocale);
  }
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0')
      return PosixToIcu(value);
  }
  return "en_US";
}

// The identifier of an ICU locale name, or 0 when ICU knows none.
LCID LcidOf(const std::string& name)
{
  return static_cast<LCID>(uloc_getLCID(name.c_str()));
}

LCID ResolveUserLcid()
{
  std::string name = UserLocaleName();
  LCID direct = LcidOf(name);
  // A user locale is always a specific one (a sublanguage other than 0).
  if (direct != 0 && (direct & 0xFC00) != 0)
    return direct;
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
      if (LCID lcid = LcidOf(std::string(language) + "_" + region))
        return lcid;
    if (LCID lcid = LcidOf(language))
      return lcid;
  }
  return direct != 0 ? direct : FALLBACK_LCID;
}

// The ICU locale (with the forced keywords) for an identifier; nullopt with
// ERROR_INVALID_PARAMETER for an identifier ICU does not know.
std::optional<std::string> IcuLocale(LCID lcid)
{
  std::string name;
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == LOCALE_NEUTRAL) {
    lcid = ResolveUserLcid();
  }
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
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      value = 0xFFFD;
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
  if (size == 0)
    return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = L'\0';
  return needed;
}

// ---- ICU objects ------------------------------------------------------------------------

struct DateFormatCloser {
  void operator()(UDateFormat* format) const { udat_close(format); }
};
struct NumberFormatCloser {
  void operator()(UNumberFormat* format) const { unum_close(format); }
};
struct CalendarCloser {
  void operator()(UCalendar* calendar) const { ucal_close(calendar); }
};
struct PatternGeneratorCloser {
  void operator()(UDateTimePatternGenerator* generator) const { udatpg_close(generator); }
};
using DateFormat = std::unique_ptr<UDateFormat, DateFormatCloser>;
using NumberFormat = std::unique_ptr<UNumberFormat, NumberFormatCloser>;

const UChar UTC[] = u"UTC";

// A formatter for a style or, with style UDAT_PATTERN, for a pattern.
DateFormat OpenDateFormat(const std::string& locale, UDateFormatStyle style, const std::u16string& pattern = {})
{
  UErrorCode status = U_ZERO_ERROR;
  UDateFormat* format = style == UDAT_PATTERN
                            ? udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(), UTC, -1,
                                        pattern.data(), static_cast<int32_t>(pattern.size()), &status)
                            : udat_open(UDAT_NONE, style, locale.c_str(), UTC, -1, nullptr, 0, &status);
  if (U_FAILURE(status)) {
    if (format != nullptr)
      udat_close(format);
    return nullptr;
  }
  return DateFormat(format);
}

std::u16string PatternOf(const UDateFormat* format)
{
  UChar buffer[256];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = udat_toPattern(format, false, buffer, 256, &status);
  if (U_FAILURE(status) || length >= 256)
    return {};
  return std::u16string(buffer, static_cast<size_t>(length));
}

// The locale's pattern for a skeleton such as "yMMMM".
std::u16string BestPattern(const std::string& locale, const char16_t* skeleton)
{
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UDateTimePatternGenerator, PatternGeneratorCloser> generator(udatpg_open(locale.c_str(), &status));
  if (U_FAILURE(status))
    return {};
  UChar buffer[256];
  int32_t length = udatpg_getBestPattern(generator.get(), skeleton, -1, buffer, 256, &status);
  if (U_FAILURE(status) || length >= 256)
    return {};
  return std::u16string(buffer, static_cast<size_t>(length));
}

// A symbol of the locale's date format: weekday or month names.
std::wstring DateSymbol(const std::string& locale, UDateFormatSymbolType type, int32_t index)
{
  DateFormat format = OpenDateFormat(locale, UDAT_SHORT);
  if (!format)
    return {};
  UChar buffer[128];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = udat_getSymbols(format.get(), type, index, buffer, 128, &status);
  if (U_FAILURE(status) || length >= 128)
    return {};
  return FromUtf16(buffer, length);
}

std::wstring NumberSymbol(const std::string& locale, UNumberFormatSymbol symbol)
{
  UErrorCode status = U_ZERO_ERROR;
  NumberFormat format(unum_open(UNUM_DECIMAL, nullptr, 0, locale.c_str(), nullptr, &status));
  if (U_FAILURE(status))
    return {};
  UChar buffer[32];
  int32_t length = unum_getSymbol(format.get(), symbol, buffer, 32, &status);
  if (U_FAILURE(status) || length >= 32)
    return {};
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
  if (U_FAILURE(status))
    return;
  if (!unum_getAttribute(format.get(), UNUM_GROUPING_USED)) {
    *primary = 0;
    return;
  }
  *primary = unum_getAttribute(format.get(), UNUM_GROUPING_SIZE);
  int second = unum_getAttribute(format.get(), UNUM_SECONDARY_GROUPING_SIZE);
  if (second > 0 && second != *primary)
    *secondary = second;
}

int FirstDayOfWeek(const std::string& locale)
{
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCalendar, CalendarCloser> calendar(
      ucal_open(UTC, -1, locale.c_str(), UCAL_GREGORIAN, &status));
  if (U_FAILURE(status))
    return 6;
  int32_t first = ucal_getAttribute(calendar.get(), UCAL_FIRST_DAY_OF_WEEK);  // 1 = Sunday
  // The handheld counts from Monday: '0' = Monday ... '6' = Sunday.
  return (first + 5) % 7;
}

// ---- Pictures and patterns (the conversions are locale/picture.cpp) -----------------------

// The locale's short date pattern with the year widened to four digits.
std::u16string ShortDatePattern(const std::string& locale)
{
  DateFormat format = OpenDateFormat(locale, UDAT_SHORT);
  if (!format)
    return u"yyyy-MM-dd";
  std::u16string pattern = PatternOf(format.get());
  return ToUtf16(WidenTwoDigitYear(FromUtf16(pattern.data(), static_cast<int32_t>(pattern.size()))));
}

std::wstring PictureOf(const std::u16string& pattern)
{
  return PatternToPicture(FromUtf16(pattern.data(), static_cast<int32_t>(pattern.size())));
}

std::wstring GroupingText(int primary, int secondary)
{
  if (primary <= 0)
    return L"0;0";
  std::wstring text = std::to_wstring(primary);
  if (secondary > 0)
    text += L";" + std::to_wstring(secondary);
  return text + L";0";
}

// The information of one type, or nullopt for a type this layer does not know.
std::optional<std::wstring> ComputeLocaleInfo(LCID lcid, const std::string& locale, LCTYPE type)
{
  char part[ULOC_FULLNAME_CAPACITY] = {};
  UChar display[256];
  UErrorCode status = U_ZERO_ERROR;
  auto displayed = [&](int32_t length) {
    return U_SUCCESS(status) && length < 256 ? FromUtf16(display, length) : std::wstring();
  };
  if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7)
    return DateSymbol(locale, UDAT_STANDALONE_SHORT_WEEKDAYS, static_cast<int32_t>((type - LOCALE_SABBREVDAYNAME1 + 1) % 7 + 1));
  if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7)
    return DateSymbol(locale, UDAT_STANDALONE_WEEKDAYS, static_cast<int32_t>((type - LOCALE_SDAYNAME1 + 1) % 7 + 1));
  if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12)
    return DateSymbol(locale, UDAT_STANDALONE_SHORT_MONTHS, static_cast<int32_t>(type - LOCALE_SABBREVMONTHNAME1));
  if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME12)
    return DateSymbol(locale, UDAT_STANDALONE_MONTHS, static_cast<int32_t>(type - LOCALE_SMONTHNAME1));
  switch (type) {
  case LOCALE_ILANGUAGE: {
    WCHAR hex[8];
    std::swprintf(hex, 8, L"%04X", static_cast<unsigned>(lcid & 0xFFFF));
    return std::wstring(hex);
  }
  case LOCALE_SLANGUAGE:
    return displayed(uloc_getDisplayName(locale.c_str(), locale.c_str(), display, 256, &status));
  case LOCALE_SENGLANGUAGE:
    return displayed(uloc_getDisplayLanguage(locale.c_str(), "en", display, 256, &status));
  case LOCALE_SNATIVELANGNAME:
    return displayed(uloc_getDisplayLanguage(locale.c_str(), locale.c_str(), display, 256, &status));
  case LOCALE_SCOUNTRY:
    return displayed(uloc_getDisplayCountry(locale.c_str(), locale.c_str(), display, 256, &status));
  case LOCALE_SENGCOUNTRY:
    return displayed(uloc_getDisplayCountry(locale.c_str(), "en", display, 256, &status));
  case LOCALE_SDECIMAL:
    return NumberSymbol(locale, UNUM_DECIMAL_SEPARATOR_SYMBOL);
  case LOCALE_STHOUSAND:
    return NumberSymbol(locale, UNUM_GROUPING_SEPARATOR_SYMBOL);
  case LOCALE_SLIST:
    // Where the comma separates decimals, lists are separated by semicolons.
    return NumberSymbol(locale, UNUM_DECIMAL_SEPARATOR_SYMBOL) == L"," ? L";" : L",";
  case LOCALE_SGROUPING: {
    int primary = 0;
    int secondary = 0;
    Grouping(locale, &primary, &secondary);
    return GroupingText(primary, secondary);
  }
  case LOCALE_IDIGITS:
    return L"2";
  case LOCALE_ILZERO:
  case LOCALE_INEGNUMBER:
  case LOCALE_ICALENDARTYPE:
    return L"1";
  case LOCALE_SNATIVEDIGITS:
    return L"0123456789";
  case LOCALE_SNEGATIVESIGN:
    return L"-";
  case LOCALE_SPOSITIVESIGN:
    return L"";
  case LOCALE_IFIRSTDAYOFWEEK:
    return std::wstring(1, static_cast<WCHAR>(L'0' + FirstDayOfWeek(locale)));
  case LOCALE_SSHORTDATE:
    return PictureOf(ShortDatePattern(locale));
  case LOCALE_SDATE: {
    std::u16string pattern = ShortDatePattern(locale);
    return DateSeparator(FromUtf16(pattern.data(), static_cast<int32_t>(pattern.size())));
  }
  case LOCALE_SLONGDATE: {
    DateFormat format = OpenDateFormat(locale, UDAT_FULL);
    return format ? PictureOf(PatternOf(format.get())) : L"dddd, MMMM d, yyyy";
  }
  case LOCALE_SYEARMONTH:
    return PictureOf(BestPattern(locale, u"yMMMM"));
  case LOCALE_SISO639LANGNAME:
    uloc_getLanguage(locale.c_str(), part, sizeof part, &status);
    return std::wstring(part, part + std::strlen(part));
  case LOCALE_SISO3166CTRYNAME:
    uloc_getCountry(locale.c_str(), part, sizeof part, &status);
    return std::wstring(part, part + std::strlen(part));
  case LOCALE_SNAME: {
    char base[ULOC_FULLNAME_CAPACITY] = {};
    uloc_getBaseName(locale.c_str(), base, sizeof base, &status);
    uloc_toLanguageTag(base, part, sizeof part, false, &status);
    return U_SUCCESS(status) ? std::wstring(part, part + std::strlen(part)) : std::wstring();
  }
  default:
    return std::nullopt;
  }
}

bool IsNumericType(LCTYPE type)
{
  return type == LOCALE_ILANGUAGE || type == LOCALE_IDIGITS || type == LOCALE_ILZERO ||
         type == LOCALE_INEGNUMBER || type == LOCALE_ICALENDARTYPE || type == LOCALE_IFIRSTDAYOFWEEK;
}

// ---- Numbers ---------------------------------------------------------------------------------

struct NumberLayout {
  int decimals = 2;
  bool leadingZero = true;
  std::vector<int> groups;  // sizes from the decimal point leftwards
  bool repeatLastGroup = true;
  std::wstring decimalSeparator = L".";
  std::wstring thousandSeparator = L",";
  int negativeOrder = 1;
};

bool LayoutFromFormat(const NUMBERFMTW& format, NumberLayout* layout)
{
  if (format.NumDigits > 9 || format.LeadingZero > 1 || format.NegativeOrder > 4 ||
      format.lpDecimalSep == nullptr || format.lpThousandSep == nullptr || format.Grouping > 9999)
    return false;
  layout->decimals = static_cast<int>(format.NumDigits);
  layout->leadingZero = format.LeadingZero == 1;
  layout->negativeOrder = static_cast<int>(format.NegativeOrder);
  layout->decimalSeparator = format.lpDecimalSep;
  layout->thousandSeparator = format.lpThousandSep;
  // Grouping 3 is groups of three; 32 a group of three, then of two; a final
  // 0 (30, 320) stops repeating the last size.
  std::wstring digits = std::to_wstring(format.Grouping);
  layout->groups.clear();
  layout->repeatLastGroup = true;
  if (format.Grouping == 0)
    return true;
  if (digits.back() == L'0') {
    layout->repeatLastGroup = false;
    digits.pop_back();
  }
  for (WCHAR digit : digits)
    if (digit != L'0')
      layout->groups.push_back(digit - L'0');
  return true;
}

NumberLayout ComputeLayoutFromLocale(const std::string& locale)
{
  NumberLayout layout;
  int primary = 0;
  int secondary = 0;
  Grouping(locale, &primary, &secondary);
  if (primary > 0)
    layout.groups.push_back(primary);
  if (secondary > 0)
    layout.groups.push_back(secondary);
  std::wstring decimal = NumberSymbol(locale, UNUM_DECIMAL_SEPARATOR_SYMBOL);
  std::wstring thousand = NumberSymbol(locale, UNUM_GROUPING_SEPARATOR_SYMBOL);
  if (!decimal.empty())
    layout.decimalSeparator = decimal;
  layout.thousandSeparator = thousand;
  return layout;
}

// Parses "-123.456" into sign, integer digits and fraction digits.
bool ParseNumber(LPCWSTR value, bool* negative, std::string* integer, std::string* fraction)
{
  const WCHAR* at = value;
  *negative = *at == L'-';
  if (*negative)
    ++at;
  while (*at >= L'0' && *at <= L'9')
    integer->push_back(static_cast<char>(*at++));
  if (*at == L'.') {
    ++at;
    while (*at >= L'0' && *at <= L'9')
      fraction->push_back(static_cast<char>(*at++));
  }
  return *at == L'\0' && (!integer->empty() || !fraction->empty());
}

std::wstring FormatNumber(bool negative, std::string integer, std::string fraction, const NumberLayout& layout)
{
  // Round half away from zero at the wanted number of decimals.
  auto decimals = static_cast<size_t>(layout.decimals);
  bool roundUp = fraction.size() > decimals && fraction[decimals] >= '5';
  fraction.resize(decimals, '0');
  if (roundUp) {
    std::string digits = integer + fraction;
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9')
      digits[--i] = '0';
    if (i == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i - 1];
    integer = digits.substr(0, digits.size() - decimals);
    fraction = digits.substr(digits.size() - decimals);
  }
  size_t firstNonZero = integer.find_first_not_of('0');
  integer = firstNonZero == std::string::npos ? std::string() : integer.substr(firstNonZero);
  if (integer.empty() && layout.leadingZero)
    integer = "0";
  if (integer.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos)
    negative = false;  // no "-0.00"

  // Digit groups, counted from the decimal point.
  std::wstring grouped;
  size_t remaining = integer.size();
  size_t groupIndex = 0;
  std::vector<std::wstring> pieces;
  while (remaining > 0) {
    size_t size = remaining;
    if (groupIndex < layout.groups.size())
      size = static_cast<size_t>(layout.groups[groupIndex]);
    else if (layout.repeatLastGroup && !layout.groups.empty())
      size = static_cast<size_t>(layout.groups.back());
    if (size == 0 || size > remaining)
      size = remaining;
    pieces.emplace_back(integer.begin() + static_cast<std::ptrdiff_t>(remaining - size),
                        integer.begin() + static_cast<std::ptrdiff_t>(remaining));
    remaining -= size;
    ++groupIndex;
  }
  for (size_t i = pieces.size(); i > 0; --i) {
    grouped += pieces[i - 1];
    if (i > 1)
      grouped += layout.thousandSeparator;
  }
  std::wstring number = grouped;
  if (decimals > 0)
    number += layout.decimalSeparator + std::wstring(fraction.begin(), fraction.end());
  if (!negative)
    return number;
  switch (layout.negativeOrder) {
  case 0: return L"(" + number + L")";
  case 2: return L"- " + number;
  case 3: return number + L"-";
  case 4: return number + L" -";
  default: return L"-" + number;
  }
}

// ---- Answers kept per locale ------------------------------------------------------------
// Locale data does not change while the program runs, and opening ICU objects
// costs tens of microseconds, which a calendar paint would otherwise pay for
// every day name. So each answer is computed once per locale and kept.

std::mutex answersMutex;

std::optional<std::wstring> LocaleInfo(LCID lcid, const std::string& locale, LCTYPE type)
{
  static std::map<std::tuple<LCID, std::string, LCTYPE>, std::optional<std::wstring>> answers;
  std::lock_guard<std::mutex> lock(answersMutex);
  auto key = std::make_tuple(lcid, locale, type);
  auto found = answers.find(key);
  if (found == answers.end())
    found = answers.emplace(key, ComputeLocaleInfo(lcid, locale, type)).first;
  return found->second;
}

NumberLayout LayoutFromLocale(const std::string& locale)
{
  static std::map<std::string, NumberLayout> layouts;
  std::lock_guard<std::mutex> lock(answersMutex);
  auto found = layouts.find(locale);
  if (found == layouts.end())
    found = layouts.emplace(locale, ComputeLayoutFromLocale(locale)).first;
  return found->second;
}

}  // namespace

LCID GetUserDefaultLCID()
{
  return ResolveUserLcid();
}

LCID GetSystemDefaultLCID()
{
  return ResolveUserLcid();
}

void SetTestLocale(const char* posixName)
{
  std::lock_guard guard(testLocaleLock);
  if (posixName != nullptr)
    testLocale = posixName;
  else
    testLocale.reset();
}

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size)
{
  if (size < 0 || (size > 0 && data == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool asNumber = type & LOCALE_RETURN_NUMBER;
  type &= ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
  std::optional<std::string> icu = IcuLocale(locale);
  if (!icu)
    return 0;
  LCID lcid = locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == LOCALE_NEUTRAL
                  ? ResolveUserLcid()
                  : locale;
  std::optional<std::wstring> info = LocaleInfo(lcid, *icu, type);
  if (!info || (asNumber && !IsNumericType(type))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (asNumber) {
    if (size == 0)
      return 1;
    data[0] = static_cast<WCHAR>(std::wcstoul(info->c_str(), nullptr, type == LOCALE_ILANGUAGE ? 16 : 10));
    return 1;
  }
  return Answer(*info, data, size);
}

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
    if (kept.form == form && kept.locale == locale)
      return kept.pattern;
  std::u16string pattern;
  if (form == DATE_LONGDATE) {
    DateFormat full = OpenDateFormat(locale, UDAT_FULL);
    pattern = full ? PatternOf(full.get()) : u"EEEE, MMMM d, y";
  } else if (form == DATE_YEARMONTH) {
    pattern = BestPattern(locale, u"yMMMM");
  } else {
    pattern = ShortDatePattern(locale);
  }
  if (keptPatterns.size() >= KEPT_DATE_FORMATS)
    keptPatterns.clear();
  keptPatterns.push_back(KeptPattern{locale, form, pattern});
  return pattern;
}

// A formatter of the pattern for the locale, kept for the next call; null
// when ICU cannot make one.
UDateFormat* CachedDateFormat(const std::string& locale, const std::u16string& pattern)
{
  for (const KeptFormat& kept : keptFormats)
    if (kept.pattern == pattern && kept.locale == locale)
      return kept.format.get();
  DateFormat format = OpenDateFormat(locale, UDAT_PATTERN, pattern);
  if (!format)
    return nullptr;
  if (keptFormats.size() >= KEPT_DATE_FORMATS)
    keptFormats.clear();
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
  if (!icu)
    return 0;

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

int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR numberText, int size)
{
  if (value == nullptr || size < 0 || (size > 0 && numberText == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if ((flags & ~LOCALE_NOUSEROVERRIDE) != 0 || (format != nullptr && flags != 0)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  bool negative = false;
  std::string integer;
  std::string fraction;
  if (!ParseNumber(value, &negative, &integer, &fraction)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  NumberLayout layout;
  if (format != nullptr) {
    if (!LayoutFromFormat(*format, &layout)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  } else {
    std::optional<std::string> icu = IcuLocale(locale);
    if (!icu)
      return 0;
    layout = LayoutFromLocale(*icu);
  }
  return Answer(FormatNumber(negative, integer, fraction, layout), numberText, size);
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
  if (!format)
    return false;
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
  if (U_FAILURE(status))
    return false;
  int32_t position = 0;
  UCalendar* calendar = ucal_clone(udat_getCalendar(format.get()), &status);
  if (U_FAILURE(status))
    return false;
  std::unique_ptr<UCalendar, CalendarCloser> owned(calendar);
  ucal_clear(calendar);
  udat_parseCalendar(format.get(), calendar, text.data(), static_cast<int32_t>(text.size()), &position, &status);
  while (position < static_cast<int32_t>(text.size()) && text[static_cast<size_t>(position)] == u' ')
    ++position;
  if (U_FAILURE(status) || position != static_cast<int32_t>(text.size()))
    return false;
  SYSTEMTIME parsed = *date;
  parsed.wYear = static_cast<WORD>(ucal_get(calendar, UCAL_YEAR, &status));
  parsed.wMonth = static_cast<WORD>(ucal_get(calendar, UCAL_MONTH, &status) + 1);
  parsed.wDay = static_cast<WORD>(ucal_get(calendar, UCAL_DATE, &status));
  bool beforeChrist = ucal_get(calendar, UCAL_ERA, &status) == 0;
  FILETIME ticks;
  if (U_FAILURE(status) || beforeChrist || !SystemTimeToFileTime(&parsed, &ticks))
    return false;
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
  if (!icu || date == nullptr)
    return false;
  size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos)
    return false;
  std::u16string typed = ToUtf16(std::wstring_view(text).substr(first));
  std::vector<std::u16string> patterns;
  for (UDateFormatStyle style : {UDAT_SHORT, UDAT_MEDIUM}) {
    DateFormat format = OpenDateFormat(*icu, style);
    if (format)
      patterns.push_back(PatternOf(format.get()));
  }
  patterns.push_back(u"y-M-d");
  for (const std::u16string& pattern : patterns)
    if (!pattern.empty() && ParseWithPattern(*icu, pattern, typed, date))
      return true;
  return false;
}

}  // namespace platform
