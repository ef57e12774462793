// Locale services for the locales the program meets: identifiers from POSIX
// names, first day of the week, day and month names, short dates and the
// "MMM yyyy" picture, numbers with the locale's separators.
#include "platform/datetime.h"
#include "platform/error.h"
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets the test locale for one test and returns to the environment after it.
class Locale : public testing::Test {
 protected:
  // The test locale is process-wide, so without this the next test would start in the locale set
  // last. It runs even when a failed ASSERT ends the test early.
  void TearDown() override { SetTestLocale(nullptr); }

  // Reads the user's current locale, so SetTestLocale has to come first. The returned length
  // counts the terminator, so 0 can only mean failure; it becomes a marker text that shows up in
  // the failed comparison.
  static std::wstring Info(LCTYPE type)
  {
    WCHAR buffer[256];
    int length = GetLocaleInfoW(GetUserDefaultLCID(), type, buffer, 256);
    return length > 0 ? std::wstring(buffer) : L"<failed>";
  }

  // The weekday field stays 0 whatever the date is, so names such as "Thursday" in the expected
  // texts must be worked out from year, month and day. A null picture leaves the form to the
  // flags.
  static std::wstring Date(WORD year, WORD month, WORD day, DWORD flags, LPCWSTR picture)
  {
    SYSTEMTIME date{};
    date.wYear = year;
    date.wMonth = month;
    date.wDay = day;
    WCHAR buffer[64];
    int length = GetDateFormatW(GetUserDefaultLCID(), flags, &date, picture, buffer, 64);
    return length > 0 ? std::wstring(buffer) : L"<failed>";
  }

  // With a null format the locale's own separators, grouping and number of decimals apply;
  // otherwise those of the caller do.
  static std::wstring Number(LPCWSTR value, const NUMBERFMTW* format = nullptr)
  {
    WCHAR buffer[64];
    int length = GetNumberFormatW(GetUserDefaultLCID(), 0, value, format, buffer, 64);
    return length > 0 ? std::wstring(buffer) : L"<failed>";
  }
};

struct LcidCase {
  const char* posix;
  LCID lcid;
};

// Locale already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LocaleIdentifier : public Locale, public testing::WithParamInterface<LcidCase> {};

TEST_P(LocaleIdentifier, FromPosixName)
{
  SetTestLocale(GetParam().posix);
  EXPECT_EQ(GetUserDefaultLCID(), GetParam().lcid);
}

// Encoding and modifier are ignored, so "de_DE.UTF-8@euro" is plain German. An unknown country
// falls back to its language (de_XY gives 0x0407), and an unknown language, like the C and POSIX
// locales, to US English, 0x0409.
INSTANTIATE_TEST_SUITE_P(Names, LocaleIdentifier,
                         testing::Values(LcidCase{"en_US", 0x0409}, LcidCase{"de_DE", 0x0407},
                                         LcidCase{"es_ES", 0x0C0A}, LcidCase{"fr_FR", 0x040C},
                                         LcidCase{"ja_JP", 0x0411}, LcidCase{"de_DE.UTF-8", 0x0407},
                                         LcidCase{"de_DE.UTF-8@euro", 0x0407}, LcidCase{"C", 0x0409},
                                         LcidCase{"POSIX", 0x0409}, LcidCase{"", 0x0409}, LcidCase{"C.UTF-8", 0x0409},
                                         LcidCase{"de_XY", 0x0407}, LcidCase{"qq_QQ", 0x0409}),
                         [](const testing::TestParamInfo<LcidCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, and names must differ. Other characters become underscores and
                           // the index keeps the results apart: "de_DE.UTF-8", at index 5, becomes
                           // "Locale5_de_DE_UTF_8".
                           std::string name;
                           for (const char* c = info.param.posix; *c != '\0'; ++c)
                             name += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
                           return "Locale" + std::to_string(info.index) + "_" + name;
                         });

