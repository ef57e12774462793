// The XML DOM on its own node storage (xml/tree.h): node handles, creation
// and appending, child lists, attribute maps and text. Loading (pugixml
// parses, the tree is copied into the storage in one walk) and saving, with
// the atomic replacement of the file, are in xml/dom_file.cpp; the failure
// hook for tests in xml/hook.cpp. Start reading at XmlTree and appendChild.
//
// A created node stands outside the tree (its parent is XML_NONE) until it
// is appended; created attributes likewise until setNamedItem sets them.
#include "platform/xmldom.h"

#include "platform/base/utf8.h"
#include "platform/xml/chars.h"
#include "platform/xml/tree.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <new>
#include <stdexcept>

namespace {

// Gives elements an empty string: their name lives in the tree's name table, so callers test for
// XML_KIND_ELEMENT first and come here only for the other kinds.
const char* KindName(XmlKind kind)
{
  switch (kind) {
    case XML_KIND_DOCUMENT: return "#document";
    case XML_KIND_TEXT: return "#text";
    case XML_KIND_CDATA: return "#cdata-section";
    default: return "";
  }
}

// The wide twin of KindName. It returns literals, so the view that get_nodeName makes from one
// stays valid without any tree.
const wchar_t* KindWideName(XmlKind kind)
{
  switch (kind) {
    case XML_KIND_DOCUMENT: return L"#document";
    case XML_KIND_TEXT: return L"#text";
    case XML_KIND_CDATA: return L"#cdata-section";
    default: return L"";
  }
}

// Must be asked before a node's first and last are read: in text and CDATA nodes these two fields
// hold the text's offset and length in the pool, not child indices.
bool IsText(XmlKind kind) { return kind == XML_KIND_TEXT || kind == XML_KIND_CDATA; }

std::uint32_t HashOf(const void* data, std::size_t bytes)
{
  // FNV-1a; names are short.
  std::uint32_t hash = 2166136261u;
  const auto* at = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < bytes; ++i)
    hash = (hash ^ at[i]) * 16777619u;
  // The full 32 bits come back; InternUtf8 reduces them to a slot with the remainder by
  // NAME_SLOTS.
  return hash;
}

// The name by which a failure rule finds a node.
const char* HookName(const XmlNode& node)
{
  if (!node) return nullptr;
  const XmlTree& tree = *XmlAccess::Tree(node).operator->();
  const std::uint32_t attribute = XmlAccess::Attribute(node);
  if (attribute != XML_NONE) return tree.names[tree.attributes[attribute].name].utf8.c_str();
  const XmlStoredNode& stored = tree.nodes[XmlAccess::Node(node)];
  // Only elements have an entry in the name table. A text node is made with name 0, which would
  // wrongly point at the first interned name.
  return stored.kind() == XML_KIND_ELEMENT ? tree.names[stored.name()].utf8.c_str() : KindName(stored.kind());
}

// XmlTestFails for a call on a node; the node's name is only looked up when
// a failure rule stands.
bool NodeCallFails(XmlCall call, const XmlNode& node)
{
  return XmlTestFails(call, XmlTestAnyRule() ? HookName(node) : nullptr);
}

// Runs the body of a DOM call and turns a failed allocation, or a string or vector grown past its
// maximum size, into E_OUTOFMEMORY. Other exceptions pass through. The bodies clear their output
// first, so a call that fails this way doesn't leave the caller's old value standing.
template <typename Body>
HRESULT Guarded(Body body)
{
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::length_error&) {
    return E_OUTOFMEMORY;
  }
}

// Appends the text of every text and CDATA node under node, in document order.
void GatherText(const XmlTree& tree, std::uint32_t node, std::string* out)
{
  // Walks without recursion, so deep nesting costs no stack. For an element holding b("x") and
  // then "y", it goes down into b, takes "x", climbs to b, steps to "y" and stops on reaching the
  // start node, giving "xy".
  std::uint32_t current = tree.nodes[node].first;
  while (current != XML_NONE) {
    const XmlStoredNode& stored = tree.nodes[current];
    // The kind is tested before first is followed, because a text node's first is a pool offset
    // and would lead to an unrelated node.
    if (IsText(stored.kind())) {
      out->append(tree.NodeText(stored));
    } else if (stored.first != XML_NONE) {
      current = stored.first;
      continue;
    }
    // Climbs until some ancestor has a next sibling. The test against node keeps the walk from
    // running on into the siblings of the start node.
    while (current != node && tree.nodes[current].nextSibling == XML_NONE)
      current = tree.nodes[current].parent;
    if (current == node) break;
    current = tree.nodes[current].nextSibling;
  }
}

