// The checks of a loaded tree that pugixml leaves out, so that a document
// loads only when it is well-formed XML 1.0: unique attributes, "<" in no attribute value, "]]>" in no text,
// references only to the five predefined entities and to characters XML
// allows (each replaced by its character here, as pugixml's own escape
// handling is off), comments without "--", processing instructions of proper
// names, nothing but white space, comments and processing instructions
// around the one root element, and a document type declaration only when it
// declares no entity or attribute list and names no external subset. Start
// reading at XmlCheckTree.
#include "platform/xml/strict.h"

#include "platform/base/utf8.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsAllSpace(const char* text)
{
  for (; *text != 0; ++text)
    if (!IsSpace(*text)) return false;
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

bool IsName(const char* name) { return name != nullptr && xmlutf8::IsXmlName(name); }

bool IsCommentText(const char* text)
{
  const std::size_t length = std::strlen(text);
  return std::strstr(text, "--") == nullptr && (length == 0 || text[length - 1] != '-');
}

// A processing instruction's target: a name other than "xml" in any case.
bool IsProcessingTarget(const char* target)
{
  if (!IsName(target)) return false;
  return !(std::strlen(target) == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
           (target[2] | 0x20) == 'l');
}

// Names, uniqueness and values of the element's attributes, counted into size.
bool CheckAttributes(pugi::xml_node element, XmlTreeSize* size)
{
  std::size_t count = 0;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    std::size_t length = 0;
    if (!DecodeReferences(a.value(), true, &length)) return false;
    size->textBytes += length;
    ++count;
  }
  size->attributes += count;
  if (count < 2) return true;
  std::vector<std::string_view> names;
  names.reserve(count);
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
    names.emplace_back(a.name());
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) == names.end();
}

// ---- The document type declaration ----------------------------------------------------

// Skips a quoted literal at text[*at]; false when it is not closed.
bool SkipLiteral(std::string_view text, std::size_t* at)
{
  const char quote = text[*at];
  const std::size_t close = text.find(quote, *at + 1);
  if (close == std::string_view::npos) return false;
  *at = close + 1;
  return true;
}

// The internal subset (between "[" and "]"): only white space, comments,
// processing instructions, element and notation declarations. Entity and
// attribute-list declarations and parameter-entity references would change
// what the document says, and this DOM processes no DTD.
bool CheckInternalSubset(std::string_view subset)
{
  std::size_t at = 0;
  while (at < subset.size()) {
    if (IsSpace(subset[at])) {
      ++at;
      continue;
    }
    const std::string_view rest = subset.substr(at);
    if (rest.substr(0, 4) == "<!--") {
      const std::size_t close = rest.find("-->", 4);
      if (close == std::string_view::npos || !IsCommentText(std::string(rest.substr(4, close - 4)).c_str()))
        return false;
      at += close + 3;
    } else if (rest.substr(0, 2) == "<?") {
      const std::size_t close = rest.find("?>", 2);
      if (close == std::string_view::npos) return false;
      std::size_t targetEnd = 2;
      while (targetEnd < close && !IsSpace(rest[targetEnd]))
        ++targetEnd;
      if (!IsProcessingTarget(std::string(rest.substr(2, targetEnd - 2)).c_str())) return false;
      at += close + 2;
    } else if (rest.substr(0, 10) == "<!ELEMENT " || rest.substr(0, 11) == "<!NOTATION ") {
      std::size_t end = 2;
      while (end < rest.size() && rest[end] != '>') {
        if (rest[end] == '"' || rest[end] == '\'') {
          if (!SkipLiteral(rest, &end)) return false;
        } else {
          if (rest[end] == '%' || rest[end] == '<') return false;
          ++end;
        }
      }
      if (end >= rest.size()) return false;
      at += end + 1;
    } else {
      return false;
    }
  }
  return true;
}

// pugixml keeps what follows "<!DOCTYPE": the root's name, an optional
// external identifier, an optional internal subset in brackets.
bool CheckDocumentType(const char* value)
{
  const std::string_view text(value != nullptr ? value : "");
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at]))
    ++at;
  std::size_t nameEnd = at;
  while (nameEnd < text.size() && !IsSpace(text[nameEnd]) && text[nameEnd] != '[')
    ++nameEnd;
  if (!IsName(std::string(text.substr(at, nameEnd - at)).c_str())) return false;
  at = nameEnd;
  while (at < text.size() && IsSpace(text[at]))
    ++at;
  if (at == text.size()) return true;
  // An external identifier (SYSTEM or PUBLIC) names a subset this DOM never
  // reads, whose declarations it would silently miss: refused like them.
  if (text[at] != '[') return false;
  const std::size_t close = text.rfind(']');
  if (close == std::string_view::npos || close < at) return false;
  for (std::size_t after = close + 1; after < text.size(); ++after)
    if (!IsSpace(text[after])) return false;
  return CheckInternalSubset(text.substr(at + 1, close - at - 1));
}

