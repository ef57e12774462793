// The HTML viewer's reading of 8-bit page text: UTF-8 when well formed,
// Latin-1 (as windows-1252) otherwise, and what a <meta charset> says first.
#include "platform/htmlview/page_text.h"

#include <gtest/gtest.h>

namespace {

using platform::htmlview::DecodePageBytes;
using platform::htmlview::FindMetaCharset;
using platform::htmlview::PageCharset;

// Feeds page bytes to DecodePageBytes and compares the UTF-8 that comes back, then checks where
// FindMetaCharset accepts a charset name. Each DecodeCase runs as a test of its own, and its name
// is printed when the comparison fails.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string utf8;
};

class PageTextTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PageTextTest, DecodesToUtf8)
{
  EXPECT_EQ(DecodePageBytes(GetParam().bytes), GetParam().utf8) << GetParam().name;
}

// A declared charset beats detection: C3 A9 is well-formed UTF-8 for one character, yet under
// iso-8859-1 each byte becomes its own, giving C3 83 C2 A9. Under a declared utf-8 a stray E9
// becomes U+FFFD (EF BF BD).
INSTANTIATE_TEST_SUITE_P(
    Pages, PageTextTest,
    ::testing::Values(
        DecodeCase{"ascii", "<p>plain</p>", "<p>plain</p>"},
        DecodeCase{"utf8", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        DecodeCase{"latin1", "caf\xE9 \xA3", "caf\xC3\xA9 \xC2\xA3"},
        DecodeCase{"windows-1252 quotes", "\x93q\x94 \x80", "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC"},
        DecodeCase{"byte-order mark", "\xEF\xBB\xBFok", "ok"},
        DecodeCase{"meta latin1 over valid utf8", "<meta charset=\"iso-8859-1\">\xC3\xA9",
                   "<meta charset=\"iso-8859-1\">\xC3\x83\xC2\xA9"},
        DecodeCase{"meta http-equiv",
                   "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\xE9",
                   "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\xC3\xA9"},
        DecodeCase{"meta utf8 ill formed", "<meta charset=utf-8>a\xE9z", "<meta charset=utf-8>a\xEF\xBF\xBDz"},
        DecodeCase{"meta unknown", "<meta charset=koi8-r>\xE9", "<meta charset=koi8-r>\xC3\xA9"}));

TEST(PageMetaCharset, OnlyNearTheStartAndInsideMeta)
{
  EXPECT_EQ(FindMetaCharset("<p>charset=utf-8</p>"), PageCharset::Unnamed);
  // The 2000 spaces push the tag past the part that is searched.
  EXPECT_EQ(FindMetaCharset(std::string(2000, ' ') + "<meta charset=latin1>"), PageCharset::Unnamed);
  EXPECT_EQ(FindMetaCharset("<head><meta charset='UTF-8'>"), PageCharset::Utf8);
}

}  // namespace