// Converts wide text to the pool's UTF-8 (leaving out what XML cannot
// carry) and appends it; *offset and *length say where it lies.
void AddWideText(XmlTree* tree, const WCHAR* text, std::uint32_t* offset, std::uint32_t* length)
{
  // The outputs usually point into a stored node or attribute. That works because only the text
  // pool grows here, and they are written last, so a throw leaves the previous text in place.
  // Replaced text is not taken out of the pool: each new value adds its bytes at the end.
  const std::size_t before = tree->texts.size();
  xmlutf8::AppendUtf8(text, xmlutf8::IsXmlChar, &tree->texts);
  if (tree->texts.size() > 0xFFFFFFF0u) throw std::bad_alloc();
  *offset = static_cast<std::uint32_t>(before);
  *length = static_cast<std::uint32_t>(tree->texts.size() - before);
}

}  // namespace

// ---- The storage ---------------------------------------------------------------------

namespace {

// The storage of the last document freed on this thread, emptied but with
// its room kept: a save builds a document as large as the last one, and
// taking fresh memory from the system (and having it zeroed) would cost it
// dearly every time.
struct SpareStorage {
  std::vector<XmlStoredNode> nodes;
  std::vector<XmlStoredAttribute> attributes;
  std::string texts;
};
// One spare per thread, so no lock is needed to take or return it.
thread_local SpareStorage spareStorage;

}  // namespace

XmlTree::~XmlTree()
{
  // The three buffers are judged separately and the larger one wins. With room for 1000 nodes here
  // and 400 in the spare, the spare keeps the 1000 and the 400 are freed with this tree. Each is
  // cleared before the swap, since the constructor expects empty buffers.
  SpareStorage& spare = spareStorage;
  if (nodes.capacity() > spare.nodes.capacity()) {
    nodes.clear();
    spare.nodes.swap(nodes);
  }
  if (attributes.capacity() > spare.attributes.capacity()) {
    attributes.clear();
    spare.attributes.swap(attributes);
  }
  if (texts.capacity() > spare.texts.capacity()) {
    texts.clear();
    spare.texts.swap(texts);
  }
}

XmlTree::XmlTree()
{
  // Swapping leaves this tree's own empty buffers in the spare, so a second document made while
  // this one lives starts without reserved room.
  SpareStorage& spare = spareStorage;
  nodes.swap(spare.nodes);
  attributes.swap(spare.attributes);
  texts.swap(spare.texts);
  for (std::size_t i = 0; i < NAME_SLOTS; ++i) {
    wideSlots[i] = XML_NONE;
    utf8Slots[i] = XML_NONE;
  }
  for (std::size_t i = 0; i < PREFIX_SLOTS; ++i) {
    prefixSlots[i] = XML_NONE;
    prefixNames[i] = nullptr;
  }
  // The document node must be the first one stored: XmlAccess::Reset points a document at the
  // fixed index XML_DOCUMENT_NODE.
  nodes.push_back(XmlStoredNode{XML_KIND_DOCUMENT, XML_NONE, XML_NONE, XML_NONE, XML_NONE, XML_NONE});
}

// Gives each distinct name one number for the life of the tree, so names can be compared as
// integers, as FindAttribute does. With check set, a new name that breaks the XML rules yields
// XML_NONE and is not stored; without it the caller must have checked already.
std::uint32_t XmlTree::InternUtf8(std::string_view name, bool check)
{
  std::uint32_t& slot = utf8Slots[HashOf(name.data(), name.size()) % NAME_SLOTS];
  // The slot is only a shortcut. Two names that hash to the same slot push each other out, so the
  // stored name is compared in full and nameIndex settles a miss.
  if (slot != XML_NONE && names[slot].utf8 == name) return slot;
  const auto known = nameIndex.find(name);
  if (known != nameIndex.end()) {
    slot = known->second;
    return slot;
  }
  // Comes after both lookups, so the cost of checking is paid once per distinct name and not once
  // per use.
  if (check && !xmlutf8::IsXmlName(name)) return XML_NONE;
  if (names.size() >= (1u << 28) - 1) throw std::bad_alloc();  // a node keeps its name's place in 28 bits
  XmlName added;
  added.utf8.assign(name);
  xmlutf8::AppendWide(name, &added.wide);
  names.push_back(std::move(added));
  slot = static_cast<std::uint32_t>(names.size() - 1);
  nameIndex.emplace(names.back().utf8, slot);
  return slot;
}

