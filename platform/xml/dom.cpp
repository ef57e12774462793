// The XML DOM over pugixml: node handles, creation and appending, child lists,
// attribute maps, text, and the failure hook. Loading and saving, with the
// atomic replacement of the file, are in xml/dom_file.cpp.
//
// pugixml keeps every node inside a document's tree; it has no free-standing
// nodes. A node that is created but not yet appended therefore waits in a
// hidden holder element (the "limbo") that is never part of the tree the DOM
// shows or saves; appending moves it into place. Created attributes wait on
// the holder itself.
#include "platform/xmldom.h"

#include "platform/xml/tree.h"
#include "platform/base/utf8.h"

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <new>

namespace {

// ---- Failure hook ----------------------------------------------------------------

struct FailRule {
  XmlCall call;
  bool anyName;
  std::string name;
  int nth;
  int count;
  XmlFailAction action;
  int seen;
};

struct HookState {
  std::vector<FailRule> rules;
  bool namedFiles = false;
};

HookState& Hook()
{
  static HookState state;
  return state;
}

const char* TypeName(pugi::xml_node node)
{
  switch (node.type()) {
  case pugi::node_document:
    return "#document";
  case pugi::node_pcdata:
    return "#text";
  case pugi::node_cdata:
    return "#cdata-section";
  default:
    return node.name();
  }
}

// The name by which a failure rule finds a node.
const char* HookName(const XmlNode& node)
{
  if (!node)
    return nullptr;
  if (XmlAccess::Attribute(node))
    return XmlAccess::Attribute(node).name();
  return TypeName(XmlAccess::Node(node));
}

// XmlTestFails for a call on a node; the node's name is only looked up when
// a failure rule stands.
bool NodeCallFails(XmlCall call, const XmlNode& node)
{
  return XmlTestFails(call, XmlTestAnyRule() ? HookName(node) : nullptr);
}

template <typename Body>
HRESULT Guarded(Body body)
{
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// Appends the character data of every descendant of node, in document order.
void GatherText(pugi::xml_node node, std::string* out)
{
  pugi::xml_node current = node.first_child();
  while (current) {
    if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
      out->append(current.value());
    if (current.first_child()) {
      current = current.first_child();
      continue;
    }
    while (current != node && !current.next_sibling())
      current = current.parent();
    if (current == node)
      break;
    current = current.next_sibling();
  }
}

}  // namespace

// ---- Memory ---------------------------------------------------------------------------
// pugixml takes its memory in pages of one size. A save builds a whole new
// document each time and frees it at the end; keeping a bounded number of
// freed pages for the next document spares the system handing out (and
// zeroing) fresh memory every time.

namespace {

constexpr std::size_t PAGE_HEADER = alignof(std::max_align_t);
constexpr std::size_t MOST_KEPT_PAGES = 512;

struct PagePool {
  std::mutex lock;
  std::size_t pageSize = 0;  // the size of the first block asked for: pugixml's page
  std::vector<void*> kept;
};

// Never destroyed, so that a document freed during exit still finds it.
PagePool& Pages()
{
  static PagePool* pool = new PagePool;
  return *pool;
}

void* AllocatePage(std::size_t size)
{
  PagePool& pool = Pages();
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.pageSize == 0)
      pool.pageSize = size;
    if (size == pool.pageSize && !pool.kept.empty()) {
      void* block = pool.kept.back();
      pool.kept.pop_back();
      return static_cast<char*>(block) + PAGE_HEADER;
    }
  }
  void* block = std::malloc(size + PAGE_HEADER);
  if (block == nullptr)
    return nullptr;
  *static_cast<std::size_t*>(block) = size;
  return static_cast<char*>(block) + PAGE_HEADER;
}

void DeallocatePage(void* memory)
{
  void* block = static_cast<char*>(memory) - PAGE_HEADER;
  PagePool& pool = Pages();
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    if (*static_cast<std::size_t*>(block) == pool.pageSize && pool.kept.size() < MOST_KEPT_PAGES) {
      try {
        pool.kept.push_back(block);
        return;
      } catch (const std::bad_alloc&) {
      }
    }
  }
  std::free(block);
}

