// Date pictures and ICU patterns (locale/picture.h): the one tokeniser and the
// conversions both ways, without ICU.
#include "platform/locale/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::PictureToken;

TEST(DatePicture, TokensAreRunsAndQuotedTexts)
{
  std::vector<PictureToken> tokens = platform::TokenizePicture(L"dd'.'MM'o''clock'yy''", false);
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_EQ(tokens[0].letter, L'd');
  EXPECT_EQ(tokens[0].count, 2u);
  EXPECT_TRUE(tokens[1].quoted);
  EXPECT_EQ(tokens[1].text, L".");
  EXPECT_EQ(tokens[3].text, L"o'clock");
  EXPECT_EQ(tokens[4].count, 2u);
  EXPECT_TRUE(tokens[5].quoted);
  EXPECT_EQ(tokens[5].text, L"") << "a picture's pair of quotes is empty text";
  EXPECT_EQ(platform::TokenizePicture(L"''", true)[0].text, L"'") << "an ICU pattern's pair is a quote";
  EXPECT_EQ(platform::TokenizePicture(L"'open", false)[0].text, L"open");
}

TEST(DatePicture, PicturesBecomePatterns)
{
  struct Case {
    const wchar_t* picture;
    const wchar_t* pattern;
  } cases[] = {
      {L"dd.MM.yyyy", L"dd'.'MM'.'yyyy"},
      {L"d MMMM", L"d' 'MMMM"},        // a day number beside: the month in its running form
      {L"MMMM yyyy", L"LLLL' 'yyyy"},  // alone: stand-alone
      {L"dddd', 'd", L"EEEE', 'd"},
      {L"ddd", L"EEE"},
      {L"y", L"'4'"},  // the last digit of 2004
      {L"yy gg", L"yy' 'G"},
      {L"'It''s' d", L"'It''s 'd"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::PictureToPattern(c.picture, 2004), c.pattern) << c.picture;
}

TEST(DatePicture, PatternsBecomePictures)
{
  struct Case {
    const wchar_t* pattern;
    const wchar_t* picture;
  } cases[] = {
      {L"EEEE, d. MMMM y", L"dddd, d. MMMM yyyy"},
      {L"M/d/yy", L"M/d/yyyy"},
      {L"d 'de' MMMM 'de' y", L"d' de 'MMMM' de 'yyyy"},  // literal text with letters is quoted whole
      {L"LLLL y G", L"MMMM yyyy gg"},
      {L"h:mm a", L": "},  // fields the pictures cannot show are left out
      {L"dd''MM", L"dd''''MM"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::PatternToPicture(c.pattern), c.picture) << c.pattern;
}

TEST(DatePicture, ShortPatternsWidenTheYearAndGiveTheSeparator)
{
  EXPECT_EQ(platform::WidenTwoDigitYear(L"M/d/yy"), L"M/d/yyyy");
  EXPECT_EQ(platform::WidenTwoDigitYear(L"dd.MM.y"), L"dd.MM.y");
  EXPECT_EQ(platform::WidenTwoDigitYear(L"'yy' yy"), L"'yy' yyyy");
  EXPECT_EQ(platform::DateSeparator(L"dd.MM.y"), L".");
  EXPECT_EQ(platform::DateSeparator(L"y-MM-dd"), L"-");
  EXPECT_EQ(platform::DateSeparator(L"d MMM"), L"/");
}

}  // namespace
