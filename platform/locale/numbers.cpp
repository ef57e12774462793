// GetNumberFormatW: numbers formatted from the locale's separators and
// grouping (or the caller's NUMBERFMTW), so that the decimals and the rounding
// are exactly the caller's. The locale's layout is read once per locale and kept.
#include "platform/error.h"
#include "platform/locale.h"
#include "platform/locale/icu_support.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Turns a plain decimal string into display text: GetNumberFormatW checks its arguments,
// ParseNumber splits the string, a NumberLayout is filled, and FormatNumber rounds, groups and
// places the sign. The layout comes from the caller's NUMBERFMTW when one is given, otherwise from
// the locale through a map guarded by a mutex. The digits stay text from start to end, so no
// precision is lost to floating point and long numbers do not overflow.
struct NumberLayout {
  int decimals = 2;
  // When false, a value below one has no integer digits at all: 0.5 with two decimals gives ".50".
  bool leadingZero = true;
  std::vector<int> groups;  // sizes from the decimal point leftwards
  // When false, the digits left over after the listed sizes stay together as one piece.
  bool repeatLastGroup = true;
  std::wstring decimalSeparator = L".";
  std::wstring thousandSeparator = L",";
  // Numbered as NUMBERFMTW's NegativeOrder; the locale path leaves it at 1, a minus sign directly
  // before the number.
  int negativeOrder = 1;
};

bool LayoutFromFormat(const NUMBERFMTW& format, NumberLayout* layout)
{
  // All checks come before the first write, so a refused format leaves the layout untouched.
  if (format.NumDigits > 9 || format.LeadingZero > 1 || format.NegativeOrder > 4 || format.lpDecimalSep == nullptr ||
      format.lpThousandSep == nullptr || format.Grouping > 9999)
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
  // Without any sizes FormatNumber keeps the integer digits in one undivided piece.
  if (format.Grouping == 0) return true;
  if (digits.back() == L'0') {
    layout->repeatLastGroup = false;
    digits.pop_back();
  }
  for (WCHAR digit : digits)
    if (digit != L'0') layout->groups.push_back(digit - L'0');
  return true;
}

NumberLayout ComputeLayoutFromLocale(const std::string& locale)
{
  NumberLayout layout;
  int primary = 0;
  int secondary = 0;
  Grouping(locale, &primary, &secondary);
  // Only positive sizes are stored, primary first, because FormatNumber works from the decimal
  // point leftwards. Sizes 3 and 2 give 12,34,567.
  if (primary > 0) layout.groups.push_back(primary);
  if (secondary > 0) layout.groups.push_back(secondary);
  std::wstring decimal = NumberSymbol(locale, UNUM_DECIMAL_SEPARATOR_SYMBOL);
  std::wstring thousand = NumberSymbol(locale, UNUM_GROUPING_SEPARATOR_SYMBOL);
  // An empty decimal symbol keeps the default ".", while an empty thousand symbol is taken as it
  // is and joins the groups with nothing between them.
  if (!decimal.empty()) layout.decimalSeparator = decimal;
  layout.thousandSeparator = thousand;
  return layout;
}

// Parses "-123.456" into sign, integer digits and fraction digits.
bool ParseNumber(LPCWSTR value, bool* negative, std::string* integer, std::string* fraction)
{
  const WCHAR* at = value;
  *negative = *at == L'-';
  if (*negative) ++at;
  // Digits are appended, so the caller must pass empty strings.
  while (*at >= L'0' && *at <= L'9')
    integer->push_back(static_cast<char>(*at++));
  if (*at == L'.') {
    ++at;
    while (*at >= L'0' && *at <= L'9')
      fraction->push_back(static_cast<char>(*at++));
  }
  // The whole string must be used up and hold at least one digit: "5." and ".5" pass; "", "-",
  // "+5" and "1.2.3" fail.
  return *at == L'\0' && (!integer->empty() || !fraction->empty());
}

