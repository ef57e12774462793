// Inside the layer's XML DOM: the storage that the handles of one document
// share, the access the implementation files need to the handles' fields, and
// the failure hook's check. Only platform/xmldom*.cpp include this.
#pragma once

#include "platform/xmldom.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

struct XmlTree : XmlTreeBase {
  std::vector<char> bytes;     // the loaded file, parsed in place; must outlive document
  pugi::xml_document document;
  pugi::xml_node limbo;        // holder of created nodes not yet appended; never shown or saved
  pugi::xml_node_struct* limboNode = nullptr;  // the same, to compare with a handle's node cheaply

  // Names already converted and checked, in slots chosen by a hash of the
  // wide name (a name may sit in any of NAME_PROBES slots from its own); a
  // document uses few names many times. An empty utf8 marks a free slot.
  struct CachedName {
    std::wstring wide;
    std::string utf8;
  };
  static constexpr std::size_t NAME_SLOTS = 128;
  static constexpr std::size_t NAME_PROBES = 4;
  CachedName names[NAME_SLOTS];

  // Room for converting a text or value, reused from call to call so that
  // creating nodes allocates nothing of its own once it has grown.
  std::string scratch;

  pugi::xml_node Limbo();      // made on first use; null when out of memory
  // The UTF-8 form of an XML name, or null when name is no XML name. Valid
  // only until the next call (the cache may move its strings).
  const char* Name(const WCHAR* name);
  pugi::xml_node Root() const; // the document element, or null
};

struct XmlAccess {
  static XmlNode MakeNode(const XmlTreeRef& tree, pugi::xml_node node);
  static XmlNode MakeAttribute(const XmlTreeRef& tree, pugi::xml_node holder,
                               pugi::xml_attribute attribute);
  static void Reset(XmlDocument* document, XmlTreeRef tree);

  static pugi::xml_node Node(const XmlNode& node) { return pugi::xml_node(node.node_); }
  static pugi::xml_attribute Attribute(const XmlNode& node) { return pugi::xml_attribute(node.attribute_); }
  static const XmlTreeRef& Tree(const XmlNode& node) { return node.tree_; }
  static VARIANT_BOOL PreserveWhiteSpace(const XmlDocument& document) { return document.preserveWhiteSpace_; }
};

inline XmlTree* XmlTreeRef::operator->() const
{
  return static_cast<XmlTree*>(tree_);
}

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
inline bool XmlTestAnyRule()
{
  return xmlHookFast.anyRule;
}

// Whether a test asked for named temporary files.
bool XmlTestWantsNamedFiles();
