// The checks of a loaded tree that pugixml leaves out, so that a document
// loads only when it is well-formed XML 1.0, made while the tree is copied
// into the DOM's storage in one walk: names by the full character classes
// (once per distinct name), unique attributes, "<" in no attribute value,
// "]]>" in no text, references only to the five predefined entities and to
// characters XML allows (each replaced by its character here, as pugixml's
// own escape handling is off), comments without "--", processing
// instructions of proper names, and nothing but white space, comments and
// processing instructions after the one root element. What comes before it
// is xml/prolog.cpp's. Start reading at XmlCheckAndCopy.
#include "platform/xml/strict.h"

#include "platform/xml/tree.h"

#include "platform/base/utf8.h"
#include "platform/xml/chars.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

bool IsAllSpace(const char* text)
{
  for (; *text != 0; ++text)
    if (!xmlutf8::IsXmlSpace(*text)) return false;
  return true;
}

// ---- References ---------------------------------------------------------------------

// The character of the reference at text (just after "&", up to and with
// ";"); -1 when it is malformed, names another entity, or a character XML
// does not allow. *length is the reference's length after the "&".
long ReadReference(const char* text, std::size_t* length)
{
  const char* end = std::strchr(text, ';');
  if (end == nullptr) return -1;
  const std::string_view name(text, static_cast<std::size_t>(end - text));
  *length = name.size() + 1;
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "amp") return '&';
  if (name == "apos") return '\'';
  if (name == "quot") return '"';
  if (name.size() < 2 || name[0] != '#') return -1;
  const bool hex = name[1] == 'x';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return -1;
  unsigned long value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return -1;
    value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    if (value > 0x10FFFF) return -1;
  }
  return xmlutf8::IsXmlChar(static_cast<char32_t>(value)) ? static_cast<long>(value) : -1;
}

// Checks the text of a text node (attribute false) or an attribute value and
// replaces each reference by its character, in place: a character is never
// longer than its reference. false when a reference is bad, when character
// data holds "]]>" or an attribute value "<".
bool DecodeReferences(const char* constText, bool attribute, std::size_t* length)
{
  *length = 0;
  // An empty text may be pugixml's shared empty string: nothing to change.
  if (*constText == 0) return true;
  // Parsed in place, every other text lies in the document's own buffer.
  char* const text = const_cast<char*>(constText);
  const char* from = text;
  char* to = text;
  const char* const special = attribute ? "&<" : "&]";
  for (;;) {
    // Copy up to the next character that needs a look.
    const std::size_t plain = std::strcspn(from, special);
    if (to != from) std::memmove(to, from, plain);
    to += plain;
    from += plain;
    if (*from == 0) break;
    if (*from == '<') return false;
    if (*from == ']') {
      if (from[1] == ']' && from[2] == '>') return false;
      *to++ = *from++;
      continue;
    }
    std::size_t length = 0;
    const long c = ReadReference(from + 1, &length);
    if (c < 0) return false;
    to += platform::Utf8EncodeOne(static_cast<char32_t>(c), to);
    from += 1 + length;
  }
  *to = 0;
  *length = static_cast<std::size_t>(to - text);
  return true;
}

// ---- Names, comments, processing instructions, attributes ---------------------------

bool IsCommentText(const char* text)
{
  const std::size_t length = std::strlen(text);
  return std::strstr(text, "--") == nullptr && (length == 0 || text[length - 1] != '-');
}

// A comment or processing instruction, wherever it stands, as XML writes them.
bool IsWellFormedMarkup(const pugi::xml_node& markup)
{
  return markup.type() == pugi::node_comment ? IsCommentText(markup.value()) : XmlIsProcessingTarget(markup.name());
}