TEST_F(Locale, EnvironmentOrderIsLcAllThenLcTimeThenLang)
{
  const char* saved[3];
  const char* names[3] = {"LC_ALL", "LC_TIME", "LANG"};
  // The pointer from getenv may become invalid once setenv changes the variable, so the text is
  // copied. Afterwards saved[i] only tells whether the variable existed.
  std::string copies[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = std::getenv(names[i]);
    if (saved[i] != nullptr) copies[i] = saved[i];
  }
  // All three are set to different languages first, then removed from the strongest down, so each
  // answer shows which variable is now in charge: Japanese, German, French.
  setenv("LANG", "fr_FR.UTF-8", 1);
  setenv("LC_TIME", "de_DE.UTF-8", 1);
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  EXPECT_EQ(GetUserDefaultLCID(), 0x0411u);
  unsetenv("LC_ALL");
  EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
  unsetenv("LC_TIME");
  EXPECT_EQ(GetUserDefaultLCID(), 0x040Cu);
  SetTestLocale("es_ES");
  EXPECT_EQ(GetUserDefaultLCID(), 0x0C0Au) << "the test locale wins over the environment";
  // A variable that did not exist is removed again, not set to an empty text. The checks above are
  // EXPECTs, so a failed one still reaches this loop.
  for (int i = 0; i < 3; ++i)
    if (saved[i] != nullptr)
      setenv(names[i], copies[i].c_str(), 1);
    else
      unsetenv(names[i]);
}

// What one locale should answer. The first day of the week is a digit counted from Monday as 0, so
// L"6" is Sunday.
struct LocaleAnswers {
  const char* posix;
  const WCHAR* firstDay;
  const WCHAR* monday;
  const WCHAR* sunday;
  const WCHAR* january;
  const WCHAR* december;
  const WCHAR* shortDate;    // 22 December 2026
  const WCHAR* monthYear;    // "MMM yyyy" of December 2026
  const WCHAR* temperature;  // "36.05"
  const WCHAR* thousands;    // "1234567.5"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LocaleAnswers. Without it a failure would print the struct as raw bytes.
void PrintTo(const LocaleAnswers& answers, std::ostream* out) { *out << answers.posix; }

class LocaleForms : public Locale, public testing::WithParamInterface<LocaleAnswers> {};

TEST_P(LocaleForms, AnswerInTheLocalesForm)
{
  const LocaleAnswers& a = GetParam();
  SetTestLocale(a.posix);
  // Day name 1 is Monday and 7 is Sunday in every locale tested, also where the week starts on
  // Sunday.
  EXPECT_EQ(Info(LOCALE_IFIRSTDAYOFWEEK), a.firstDay);
  EXPECT_EQ(Info(LOCALE_SABBREVDAYNAME1), a.monday);
  EXPECT_EQ(Info(LOCALE_SABBREVDAYNAME7), a.sunday);
  EXPECT_EQ(Info(LOCALE_SABBREVMONTHNAME1), a.january);
  EXPECT_EQ(Info(LOCALE_SABBREVMONTHNAME12), a.december);
  EXPECT_EQ(Date(2026, 12, 22, DATE_SHORTDATE, nullptr), a.shortDate);
  EXPECT_EQ(Date(2026, 12, 22, 0, L"MMM yyyy"), a.monthYear);
  EXPECT_EQ(Number(L"36.05"), a.temperature);
  EXPECT_EQ(Number(L"1234567.5"), a.thousands);
}

// Numbers get two decimals here, so "1234567.5" ends in 50. French groups with the narrow no-break
// space U+202F, which looks like a plain space in a failure message. The locale names hold only
// letters and underscores and can serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleForms,
    testing::Values(LocaleAnswers{"en_US", L"6", L"Mon", L"Sun", L"Jan", L"Dec", L"12/22/2026", L"Dec 2026", L"36.05",
                                  L"1,234,567.50"},
                    LocaleAnswers{"de_DE", L"0", L"Mo", L"So", L"Jan", L"Dez", L"22.12.2026", L"Dez 2026", L"36,05",
                                  L"1.234.567,50"},
                    LocaleAnswers{"fr_FR", L"0", L"lun.", L"dim.", L"janv.", L"d\u00E9c.", L"22/12/2026",
                                  L"d\u00E9c. 2026", L"36,05", L"1\u202F234\u202F567,50"},
                    LocaleAnswers{"ja_JP", L"6", L"\u6708", L"\u65E5", L"1\u6708", L"12\u6708", L"2026/12/22",
                                  L"12\u6708 2026", L"36.05", L"1,234,567.50"}),
    [](const testing::TestParamInfo<LocaleAnswers>& info) { return std::string(info.param.posix); });

