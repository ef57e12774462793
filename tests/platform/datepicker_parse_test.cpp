// Typed dates read in the locale's short date pattern, leniently in form and
// strictly in the calendar: what a person types into the date picker.
#include "platform/datetime.h"
#include "platform/locale/date_text.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
  const char* locale;
  const wchar_t* text;
  int year, month, day;  // 0: refused
};

class DateParseTest : public ::testing::TestWithParam<ParseCase> {
 protected:
  void SetUp() override
  {
    // Fixes today at Tuesday, 22 December 2026; the third field of a SYSTEMTIME is the day of the
    // week, the fourth the day.
    SYSTEMTIME now = {2026, 12, 2, 22, 9, 30, 0, 0};
    SetTestLocalTime(&now);
  }
  void TearDown() override
  {
    // Drops both overrides, so that a German case does not set the locale for a later test.
    SetTestLocale(nullptr);
    SetTestLocalTime(nullptr);
  }
};

TEST_P(DateParseTest, ReadsTheLocaleShortDate)
{
  const ParseCase& test = GetParam();
  SetTestLocale(test.locale);
  // The record starts with distinct values in its time fields, so a parser that cleared or
  // overwrote them would be noticed, and with a date that no case expects.
  SYSTEMTIME date = {1999, 1, 5, 1, 13, 14, 15, 16};
  bool read = platform::ParseLocaleDate(LOCALE_USER_DEFAULT, test.text, &date);
  if (test.year == 0) {
    EXPECT_FALSE(read);
    EXPECT_EQ(date.wYear, 1999);  // untouched
    EXPECT_EQ(date.wDay, 1);
    return;
  }
  ASSERT_TRUE(read);
  EXPECT_EQ(date.wYear, test.year);
  EXPECT_EQ(date.wMonth, test.month);
  EXPECT_EQ(date.wDay, test.day);
  EXPECT_EQ(date.wHour, 13);  // the time of day is kept
  EXPECT_EQ(date.wMilliseconds, 16);
}

// The pairs mark the borders: 29.2.2004 is read but 29.2.2003 refused, as only 2004 is a leap
// year; "04" means 2004 but "47" means 1947; 13/1/2004 fails because en_US puts the month first.
// Blanks around the date are accepted, a trailing letter or a missing year is not.
INSTANTIATE_TEST_SUITE_P(
    Typed, DateParseTest,
    ::testing::Values(ParseCase{"en_US", L"3/17/2004", 2004, 3, 17}, ParseCase{"en_US", L" 03/17/2004 ", 2004, 3, 17},
                      ParseCase{"en_US", L"3/17/04", 2004, 3, 17}, ParseCase{"en_US", L"3/17/47", 1947, 3, 17},
                      ParseCase{"en_US", L"Mar 17, 2004", 2004, 3, 17}, ParseCase{"en_US", L"2004-03-17", 2004, 3, 17},
                      ParseCase{"en_US", L"12/31/9999", 9999, 12, 31}, ParseCase{"de_DE", L"17.03.2004", 2004, 3, 17},
                      ParseCase{"de_DE", L"17.3.2004", 2004, 3, 17}, ParseCase{"de_DE", L"29.2.2004", 2004, 2, 29},
                      ParseCase{"en_US", L"2/30/2004", 0, 0, 0}, ParseCase{"en_US", L"13/1/2004", 0, 0, 0},
                      ParseCase{"de_DE", L"29.2.2003", 0, 0, 0}, ParseCase{"en_US", L"tomorrow", 0, 0, 0},
                      ParseCase{"en_US", L"3/17/2004x", 0, 0, 0}, ParseCase{"en_US", L"", 0, 0, 0},
                      ParseCase{"en_US", L"1/1/1600", 0, 0, 0}, ParseCase{"en_US", L"3/17", 0, 0, 0}));

}  // namespace