// Copies element (its name, and its attributes with their values checked
// and their references replaced) into tree, unplaced. Each name is checked
// to be an XML name the first time the document uses it. setOn: by name,
// the element an attribute of that name was last set on. XML_NONE when a
// name or a value is bad, or an attribute is given twice.
std::uint32_t CopyElement(pugi::xml_node element, XmlTree* tree, std::vector<std::uint32_t>* setOn)
{
  const std::uint32_t name = tree->InternParsed(element.name());
  if (name == XML_NONE) return XML_NONE;
  const std::uint32_t made = tree->NewNode(XML_KIND_ELEMENT, name);
  std::uint32_t last = XML_NONE;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const std::uint32_t attributeName = tree->InternParsed(a.name());
    std::size_t length = 0;
    if (attributeName == XML_NONE || !DecodeReferences(a.value(), true, &length)) return XML_NONE;
    // The element a name was last set on tells a name given twice, at one
    // step per attribute however many an element has.
    if (setOn->size() <= attributeName) setOn->resize(tree->names.size(), XML_NONE);
    if ((*setOn)[attributeName] == made) return XML_NONE;
    (*setOn)[attributeName] = made;
    const std::uint32_t offset = tree->AddText(std::string_view(a.value(), length));
    tree->attributes.push_back(
        XmlStoredAttribute{attributeName, made, XML_NONE, offset, static_cast<std::uint32_t>(length)});
    const auto added = static_cast<std::uint32_t>(tree->attributes.size() - 1);
    if (last == XML_NONE)
      tree->nodes[made].attributes = added;
    else
      tree->attributes[last].next = added;
    last = added;
  }
  return made;
}

// A text or CDATA node of the given UTF-8, unplaced.
std::uint32_t CopyText(XmlKind kind, std::string_view text, XmlTree* tree)
{
  const std::uint32_t made = tree->NewNode(kind, 0);
  const std::uint32_t offset = tree->AddText(text);
  tree->nodes[made].first = offset;
  tree->nodes[made].last = static_cast<std::uint32_t>(text.size());
  return made;
}

// ---- The tree -------------------------------------------------------------------------

// Checks the element tree under root and copies it into tree, in one walk
// without recursion (the depth of a file is unbounded). Comments and
// processing instructions are checked and left out; white-space text is
// dropped as pugixml's parse_ws_pcdata_single would have: kept only when it
// stands directly before the end tag with nothing but comments, processing
// instructions and dropped white space before it.
bool CheckAndCopyElements(pugi::xml_node root, bool preserveWhiteSpace, XmlTree* tree)
{
  struct Level {
    pugi::xml_node next;  // the next child to look at
    std::uint32_t stored;
    bool keptBefore;  // whether a child was kept before next
  };
  std::vector<std::uint32_t> setOn;
  const std::uint32_t top = CopyElement(root, tree, &setOn);
  if (top == XML_NONE) return false;
  tree->Link(XML_DOCUMENT_NODE, top);
  std::vector<Level> levels;
  levels.push_back(Level{root.first_child(), top, false});
  while (!levels.empty()) {
    Level& level = levels.back();
    const pugi::xml_node child = level.next;
    if (!child) {
      levels.pop_back();
      continue;
    }
    level.next = child.next_sibling();
    const std::uint32_t parent = level.stored;
    switch (child.type()) {
      case pugi::node_element: {
        const std::uint32_t made = CopyElement(child, tree, &setOn);
        if (made == XML_NONE) return false;
        tree->Link(parent, made);
        level.keptBefore = true;
        levels.push_back(Level{child.first_child(), made, false});  // level is no longer valid
        break;
      }
      case pugi::node_cdata:
        tree->Link(parent, CopyText(XML_KIND_CDATA, child.value(), tree));
        level.keptBefore = true;
        break;
      case pugi::node_pcdata: {
        if (!preserveWhiteSpace && (level.keptBefore || level.next) && IsAllSpace(child.value())) break;
        std::size_t length = 0;
        if (!DecodeReferences(child.value(), false, &length)) return false;
        tree->Link(parent, CopyText(XML_KIND_TEXT, std::string_view(child.value(), length), tree));
        level.keptBefore = true;
        break;
      }
      case pugi::node_comment:
      case pugi::node_pi:
        if (!IsWellFormedMarkup(child)) return false;
        break;
      default: return false;  // a declaration or document type inside an element
    }
  }
  return true;
}

}  // namespace

bool XmlCheckAndCopy(pugi::xml_document* document, bool preserveWhiteSpace, XmlTree* tree)
{
  // The text begins at the root element: pugixml's first node is that element.
  const pugi::xml_node root = document->first_child();
  if (root.type() != pugi::node_element) return false;
  for (pugi::xml_node child = root.next_sibling(); child; child = child.next_sibling()) {
    switch (child.type()) {
      case pugi::node_comment:
      case pugi::node_pi:
        if (!IsWellFormedMarkup(child)) return false;
        break;
      case pugi::node_pcdata:
        if (!IsAllSpace(child.value())) return false;
        break;
      default: return false;  // a second element, CDATA, a declaration or a document type
    }
  }
  return CheckAndCopyElements(root, preserveWhiteSpace, tree);
}