// Formatters are kept from call to call: switching locales and forms back
// and forth still answers each in its own form.
TEST_F(Locale, KeptFormattersFollowTheLocale)
{
  // The second round meets whatever the first one left behind. The 23rd, asked for right after the
  // 22nd in the same locale and form, shows that a formatter may be kept but not its finished
  // text.
  for (int round = 0; round < 2; ++round) {
    SetTestLocale("en_US");
    EXPECT_EQ(Date(2026, 12, 22, DATE_SHORTDATE, nullptr), L"12/22/2026");
    EXPECT_EQ(Date(2026, 12, 22, 0, L"MMM yyyy"), L"Dec 2026");
    SetTestLocale("de_DE");
    EXPECT_EQ(Date(2026, 12, 22, DATE_SHORTDATE, nullptr), L"22.12.2026");
    EXPECT_EQ(Date(2026, 12, 22, 0, L"MMM yyyy"), L"Dez 2026");
    EXPECT_EQ(Date(2026, 12, 23, DATE_SHORTDATE, nullptr), L"23.12.2026");
  }
}

TEST_F(Locale, AllSevenDayNamesAndTwelveMonthNames)
{
  SetTestLocale("en_US");
  const WCHAR* days[] = {L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat", L"Sun"};
  // The name constants are consecutive, so adding i steps through them from Monday, and below from
  // January.
  for (LCTYPE i = 0; i < 7; ++i)
    EXPECT_EQ(Info(LOCALE_SABBREVDAYNAME1 + i), days[i]);
  const WCHAR* months[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                           L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
  for (LCTYPE i = 0; i < 12; ++i)
    EXPECT_EQ(Info(LOCALE_SABBREVMONTHNAME1 + i), months[i]);
  EXPECT_EQ(Info(LOCALE_SDAYNAME1), L"Monday");
  // Counting starts at 0 here, so adding 8 gives the ninth month.
  EXPECT_EQ(Info(LOCALE_SMONTHNAME1 + 8), L"September");
}

TEST_F(Locale, GregorianEvenWhereAnotherCalendarIsUsual)
{
  // Thai dates count years of the Buddhist era unless the Gregorian calendar is forced.
  SYSTEMTIME date{};
  date.wYear = 2026;
  date.wMonth = 12;
  date.wDay = 22;
  WCHAR buffer[64];
  // The Thai locale is passed directly, so the test locale plays no part. In the Buddhist era this
  // year would be 2569.
  ASSERT_GT(GetDateFormatW(0x041E, 0, &date, L"yyyy", buffer, 64), 0);
  EXPECT_STREQ(buffer, L"2026");
}

TEST_F(Locale, PicturesAndQuotedText)
{
  SetTestLocale("en_US");
  // A single letter gives the number without padding and a doubled one pads it to two digits: the
  // 5th is "5" here and "05" in the next line.
  EXPECT_EQ(Date(2026, 3, 5, 0, L"d/M/yy"), L"5/3/26");
  EXPECT_EQ(Date(2026, 3, 5, 0, L"dd.MM.yyyy"), L"05.03.2026");
  EXPECT_EQ(Date(2026, 3, 5, 0, L"dddd, MMMM d"), L"Thursday, March 5");
  // A single y is only the last digit of the year, so 2026 gives 6.
  EXPECT_EQ(Date(2026, 3, 5, 0, L"ddd y"), L"Thu 6");
  EXPECT_EQ(Date(2026, 3, 5, 0, L"'day' d 'of' MMMM"), L"day 5 of March");
  // Inside quoted text a doubled quote stands for one quote character.
  EXPECT_EQ(Date(2026, 3, 5, 0, L"'It''s' yyyy"), L"It's 2026");
  EXPECT_EQ(Date(2026, 3, 5, 0, L"yyyy hm"), L"2026 hm") << "letters that are no picture are copied";
}

TEST_F(Locale, LongDateYearMonthAndToday)
{
  SetTestLocale("en_US");
  EXPECT_EQ(Date(2026, 12, 22, DATE_LONGDATE, nullptr), L"Tuesday, December 22, 2026");
  EXPECT_EQ(Date(2026, 12, 22, DATE_YEARMONTH, nullptr), L"December 2026");
  EXPECT_EQ(Date(2026, 12, 22, 0, nullptr), L"12/22/2026") << "no flag and no picture: the short date";

  // The third field of SYSTEMTIME is the weekday and the fourth the day, so this is 4 July 2031.
  SYSTEMTIME today{2031, 7, 0, 4, 13, 30, 0, 0};
  SetTestLocalTime(&today);
  WCHAR buffer[64];
  // A null date means today, which is taken from the test clock set above.
  int length = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer, 64);
  // The real clock comes back before the ASSERT, which would otherwise leave the test clock set
  // for later tests when it fails.
  SetTestLocalTime(nullptr);
  ASSERT_GT(length, 0);
  EXPECT_STREQ(buffer, L"7/4/2031");
}

TEST_F(Locale, DatesThatDoNotExistWriteNothing)
{
  SetTestLocale("en_US");
  // In turn: 29 February outside a leap year, month 13, 31 April, day 0, the day before 1601 where
  // SYSTEMTIME dates begin, and month 0.
  const SYSTEMTIME invalid[] = {{2026, 2, 0, 29, 0, 0, 0, 0},  {2026, 13, 0, 1, 0, 0, 0, 0},
                                {2026, 4, 0, 31, 0, 0, 0, 0},  {2026, 1, 0, 0, 0, 0, 0, 0},
                                {1600, 12, 0, 31, 0, 0, 0, 0}, {2026, 0, 0, 1, 0, 0, 0, 0}};
  for (const SYSTEMTIME& date : invalid) {
    WCHAR buffer[64];
    // The marker must survive the call, which proves that a refused date leaves the caller's
    // buffer untouched.
    buffer[0] = L'#';
    EXPECT_EQ(GetDateFormatW(GetUserDefaultLCID(), DATE_SHORTDATE, &date, nullptr, buffer, 64), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(buffer[0], L'#') << date.wYear << "-" << date.wMonth << "-" << date.wDay;
  }
  // A leap day exists, and time fields out of range do not matter for a date.
  SYSTEMTIME leap{2024, 2, 0, 29, 99, 99, 99, 9999};
  WCHAR buffer[64];
  EXPECT_GT(GetDateFormatW(GetUserDefaultLCID(), DATE_SHORTDATE, &leap, nullptr, buffer, 64), 0);
  EXPECT_STREQ(buffer, L"2/29/2024");
}

TEST_F(Locale, BufferSizesAndFlags)
{
  SetTestLocale("en_US");
  SYSTEMTIME date{2026, 12, 0, 22, 0, 0, 0, 0};
  // A buffer size of 0 asks for the length needed: "12/22/2026" has 10 characters, and the
  // terminator makes 11.
  EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, nullptr, 0), 11);
  WCHAR small[5] = L"####";
  EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, small, 5), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // A picture and a form flag exclude each other. "2026" and its terminator would fit into the
  // five characters, so the error can only be about the flags.
  EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, L"yyyy", small, 5), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  // Two forms at once are refused as well. The buffer is also too small for either date, yet the
  // flags are what is reported.
  EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE | DATE_LONGDATE, &date, nullptr, small, 5), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);

  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, nullptr, 0), 2);
  WCHAR two[2];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, two, 2), 2);
  EXPECT_STREQ(two, L"6");
  // "Jan" needs four characters with its terminator, and there is room for two.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVMONTHNAME1, two, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x7777, two, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  EXPECT_EQ(GetLocaleInfoW(0x7777, LOCALE_SDECIMAL, two, 2), 0) << "no such locale";

  WCHAR number[1];
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER, number, 1), 1);
  EXPECT_EQ(number[0], 0);
}