#if defined(__SANITIZE_ADDRESS__)
#define LIRABEL_KEEP_PAGES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIRABEL_KEEP_PAGES 0
#endif
#endif
#ifndef LIRABEL_KEEP_PAGES
#define LIRABEL_KEEP_PAGES 1
#endif

// Installed before main, before any document exists, so that every block
// pugixml frees was handed out here. Not under AddressSanitizer, which must
// see every page freed to catch a use after free.
const bool pagesInstalled = [] {
  if (LIRABEL_KEEP_PAGES)
    pugi::set_memory_management_functions(AllocatePage, DeallocatePage);
  return true;
}();

}  // namespace

// ---- The shared tree ---------------------------------------------------------------

pugi::xml_node XmlTree::Limbo()
{
  if (!limbo) {
    limbo = document.append_child(pugi::node_element);
    limboNode = limbo.internal_object();
  }
  return limbo;
}

const char* XmlTree::Name(const WCHAR* name)
{
  // FNV-1a over the characters, which also gives the length.
  std::size_t length = 0;
  std::uint32_t hash = 2166136261u;
  for (; name[length] != 0; ++length)
    hash = (hash ^ static_cast<std::uint32_t>(name[length])) * 16777619u;
  const std::size_t home = hash % NAME_SLOTS;
  CachedName* vacant = nullptr;
  for (std::size_t probe = 0; probe < NAME_PROBES; ++probe) {
    CachedName& slot = names[(home + probe) % NAME_SLOTS];
    if (slot.utf8.empty()) {
      if (vacant == nullptr)
        vacant = &slot;
      continue;
    }
    if (slot.wide.size() == length && std::wmemcmp(slot.wide.data(), name, length) == 0)
      return slot.utf8.c_str();
  }
  std::string utf8;
  if (length == 0 || !xmlutf8::AppendUtf8(std::wstring_view(name, length), false, &utf8) ||
      !xmlutf8::IsXmlName(utf8))
    return nullptr;
  // With every slot of its run taken, the name takes its own slot's place.
  CachedName& slot = vacant != nullptr ? *vacant : names[home];
  slot.wide.assign(name, length);
  slot.utf8 = std::move(utf8);
  return slot.utf8.c_str();
}

pugi::xml_node XmlTree::Root() const
{
  for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && child != limbo)
      return child;
  return pugi::xml_node();
}

XmlHookFastState xmlHookFast = {};

bool XmlTestRulesFail(XmlCall call, const char* name)
{
  HookState& hook = Hook();
  bool fail = false;
  for (FailRule& rule : hook.rules) {
    if (rule.call != call || (!rule.anyName && (name == nullptr || rule.name != name)))
      continue;
    ++rule.seen;
    if (rule.seen >= rule.nth && (rule.count == 0 || rule.seen < rule.nth + rule.count)) {
      if (rule.action == XML_FAIL_KILL)
        std::raise(SIGKILL);
      fail = true;
    }
  }
  return fail;
}

XmlNode XmlAccess::MakeNode(const XmlTreeRef& tree, pugi::xml_node node)
{
  XmlNode handle;
  if (node) {
    handle.tree_ = tree;
    handle.node_ = node.internal_object();
  }
  return handle;
}

XmlNode XmlAccess::MakeAttribute(const XmlTreeRef& tree, pugi::xml_node holder,
                                 pugi::xml_attribute attribute)
{
  XmlNode handle;
  if (holder && attribute) {
    handle.tree_ = tree;
    handle.node_ = holder.internal_object();
    handle.attribute_ = attribute.internal_object();
  }
  return handle;
}

// ---- XmlNode -----------------------------------------------------------------------

HRESULT XmlNode::get_nodeName(std::wstring* name) const
{
  if (name == nullptr)
    return E_POINTER;
  return Guarded([&] {
    name->clear();
    if (!tree_)
      return E_POINTER;
    if (NodeCallFails(XML_CALL_GET_NODE_NAME, *this))
      return E_FAIL;
    if (!xmlutf8::AppendWide(HookName(*this), name)) {
      name->clear();
      return E_FAIL;
    }
    return S_OK;
  });
}

