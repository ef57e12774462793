// Inside the layer only: reading a date that a person typed, in the form of a
// locale. The date picker uses it; locale/locale.cpp implements it with ICU.
#pragma once

#include "platform/locale.h"

#include <string>

namespace platform {

// Reads text as a date in the locale's short date pattern, leniently: spaces
// around fields and separators, one or two digits for day and month, a year of
// two digits (placed in the century around today) or four. The locale's medium
// form ("Mar 17, 2004") and the ISO form (2004-03-17) are accepted too. True
// and the date in *date (year, month, day, day of week; the time fields left
// as they were) when the whole text is one existing date; false otherwise, with
// *date untouched.
bool ParseLocaleDate(LCID locale, const std::wstring& text, SYSTEMTIME* date);

}  // namespace platform