// Takes a zero-terminated name and returns its number, or XML_NONE when it is not an XML name. A
// rejected name is not put in a slot and is checked again the next time.
std::uint32_t XmlTree::InternParsed(const char* name)
{
  // A slot chosen by the first two bytes nearly always holds the name, and
  // checking it is one pass over the name, with no length needed first.
  const std::size_t prefix =
      (static_cast<unsigned char>(name[0]) * 31u + (name[0] != 0 ? static_cast<unsigned char>(name[1]) : 0u)) %
      PREFIX_SLOTS;
  // For "id" the slot is (105 * 31 + 100) = 3355, modulo PREFIX_SLOTS. Names that share their
  // first two bytes, such as "id" and "idx", share a slot, hence the full comparison.
  if (const char* known = prefixNames[prefix]) {
    std::size_t i = 0;
    while (known[i] != 0 && name[i] == known[i])
      ++i;
    // Both strings must end at the same place; otherwise "id" would be taken for a stored "idx",
    // or the other way round.
    if (known[i] == 0 && name[i] == 0) return prefixSlots[prefix];
  }
  const std::uint32_t found = InternUtf8(name, true);
  if (found != XML_NONE) {
    prefixSlots[prefix] = found;
    prefixNames[prefix] = names[found].utf8.c_str();  // a deque: it never moves
  }
  return found;
}

std::uint32_t XmlTree::InternWide(const WCHAR* name)
{
  // Callers name elements with the same few strings again and again, most of
  // them the same literals: a slot chosen by the address is nearly always
  // right, and checking it is one pass over the name.
  std::uint32_t& slot = wideSlots[(reinterpret_cast<std::uintptr_t>(name) >> 2) % NAME_SLOTS];
  // The address only picks the slot. A caller's buffer may hold another name by now, so the
  // characters are compared every time and a mismatch falls through to the full lookup.
  if (slot != XML_NONE) {
    const std::wstring& known = names[slot].wide;
    std::size_t i = 0;
    while (i < known.size() && name[i] == known[i])
      ++i;
    if (i == known.size() && name[i] == 0) return slot;
  }
  const std::wstring_view text(name);
  std::string utf8;
  // An empty name, one that does not convert or one that breaks the name rules ends here, before
  // anything is interned and with the slot unchanged.
  if (text.empty() || !xmlutf8::AppendUtf8(text, nullptr, &utf8) || !xmlutf8::IsXmlName(utf8)) return XML_NONE;
  // The name has just passed IsXmlName, so the check is not repeated.
  const std::uint32_t found = InternUtf8(utf8, false);
  slot = found;
  return found;
}

std::uint32_t XmlTree::AddText(std::string_view utf8)
{
  // Tested before appending, so a refused text leaves the pool as it was. Offsets and lengths are
  // kept in 32 bits.
  if (texts.size() + utf8.size() > 0xFFFFFFF0u) throw std::bad_alloc();
  const auto offset = static_cast<std::uint32_t>(texts.size());
  texts.append(utf8);
  return offset;
}

// Adds an unlinked node and returns its index. This may move the node array, so references into
// nodes taken before the call must not be used after it.
std::uint32_t XmlTree::NewNode(XmlKind kind, std::uint32_t name)
{
  if (nodes.size() >= XML_NONE - 1) throw std::bad_alloc();
  // The kind sits in the low 4 bits and the name number above them: name 5 is stored as 80 plus
  // the kind. This is why InternUtf8 limits names to 28 bits.
  nodes.push_back(
      XmlStoredNode{static_cast<std::uint32_t>(kind) | (name << 4), XML_NONE, XML_NONE, XML_NONE, XML_NONE, XML_NONE});
  return static_cast<std::uint32_t>(nodes.size() - 1);
}

// Appends child as the last child in constant time, using the parent's last. The child must not be
// linked elsewhere, and the parent must be a document or an element, since a text node uses first
// and last for its text. appendChild checks both.
void XmlTree::Link(std::uint32_t parent, std::uint32_t child)
{
  XmlStoredNode& holder = nodes[parent];
  XmlStoredNode& added = nodes[child];
  added.parent = parent;
  added.nextSibling = XML_NONE;
  if (holder.last == XML_NONE)
    holder.first = child;
  else
    nodes[holder.last].nextSibling = child;
  holder.last = child;
  // Lets node lists notice that a remembered position may no longer fit the tree.
  ++changes;
}