HRESULT XmlNode::get_nodeType(XmlNodeType* type) const
{
  if (type == nullptr)
    return E_POINTER;
  *type = XML_NODE_INVALID;
  if (!tree_)
    return E_POINTER;
  if (attribute_ != nullptr) {
    *type = XML_NODE_ATTRIBUTE;
    return S_OK;
  }
  switch (pugi::xml_node(node_).type()) {
  case pugi::node_document:
    *type = XML_NODE_DOCUMENT;
    break;
  case pugi::node_element:
    *type = XML_NODE_ELEMENT;
    break;
  case pugi::node_pcdata:
    *type = XML_NODE_TEXT;
    break;
  case pugi::node_cdata:
    *type = XML_NODE_CDATA_SECTION;
    break;
  default:
    return E_FAIL;
  }
  return S_OK;
}

HRESULT XmlNode::get_childNodes(XmlNodeList* list) const
{
  if (list == nullptr)
    return E_POINTER;
  return Guarded([&] {
    list->tree_.reset();
    list->count_ = 0;
    list->many_.clear();
    if (!tree_)
      return E_POINTER;
    if (NodeCallFails(XML_CALL_GET_CHILD_NODES, *this))
      return E_FAIL;
    list->tree_ = tree_;
    if (attribute_ != nullptr)
      return S_OK;
    const pugi::xml_node_struct* limbo = tree_->limboNode;
    const pugi::xml_node parent(node_);
    // One pass: the first FEW_NODES inside the list, all of them in many_
    // once there are more.
    std::size_t taken = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
      pugi::xml_node_struct* node = child.internal_object();
      if (node == limbo)
        continue;
      if (taken < XmlNodeList::FEW_NODES) {
        list->few_[taken] = node;
      } else {
        if (taken == XmlNodeList::FEW_NODES)
          list->many_.assign(list->few_, list->few_ + XmlNodeList::FEW_NODES);
        list->many_.push_back(node);
      }
      ++taken;
    }
    list->count_ = taken;
    return S_OK;
  });
}