std::wstring FormatNumber(bool negative, std::string integer, std::string fraction, const NumberLayout& layout)
{
  // Round half away from zero at the wanted number of decimals.
  auto decimals = static_cast<size_t>(layout.decimals);
  // The deciding digit has to be read before the resize cuts it off. The resize also pads short
  // fractions with zeros.
  bool roundUp = fraction.size() > decimals && fraction[decimals] >= '5';
  fraction.resize(decimals, '0');
  if (roundUp) {
    // Integer and fraction are joined so that a carry can cross the decimal point. 9.995 at two
    // decimals becomes "999", the nines turn to "000", a "1" goes in front, and "1000" splits into
    // "10" and "00".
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
  // Leading zeros go before grouping, or they would be counted as digits: "0012" becomes "12".
  size_t firstNonZero = integer.find_first_not_of('0');
  integer = firstNonZero == std::string::npos ? std::string() : integer.substr(firstNonZero);
  if (integer.empty() && layout.leadingZero) integer.push_back('0');
  // Tested after rounding, so -0.004 at two decimals also loses its sign.
  if (integer.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos)
    negative = false;  // no "-0.00"

  // Digit groups, counted from the decimal point.
  std::wstring grouped;
  size_t remaining = integer.size();
  size_t groupIndex = 0;
  std::vector<std::wstring> pieces;
  // With sizes 3 and 2, 1234567 is cut into "567", "34" and "12". With the single size 3 and no
  // repeating it gives "567" and "1234".
  while (remaining > 0) {
    size_t size = remaining;
    if (groupIndex < layout.groups.size())
      size = static_cast<size_t>(layout.groups[groupIndex]);
    else if (layout.repeatLastGroup && !layout.groups.empty())
      size = static_cast<size_t>(layout.groups.back());
    // A size of 0 would never reduce remaining, and one above remaining would reach before the
    // start of the string.
    if (size == 0 || size > remaining) size = remaining;
    pieces.emplace_back(integer.begin() + static_cast<std::ptrdiff_t>(remaining - size),
                        integer.begin() + static_cast<std::ptrdiff_t>(remaining));
    remaining -= size;
    ++groupIndex;
  }
  // The pieces were cut from right to left, so they are joined in reverse.
  for (size_t i = pieces.size(); i > 0; --i) {
    grouped += pieces[i - 1];
    if (i > 1) grouped += layout.thousandSeparator;
  }
  std::wstring number = grouped;
  if (decimals > 0) number += layout.decimalSeparator + std::wstring(fraction.begin(), fraction.end());
  if (!negative) return number;
  switch (layout.negativeOrder) {
    case 0: return L"(" + number + L")";
    case 2: return L"- " + number;
    case 3: return number + L"-";
    case 4: return number + L" -";
    default: return L"-" + number;
  }
}

// Locale data does not change while the program runs: each locale's layout is
// read once and kept.
std::mutex layoutsMutex;

NumberLayout LayoutFromLocale(const std::string& locale)
{
  static std::map<std::string, NumberLayout> layouts;
  // Held while a missing layout is computed too, so two threads cannot fill the map at once. The
  // result is returned as a copy, which the caller can use after the lock is released.
  std::lock_guard<std::mutex> lock(layoutsMutex);
  auto found = layouts.find(locale);
  if (found == layouts.end()) found = layouts.emplace(locale, ComputeLayoutFromLocale(locale)).first;
  return found->second;
}

}  // namespace

int GetNumberFormatW(LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR numberText, int size)
{
  // A null numberText is accepted only together with size 0.
  if (value == nullptr || size < 0 || (size > 0 && numberText == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A caller's format replaces the locale's settings, so it cannot be combined with any flag.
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
    if (!icu) return 0;
    layout = LayoutFromLocale(*icu);
  }
  return Answer(FormatNumber(negative, integer, fraction, layout), numberText, size);
}
