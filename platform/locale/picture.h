// Inside the layer only: date pictures ("dd.MM.yyyy", "dddd', 'd") and ICU
// date patterns ("EEEE, d MMMM y"), read by one tokeniser and converted both
// ways. Pure text work, no ICU: locale/locale.cpp hands the results to ICU.
// locale/picture.cpp implements it; start at TokenizePicture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace platform {

// One piece of a picture or pattern: a run of one repeated character outside
// quotes, or the text of a quoted section.
struct PictureToken {
  bool quoted = false;
  WCHAR letter = 0;   // unquoted: the repeated character
  size_t count = 0;   // unquoted: how often it repeats
  std::wstring text;  // quoted: the text inside, two quotes read as one
};

// Splits text into runs and quoted sections. Inside quotes, two quotes stand
// for one quote. Two quotes outside any section are an empty quoted text in a
// picture, and one quote in an ICU pattern (emptyPairIsQuote); a quote left
// open runs to the end.
std::vector<PictureToken> TokenizePicture(std::wstring_view text, bool emptyPairIsQuote);

// A date picture as an ICU pattern. Text that is no picture element, quoted or
// not, becomes quoted literal text; month names take their stand-alone form
// unless a day number stands beside them ("d MMMM"); "y", the last digit of
// the year that ICU has no field for, is written out from year.
std::wstring PictureToPattern(std::wstring_view picture, int year);

// An ICU pattern as a picture of the handheld's kind: years always with four
// digits, fields the pictures cannot show left out.
std::wstring PatternToPicture(std::wstring_view pattern);

// The pattern with a two-digit year widened to four: "M/d/yy" becomes
// "M/d/yyyy"; "y" (the full year) stays as it is.
std::wstring WidenTwoDigitYear(std::wstring_view pattern);

// The separator of a short date pattern: the first character after the first
// field that is no space; "/" when there is none.
std::wstring DateSeparator(std::wstring_view shortPattern);

}  // namespace platform