HRESULT XmlNode::get_nodeTypedValue(std::wstring* text) const
{
  if (text == nullptr)
    return E_POINTER;
  return Guarded([&] {
    text->clear();
    if (!tree_)
      return E_POINTER;
    if (NodeCallFails(XML_CALL_GET_TYPED_VALUE, *this))
      return E_FAIL;
    const pugi::xml_node node(node_);
    bool wellFormed;
    if (attribute_ != nullptr) {
      wellFormed = xmlutf8::AppendWide(pugi::xml_attribute(attribute_).value(), text);
    } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      wellFormed = xmlutf8::AppendWide(node.value(), text);
    } else {
      const pugi::xml_node only = node.first_child();
      if (only && !only.next_sibling() && (only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata)) {
        wellFormed = xmlutf8::AppendWide(only.value(), text);  // the common case: one text child
      } else {
        std::string joined;
        GatherText(node, &joined);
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
  if (value == nullptr)
    return E_POINTER;
  return Guarded([&] {
    if (!tree_)
      return E_POINTER;
    if (NodeCallFails(XML_CALL_PUT_NODE_VALUE, *this))
      return E_FAIL;
    std::string& utf8 = tree_->scratch;
    utf8.clear();
    xmlutf8::AppendUtf8(value, true, &utf8);
    if (attribute_ != nullptr)
      return pugi::xml_attribute(attribute_).set_value(utf8.data(), utf8.size()) ? S_OK : E_OUTOFMEMORY;
    pugi::xml_node node(node_);
    if (node.type() != pugi::node_pcdata && node.type() != pugi::node_cdata)
      return E_FAIL;
    return node.set_value(utf8.data(), utf8.size()) ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT XmlNode::appendChild(const XmlNode& child, XmlNode* appended)
{
  if (appended == nullptr)
    return E_POINTER;
  *appended = XmlNode();
  if (!tree_ || !child)
    return E_POINTER;
  if (NodeCallFails(XML_CALL_APPEND_CHILD, child))
    return E_FAIL;
  if (child.tree_ != tree_ || child.attribute_ != nullptr || attribute_ != nullptr)
    return E_INVALIDARG;
  pugi::xml_node parent(node_);
  const pugi::xml_node moved(child.node_);
  const pugi::xml_node_struct* limbo = tree_->limboNode;
  const pugi::xml_node_type movedType = moved.type();
  if (child.node_ == limbo || movedType == pugi::node_document)
    return E_INVALIDARG;
  const pugi::xml_node_type parentType = parent.type();
  if (parentType == pugi::node_document) {
    // A document holds one element and nothing else.
    if (movedType != pugi::node_element || tree_->Root())
      return E_FAIL;
  } else if (parentType != pugi::node_element || node_ == limbo) {
    return E_FAIL;
  }
  // pugixml refuses a node that is the parent or one of its ancestors.
  if (!parent.append_move(moved))
    return E_FAIL;
  *appended = child;
  return S_OK;
}

HRESULT XmlNode::get_attributes(XmlNamedNodeMap* map) const
{
  if (map == nullptr)
    return E_POINTER;
  map->tree_.reset();
  map->element_ = nullptr;
  if (!tree_)
    return E_POINTER;
  if (NodeCallFails(XML_CALL_GET_ATTRIBUTES, *this))
    return E_FAIL;
  if (attribute_ != nullptr || pugi::xml_node(node_).type() != pugi::node_element)
    return E_FAIL;
  map->tree_ = tree_;
  map->element_ = node_;
  return S_OK;
}

HRESULT XmlNode::QueryElement(XmlElement* element) const
{
  if (element == nullptr)
    return E_POINTER;
  *element = XmlElement();
  if (!tree_)
    return E_POINTER;
  if (NodeCallFails(XML_CALL_QUERY_ELEMENT, *this))
    return E_FAIL;
  if (attribute_ != nullptr || pugi::xml_node(node_).type() != pugi::node_element)
    return E_FAIL;
  static_cast<XmlNode&>(*element) = *this;
  return S_OK;
}

// ---- XmlElement ----------------------------------------------------------------------

HRESULT XmlElement::getAttribute(const WCHAR* name, std::wstring* value) const
{
  if (name == nullptr || value == nullptr)
    return E_POINTER;
  return Guarded([&] {
    value->clear();
    if (!tree_)
      return E_POINTER;
    const char* key = tree_->Name(name);
    if (key == nullptr)
      return S_FALSE;  // no attribute has a name that is no XML name
    if (XmlTestFails(XML_CALL_GET_ATTRIBUTE, key))
      return E_FAIL;
    const pugi::xml_attribute attribute = pugi::xml_node(node_).attribute(key);
    if (!attribute)
      return S_FALSE;
    if (!xmlutf8::AppendWide(attribute.value(), value)) {
      value->clear();
      return E_FAIL;
    }
    return S_OK;
  });
}

// ---- XmlNodeList ---------------------------------------------------------------------

HRESULT XmlNodeList::get_length(LONG* length) const
{
  if (length == nullptr)
    return E_POINTER;
  *length = 0;
  if (!tree_)
    return E_POINTER;
  if (XmlTestFails(XML_CALL_GET_LENGTH, nullptr))
    return E_FAIL;
  *length = static_cast<LONG>(count_);
  return S_OK;
}

HRESULT XmlNodeList::get_item(LONG index, XmlNode* item) const
{
  if (item == nullptr)
    return E_POINTER;
  *item = XmlNode();
  if (!tree_)
    return E_POINTER;
  if (XmlTestFails(XML_CALL_GET_ITEM, nullptr))
    return E_FAIL;
  if (index < 0 || static_cast<std::size_t>(index) >= count_)
    return S_FALSE;
  *item = XmlAccess::MakeNode(tree_, pugi::xml_node(Node(static_cast<std::size_t>(index))));
  return S_OK;
}

// ---- XmlNamedNodeMap -----------------------------------------------------------------

HRESULT XmlNamedNodeMap::setNamedItem(const XmlNode& attribute, XmlNode* result)
{
  if (result == nullptr)
    return E_POINTER;
  *result = XmlNode();
  if (!tree_ || !attribute)
    return E_POINTER;
  if (NodeCallFails(XML_CALL_SET_NAMED_ITEM, attribute))
    return E_FAIL;
  const pugi::xml_attribute source = XmlAccess::Attribute(attribute);
  if (XmlAccess::Tree(attribute) != tree_ || !source)
    return E_INVALIDARG;
  pugi::xml_node element(element_);
  pugi::xml_attribute target = element.attribute(source.name());
  if (!target)
    target = element.append_attribute(source.name());
  if (!target || !target.set_value(source.value()))
    return E_OUTOFMEMORY;
  *result = XmlAccess::MakeAttribute(tree_, element, target);
  return S_OK;
}

HRESULT XmlNamedNodeMap::getNamedItem(const WCHAR* name, XmlNode* attribute) const
{
  if (name == nullptr || attribute == nullptr)
    return E_POINTER;
  return Guarded([&] {
    *attribute = XmlNode();
    if (!tree_)
      return E_POINTER;
    std::string key;
    xmlutf8::AppendUtf8(name, false, &key);
    const pugi::xml_node element(element_);
    const pugi::xml_attribute found = element.attribute(key.c_str());
    if (!found)
      return S_FALSE;
    *attribute = XmlAccess::MakeAttribute(tree_, element, found);
    return S_OK;
  });
}

HRESULT XmlNamedNodeMap::get_length(LONG* length) const
{
  if (length == nullptr)
    return E_POINTER;
  *length = 0;
  if (!tree_)
    return E_POINTER;
  LONG count = 0;
  for (pugi::xml_attribute a = pugi::xml_node(element_).first_attribute(); a; a = a.next_attribute())
    ++count;
  *length = count;
  return S_OK;
}

// ---- XmlDocument ---------------------------------------------------------------------

HRESULT XmlCreateDocument(XmlDocument* document)
{
  if (document == nullptr)
    return E_POINTER;
  return Guarded([&] {
    *document = XmlDocument();
    if (XmlTestFails(XML_CALL_CREATE_DOCUMENT, nullptr))
      return E_OUTOFMEMORY;
    XmlTreeRef tree(new XmlTree);
    XmlAccess::Reset(document, std::move(tree));
    return S_OK;
  });
}

void XmlAccess::Reset(XmlDocument* document, XmlTreeRef tree)
{
  document->node_ = tree->document.internal_object();
  document->attribute_ = nullptr;
  document->tree_ = std::move(tree);
}

HRESULT XmlDocument::createElement(const WCHAR* name, XmlElement* element)
{
  if (name == nullptr || element == nullptr)
    return E_POINTER;
  return Guarded([&] {
    *element = XmlElement();
    if (!tree_)
      return E_POINTER;
    const char* utf8 = tree_->Name(name);
    if (utf8 == nullptr)
      return E_FAIL;
    if (XmlTestFails(XML_CALL_CREATE_ELEMENT, utf8))
      return E_OUTOFMEMORY;
    pugi::xml_node limbo = tree_->Limbo();
    pugi::xml_node made = limbo ? limbo.append_child(pugi::node_element) : pugi::xml_node();
    if (!made || !made.set_name(utf8))
      return E_OUTOFMEMORY;
    static_cast<XmlNode&>(*element) = XmlAccess::MakeNode(tree_, made);
    return S_OK;
  });
}

HRESULT XmlDocument::createTextNode(const WCHAR* text, XmlNode* node)
{
  if (text == nullptr || node == nullptr)
    return E_POINTER;
  return Guarded([&] {
    *node = XmlNode();
    if (!tree_)
      return E_POINTER;
    if (XmlTestFails(XML_CALL_CREATE_TEXT_NODE, "#text"))
      return E_OUTOFMEMORY;
    std::string& utf8 = tree_->scratch;
    utf8.clear();
    xmlutf8::AppendUtf8(text, true, &utf8);
    pugi::xml_node limbo = tree_->Limbo();
    pugi::xml_node made = limbo ? limbo.append_child(pugi::node_pcdata) : pugi::xml_node();
    if (!made || !made.set_value(utf8.data(), utf8.size()))
      return E_OUTOFMEMORY;
    *node = XmlAccess::MakeNode(tree_, made);
    return S_OK;
  });
}

HRESULT XmlDocument::createAttribute(const WCHAR* name, XmlNode* attribute)
{
  if (name == nullptr || attribute == nullptr)
    return E_POINTER;
  return Guarded([&] {
    *attribute = XmlNode();
    if (!tree_)
      return E_POINTER;
    const char* utf8 = tree_->Name(name);
    if (utf8 == nullptr)
      return E_FAIL;
    if (XmlTestFails(XML_CALL_CREATE_ATTRIBUTE, utf8))
      return E_OUTOFMEMORY;
    pugi::xml_node limbo = tree_->Limbo();
    pugi::xml_attribute made = limbo ? limbo.append_attribute(utf8) : pugi::xml_attribute();
    if (!made)
      return E_OUTOFMEMORY;
    *attribute = XmlAccess::MakeAttribute(tree_, limbo, made);
    return S_OK;
  });
}

HRESULT XmlDocument::get_documentElement(XmlElement* element) const
{
  if (element == nullptr)
    return E_POINTER;
  *element = XmlElement();
  if (!tree_)
    return E_POINTER;
  if (XmlTestFails(XML_CALL_GET_DOCUMENT_ELEMENT, nullptr))
    return E_FAIL;
  const pugi::xml_node root = tree_->Root();
  if (!root)
    return S_FALSE;
  static_cast<XmlNode&>(*element) = XmlAccess::MakeNode(tree_, root);
  return S_OK;
}

HRESULT XmlDocument::put_async(VARIANT_BOOL async)
{
  async_ = async;
  return tree_ ? S_OK : E_POINTER;
}

HRESULT XmlDocument::put_validateOnParse(VARIANT_BOOL validate)
{
  validateOnParse_ = validate;
  return tree_ ? S_OK : E_POINTER;
}

HRESULT XmlDocument::put_resolveExternals(VARIANT_BOOL resolve)
{
  resolveExternals_ = resolve;
  return tree_ ? S_OK : E_POINTER;
}

HRESULT XmlDocument::put_preserveWhiteSpace(VARIANT_BOOL preserve)
{
  preserveWhiteSpace_ = preserve;
  return tree_ ? S_OK : E_POINTER;
}

HRESULT XmlDocument::GetInterfaceSafetyOptions(DWORD* supported, DWORD* enabled) const
{
  if (supported == nullptr || enabled == nullptr)
    return E_POINTER;
  *supported = 0;
  *enabled = 0;
  return tree_ ? S_OK : E_POINTER;
}

HRESULT XmlDocument::SetInterfaceSafetyOptions(DWORD optionMask, DWORD enabledOptions)
{
  (void)enabledOptions;
  if (!tree_)
    return E_POINTER;
  return optionMask == 0 ? S_OK : E_FAIL;
}

// ---- Failure hook -------------------------------------------------------------------

void XmlFailCallForTest(XmlCall call, int nth, const WCHAR* name, int count, XmlFailAction action)
{
  FailRule rule{call, name == nullptr, std::string(), nth < 1 ? 1 : nth, count < 0 ? 1 : count, action, 0};
  if (name != nullptr)
    xmlutf8::AppendUtf8(name, false, &rule.name);
  Hook().rules.push_back(std::move(rule));
  xmlHookFast.anyRule = true;
}

int XmlCallCountForTest(XmlCall call)
{
  return call >= 0 && call < XML_CALL_COUNT ? xmlHookFast.counts[call] : 0;
}

bool XmlTestWantsNamedFiles()
{
  return Hook().namedFiles;
}

void XmlUseNamedTemporaryFilesForTest(bool named)
{
  Hook().namedFiles = named;
}

void XmlResetForTest()
{
  HookState& hook = Hook();
  hook.namedFiles = false;
  hook.rules.clear();
  xmlHookFast.anyRule = false;
  for (int& count : xmlHookFast.counts)
    count = 0;
}