// ---- The tree -------------------------------------------------------------------------

// Checks the children of element (not their own children), replaces the
// references of its text, takes out comments and processing instructions,
// and drops white-space text as pugixml's parse_ws_pcdata_single would have:
// kept only when it stands directly before the end tag with nothing but
// comments, processing instructions and dropped white space before it.
bool CheckChildren(pugi::xml_node element, bool preserveWhiteSpace, XmlTreeSize* size)
{
  bool keptBefore = false;
  pugi::xml_node child = element.first_child();
  while (child) {
    const pugi::xml_node next = child.next_sibling();
    switch (child.type()) {
      case pugi::node_element:
        if (!CheckAttributes(child, size)) return false;
        ++size->nodes;
        keptBefore = true;
        break;
      case pugi::node_cdata:
        ++size->nodes;
        size->textBytes += std::strlen(child.value());
        keptBefore = true;
        break;
      case pugi::node_pcdata:
        if (!preserveWhiteSpace && IsAllSpace(child.value())) {
          if (keptBefore || next) {
            element.remove_child(child);
            break;
          }
        }
        {
          std::size_t length = 0;
          if (!DecodeReferences(child.value(), false, &length)) return false;
          ++size->nodes;
          size->textBytes += length;
        }
        keptBefore = true;
        break;
      case pugi::node_comment:
        if (!IsCommentText(child.value())) return false;
        element.remove_child(child);
        break;
      case pugi::node_pi:
        if (!IsProcessingTarget(child.name())) return false;
        element.remove_child(child);
        break;
      default: return false;  // a declaration or document type inside an element
    }
    child = next;
  }
  return true;
}

// Checks every element under root (root's own name and attributes
// included), without recursion: the depth of a file is unbounded.
bool CheckElementTree(pugi::xml_node root, bool preserveWhiteSpace, XmlTreeSize* size)
{
  if (!CheckAttributes(root, size)) return false;
  ++size->nodes;
  pugi::xml_node current = root;
  for (;;) {
    if (!CheckChildren(current, preserveWhiteSpace, size)) return false;
    // Depth first over the elements only: their children are now checked.
    pugi::xml_node down = current.first_child();
    while (down && down.type() != pugi::node_element)
      down = down.next_sibling();
    if (down) {
      current = down;
      continue;
    }
    for (;;) {
      if (current == root) return true;
      pugi::xml_node across = current.next_sibling();
      while (across && across.type() != pugi::node_element)
        across = across.next_sibling();
      if (across) {
        current = across;
        break;
      }
      current = current.parent();
    }
  }
}

}  // namespace

bool XmlCheckTree(pugi::xml_document* document, bool declared, bool preserveWhiteSpace, XmlTreeSize* size)
{
  *size = XmlTreeSize{};
  pugi::xml_node root;
  bool typed = false;
  bool first = true;
  bool sawDeclaration = false;
  pugi::xml_node child = document->first_child();
  while (child) {
    const pugi::xml_node next = child.next_sibling();
    switch (child.type()) {
      case pugi::node_declaration:
        // Only the one XmlDecodeToUtf8 found at the very start, already checked.
        if (!first || !declared) return false;
        sawDeclaration = true;
        break;
      case pugi::node_doctype:
        if (typed || root || !CheckDocumentType(child.value())) return false;
        typed = true;
        break;
      case pugi::node_comment:
        if (!IsCommentText(child.value())) return false;
        break;
      case pugi::node_pi:
        if (!IsProcessingTarget(child.name())) return false;
        break;
      case pugi::node_pcdata:
        if (!IsAllSpace(child.value())) return false;
        break;
      case pugi::node_element:
        if (root) return false;
        root = child;
        break;
      default: return false;
    }
    if (child != root) document->remove_child(child);
    first = false;
    child = next;
  }
  if (declared != sawDeclaration) return false;
  return root && CheckElementTree(root, preserveWhiteSpace, size);
}
