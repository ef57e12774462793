// Inside the layer's XML DOM: the storage that the handles of one document
// share, the access the implementation files need to the handles' fields, and
// the failure hook's check. Only platform/xml/*.cpp include this.
//
// A document keeps its own node storage: nodes and attributes in two arrays
// owned by the document (no allocation per node), names interned once per
// document (a node names its name by its place in the name table), and all
// text in one pool, as the UTF-8 it is written as. Every text in the pool
// is well-formed UTF-8 of characters XML allows: made so when it was created
// or checked when it was loaded.
#pragma once

#include "platform/xmldom.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

inline constexpr std::uint32_t XML_NONE = 0xFFFFFFFF;
inline constexpr std::uint32_t XML_DOCUMENT_NODE = 0;  // the document is node 0 of its storage

enum XmlKind : std::uint8_t { XML_KIND_DOCUMENT, XML_KIND_ELEMENT, XML_KIND_TEXT, XML_KIND_CDATA };

struct XmlStoredNode {
  std::uint32_t kindAndName;  // the XmlKind in the low 4 bits; elements: the place in the name table above
  std::uint32_t parent;       // XML_NONE while the node is not placed
  std::uint32_t nextSibling;  // XML_NONE for the last child
  std::uint32_t first;        // elements and the document: first child; text: offset in the pool
  std::uint32_t last;         // elements and the document: last child; text: length in bytes
  std::uint32_t attributes;   // elements: first attribute, XML_NONE for none

  XmlKind kind() const { return static_cast<XmlKind>(kindAndName & 0xF); }
  std::uint32_t name() const { return kindAndName >> 4; }
};
static_assert(sizeof(XmlStoredNode) == 24, "a node takes six words");

struct XmlStoredAttribute {
  std::uint32_t name;
  std::uint32_t element;  // XML_NONE while the attribute is not set on an element
  std::uint32_t next;     // the element's next attribute
  std::uint32_t valueOffset;
  std::uint32_t valueLength;
};

// An interned name: its UTF-8, checked to be an XML name, and its wide form.
struct XmlName {
  std::string utf8;
  std::wstring wide;
};

struct XmlTree : XmlTreeBase {
  XmlTree();
  ~XmlTree() override;

  std::vector<XmlStoredNode> nodes;
  std::vector<XmlStoredAttribute> attributes;
  std::string texts;
  std::deque<XmlName> names;                                      // a deque: a name's strings never move
  std::unordered_map<std::string_view, std::uint32_t> nameIndex;  // UTF-8 name to its place
  std::uint32_t changes = 0;  // counts every change of the tree, for live child lists

  // Name slots, each XML_NONE or a place in names; a document uses few
  // names many times. Wide names by the address they are given at, UTF-8
  // names by a hash of their bytes. A slot is only a guess, always checked.
  static constexpr std::size_t NAME_SLOTS = 256;
  std::uint32_t wideSlots[NAME_SLOTS];
  std::uint32_t utf8Slots[NAME_SLOTS];

  // The place of an XML name given in wide characters, interned on first use;
  // XML_NONE when it is no XML name.
  std::uint32_t InternWide(const WCHAR* name);
  // The same for a name in UTF-8; with check, XML_NONE when it is new and
  // no XML name (without, the caller has checked it).
  std::uint32_t InternUtf8(std::string_view name, bool check);
  // The same, checked, for the zero-terminated names of a parsed file.
  std::uint32_t InternParsed(const char* name);
  static constexpr std::size_t PREFIX_SLOTS = 64;
  std::uint32_t prefixSlots[PREFIX_SLOTS];
  const char* prefixNames[PREFIX_SLOTS];

  // Appends UTF-8 text to the pool; its offset. The pool may move.
  std::uint32_t AddText(std::string_view utf8);
  std::string_view Text(std::uint32_t offset, std::uint32_t length) const
  {
    return std::string_view(texts.data() + offset, length);
  }
  std::string_view NodeText(const XmlStoredNode& node) const { return Text(node.first, node.last); }
  std::string_view AttributeValue(const XmlStoredAttribute& a) const { return Text(a.valueOffset, a.valueLength); }

  std::uint32_t NewNode(XmlKind kind, std::uint32_t name);
  // Links child (not placed) as the last child of parent.
  void Link(std::uint32_t parent, std::uint32_t child);
  // Takes child out of its parent's children.
  void Unlink(std::uint32_t child);

  // The document element, or XML_NONE.
  std::uint32_t Root() const { return nodes[XML_DOCUMENT_NODE].first; }
};

struct XmlAccess {
  static XmlNode MakeNode(const XmlTreeRef& tree, std::uint32_t node);
  static XmlNode MakeAttribute(const XmlTreeRef& tree, std::uint32_t attribute);
  static void Reset(XmlDocument* document, XmlTreeRef tree);

  static std::uint32_t Node(const XmlNode& node) { return node.node_; }
  // XML_NONE for every node that is no attribute.
  static std::uint32_t Attribute(const XmlNode& node) { return node.attribute_ == 0 ? XML_NONE : node.attribute_ - 1; }
  static const XmlTreeRef& Tree(const XmlNode& node) { return node.tree_; }
};

inline XmlTree* XmlTreeRef::operator->() const { return static_cast<XmlTree*>(tree_); }

// What every DOM call touches of the failure hook: its count, and whether any
// rule stands at all. Kept apart from the rules so that the check costs an
// increment and one test while no test has set a rule.
struct XmlHookFastState {
  int counts[XML_CALL_COUNT];
  bool anyRule;
};
extern XmlHookFastState xmlHookFast;

// Whether a failure rule makes the call fail (the call is already counted).
bool XmlTestRulesFail(XmlCall call, const char* name);

// Counts the call and tells whether a failure rule makes it fail.
inline bool XmlTestFails(XmlCall call, const char* name)
{
  ++xmlHookFast.counts[call];
  return xmlHookFast.anyRule && XmlTestRulesFail(call, name);
}

// Whether any failure rule stands, so that a caller can skip looking up the
// name a rule would match.
inline bool XmlTestAnyRule() { return xmlHookFast.anyRule; }

// Whether a test asked for named temporary files.
bool XmlTestWantsNamedFiles();
