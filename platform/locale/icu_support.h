// Inside the locale library only: what its three parts (locale.cpp: names
// and locale information; dates.cpp; numbers.cpp) share. The user's locale and
// the test locale, ICU locales for identifiers with the Gregorian calendar and
// Latin digits forced, UTF-16 conversions, the ICU objects and the few
// patterns and symbols read from them. locale/icu_support.cpp implements it.
#pragma once

#include "platform/locale.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/unum.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr LCID FALLBACK_LCID = 0x0409;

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

LCID ResolveUserLcid();

// The ICU locale (with the forced keywords) for an identifier; nullopt with
// ERROR_INVALID_PARAMETER for an identifier ICU does not know.
std::optional<std::string> IcuLocale(LCID lcid);

std::u16string ToUtf16(std::wstring_view text);

std::wstring FromUtf16(const UChar* text, int32_t length);

// Copies a result into the caller's buffer as the locale functions do: the
// count with the terminator; with size 0 only the count; a small buffer fails
// with nothing written.
int Answer(const std::wstring& text, LPWSTR buffer, int size);

// A formatter for a style or, with style UDAT_PATTERN, for a pattern.
DateFormat OpenDateFormat(const std::string& locale, UDateFormatStyle style, const std::u16string& pattern = {});

std::u16string PatternOf(const UDateFormat* format);

// The locale's pattern for a skeleton such as "yMMMM".
std::u16string BestPattern(const std::string& locale, const char16_t* skeleton);

// A symbol of the locale's date format: weekday or month names.
std::wstring DateSymbol(const std::string& locale, UDateFormatSymbolType type, int32_t index);

std::wstring NumberSymbol(const std::string& locale, UNumberFormatSymbol symbol);

// The locale's grouping: the first group's size, then the size of every further
// group (0: no further groups of another size).
void Grouping(const std::string& locale, int* primary, int* secondary);

int FirstDayOfWeek(const std::string& locale);

// The locale's short date pattern with the year widened to four digits.
std::u16string ShortDatePattern(const std::string& locale);

std::wstring PictureOf(const std::u16string& pattern);

}  // namespace platform