// The child must have a parent. Siblings are linked forwards only, so the one before it is found
// by walking from the front; removal takes time in proportion to the child's position.
void XmlTree::Unlink(std::uint32_t child)
{
  XmlStoredNode& removed = nodes[child];
  XmlStoredNode& holder = nodes[removed.parent];
  std::uint32_t previous = XML_NONE;
  for (std::uint32_t at = holder.first; at != child; at = nodes[at].nextSibling)
    previous = at;
  if (previous == XML_NONE)
    holder.first = removed.nextSibling;
  else
    nodes[previous].nextSibling = removed.nextSibling;
  // Without this the next Link would hang its node on the removed child. For an only child
  // previous is XML_NONE, which leaves the parent properly empty.
  if (holder.last == child) holder.last = previous;
  removed.parent = XML_NONE;
  removed.nextSibling = XML_NONE;
  ++changes;
}

XmlNode XmlAccess::MakeNode(const XmlTreeRef& tree, std::uint32_t node)
{
  XmlNode handle;
  // XML_NONE gives an empty handle, on which calls answer E_POINTER.
  if (node != XML_NONE) {
    handle.tree_ = tree;
    handle.node_ = node;
  }
  return handle;
}

XmlNode XmlAccess::MakeAttribute(const XmlTreeRef& tree, std::uint32_t attribute)
{
  XmlNode handle;
  if (attribute != XML_NONE) {
    handle.tree_ = tree;
    // Stored one higher so that 0 can mean "not an attribute": attribute 0 becomes 1, and the
    // XmlNode methods subtract 1 again before indexing.
    handle.attribute_ = attribute + 1;
  }
  return handle;
}

// Points the document at another tree's document node. The document's preserveWhiteSpace_ setting
// is not touched.
void XmlAccess::Reset(XmlDocument* document, XmlTreeRef tree)
{
  document->node_ = XML_DOCUMENT_NODE;
  document->attribute_ = 0;
  document->tree_ = std::move(tree);
}

// ---- XmlNode -----------------------------------------------------------------------

HRESULT XmlNode::get_nodeName(std::wstring_view* name) const
{
  if (name == nullptr) return E_POINTER;
  *name = std::wstring_view();
  if (!tree_) return E_POINTER;
  if (NodeCallFails(XML_CALL_GET_NODE_NAME, *this)) return E_FAIL;
  // The view handed out points into the tree's name table and does not keep the tree alive; a
  // caller that needs the name for longer uses the std::wstring overload.
  const XmlTree& tree = *tree_.operator->();
  if (attribute_ != 0) {
    *name = tree.names[tree.attributes[attribute_ - 1].name].wide;
  } else {
    const XmlStoredNode& stored = tree.nodes[node_];
    *name = stored.kind() == XML_KIND_ELEMENT ? std::wstring_view(tree.names[stored.name()].wide)
                                              : std::wstring_view(KindWideName(stored.kind()));
  }
  return S_OK;
}

HRESULT XmlNode::get_nodeName(std::wstring* name) const
{
  if (name == nullptr) return E_POINTER;
  return Guarded([&] {
    name->clear();
    std::wstring_view view;
    const HRESULT result = get_nodeName(&view);
    if (SUCCEEDED(result)) name->assign(view);
    return result;
  });
}

HRESULT XmlNode::get_nodeType(XmlNodeType* type) const
{
  if (type == nullptr) return E_POINTER;
  *type = XML_NODE_INVALID;
  if (!tree_) return E_POINTER;
  if (attribute_ != 0) {
    *type = XML_NODE_ATTRIBUTE;
    return S_OK;
  }
  switch (tree_->nodes[node_].kind()) {
    case XML_KIND_DOCUMENT: *type = XML_NODE_DOCUMENT; break;
    case XML_KIND_ELEMENT: *type = XML_NODE_ELEMENT; break;
    case XML_KIND_TEXT: *type = XML_NODE_TEXT; break;
    case XML_KIND_CDATA: *type = XML_NODE_CDATA_SECTION; break;
  }
  return S_OK;
}

HRESULT XmlNode::get_childNodes(XmlNodeList* list) const
{
  if (list == nullptr) return E_POINTER;
  // Reset before any check, so after a failed call the list answers E_POINTER instead of showing
  // the children of an earlier node.
  list->tree_.reset();
  list->empty_ = true;
  if (!tree_) return E_POINTER;
  if (NodeCallFails(XML_CALL_GET_CHILD_NODES, *this)) return E_FAIL;
  list->tree_ = tree_;
  list->parent_ = node_;
  // Text nodes are marked empty because their first is a pool offset, which the list would
  // otherwise follow as a child. Attributes have no child list either.
  list->empty_ = attribute_ != 0 || IsText(tree_->nodes[node_].kind());
  list->cursorVersion_ = tree_->changes + 1;  // no cursor yet
  return S_OK;
}

