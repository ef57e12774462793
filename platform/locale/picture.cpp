// Date pictures and ICU date patterns: the one tokeniser and the conversions
// built on it. Declared in locale/picture.h.
#include "platform/locale/picture.h"

namespace platform {

namespace {

// Converts between date pictures and ICU patterns by splitting the text with TokenizePicture and
// walking the tokens. Letter runs are mapped to fields, while other text gathers in a literal
// buffer that is flushed before the next field and once more at the end. A bare pair of quotes
// means different things in the two notations, so each caller passes the flag that fits its input.
// Nothing is kept between calls.
bool IsAsciiLetter(WCHAR c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// Reads the quoted section whose opening quote is at text[*at - 1], up to and
// past its closing quote; two quotes inside stand for one.
std::wstring ReadQuoted(std::wstring_view text, size_t* at)
{
  std::wstring quoted;
  size_t i = *at;
  while (i < text.size()) {
    if (text[i] == L'\'') {
      if (i + 1 < text.size() && text[i + 1] == L'\'') {
        quoted.push_back(L'\'');
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    quoted.push_back(text[i++]);
  }
  *at = i;
  return quoted;
}

// Text as an ICU quoted literal.
void AppendQuoted(std::wstring& out, const std::wstring& text)
{
  // A lone quote is written as a bare pair, which TokenizePicture reads back as one quote when
  // emptyPairIsQuote is set.
  if (text == L"'") {
    out.append(L"''");
    return;
  }
  out.push_back(L'\'');
  for (WCHAR c : text)
    if (c == L'\'')
      out.append(L"''");
    else
      out.push_back(c);
  out.push_back(L'\'');
}

}  // namespace

std::vector<PictureToken> TokenizePicture(std::wstring_view text, bool emptyPairIsQuote)
{
  std::vector<PictureToken> tokens;
  // The loop header does not advance i; each branch moves it past what it has read.
  for (size_t i = 0; i < text.size();) {
    WCHAR c = text[i];
    if (c == L'\'') {
      PictureToken token;
      token.quoted = true;
      // Must be tested before ReadQuoted, which would take the second quote as the end of an empty
      // section.
      if (emptyPairIsQuote && i + 1 < text.size() && text[i + 1] == L'\'') {
        token.text = L"'";
        i += 2;
      } else {
        ++i;
        token.text = ReadQuoted(text, &i);
      }
      tokens.push_back(std::move(token));
      continue;
    }
    // The count starts at 1, so the converters can index their tables with run - 1.
    size_t run = 1;
    while (i + run < text.size() && text[i + run] == c)
      ++run;
    PictureToken token;
    token.letter = c;
    token.count = run;
    tokens.push_back(std::move(token));
    i += run;
  }
  return tokens;
}

std::wstring PictureToPattern(std::wstring_view picture, int year)
{
  const std::vector<PictureToken> tokens = TokenizePicture(picture, false);
  bool hasDayNumber = false;
  // Needs a pass of its own, since the day may come after the month. "ddd" and "dddd" are weekday
  // names and do not count: "MMMM yyyy" gives "LLLL yyyy", but "MMMM d" keeps "MMMM".
  for (const PictureToken& token : tokens)
    if (!token.quoted && token.letter == L'd' && token.count <= 2) hasDayNumber = true;
  std::wstring pattern;
  std::wstring literal;
  // Neighbouring literals are merged into one quoted section. Written separately, 'a' and 'b'
  // would meet as 'a''b', which reads as a single section with an apostrophe inside.
  auto flushLiteral = [&] {
    if (literal.empty()) return;
    pattern.push_back(L'\'');
    for (WCHAR c : literal)
      if (c == L'\'')
        pattern.append(L"''");
      else
        pattern.push_back(c);
    pattern.push_back(L'\'');
    literal.clear();
  };
  for (const PictureToken& token : tokens) {
    if (token.quoted) {
      literal.append(token.text);
      continue;
    }
    size_t run = token.count;
    const wchar_t* field = nullptr;
    if (token.letter == L'd') {
      static const wchar_t* DAYS[] = {L"d", L"dd", L"EEE", L"EEEE"};
      // Runs longer than four use the last entry, the full name.
      field = DAYS[run > 4 ? 3 : run - 1];
    } else if (token.letter == L'M') {
      static const wchar_t* MONTHS[] = {L"M", L"MM", L"MMM", L"MMMM"};
      static const wchar_t* STANDALONE[] = {L"M", L"MM", L"LLL", L"LLLL"};
      field = (hasDayNumber ? MONTHS : STANDALONE)[run > 4 ? 3 : run - 1];
    } else if (token.letter == L'y') {
      // For 2024 this adds the literal "4", which joins any literal text around it.
      if (run == 1) {
        literal.append(std::to_wstring(year % 10));
        continue;
      }
      field = run == 2 ? L"yy" : L"yyyy";
    } else if (token.letter == L'g') {
      field = L"G";
    }
    // Letters that are no picture element are quoted as well; a bare "h" would otherwise reach ICU
    // as an hour field.
    if (field == nullptr) {
      literal.append(run, token.letter);
      continue;
    }
    flushLiteral();
    pattern.append(field);
  }
  flushLiteral();
  return pattern;
}

std::wstring PatternToPicture(std::wstring_view pattern)
{
  std::wstring picture;
  std::wstring literal;
  auto flushLiteral = [&] {
    if (literal.empty()) return;
    // Quotes are added only around text holding a letter or a quote, so "EEEE, d MMMM y" becomes
    // "dddd, d MMMM yyyy" with its comma bare.
    bool needsQuotes = false;
    for (WCHAR c : literal)
      needsQuotes = needsQuotes || IsAsciiLetter(c) || c == L'\'';
    if (!needsQuotes) {
      picture.append(literal);
    } else {
      picture.push_back(L'\'');
      for (WCHAR c : literal)
        picture.append(c == L'\'' ? L"''" : std::wstring(1, c));
      picture.push_back(L'\'');
    }
    literal.clear();
  };
  for (const PictureToken& token : TokenizePicture(pattern, true)) {
    if (token.quoted) {
      literal.append(token.text);
      continue;
    }
    WCHAR c = token.letter;
    size_t run = token.count;
    std::wstring field;
    if (c == L'y' || c == L'Y' || c == L'u')
      field = L"yyyy";
    else if (c == L'M' || c == L'L')
      field = std::wstring(run > 4 ? 4 : run, L'M');
    else if (c == L'd')
      field = std::wstring(run > 2 ? 2 : run, L'd');
    else if (c == L'E' || c == L'c' || c == L'e')
      field = run >= 4 ? L"dddd" : L"ddd";
    else if (c == L'G')
      field = L"gg";
    // Skipped without a flush, so the literals on both sides of the dropped field run together.
    // Characters outside A-Z and a-z are no fields and are kept below as literal text.
    if (field.empty() && IsAsciiLetter(c)) continue;  // a field the handheld's pictures cannot show
    if (field.empty()) {
      literal.append(run, c);
    } else {
      flushLiteral();
      picture.append(field);
    }
  }
  flushLiteral();
  return picture;
}

// The text is split and rebuilt instead of searched for "yy", so "yyyy" and a quoted "yy" are left
// alone.
std::wstring WidenTwoDigitYear(std::wstring_view pattern)
{
  std::wstring widened;
  for (const PictureToken& token : TokenizePicture(pattern, true))
    if (token.quoted)
      AppendQuoted(widened, token.text);
    else if (token.letter == L'y' && token.count == 2)
      widened.append(L"yyyy");
    else
      widened.append(token.count, token.letter);
  return widened;
}

std::wstring DateSeparator(std::wstring_view shortPattern)
{
  bool afterField = false;
  for (const PictureToken& token : TokenizePicture(shortPattern, true)) {
    if (!token.quoted && IsAsciiLetter(token.letter)) {
      afterField = true;
      continue;
    }
    // Text before the first field is a prefix, not a separator.
    if (!afterField) continue;
    std::wstring characters = token.quoted ? token.text : std::wstring(token.count, token.letter);
    // When a token holds only spaces or quotes the search goes on with the next one: "d. M. y"
    // gives "." at once, "d / M" gives "/" after the space.
    for (WCHAR c : characters)
      if (c != L' ' && c != L'\'') return std::wstring(1, c);
  }
  return L"/";
}

}  // namespace platform
