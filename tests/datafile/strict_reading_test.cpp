// A data file is read only when a conforming XML 1.0 processor reads it
// whole. Malformed declarations in a document type, anything but comments,
// processing instructions and white space after the root element (a lone "<"
// too), and a second byte-order mark each make the file unreadable: nothing
// of it is taken, and the first save keeps it aside byte for byte and writes
// a fresh file. What the grammar allows around the root still loads.
#include "datafile_fixture.h"

namespace datafile_test {
namespace {

// The whole name, suffix included: the test below looks for it in the listing and opens the file
// by it, so the suffix has to come out the same on every run.
const char KEPT_NAME[] = "lirabel.xml.unreadable-20261222-011509";

// The root element of a file holding one diary entry of 2 March 2004.
const std::string ROOT = "<lirabel><diary><id date=\"2004-3-2\"><note>kept</note></id></diary></lirabel>";

// The three zeros are fields ROOT has no element for, so a load has to fill them with 0 itself.
const std::vector<Day> ENTRY = {{2004, 3, 2, 0, 0, 0, L"kept"}};

// The text in UTF-16, little-endian (a byte-order mark is not added).
std::string Utf16Le(const std::string& ascii)
{
  std::string bytes;
  // One byte becomes two, low byte first: "<" (3C) turns into 3C 00. This holds for ASCII only,
  // where the high byte is zero. The zero is added as a char, since a string literal would end at
  // it and add nothing.
  for (char c : ascii)
    bytes += std::string(1, c) + '\0';
  return bytes;
}

// The same with the high byte first: "<" turns into 00 3C. Here too the caller puts the mark in
// front.
std::string Utf16Be(const std::string& ascii)
{
  std::string bytes;
  for (char c : ascii)
    bytes += std::string(1, '\0') + c;
  return bytes;
}

// The name becomes part of the test's name, so it may hold only letters and digits and must be
// unique within its suite. The file is a std::string because the UTF-16 cases contain zero bytes.
struct RefusedCase {
  const char* what;
  std::string file;
};

// GoogleTest finds this by argument type and shows the case's name in place of the object's raw
// bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.what; }

class Refused : public DataFileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, IsKeptAsideByteForByteAndReplaced)
{
  const RefusedCase& c = GetParam();
  EXPECT_EQ(LoadText(c.file), 0);
  // ROOT is complete in these files, so a reader that stored days as it met them, before reaching
  // a fault behind the root, would leave the "kept" day here.
  EXPECT_TRUE(StoredDays().empty());
  AddDay({2026, 3, 1, 2, 0, 0, L"new"});
  ASSERT_EQ(SaveDataFile(), 1);
  // The list is compared whole, so a leftover temporary file fails the test as well.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"lirabel.xml", KEPT_NAME}));
  EXPECT_EQ(ReadBytes(documents_ / KEPT_NAME), c.file);
  EXPECT_TRUE(XmllintAccepts(file_));
  // Without this the day added above would still be in memory, and the last check could pass
  // without the file having supplied it.
  ResetStores();
  ASSERT_EQ(LoadDataFile(), 1);
  EXPECT_EQ(StoredDays(), (std::vector<Day>{{2026, 3, 1, 2, 0, 0, L"new"}}));
}

// The subset sits in an otherwise correct document, so a refusal can only come from the subset.
std::string Typed(const std::string& subset) { return "<!DOCTYPE lirabel [" + subset + "]>" + ROOT; }

// Each row breaks one rule. For example, (a|b,c) uses two separators in one group, (#PCDATA|a)
// names an element and so needs a closing ")*", and SYSTEM takes one literal where PUBLIC may take
// two. The last three rows spell out the document type themselves, because Typed would close or
// space it correctly.
INSTANTIATE_TEST_SUITE_P(
    MalformedDeclaration, Refused,
    ::testing::Values(RefusedCase{"ElementWithoutContent", Typed("<!ELEMENT lirabel>")},
                      RefusedCase{"ElementWithoutSpaceBeforeContent", Typed("<!ELEMENT lirabel(diary)>")},
                      RefusedCase{"ElementContentInLowerCase", Typed("<!ELEMENT lirabel any>")},
                      RefusedCase{"ElementEmptyGroup", Typed("<!ELEMENT lirabel ()>")},
                      RefusedCase{"ElementChoiceAndSequenceMixed", Typed("<!ELEMENT lirabel (a|b,c)>")},
                      RefusedCase{"ElementParticleMissing", Typed("<!ELEMENT lirabel (a|)>")},
                      RefusedCase{"ElementGroupNotClosed", Typed("<!ELEMENT lirabel (a,(b|c)>")},
                      RefusedCase{"ElementRepetitionAfterSpace", Typed("<!ELEMENT lirabel (a) +>")},
                      RefusedCase{"ElementMixedNamesWithoutStar", Typed("<!ELEMENT lirabel (#PCDATA|a)>")},
                      RefusedCase{"ElementTextNotFirst", Typed("<!ELEMENT lirabel (a|#PCDATA)*>")},
                      RefusedCase{"AttributeListWithoutName", Typed("<!ATTLIST>")},
                      RefusedCase{"AttributeListNotClosed", Typed("<!ATTLIST lirabel")},
                      RefusedCase{"AttributeWithoutDefault", Typed("<!ATTLIST lirabel version CDATA>")},
                      RefusedCase{"AttributeOfNoType", Typed("<!ATTLIST lirabel version TEXT #IMPLIED>")},
                      RefusedCase{"AttributeEnumerationEmptyValue", Typed("<!ATTLIST lirabel version (x|) #IMPLIED>")},
                      RefusedCase{"NotationWithoutName", Typed("<!NOTATION>")},
                      RefusedCase{"NotationWithoutIdentifier", Typed("<!NOTATION png>")},
                      RefusedCase{"NotationSystemWithoutLiteral", Typed("<!NOTATION png SYSTEM>")},
                      RefusedCase{"NotationLiteralUnquoted", Typed("<!NOTATION png SYSTEM image/png>")},
                      RefusedCase{"NotationWithoutSpaceBeforeLiteral", Typed("<!NOTATION png PUBLIC\"png\">")},
                      RefusedCase{"NotationPublicIdentifierWithBrace", Typed("<!NOTATION png PUBLIC \"a{b}\">")},
                      RefusedCase{"NotationPublicIdentifierWithTab", Typed("<!NOTATION png PUBLIC \"a\tb\">")},
                      RefusedCase{"NotationSystemWithTwoLiterals", Typed("<!NOTATION png SYSTEM \"a\" \"b\">")},
                      RefusedCase{"UnknownDeclaration", Typed("<!PARAMETER lirabel>")},
                      RefusedCase{"SubsetNotClosed", "<!DOCTYPE lirabel [<!ELEMENT lirabel ANY>" + ROOT},
                      RefusedCase{"DocumentTypeNotClosed", "<!DOCTYPE lirabel [<!ELEMENT lirabel ANY>]" + ROOT},
                      RefusedCase{"DocumentTypeWithoutSpace", "<!DOCTYPElirabel>" + ROOT}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.what); });