TEST_F(Locale, LocaleInformationBeyondNames)
{
  SetTestLocale("de_DE");
  EXPECT_EQ(Info(LOCALE_SDECIMAL), L",");
  EXPECT_EQ(Info(LOCALE_STHOUSAND), L".");
  // Groups of three, and the 0 repeats the last group size for the rest of the number.
  EXPECT_EQ(Info(LOCALE_SGROUPING), L"3;0");
  EXPECT_EQ(Info(LOCALE_IDIGITS), L"2");
  // The language identifier comes as four hexadecimal digits without a prefix, matching 0x0407.
  EXPECT_EQ(Info(LOCALE_ILANGUAGE), L"0407");
  EXPECT_EQ(Info(LOCALE_SISO639LANGNAME), L"de");
  EXPECT_EQ(Info(LOCALE_SISO3166CTRYNAME), L"DE");
  EXPECT_EQ(Info(LOCALE_SNAME), L"de-DE");
  EXPECT_EQ(Info(LOCALE_SENGLANGUAGE), L"German");
  EXPECT_EQ(Info(LOCALE_SSHORTDATE), L"dd.MM.yyyy");
  EXPECT_EQ(Info(LOCALE_SDATE), L".");
  EXPECT_EQ(Info(LOCALE_SLIST), L";");
  SetTestLocale("en_US");
  EXPECT_EQ(Info(LOCALE_SSHORTDATE), L"M/d/yyyy");
  EXPECT_EQ(Info(LOCALE_SYEARMONTH), L"MMMM yyyy");
}