HRESULT XmlNode::get_nodeTypedValue(std::wstring* text) const
{
  if (text == nullptr) return E_POINTER;
  return Guarded([&] {
    text->clear();
    if (!tree_) return E_POINTER;
    if (NodeCallFails(XML_CALL_GET_TYPED_VALUE, *this)) return E_FAIL;
    const XmlTree& tree = *tree_.operator->();
    bool wellFormed;
    if (attribute_ != 0) {
      wellFormed = xmlutf8::AppendWide(tree.AttributeValue(tree.attributes[attribute_ - 1]), text);
    } else {
      const XmlStoredNode& stored = tree.nodes[node_];
      // In a text node this is an offset and not a child, so the branches below must test the
      // node's own kind first.
      const std::uint32_t only = stored.first;
      if (IsText(stored.kind())) {
        wellFormed = xmlutf8::AppendWide(tree.NodeText(stored), text);
      } else if (only != XML_NONE && only == stored.last && IsText(tree.nodes[only].kind())) {
        wellFormed = xmlutf8::AppendWide(tree.NodeText(tree.nodes[only]), text);  // the common case
      } else {
        std::string joined;
        GatherText(tree, node_, &joined);
        wellFormed = xmlutf8::AppendWide(joined, text);
      }
    }
    // Every text was checked as it was loaded or made; a text that is not
    // what it seems is a failure, never a changed text.
    if (!wellFormed) {
      text->clear();
      return E_FAIL;
    }
    return S_OK;
  });
}

HRESULT XmlNode::put_nodeValue(const WCHAR* value)
{
  if (value == nullptr) return E_POINTER;
  return Guarded([&] {
    if (!tree_) return E_POINTER;
    if (NodeCallFails(XML_CALL_PUT_NODE_VALUE, *this)) return E_FAIL;
    XmlTree* tree = tree_.operator->();
    if (attribute_ != 0) {
      XmlStoredAttribute& attribute = tree->attributes[attribute_ - 1];
      // The new value goes to the end of the pool and only this attribute is pointed at it.
      // Another attribute that shares the old bytes through setNamedItem keeps its value.
      AddWideText(tree, value, &attribute.valueOffset, &attribute.valueLength);
      return S_OK;
    }
    XmlStoredNode& stored = tree->nodes[node_];
    // Documents and elements are refused: writing an offset and length into their first and last
    // would destroy the child links.
    if (!IsText(stored.kind())) return E_FAIL;
    AddWideText(tree, value, &stored.first, &stored.last);
    return S_OK;
  });
}

HRESULT XmlNode::appendChild(const XmlNode& child, XmlNode* appended)
{
  if (appended == nullptr) return E_POINTER;
  *appended = XmlNode();
  if (!tree_ || !child) return E_POINTER;
  if (NodeCallFails(XML_CALL_APPEND_CHILD, child)) return E_FAIL;
  // Indices mean something only within one tree, so a node of another document cannot be linked
  // here.
  if (child.tree_ != tree_ || child.attribute_ != 0 || attribute_ != 0) return E_INVALIDARG;
  XmlTree* tree = tree_.operator->();
  // This reference stays valid to the end, since Unlink and Link change nodes but never add any.
  const XmlStoredNode& moved = tree->nodes[child.node_];
  if (moved.kind() == XML_KIND_DOCUMENT) return E_INVALIDARG;
  const XmlKind parentKind = tree->nodes[node_].kind();
  if (parentKind == XML_KIND_DOCUMENT) {
    // A document holds one element and nothing else.
    if (moved.kind() != XML_KIND_ELEMENT || tree->Root() != XML_NONE) return E_FAIL;
  } else if (parentKind != XML_KIND_ELEMENT) {
    return E_FAIL;
  }
  // No node goes under itself; under its own descendant only if it has any.
  if (child.node_ == node_) return E_FAIL;
  // A text node also passes this test, because its first is an offset. The walk up then finds
  // nothing, as no node has a text node for its parent.
  if (moved.first != XML_NONE) {
    for (std::uint32_t up = tree->nodes[node_].parent; up != XML_NONE; up = tree->nodes[up].parent)
      if (up == child.node_) return E_FAIL;
  }
  // Appending a node that already has a parent moves it. All refusals come earlier, so a failed
  // call leaves it where it was. Appending the current last child again is allowed and keeps the
  // order.
  if (moved.parent != XML_NONE) tree->Unlink(child.node_);
  tree->Link(node_, child.node_);
  *appended = child;
  return S_OK;
}