// Everything before the final "<" is allowed there, so a reader that stops at the root's end tag,
// or takes a lone "<" for the end of input, would wrongly accept these.
INSTANTIATE_TEST_SUITE_P(
    TrailingLessThan, Refused,
    ::testing::Values(RefusedCase{"AfterTheRoot", ROOT + "<"}, RefusedCase{"AfterASpace", ROOT + " <"},
                      RefusedCase{"AfterALineEnd", ROOT + "\r\n<"},
                      RefusedCase{"AfterAComment", ROOT + "<!-- end -->\n<"},
                      RefusedCase{"AfterAnInstruction", ROOT + "<?end?>\t<"},
                      RefusedCase{"InUtf16", "\xFF\xFE" + Utf16Le(ROOT + "\n<")}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.what); });

// The first mark only tells the encoding. Another one is an ordinary character, neither white
// space nor markup, so it cannot stand before the root or ahead of the XML declaration.
INSTANTIATE_TEST_SUITE_P(
    SecondByteOrderMark, Refused,
    ::testing::Values(RefusedCase{"Utf8", "\xEF\xBB\xBF\xEF\xBB\xBF" + ROOT},
                      RefusedCase{"Utf8Declared", "\xEF\xBB\xBF\xEF\xBB\xBF<?xml version=\"1.0\"?>" + ROOT},
                      RefusedCase{"Utf8AfterTheDeclaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\xEF\xBB\xBF" + ROOT},
                      RefusedCase{"Utf16LittleEndian", "\xFF\xFE\xFF\xFE" + Utf16Le(ROOT)},
                      RefusedCase{"Utf16BigEndian", "\xFE\xFF\xFE\xFF" + Utf16Be(ROOT)}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.what); });

using StrictReading = DataFileTest;

// Comments, processing instructions and white space after the root, and a
// document type of the declarations this DOM reads, leave the file readable.
TEST_F(StrictReading, WhatTheGrammarAllowsAroundTheRootLoads)
{
  // The third file holds the well-formed counterparts of the refused declarations, such as nested
  // groups with one separator each. Its attribute list for id declares no date, yet ROOT's id has
  // one: the file must load all the same.
  const std::string files[] = {
      ROOT + "\n<!-- saved by hand -->\n<?editor done?>\n",
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- before -->" + ROOT + "<?after?>",
      "<!DOCTYPE lirabel [\n<!ELEMENT lirabel (preferences?, cycles?, diary?)>\n"
      "<!ELEMENT diary (id)*><!ELEMENT id ((fluid, temperature?) | note | flags)*>\n"
      "<!ELEMENT note (#PCDATA)><!ELEMENT flags (#PCDATA | love | pms)*><!ELEMENT love EMPTY>\n"
      "<!ELEMENT cycles ANY><!ATTLIST id >\n<!NOTATION png SYSTEM \"image/png\">\n"
      "<!NOTATION gif PUBLIC \"-//Images//GIF 89a//EN\" 'gif'><!NOTATION jpeg PUBLIC '+//jpeg'>\n"
      "<!-- in the subset --><?in subset?>]>\n" +
          ROOT + "<!-- end -->",
      "\xFF\xFE" + Utf16Le(ROOT + "<!-- end --><?end?>\r\n"),
  };
  // ENTRY is a single day, so days of one file must not pile up on those of the file before.
  for (const std::string& file : files) {
    EXPECT_EQ(LoadText(file), 1) << file;
    EXPECT_EQ(StoredDays(), ENTRY) << file;
  }
}

}  // namespace
}  // namespace datafile_test
