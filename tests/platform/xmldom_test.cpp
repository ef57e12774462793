// The layer's XML DOM: building and reading trees, the rules of appending,
// text and names, safe and bounded loading, atomic private saving, and the
// failure hook.
#include "platform/xmldom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder named after it and a fresh document_, and clears the failure
// hook on both sides of the test. The helpers work on files in that folder and on document_.
class XmlDomTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    const char* scratch = std::getenv("LIRABEL_TEST_TMP");
    folder_ = fs::path(scratch != nullptr ? scratch : "/tmp/lirabel-test") / "xmldom" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files left by an earlier run would upset the tests that compare the whole listing of the
    // folder.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The reset comes before the document is created, because creating one is itself a call the
    // hook can count and fail.
    XmlResetForTest();
    ASSERT_EQ(XmlCreateDocument(&document_), S_OK);
  }
  // A test that stops at a failed ASSERT may leave a failure armed. Clearing it here keeps it from
  // hitting the next test.
  void TearDown() override { XmlResetForTest(); }

  std::wstring Path(const char* name) const { return (folder_ / name).wstring(); }

  void Write(const char* name, const std::string& bytes) const
  {
    // Binary mode and a string with its own length keep byte-order marks and zero bytes exactly as
    // given. An existing file is replaced.
    std::ofstream out(folder_ / name, std::ios::binary);
    out << bytes;
  }

  std::string Read(const char* name) const
  {
    // A file that cannot be opened reads as an empty string, so tests that care whether it exists
    // ask the file system as well.
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::vector<std::string> Listing() const
  {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder_))
      names.push_back(item.path().filename().string());
    // The order in which a directory is walked is not defined, so names are sorted before they are
    // compared. Temporary files show up here too, which the save tests rely on.
    std::sort(names.begin(), names.end());
    return names;
  }

  bool Load(const char* name)
  {
    // Starts as true on purpose: a load that fails without writing its answer would then count as
    // loaded and make the test fail. The result code of load is not looked at here.
    VARIANT_BOOL ok = VARIANT_TRUE;
    document_.load(Path(name).c_str(), &ok);
    return ok == VARIANT_TRUE;
  }

  // <name>text</name> appended to parent.
  XmlElement AddElement(XmlNode* parent, const WCHAR* name, const WCHAR* text = nullptr)
  {
    // Nodes are made by document_, so parent must belong to it as well: appendChild refuses nodes
    // of another document. Failures are only recorded with EXPECT, because ASSERT cannot be used
    // in a function that returns a value.
    XmlElement element;
    EXPECT_EQ(document_.createElement(name, &element), S_OK);
    XmlNode appended;
    EXPECT_EQ(parent->appendChild(element, &appended), S_OK);
    if (text != nullptr) {
      XmlNode node;
      EXPECT_EQ(document_.createTextNode(text, &node), S_OK);
      EXPECT_EQ(element.appendChild(node, &appended), S_OK);
    }
    // The handle still refers to the node now in the tree, so callers can go on adding children or
    // attributes through it.
    return element;
  }

  fs::path folder_;
  XmlDocument document_;
};

std::wstring NameOf(const XmlNode& node)
{
  std::wstring name;
  EXPECT_EQ(node.get_nodeName(&name), S_OK);
  return name;
}

std::wstring TextOf(const XmlNode& node)
{
  std::wstring text;
  // For an element this is the text of everything below it, joined in document order, not just
  // that of its own text nodes.
  EXPECT_EQ(node.get_nodeTypedValue(&text), S_OK);
  return text;
}