HRESULT XmlNode::get_attributes(XmlNamedNodeMap* map) const
{
  if (map == nullptr) return E_POINTER;
  map->tree_.reset();
  map->element_ = 0;
  if (!tree_) return E_POINTER;
  if (NodeCallFails(XML_CALL_GET_ATTRIBUTES, *this)) return E_FAIL;
  // The map's methods use element_ without looking at the kind again, so only elements may get
  // through.
  if (attribute_ != 0 || tree_->nodes[node_].kind() != XML_KIND_ELEMENT) return E_FAIL;
  map->tree_ = tree_;
  map->element_ = node_;
  return S_OK;
}

HRESULT XmlNode::QueryElement(XmlElement* element) const
{
  if (element == nullptr) return E_POINTER;
  *element = XmlElement();
  if (!tree_) return E_POINTER;
  if (NodeCallFails(XML_CALL_QUERY_ELEMENT, *this)) return E_FAIL;
  // getAttribute relies on this test: it reads the attribute chain of node_ without checking the
  // kind.
  if (attribute_ != 0 || tree_->nodes[node_].kind() != XML_KIND_ELEMENT) return E_FAIL;
  static_cast<XmlNode&>(*element) = *this;
  return S_OK;
}

// ---- XmlElement ----------------------------------------------------------------------

namespace {

// The element's attribute of that name, or XML_NONE.
std::uint32_t FindAttribute(const XmlTree& tree, std::uint32_t element, std::uint32_t name)
{
  for (std::uint32_t a = tree.nodes[element].attributes; a != XML_NONE; a = tree.attributes[a].next)
    if (tree.attributes[a].name == name) return a;
  return XML_NONE;
}

}  // namespace

// Returns S_OK with the value, or S_FALSE with an empty one when the attribute is absent. S_FALSE
// counts as success for SUCCEEDED, so a caller that must tell an absent attribute from an empty
// one compares with S_OK.
HRESULT XmlElement::getAttribute(const WCHAR* name, std::wstring* value) const
{
  if (name == nullptr || value == nullptr) return E_POINTER;
  return Guarded([&] {
    value->clear();
    if (!tree_) return E_POINTER;
    XmlTree* tree = tree_.operator->();
    // A valid name is interned even if no attribute carries it, so a mere lookup can add to the
    // name table.
    const std::uint32_t key = tree->InternWide(name);
    if (key == XML_NONE) return S_FALSE;  // no attribute has a name that is no XML name
    if (XmlTestFails(XML_CALL_GET_ATTRIBUTE, tree->names[key].utf8.c_str())) return E_FAIL;
    const std::uint32_t found = FindAttribute(*tree, node_, key);
    if (found == XML_NONE) return S_FALSE;
    if (!xmlutf8::AppendWide(tree->AttributeValue(tree->attributes[found]), value)) {
      value->clear();
      return E_FAIL;
    }
    return S_OK;
  });
}

// ---- XmlNodeList ---------------------------------------------------------------------

HRESULT XmlNodeList::get_length(LONG* length) const
{
  if (length == nullptr) return E_POINTER;
  *length = 0;
  if (!tree_) return E_POINTER;
  if (XmlTestFails(XML_CALL_GET_LENGTH, nullptr)) return E_FAIL;
  if (empty_) return S_OK;
  const XmlTree& tree = *tree_.operator->();
  // Counted afresh on each call, so the result follows later appends. A loop that asks for the
  // length at every step walks the children every time.
  LONG count = 0;
  for (std::uint32_t child = tree.nodes[parent_].first; child != XML_NONE; child = tree.nodes[child].nextSibling)
    ++count;
  *length = count;
  return S_OK;
}