TEST_F(Locale, NumbersRoundAndGroup)
{
  SetTestLocale("en_US");
  struct Case {
    const WCHAR* value;
    const WCHAR* expected;
  };
  // Halves round away from zero, and a carry may lengthen the number: 99.995 becomes 100.00, and
  // 999.999 even gains a separator. A negative value that rounds to zero loses its sign. The
  // twenty-digit value has more digits than a double can hold, so it must not pass through one.
  const Case cases[] = {
      {L"36.05", L"36.05"},      {L"36.054", L"36.05"}, {L"36.055", L"36.06"},
      {L"99.995", L"100.00"},    {L"-1.5", L"-1.50"},   {L"-0.001", L"0.00"},
      {L"0", L"0.00"},           {L".5", L"0.50"},      {L"1000", L"1,000.00"},
      {L"999.999", L"1,000.00"}, {L"007", L"7.00"},     {L"12345678901234567890", L"12,345,678,901,234,567,890.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Number(c.value), c.expected) << testing::PrintToString(std::wstring(c.value));
  // The input is an optional minus, digits and at most one point, whatever the locale. Exponents,
  // a plus sign, spaces and group separators are refused.
  for (const WCHAR* bad : {L"", L"-", L".", L"1e5", L"+1", L" 1", L"1 ", L"1,000", L"1.2.3", L"abc"}) {
    WCHAR buffer[64];
    EXPECT_EQ(GetNumberFormatW(LOCALE_USER_DEFAULT, 0, bad, nullptr, buffer, 64), 0)
        << testing::PrintToString(std::wstring(bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST_F(Locale, NumbersInAFormatOfTheCaller)
{
  SetTestLocale("en_US");
  // NUMBERFMTW holds pointers to non-const text, so these are arrays instead of literals.
  WCHAR decimal[] = L",";
  WCHAR thousand[] = L" ";
  // In order: one decimal, no leading zero, grouping 32, the separators, and negative order 0,
  // which means parentheses. Grouping 32 is a group of three followed by groups of two, so 1234567
  // becomes 12 34 567; .25 rounds to 3.
  NUMBERFMTW format{1, 0, 32, decimal, thousand, 0};
  EXPECT_EQ(Number(L"-1234567.25", &format), L"(12 34 567,3)");
  EXPECT_EQ(Number(L"0.25", &format), L",3") << "no leading zero";
  // The final 0 stops the repetition: one group of three is split off and the rest stays whole,
  // giving 1234 567. Negative order 3 puts the minus behind the number.
  format.Grouping = 30;
  format.NegativeOrder = 3;
  EXPECT_EQ(Number(L"-1234567", &format), L"1234 567,0-");
  // Nine decimals are the most the function takes.
  format.NumDigits = 10;
  EXPECT_EQ(Number(L"1", &format), L"<failed>");
}

}  // namespace
