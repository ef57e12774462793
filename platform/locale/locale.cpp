// Locale names and information on ICU: the user's locale identifier and
// GetLocaleInfoW, each answer computed once per locale and kept. Dates are
// locale/dates.cpp, numbers locale/numbers.cpp; what they share is
// locale/icu_support.h. The user's locale comes from the POSIX environment (or
// the test locale) and is named by its identifier (LCID) through ICU's
// mapping; every ICU object is opened with the Gregorian calendar and Latin
// digits forced, whatever the locale would prefer.
#include "platform/error.h"
#include "platform/locale.h"
#include "platform/locale/icu_support.h"
#include "platform/locale/picture.h"

#include <unicode/uloc.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

using namespace platform;

namespace {

std::wstring GroupingText(int primary, int secondary)
{
  if (primary <= 0) return L"0;0";
  std::wstring text = std::to_wstring(primary);
  if (secondary > 0) text += L";" + std::to_wstring(secondary);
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
    return DateSymbol(locale, UDAT_STANDALONE_SHORT_WEEKDAYS,
                      static_cast<int32_t>((type - LOCALE_SABBREVDAYNAME1 + 1) % 7 + 1));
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
    case LOCALE_SLANGUAGE: return displayed(uloc_getDisplayName(locale.c_str(), locale.c_str(), display, 256, &status));
    case LOCALE_SENGLANGUAGE: return displayed(uloc_getDisplayLanguage(locale.c_str(), "en", display, 256, &status));
    case LOCALE_SNATIVELANGNAME:
      return displayed(uloc_getDisplayLanguage(locale.c_str(), locale.c_str(), display, 256, &status));
    case LOCALE_SCOUNTRY:
      return displayed(uloc_getDisplayCountry(locale.c_str(), locale.c_str(), display, 256, &status));
    case LOCALE_SENGCOUNTRY: return displayed(uloc_getDisplayCountry(locale.c_str(), "en", display, 256, &status));
    case LOCALE_SDECIMAL: return NumberSymbol(locale, UNUM_DECIMAL_SEPARATOR_SYMBOL);
    case LOCALE_STHOUSAND: return NumberSymbol(locale, UNUM_GROUPING_SEPARATOR_SYMBOL);
    case LOCALE_SLIST:
      // Where the comma separates decimals, lists are separated by semicolons.
      return NumberSymbol(locale, UNUM_DECIMAL_SEPARATOR_SYMBOL) == L"," ? L";" : L",";
    case LOCALE_SGROUPING: {
      int primary = 0;
      int secondary = 0;
      Grouping(locale, &primary, &secondary);
      return GroupingText(primary, secondary);
    }
    case LOCALE_IDIGITS: return L"2";
    case LOCALE_ILZERO:
    case LOCALE_INEGNUMBER:
    case LOCALE_ICALENDARTYPE: return L"1";
    case LOCALE_SNATIVEDIGITS: return L"0123456789";
    case LOCALE_SNEGATIVESIGN: return L"-";
    case LOCALE_SPOSITIVESIGN: return L"";
    case LOCALE_IFIRSTDAYOFWEEK: return std::wstring(1, static_cast<WCHAR>(L'0' + FirstDayOfWeek(locale)));
    case LOCALE_SSHORTDATE: return PictureOf(ShortDatePattern(locale));
    case LOCALE_SDATE: {
      std::u16string pattern = ShortDatePattern(locale);
      return DateSeparator(FromUtf16(pattern.data(), static_cast<int32_t>(pattern.size())));
    }
    case LOCALE_SLONGDATE: {
      DateFormat format = OpenDateFormat(locale, UDAT_FULL);
      return format ? PictureOf(PatternOf(format.get())) : L"dddd, MMMM d, yyyy";
    }
    case LOCALE_SYEARMONTH: return PictureOf(BestPattern(locale, u"yMMMM"));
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
    default: return std::nullopt;
  }
}

bool IsNumericType(LCTYPE type)
{
  return type == LOCALE_ILANGUAGE || type == LOCALE_IDIGITS || type == LOCALE_ILZERO || type == LOCALE_INEGNUMBER ||
         type == LOCALE_ICALENDARTYPE || type == LOCALE_IFIRSTDAYOFWEEK;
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
  if (found == answers.end()) found = answers.emplace(key, ComputeLocaleInfo(lcid, locale, type)).first;
  return found->second;
}

}  // namespace

LCID GetUserDefaultLCID() { return ResolveUserLcid(); }

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size)
{
  if (size < 0 || (size > 0 && data == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool asNumber = type & LOCALE_RETURN_NUMBER;
  type &= ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
  std::optional<std::string> icu = IcuLocale(locale);
  if (!icu) return 0;
  LCID lcid = locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == LOCALE_NEUTRAL
                  ? ResolveUserLcid()
                  : locale;
  std::optional<std::wstring> info = LocaleInfo(lcid, *icu, type);
  if (!info || (asNumber && !IsNumericType(type))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (asNumber) {
    if (size == 0) return 1;
    data[0] = static_cast<WCHAR>(std::wcstoul(info->c_str(), nullptr, type == LOCALE_ILANGUAGE ? 16 : 10));
    return 1;
  }
  return Answer(*info, data, size);
}