HRESULT XmlNodeList::get_item(LONG index, XmlNode* item) const
{
  if (item == nullptr) return E_POINTER;
  *item = XmlNode();
  if (!tree_) return E_POINTER;
  if (XmlTestFails(XML_CALL_GET_ITEM, nullptr)) return E_FAIL;
  if (index < 0 || empty_) return S_FALSE;
  const XmlTree& tree = *tree_.operator->();
  const auto wanted = static_cast<std::uint32_t>(index);
  // Walking in order is one step per item; anything else starts at the front.
  std::uint32_t at = 0;
  std::uint32_t node = tree.nodes[parent_].first;
  if (cursorVersion_ == tree.changes && cursorIndex_ <= wanted) {
    at = cursorIndex_;
    node = cursorNode_;
  }
  for (; node != XML_NONE && at < wanted; ++at)
    node = tree.nodes[node].nextSibling;
  // Past the end the answer is S_FALSE with an empty item, and the remembered position stays as it
  // was.
  if (node == XML_NONE) return S_FALSE;
  // Remembers the place for the next call: after item 4, item 5 takes one step, while item 3
  // starts again from the first child.
  cursorVersion_ = tree.changes;
  cursorIndex_ = wanted;
  cursorNode_ = node;
  *item = XmlAccess::MakeNode(tree_, node);
  return S_OK;
}

// ---- XmlNamedNodeMap -----------------------------------------------------------------

HRESULT XmlNamedNodeMap::setNamedItem(const XmlNode& attribute, XmlNode* result)
{
  if (result == nullptr) return E_POINTER;
  *result = XmlNode();
  if (!tree_ || !attribute) return E_POINTER;
  if (NodeCallFails(XML_CALL_SET_NAMED_ITEM, attribute)) return E_FAIL;
  const std::uint32_t source = XmlAccess::Attribute(attribute);
  if (XmlAccess::Tree(attribute) != tree_ || source == XML_NONE) return E_INVALIDARG;
  return Guarded([&] {
    XmlTree* tree = tree_.operator->();
    // Three cases follow. If the element already has the name, its attribute takes over the value
    // and the source stays separate. A created attribute is linked in itself. One that belongs to
    // another element is copied, so that element keeps its own.
    const std::uint32_t existing = FindAttribute(*tree, element_, tree->attributes[source].name);
    std::uint32_t target = existing;
    if (target == XML_NONE && tree->attributes[source].element == XML_NONE) {
      // A created attribute is taken as it is: nothing to copy.
      target = source;
    } else if (target == XML_NONE) {
      tree->attributes.push_back(tree->attributes[source]);
      target = static_cast<std::uint32_t>(tree->attributes.size() - 1);
    }
    if (target != source) {
      // Only the place in the pool is copied, so both attributes share the same bytes until one is
      // given a new value.
      tree->attributes[target].valueOffset = tree->attributes[source].valueOffset;
      tree->attributes[target].valueLength = tree->attributes[source].valueLength;
    }
    if (existing == XML_NONE) {
      // Attributes keep the order they were set in.
      XmlStoredAttribute& added = tree->attributes[target];
      added.element = element_;
      added.next = XML_NONE;
      // Taken after the push_back above, which may move the attribute array. The link starts at
      // the element's own field, so an empty chain needs no special case.
      std::uint32_t* link = &tree->nodes[element_].attributes;
      while (*link != XML_NONE)
        link = &tree->attributes[*link].next;
      *link = target;
    }
    *result = XmlAccess::MakeAttribute(tree_, target);
    return S_OK;
  });
}

HRESULT XmlNamedNodeMap::get_length(LONG* length) const
{
  if (length == nullptr) return E_POINTER;
  *length = 0;
  if (!tree_) return E_POINTER;
  LONG count = 0;
  for (std::uint32_t a = tree_->nodes[element_].attributes; a != XML_NONE; a = tree_->attributes[a].next)
    ++count;
  *length = count;
  return S_OK;
}

// ---- XmlDocument ---------------------------------------------------------------------

HRESULT XmlCreateDocument(XmlDocument* document)
{
  if (document == nullptr) return E_POINTER;
  return Guarded([&] {
    *document = XmlDocument();
    // The test failure reports the same code as a real lack of memory and leaves the document
    // empty.
    if (XmlTestFails(XML_CALL_CREATE_DOCUMENT, nullptr)) return E_OUTOFMEMORY;
    XmlAccess::Reset(document, XmlTreeRef(new XmlTree));
    return S_OK;
  });
}

HRESULT XmlDocument::createElement(const WCHAR* name, XmlElement* element)
{
  if (name == nullptr || element == nullptr) return E_POINTER;
  return Guarded([&] {
    *element = XmlElement();
    if (!tree_) return E_POINTER;
    XmlTree* tree = tree_.operator->();
    const std::uint32_t key = tree->InternWide(name);
    if (key == XML_NONE) return E_FAIL;
    // Asked once the name is known, as rules match by name, and before NewNode, so a failure
    // leaves no stray node behind. A bad name gives E_FAIL instead.
    if (XmlTestFails(XML_CALL_CREATE_ELEMENT, tree->names[key].utf8.c_str())) return E_OUTOFMEMORY;
    static_cast<XmlNode&>(*element) = XmlAccess::MakeNode(tree_, tree->NewNode(XML_KIND_ELEMENT, key));
    return S_OK;
  });
}

