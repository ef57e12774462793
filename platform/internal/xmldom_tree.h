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

  // Names already converted and checked; a document uses few names many times.
  struct CachedName {
    std::wstring wide;
    std::string utf8;
  };
  std::vector<CachedName> names;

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

// Counts the call and tells whether a failure rule makes it fail.
bool XmlTestFails(XmlCall call, const char* name);

// Whether a test asked for named temporary files.
bool XmlTestWantsNamedFiles();