TEST_F(XmlDomTest, BuildSaveAndReadBack)
{
  XmlElement root = AddElement(&document_, L"root");
  AddElement(&root, L"a", L"one");
  XmlElement b = AddElement(&root, L"b");
  XmlNode attribute;
  ASSERT_EQ(document_.createAttribute(L"date", &attribute), S_OK);
  ASSERT_EQ(attribute.put_nodeValue(L"2004-3-14"), S_OK);
  XmlNamedNodeMap attributes;
  // A created attribute belongs to no element yet. It becomes part of b only by being set in b's
  // map, and the changed map shows in the saved file without being handed back.
  ASSERT_EQ(b.get_attributes(&attributes), S_OK);
  XmlNode set;
  ASSERT_EQ(attributes.setNamedItem(attribute, &set), S_OK);
  EXPECT_EQ(NameOf(set), L"date");
  ASSERT_EQ(document_.save(Path("out.xml").c_str()), S_OK);
  // The whole output is fixed byte by byte: declaration, no indentation, an empty element closed
  // in its own tag, and one newline at the end.
  EXPECT_EQ(Read("out.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><a>one</a><b date=\"2004-3-14\"/></root>\n");

  // Read back through a second document, so nothing can come from the tree that was just built.
  XmlDocument loaded;
  ASSERT_EQ(XmlCreateDocument(&loaded), S_OK);
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(loaded.load(Path("out.xml").c_str(), &ok), S_OK);
  ASSERT_EQ(ok, VARIANT_TRUE);
  XmlElement top;
  ASSERT_EQ(loaded.get_documentElement(&top), S_OK);
  EXPECT_EQ(NameOf(top), L"root");
  XmlNodeList children;
  ASSERT_EQ(top.get_childNodes(&children), S_OK);
  LONG length = 0;
  ASSERT_EQ(children.get_length(&length), S_OK);
  ASSERT_EQ(length, 2);
  XmlNode item;
  ASSERT_EQ(children.get_item(0, &item), S_OK);
  EXPECT_EQ(NameOf(item), L"a");
  EXPECT_EQ(TextOf(item), L"one");
  ASSERT_EQ(children.get_item(1, &item), S_OK);
  XmlElement element;
  ASSERT_EQ(item.QueryElement(&element), S_OK);
  std::wstring value;
  EXPECT_EQ(element.getAttribute(L"date", &value), S_OK);
  EXPECT_EQ(value, L"2004-3-14");
  // A missing attribute is no error but S_FALSE, and it empties the string: value still held the
  // date from the call before.
  EXPECT_EQ(element.getAttribute(L"missing", &value), S_FALSE);
  EXPECT_EQ(value, L"");
  // An index past the end behaves likewise: S_FALSE, and the handle that held b is emptied. A
  // caller must therefore test for S_OK, as both codes count as success.
  EXPECT_EQ(children.get_item(2, &item), S_FALSE);
  EXPECT_FALSE(item);
  EXPECT_EQ(children.get_item(-1, &item), S_FALSE);
}

TEST_F(XmlDomTest, NodeNamesAndTypedValues)
{
  Write("in.xml", "<r>lead<x>a<y>b</y><![CDATA[<c>]]></x>tail</r>");
  ASSERT_TRUE(Load("in.xml"));
  XmlElement root;
  ASSERT_EQ(document_.get_documentElement(&root), S_OK);
  // Put together from "lead", "a", "b", "<c>" and "tail". The CDATA section adds its characters as
  // they are, with no markup read in them.
  EXPECT_EQ(TextOf(root), L"leadab<c>tail");
  XmlNodeList children;
  ASSERT_EQ(root.get_childNodes(&children), S_OK);
  XmlNode text;
  ASSERT_EQ(children.get_item(0, &text), S_OK);
  EXPECT_EQ(NameOf(text), L"#text");
  XmlNodeType type = XML_NODE_INVALID;
  EXPECT_EQ(text.get_nodeType(&type), S_OK);
  EXPECT_EQ(type, XML_NODE_TEXT);
  XmlElement notElement;
  // Asking a text node for an element fails and leaves the handle empty, so a caller cannot go on
  // with a node of the wrong kind.
  EXPECT_EQ(text.QueryElement(&notElement), E_FAIL);
  EXPECT_FALSE(notElement);
  XmlNamedNodeMap map;
  EXPECT_EQ(text.get_attributes(&map), E_FAIL);
  EXPECT_EQ(NameOf(document_), L"#document");
}

TEST_F(XmlDomTest, AppendingRules)
{
  XmlElement root = AddElement(&document_, L"root");
  XmlElement child = AddElement(&root, L"child");
  XmlNode appended;
  // No node goes under itself or its own descendant.
  EXPECT_EQ(child.appendChild(root, &appended), E_FAIL);
  // Such a cycle would cut the nodes off from the document, and walking the tree would not end.
  // The refused call also leaves its out handle empty.
  EXPECT_EQ(root.appendChild(root, &appended), E_FAIL);
  EXPECT_FALSE(appended);
  // One root element; no text at the top.
  XmlElement second;
  ASSERT_EQ(document_.createElement(L"second", &second), S_OK);
  // The refused element stays a free node of document_, which is why it can be used again further
  // down.
  EXPECT_EQ(document_.appendChild(second, &appended), E_FAIL);
  XmlNode text;
  ASSERT_EQ(document_.createTextNode(L"t", &text), S_OK);
  EXPECT_EQ(document_.appendChild(text, &appended), E_FAIL);
  // Nodes of another document and attributes are not children.
  XmlDocument other;
  ASSERT_EQ(XmlCreateDocument(&other), S_OK);
  XmlElement foreign;
  ASSERT_EQ(other.createElement(L"foreign", &foreign), S_OK);
  // What counts is the document that created the node, even though this one was never placed in a
  // tree.
  EXPECT_EQ(root.appendChild(foreign, &appended), E_INVALIDARG);
  XmlNode attribute;
  ASSERT_EQ(document_.createAttribute(L"a", &attribute), S_OK);
  EXPECT_EQ(root.appendChild(attribute, &appended), E_INVALIDARG);
  // A text node takes no children; a null handle is refused.
  EXPECT_EQ(text.appendChild(second, &appended), E_FAIL);
  EXPECT_EQ(root.appendChild(XmlNode(), &appended), E_POINTER);
  // Appending again moves the node.
  ASSERT_EQ(child.appendChild(second, &appended), S_OK);
  // The node has one place only. After the second append it is gone from child, which is saved as
  // an empty element, and it stands as the last child of root.
  ASSERT_EQ(root.appendChild(second, &appended), S_OK);
  ASSERT_EQ(document_.save(Path("out.xml").c_str()), S_OK);
  EXPECT_EQ(Read("out.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><child/><second/></root>\n");
}

TEST_F(XmlDomTest, NamesMustBeXmlNames)
{
  XmlElement element;
  // A hyphen or digit is refused at the start only: "_a-1.b" below is fine. U+00D7 is a gap in the
  // range of letters allowed in names, while the accented letters around it are accepted.
  for (const WCHAR* bad : {L"", L"1a", L"a b", L"<a>", L"a&b", L"-a", L"\u00d7"})
    EXPECT_EQ(document_.createElement(bad, &element), E_FAIL) << "name of length " << std::wcslen(bad);
  for (const WCHAR* good : {L"a", L"_a-1.b", L"cycledate", L"\u00e9t\u00e9", L"ns:a"})
    EXPECT_EQ(document_.createElement(good, &element), S_OK);
  XmlNode attribute;
  EXPECT_EQ(document_.createAttribute(L"a=b", &attribute), E_FAIL);
}

// pugixml takes names that XML does not; a loaded document is checked, so
// such a file does not load at all, and nothing of it can be saved again.
TEST_F(XmlDomTest, LoadedNamesThatAreNoXmlNamesAreRefused)
{
  // The string literals are broken after \x80 because a hexadecimal escape takes in every
  // hexadecimal digit that follows, and the b of the name would be one.
  const struct {
    const char* what;
    const char* bytes;
  } cases[] = {
      {"element",
       "<root><a\xE2\x80\x80"
       "b/></root>"},  // U+2000 is no name character
      {"attribute",
       "<root a\xE2\x80\x80"
       "b=\"1\"/>"},
  };
  for (const auto& c : cases) {
    Write("in.xml", c.bytes);
    EXPECT_FALSE(Load("in.xml")) << c.what;
    XmlElement root;
    // A refused load leaves the document without a root element, not with the part read up to the
    // bad name.
    EXPECT_EQ(document_.get_documentElement(&root), S_FALSE) << c.what;
  }
}

TEST_F(XmlDomTest, TextAndAttributesCarryEveryXmlCharacter)
{
  // Carriage returns, tabs and line ends are the hard part. An XML reader turns \r and \r\n into
  // \n, and in attributes white space into blanks, unless they are written as character
  // references, so the text survives only if saving does that.
  std::wstring text = L"<&>\"' \r\n\t\r\u00e9\u4e2d\U0001F338\uFFFD";
  std::wstring dropped = text;
  // Four values that XML 1.0 does not allow: a control character, a non-character, a lone
  // surrogate and a number beyond Unicode. They are added by cast since a literal cannot name all
  // of them. Saving has to leave them out, while U+FFFD in the text is a real character and stays.
  dropped += static_cast<WCHAR>(0x01);
  dropped += static_cast<WCHAR>(0xFFFE);
  dropped += static_cast<WCHAR>(0xD800);
  dropped += static_cast<WCHAR>(0x110000);
  XmlElement root = AddElement(&document_, L"root", dropped.c_str());
  XmlNode attribute;
  ASSERT_EQ(document_.createAttribute(L"v", &attribute), S_OK);
  ASSERT_EQ(attribute.put_nodeValue(dropped.c_str()), S_OK);
  XmlNamedNodeMap attributes;
  ASSERT_EQ(root.get_attributes(&attributes), S_OK);
  XmlNode set;
  ASSERT_EQ(attributes.setNamedItem(attribute, &set), S_OK);
  ASSERT_EQ(document_.save(Path("out.xml").c_str()), S_OK);
  // A second parser judges the file, so an error shared by this layer's writer and reader cannot
  // hide. The xmllint program must be installed, or the command does not return 0.
  EXPECT_EQ(std::system(("xmllint --noout '" + (folder_ / "out.xml").string() + "'").c_str()), 0);

  ASSERT_TRUE(Load("out.xml"));
  XmlElement loaded;
  ASSERT_EQ(document_.get_documentElement(&loaded), S_OK);
  EXPECT_EQ(TextOf(loaded), text);
  std::wstring value;
  ASSERT_EQ(loaded.getAttribute(L"v", &value), S_OK);
  EXPECT_EQ(value, text);
}

TEST_F(XmlDomTest, WhiteSpaceBetweenElementsOnlyIsDropped)
{
  Write("in.xml", "<r>\n  <a>  </a>\n  <b> x </b>\n</r>");
  // Of the five children of the root, the three runs of line ends and blanks go and a and b stay.
  // The blanks inside a are its whole content and are kept, and " x " is not trimmed.
  ASSERT_EQ(document_.put_preserveWhiteSpace(VARIANT_FALSE), S_OK);
  ASSERT_TRUE(Load("in.xml"));
  XmlElement root;
  ASSERT_EQ(document_.get_documentElement(&root), S_OK);
  XmlNodeList children;
  ASSERT_EQ(root.get_childNodes(&children), S_OK);
  LONG length = 0;
  ASSERT_EQ(children.get_length(&length), S_OK);
  ASSERT_EQ(length, 2);
  XmlNode a, b;
  ASSERT_EQ(children.get_item(0, &a), S_OK);
  ASSERT_EQ(children.get_item(1, &b), S_OK);
  EXPECT_EQ(TextOf(a), L"  ");
  EXPECT_EQ(TextOf(b), L" x ");

  ASSERT_EQ(document_.put_preserveWhiteSpace(VARIANT_TRUE), S_OK);
  // The same file is loaded again under the new setting. Now the white space before a, between a
  // and b, and after b counts too: 3 + 2 = 5 children.
  ASSERT_TRUE(Load("in.xml"));
  ASSERT_EQ(document_.get_documentElement(&root), S_OK);
  ASSERT_EQ(root.get_childNodes(&children), S_OK);
  ASSERT_EQ(children.get_length(&length), S_OK);
  EXPECT_EQ(length, 5);
}

TEST_F(XmlDomTest, NothingIsExpandedOrFetched)
{
  // An entity bomb, an external entity and an external DTD: none is
  // processed, and a document that declares them does not load.
  Write("secret.txt", "SECRET");
  // Each entity is ten times the one before: a has 10 characters, b 100, and so on up to h with 10
  // to the power of 8. Expanding the one reference &h; would yield 100 million characters, and &x;
  // would bring in the text of another file.
  Write("bomb.xml",
        "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
        "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">"
        "<!ENTITY x SYSTEM \"file://" +
            (folder_ / "secret.txt").string() + "\">]><r>&h;&x;</r>");
  EXPECT_FALSE(Load("bomb.xml"));
  Write("external.xml", "<!DOCTYPE r SYSTEM \"file://" + (folder_ / "secret.txt").string() + "\"><r/>");
  // Here the external DTD is only named and no entity is used. The declaration alone is enough to
  // refuse the file.
  EXPECT_FALSE(Load("external.xml"));
  XmlElement root;
  EXPECT_EQ(document_.get_documentElement(&root), S_FALSE);
}

TEST_F(XmlDomTest, LoadRefusesWhatIsNoWellFormedFile)
{
  struct Case {
    const char* bytes;
    bool loads;
  } cases[] = {{"<r/>", true},
               {"\xEF\xBB\xBF<r/>", true},
               {"", false},
               {"<r>", false},
               {"<r/><s/>", false},
               {"<r><a></r>", false},
               {"no xml at all", false},
               {"<?xml version=\"1.0\"?>", false}};
  // The same document is used throughout, so each refused file must also clear away the root that
  // an earlier case loaded.
  for (const Case& c : cases) {
    Write("in.xml", c.bytes);
    EXPECT_EQ(Load("in.xml"), c.loads) << c.bytes;
    XmlElement root;
    EXPECT_EQ(document_.get_documentElement(&root), c.loads ? S_OK : S_FALSE) << c.bytes;
  }
  EXPECT_FALSE(Load("missing.xml"));
  // A folder can be opened for reading on Linux like a file, so loading has to notice that it is
  // no regular file.
  fs::create_directories(folder_ / "folder.xml");
  EXPECT_FALSE(Load("folder.xml"));
  // A named pipe with no writer would block a plain open for ever.
  ASSERT_EQ(mkfifo((folder_ / "pipe.xml").c_str(), 0600), 0);
  EXPECT_FALSE(Load("pipe.xml"));
  // Above the size limit the file is not even read.
  {
    const int fd = open((folder_ / "huge.xml").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Sets the size without writing any data, so the file is one byte over the limit yet takes
    // next to no disk space.
    ASSERT_EQ(ftruncate(fd, XML_MAX_FILE_BYTES + 1), 0);
    close(fd);
  }
  EXPECT_FALSE(Load("huge.xml"));
}

// Only what a conforming XML 1.0 processor reads whole loads; what pugixml
// alone would forgive is refused. A loaded document shows the text that
// processor reads.
TEST_F(XmlDomTest, LoadIsStrictAsAConformingProcessor)
{
  // UTF-16 in either byte order, after its byte-order mark.
  auto utf16 = [](const std::string& ascii, bool bigEndian) {
    // Each character becomes two bytes, with the zero byte first for big-endian and last for
    // little-endian. It also works for \xE9, since the code points up to 0xFF equal their Latin-1
    // bytes.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii)
      bytes += bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
    return bytes;
  };
  // The bytes are a std::string, not a pointer, because UTF-16 and the zero-byte case contain
  // zeros. That case gives its length, 3 + 1 + 4 = 8, or the string would end at the zero.
  const struct {
    const char* what;
    std::string bytes;
    // Being loaded is not enough: the text shows whether the right encoding was used. Byte 0x80 in
    // windows-1252 and 0xA4 in ISO-8859-15 both have to come out as the euro sign.
    const WCHAR* text;  // null: refused
  } cases[] = {
      {"predefined and character references", "<r>&lt;&gt;&amp;&apos;&quot;&#65;&#x42;&#x1F338;</r>",
       L"<>&'\"AB\U0001F338"},
      {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\xE9\x80</r>", L"\u00e9\u20ac"},
      {"ISO-8859-15", "<?xml version='1.0' encoding='ISO-8859-15' standalone='yes' ?><r>\xA4</r>", L"\u20ac"},
      {"UTF-16 with its mark", utf16("<r>\xE9</r>", false), L"\u00e9"},
      {"UTF-16 declared with its mark", utf16("<?xml version='1.0' encoding='UTF-16'?><r>x</r>", true), L"x"},
      {"UTF-8 mark and declaration", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><r>\xC3\xA9</r>",
       L"\u00e9"},
      {"element declarations only", "<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!-- c --><?p x?>]><r>x</r>", L"x"},
      {"notations and an empty attribute list", "<!DOCTYPE r [<!NOTATION n PUBLIC 'p' 's'><!ATTLIST r>]><r>x</r>",
       L"x"},
      {"comments and instructions around", "<!-- c --><?pi x?><r>a<!--c-->b<?p?></r>\n<!-- end -->", L"ab"},
      {"invalid UTF-8", "<r>\xFF</r>", nullptr},
      {"overlong form", "<r>\xC0\xAF</r>", nullptr},
      {"surrogate in UTF-8", "<r>\xED\xA0\x80</r>", nullptr},
      {"control character", "<r>\x01</r>", nullptr},
      {"zero byte", std::string("<r>\0</r>", 8), nullptr},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"no-such-thing\"?><r/>", nullptr},
      {"byte the encoding leaves unassigned", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x81\x20</r>", nullptr},
      {"byte beyond ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r>\xE9</r>", nullptr},
      {"UTF-8 mark, other encoding", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1252\"?><r/>", nullptr},
      {"UTF-16 mark before UTF-8", "\xFF\xFE<r>text</r>", nullptr},
      {"UTF-16 declared on ASCII", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>", nullptr},
      {"undeclared entity", "<r>&foo;</r>", nullptr},
      {"reference to zero", "<r>a&#0;b</r>", nullptr},
      {"reference to a non-character", "<r>&#xFFFE;</r>", nullptr},
      {"reference to a surrogate", "<r>&#xD800;</r>", nullptr},
      {"reference beyond Unicode", "<r>&#x110000;</r>", nullptr},
      {"reference without semicolon", "<r>&lt</r>", nullptr},
      {"reference without digits", "<r>&#x;</r>", nullptr},
      {"bare ampersand", "<r>a & b</r>", nullptr},
      {"reference in an attribute", "<r a=\"&foo;\"/>", nullptr},
      {"less-than in an attribute", "<r a=\"<\"/>", nullptr},
      {"attribute twice", "<r a=\"1\" b=\"2\" a=\"3\"/>", nullptr},
      {"]]> in text", "<r>a]]>b</r>", nullptr},
      {"double hyphen in a comment", "<!--a--b--><r/>", nullptr},
      {"comment ending in a hyphen", "<r><!-- a---></r>", nullptr},
      {"text before the root", "junk<r/>", nullptr},
      {"text after the root", "<r/>junk", nullptr},
      {"CDATA after the root", "<r/><![CDATA[x]]>", nullptr},
      {"declaration not at the start", " <?xml version=\"1.0\"?><r/>", nullptr},
      {"second declaration", "<?xml version=\"1.0\"?><!--c--><?xml version=\"1.0\"?><r/>", nullptr},
      {"version 2.0", "<?xml version=\"2.0\"?><r/>", nullptr},
      {"declaration without version", "<?xml encoding=\"UTF-8\"?><r/>", nullptr},
      {"bad standalone", "<?xml version=\"1.0\" standalone=\"maybe\"?><r/>", nullptr},
      {"instruction named XML", "<?XML version=\"1.0\"?><r/>", nullptr},
      {"attribute-list declaration", "<!DOCTYPE r [<!ATTLIST r a CDATA \"d\">]><r/>", nullptr},
      {"entity declaration", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>x</r>", nullptr},
      {"parameter entity reference", "<!DOCTYPE r [%p;]><r/>", nullptr},
      {"document type after the root", "<r/><!DOCTYPE r>", nullptr},
      {"malformed element declaration", "<!DOCTYPE r [<!ELEMENT r (a|b,c)>]><r/>", nullptr},
      {"malformed notation declaration", "<!DOCTYPE r [<!NOTATION n SYSTEM>]><r/>", nullptr},
      {"lone < at the end", "<r/>\n<", nullptr},
      {"second byte-order mark", "\xEF\xBB\xBF\xEF\xBB\xBF<r/>", nullptr},
  };
  for (const auto& c : cases) {
    Write("in.xml", c.bytes);
    const bool loaded = Load("in.xml");
    EXPECT_EQ(loaded, c.text != nullptr) << c.what;
    XmlElement root;
    // The test for null is repeated here because a refused case that did load has already been
    // reported above, and comparing a string with a null pointer is undefined.
    if (loaded && c.text != nullptr && document_.get_documentElement(&root) == S_OK) {
      // Braced: an assertion is an if-else of its own.
      EXPECT_EQ(TextOf(root), c.text) << c.what;
    }
  }
}

// With white space not preserved, text of white space only stays just where
// it always did: directly before an end tag, with nothing but comments and
// processing instructions before it in its element.
TEST_F(XmlDomTest, WhiteSpaceRuleIgnoresCommentsAndInstructions)
{
  ASSERT_EQ(document_.put_preserveWhiteSpace(VARIANT_FALSE), S_OK);
  Write("in.xml", "<r><a><!--c--> </a><b> <!--c--></b><c><?p?>\t</c><d><e/> </d></r>");
  ASSERT_TRUE(Load("in.xml"));
  XmlElement root;
  ASSERT_EQ(document_.get_documentElement(&root), S_OK);
  XmlNodeList children;
  ASSERT_EQ(root.get_childNodes(&children), S_OK);
  // In a the blank follows a comment and meets the end tag, so it stays. In b a comment comes
  // after it, so it goes. In c the tab follows an instruction and stays. In d it follows an
  // element and goes.
  const WCHAR* expected[] = {L" ", L"", L"\t", L""};
  for (LONG i = 0; i < 4; ++i) {
    XmlNode child;
    ASSERT_EQ(children.get_item(i, &child), S_OK);
    EXPECT_EQ(TextOf(child), expected[i]) << i;
  }
}

// The loading settings say what loading does: it is complete when load
// returns, asked for asynchronously or not, and validating or resolving is
// refused rather than silently not done.
TEST_F(XmlDomTest, LoadingSettingsSayWhatLoadingDoes)
{
  EXPECT_EQ(document_.put_validateOnParse(VARIANT_FALSE), S_OK);
  EXPECT_EQ(document_.put_validateOnParse(VARIANT_TRUE), E_NOTIMPL);
  EXPECT_EQ(document_.put_resolveExternals(VARIANT_FALSE), S_OK);
  EXPECT_EQ(document_.put_resolveExternals(VARIANT_TRUE), E_NOTIMPL);
  EXPECT_EQ(document_.put_async(VARIANT_FALSE), S_OK);
  // Asking for asynchronous loading is accepted because a caller that waits for completion finds
  // it already done. The load below runs with this setting on, and its tree is read at once.
  EXPECT_EQ(document_.put_async(VARIANT_TRUE), S_OK);
  Write("in.xml", "<r><a>x</a><b>y</b></r>");
  ASSERT_TRUE(Load("in.xml"));
  XmlElement root;
  ASSERT_EQ(document_.get_documentElement(&root), S_OK);
  EXPECT_EQ(TextOf(root), L"xy");

  // A handle that was never given a document answers E_POINTER, also for values that would
  // otherwise be accepted.
  XmlDocument none;
  EXPECT_EQ(none.put_async(VARIANT_TRUE), E_POINTER);
  EXPECT_EQ(none.put_validateOnParse(VARIANT_FALSE), E_POINTER);
  EXPECT_EQ(none.put_resolveExternals(VARIANT_FALSE), E_POINTER);
}

TEST_F(XmlDomTest, HandlesOutliveALoad)
{
  Write("one.xml", "<one><a>first</a></one>");
  Write("two.xml", "<two/>");
  ASSERT_TRUE(Load("one.xml"));
  XmlElement root;
  ASSERT_EQ(document_.get_documentElement(&root), S_OK);
  XmlNodeList children;
  ASSERT_EQ(root.get_childNodes(&children), S_OK);
  // The list was taken from the first file. Loading puts a new tree into the document but must not
  // free the old one while handles to it exist.
  ASSERT_TRUE(Load("two.xml"));
  XmlNode item;
  ASSERT_EQ(children.get_item(0, &item), S_OK);
  EXPECT_EQ(TextOf(item), L"first");
  XmlElement newRoot;
  ASSERT_EQ(document_.get_documentElement(&newRoot), S_OK);
  EXPECT_EQ(NameOf(newRoot), L"two");
  // A failed load does not bring back or keep the earlier tree: the document is empty afterwards.
  EXPECT_FALSE(Load("missing.xml"));
  EXPECT_EQ(document_.get_documentElement(&newRoot), S_FALSE);
}

TEST_F(XmlDomTest, SaveIsPrivateAtomicAndFollowsALink)
{
  AddElement(&document_, L"root", L"new");
  // With the mask cleared, the mode of the file is what save asks for itself. A mask of 077 would
  // turn even 0666 into 0600 and hide a wrong mode. The mask holds for the whole process, so it is
  // put back right after.
  const mode_t oldMask = umask(0);
  ASSERT_EQ(document_.save(Path("out.xml").c_str()), S_OK);
  umask(oldMask);
  struct stat status {};
  ASSERT_EQ(stat((folder_ / "out.xml").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);

  fs::create_directories(folder_ / "real");
  Write("real/target.xml", "old");
  fs::create_symlink(folder_ / "real" / "target.xml", folder_ / "link.xml");
  ASSERT_EQ(document_.save(Path("link.xml").c_str()), S_OK);
  // The save ends in a rename, and renaming onto the link would replace the link with a plain file
  // and leave the target old. The link must therefore be resolved first.
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.xml"));
  EXPECT_NE(Read("real/target.xml").find("<root>new</root>"), std::string::npos);

  // A link whose target cannot be reached stays as it is.
  fs::create_symlink(folder_ / "unmounted" / "target.xml", folder_ / "dangling.xml");
  // A target out of reach may only be away for now, as on a volume that is not mounted. The save
  // neither replaces the link nor creates the missing folder, and it tells this case apart from a
  // plain missing folder, which gives ERROR_PATH_NOT_FOUND below.
  EXPECT_EQ(document_.save(Path("dangling.xml").c_str()), HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME));
  EXPECT_EQ(GetLastError(), ERROR_CANT_RESOLVE_FILENAME);
  EXPECT_TRUE(fs::is_symlink(folder_ / "dangling.xml"));
  EXPECT_FALSE(fs::exists(folder_ / "unmounted"));

  XmlDocument empty;
  ASSERT_EQ(XmlCreateDocument(&empty), S_OK);
  // A document without a root element cannot be saved as XML. It is refused before any file
  // appears under the name, as the last check shows.
  EXPECT_EQ(empty.save(Path("empty.xml").c_str()), E_FAIL);
  EXPECT_EQ(document_.save(Path("missing/out.xml").c_str()), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(fs::exists(folder_ / "empty.xml"));
}

// The reason of a failed step, in the result and as the last error.
HRESULT SaveResultFor(XmlCall call)
{
  // Only the failed write stands for a full disk, and the other steps give the general failure.
  // Both save tests compare with this, so a change of a step's error code must be made here too.
  return HRESULT_FROM_WIN32(call == XML_CALL_SAVE_WRITE ? ERROR_DISK_FULL : ERROR_GEN_FAILURE);
}

TEST_F(XmlDomTest, FailedSaveStepsLeaveTheOldFileAlone)
{
  AddElement(&document_, L"root", std::wstring(300000, L'x').c_str());
  for (XmlCall call : {XML_CALL_SAVE, XML_CALL_SAVE_WRITE, XML_CALL_SAVE_FLUSH, XML_CALL_SAVE_RENAME}) {
    Write("out.xml", "old bytes");
    // Resetting sets the counts back, so the 1 in the next line means the very next call of that
    // kind, whatever the round before has used.
    XmlResetForTest();
    XmlFailCallForTest(call, 1);
    EXPECT_EQ(document_.save(Path("out.xml").c_str()), SaveResultFor(call)) << call;
    // The last error is compared straight after the save, before the helpers below do file work of
    // their own.
    EXPECT_EQ(HRESULT_FROM_WIN32(GetLastError()), SaveResultFor(call)) << call;
    EXPECT_EQ(Read("out.xml"), "old bytes") << call;
    // One name in the folder means that no half-written file was left beside the old one.
    EXPECT_EQ(Listing(), std::vector<std::string>{"out.xml"}) << call;
  }
}

// Where the file system has no unnamed files, the new file is written under a
// temporary name; a failure removes it just the same.
TEST_F(XmlDomTest, NamedTemporaryFilesAreRemovedOnFailure)
{
  XmlUseNamedTemporaryFilesForTest(true);
  AddElement(&document_, L"root", std::wstring(300000, L'y').c_str());
  for (XmlCall call : {XML_CALL_SAVE_WRITE, XML_CALL_SAVE_FLUSH, XML_CALL_SAVE_RENAME}) {
    Write("out.xml", "old bytes");
    XmlResetForTest();
    // Set again after each reset, so that it holds no matter which test settings the reset clears.
    XmlUseNamedTemporaryFilesForTest(true);
    XmlFailCallForTest(call, 1);
    EXPECT_EQ(document_.save(Path("out.xml").c_str()), SaveResultFor(call)) << call;
    EXPECT_EQ(Read("out.xml"), "old bytes") << call;
    EXPECT_EQ(Listing(), std::vector<std::string>{"out.xml"}) << call;
  }
  XmlResetForTest();
  XmlUseNamedTemporaryFilesForTest(true);
  // The good case with a named temporary file: it ends up under the final name, complete and with
  // nothing left beside it. The mask is cleared again because this way of creating the file must
  // ask for the private mode on its own.
  const mode_t oldMask = umask(0);
  ASSERT_EQ(document_.save(Path("out.xml").c_str()), S_OK);
  umask(oldMask);
  EXPECT_EQ(Listing(), std::vector<std::string>{"out.xml"});
  struct stat status {};
  ASSERT_EQ(stat((folder_ / "out.xml").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(Read("out.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>" + std::string(300000, 'y') + "</root>\n");
}

TEST_F(XmlDomTest, FailureHookCountsByKindAndName)
{
  XmlElement element;
  // Fails two calls beginning with the second one that creates a "b". The five calls below
  // therefore go: good, not counted, failed, failed, good.
  XmlFailCallForTest(XML_CALL_CREATE_ELEMENT, 2, L"b", 2);
  EXPECT_EQ(document_.createElement(L"b", &element), S_OK);  // first "b"
  EXPECT_EQ(document_.createElement(L"a", &element), S_OK);  // other names do not count
  EXPECT_EQ(document_.createElement(L"b", &element), E_OUTOFMEMORY);
  // The handle held the "a" made just before. A failed creation empties it, so a caller cannot
  // mistake the old element for the new one.
  EXPECT_FALSE(element);
  EXPECT_EQ(document_.createElement(L"b", &element), E_OUTOFMEMORY);
  EXPECT_EQ(document_.createElement(L"b", &element), S_OK);  // count 2 used up
  // This counter takes every call of the kind, whatever its name and whether it failed or not:
  // four for "b" and one for "a".
  EXPECT_EQ(XmlCallCountForTest(XML_CALL_CREATE_ELEMENT), 5);

  XmlResetForTest();
  // A count of 0 sets no end: each append of an "x" fails, three times in a row here. Appending
  // "root" has another name and goes through, which makes 1 + 3 = 4 calls.
  XmlFailCallForTest(XML_CALL_APPEND_CHILD, 1, L"x", 0);
  XmlElement root = AddElement(&document_, L"root");
  XmlElement x;
  ASSERT_EQ(document_.createElement(L"x", &x), S_OK);
  XmlNode appended;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(root.appendChild(x, &appended), E_FAIL);
  EXPECT_EQ(XmlCallCountForTest(XML_CALL_APPEND_CHILD), 4);

  XmlResetForTest();
  // document_ was created in SetUp, so the next creation is the one for other. Without a name the
  // failure applies to any call of the kind.
  XmlFailCallForTest(XML_CALL_CREATE_DOCUMENT, 1);
  XmlDocument other;
  EXPECT_EQ(XmlCreateDocument(&other), E_OUTOFMEMORY);
  EXPECT_FALSE(other);
  // The count left out here stands for a single failure: the first load fails, and the same file
  // loads on the second try.
  XmlFailCallForTest(XML_CALL_LOAD, 1);
  Write("in.xml", "<r/>");
  EXPECT_FALSE(Load("in.xml"));
  EXPECT_TRUE(Load("in.xml"));
}

}  // namespace