HRESULT XmlDocument::createTextNode(const WCHAR* text, XmlNode* node)
{
  if (text == nullptr || node == nullptr) return E_POINTER;
  return Guarded([&] {
    *node = XmlNode();
    if (!tree_) return E_POINTER;
    if (XmlTestFails(XML_CALL_CREATE_TEXT_NODE, "#text")) return E_OUTOFMEMORY;
    XmlTree* tree = tree_.operator->();
    const std::uint32_t made = tree->NewNode(XML_KIND_TEXT, 0);
    // The pointers into nodes stay valid during the call because only the text pool grows; the
    // node must therefore be made first.
    AddWideText(tree, text, &tree->nodes[made].first, &tree->nodes[made].last);
    *node = XmlAccess::MakeNode(tree_, made);
    return S_OK;
  });
}

HRESULT XmlDocument::createAttribute(const WCHAR* name, XmlNode* attribute)
{
  if (name == nullptr || attribute == nullptr) return E_POINTER;
  return Guarded([&] {
    *attribute = XmlNode();
    if (!tree_) return E_POINTER;
    XmlTree* tree = tree_.operator->();
    const std::uint32_t key = tree->InternWide(name);
    if (key == XML_NONE) return E_FAIL;
    if (XmlTestFails(XML_CALL_CREATE_ATTRIBUTE, tree->names[key].utf8.c_str())) return E_OUTOFMEMORY;
    // Keeps the index plus 1, as the handle stores it, below XML_NONE.
    if (tree->attributes.size() >= XML_NONE - 1) return E_OUTOFMEMORY;
    tree->attributes.push_back(XmlStoredAttribute{key, XML_NONE, XML_NONE, 0, 0});
    *attribute = XmlAccess::MakeAttribute(tree_, static_cast<std::uint32_t>(tree->attributes.size() - 1));
    return S_OK;
  });
}

HRESULT XmlDocument::get_documentElement(XmlElement* element) const
{
  if (element == nullptr) return E_POINTER;
  *element = XmlElement();
  if (!tree_) return E_POINTER;
  if (XmlTestFails(XML_CALL_GET_DOCUMENT_ELEMENT, nullptr)) return E_FAIL;
  const std::uint32_t root = tree_->Root();
  // A document without a root element is no error: S_FALSE with an empty element.
  if (root == XML_NONE) return S_FALSE;
  static_cast<XmlNode&>(*element) = XmlAccess::MakeNode(tree_, root);
  return S_OK;
}

// Accepts either value and does nothing with it.
HRESULT XmlDocument::put_async(VARIANT_BOOL async)
{
  (void)async;
  return tree_ ? S_OK : E_POINTER;
}

// Only switching validation off is accepted; any other value gets E_NOTIMPL. put_resolveExternals
// follows the same pattern.
HRESULT XmlDocument::put_validateOnParse(VARIANT_BOOL validate)
{
  if (!tree_) return E_POINTER;
  return validate == VARIANT_FALSE ? S_OK : E_NOTIMPL;
}

HRESULT XmlDocument::put_resolveExternals(VARIANT_BOOL resolve)
{
  if (!tree_) return E_POINTER;
  return resolve == VARIANT_FALSE ? S_OK : E_NOTIMPL;
}

HRESULT XmlDocument::put_preserveWhiteSpace(VARIANT_BOOL preserve)
{
  // Stored before the tree is checked, so the setting is kept even when the call returns
  // E_POINTER.
  preserveWhiteSpace_ = preserve;
  return tree_ ? S_OK : E_POINTER;
}

HRESULT XmlDocument::GetInterfaceSafetyOptions(DWORD* supported, DWORD* enabled) const
{
  if (supported == nullptr || enabled == nullptr) return E_POINTER;
  *supported = 0;
  *enabled = 0;
  return tree_ ? S_OK : E_POINTER;
}

HRESULT XmlDocument::SetInterfaceSafetyOptions(DWORD optionMask, DWORD enabledOptions)
{
  (void)enabledOptions;
  if (!tree_) return E_POINTER;
  // GetInterfaceSafetyOptions reports no supported options, so a mask that names any is refused;
  // only an empty mask succeeds.
  return optionMask == 0 ? S_OK : E_FAIL;
}
