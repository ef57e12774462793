// The layer's XML DOM: documents, elements, attributes, text nodes, child lists
// and attribute maps, with load and save. The calls are shaped after the DOM
// the data file was written against (createElement, appendChild, get_childNodes,
// getAttribute, load, save, ...); handles take the place of interface pointers
// and owned strings the place of allocated ones, so nothing is released by hand.
// Every call that can fail says so in its HRESULT.
//
// Safety: loading is as strict as a conforming XML 1.0 processor: a file loads
// only when it is well-formed, every byte is valid in its encoding (a declared
// encoding is honoured, any that ICU knows; an unknown one makes the file
// unreadable), and its references are the five predefined entities and
// characters XML allows. Loading never processes a document type
// declaration: it is read to the grammar of its markup declarations, and one
// that declares entities or attributes, references a parameter entity or
// names an external subset makes the file unreadable. Loading never opens
// anything but the named file, and refuses files larger than
// XML_MAX_FILE_BYTES, so the memory a load takes is bounded by a fixed
// multiple of that size. Saving always produces well-formed XML 1.0 in UTF-8:
// characters that XML 1.0 cannot carry are left out of text and attribute
// values, and the file is replaced atomically (see XmlDocument::save).
//
// Start reading at XmlCreateDocument and XmlDocument; the failure hook for
// tests is at the end.
#pragma once

#include "platform/types.h"
#include "platform/error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using VARIANT_BOOL = SHORT;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Safety option bits of the document. This DOM has no unsafe behaviour to
// restrict, so it supports none of them (GetInterfaceSafetyOptions reports 0).
inline constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 1;
inline constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_DATA = 2;

// Files above this size are not loaded.
inline constexpr long long XML_MAX_FILE_BYTES = 256LL * 1024 * 1024;

enum XmlNodeType : int {
  XML_NODE_INVALID = 0,
  XML_NODE_ELEMENT = 1,
  XML_NODE_ATTRIBUTE = 2,
  XML_NODE_TEXT = 3,
  XML_NODE_CDATA_SECTION = 4,
  XML_NODE_DOCUMENT = 9,
};

struct XmlTree;  // the document's storage, shared by every handle into it

// What every handle needs of the storage: the count of handles holding it.
struct XmlTreeBase {
  long references = 0;
  virtual ~XmlTreeBase() = default;
};

// A counted reference to a document's storage; the last one frees it. The
// count is not atomic: a document and all its handles belong to one thread.
class XmlTreeRef {
 public:
  XmlTreeRef() = default;
  explicit XmlTreeRef(XmlTreeBase* tree) : tree_(tree) { Hold(); }
  XmlTreeRef(const XmlTreeRef& other) : tree_(other.tree_) { Hold(); }
  XmlTreeRef(XmlTreeRef&& other) noexcept : tree_(other.tree_) { other.tree_ = nullptr; }
  XmlTreeRef& operator=(const XmlTreeRef& other)
  {
    if (tree_ != other.tree_) {
      XmlTreeBase* old = tree_;
      tree_ = other.tree_;
      Hold();
      Drop(old);
    }
    return *this;
  }
  XmlTreeRef& operator=(XmlTreeRef&& other) noexcept
  {
    if (this != &other) {
      XmlTreeBase* old = tree_;
      tree_ = other.tree_;
      other.tree_ = nullptr;
      Drop(old);
    }
    return *this;
  }
  ~XmlTreeRef() { Drop(tree_); }

  void reset()
  {
    XmlTreeBase* old = tree_;
    tree_ = nullptr;
    Drop(old);
  }
  explicit operator bool() const { return tree_ != nullptr; }
  bool operator==(const XmlTreeRef& other) const { return tree_ == other.tree_; }
  XmlTree* operator->() const;  // inside the layer only

 private:
  void Hold() const
  {
    if (tree_ != nullptr) ++tree_->references;
  }
  static void Drop(XmlTreeBase* tree)
  {
    if (tree != nullptr && --tree->references == 0) delete tree;
  }
  XmlTreeBase* tree_ = nullptr;
};
class XmlNodeList;
class XmlNamedNodeMap;
class XmlElement;

// A handle to one node (element, text, attribute or the document itself). A
// default-made handle is null; calls on a null handle return E_POINTER. A
// handle keeps its document's storage alive.
class XmlNode {
 public:
  XmlNode() = default;
  explicit operator bool() const { return bool(tree_); }

  // Elements: the tag name; attributes: the attribute name; text "#text",
  // CDATA "#cdata-section", the document "#document".
  HRESULT get_nodeName(std::wstring* name) const;
  // The same as a view of the document's own copy, valid while any handle
  // into the document lives; reading it allocates nothing.
  HRESULT get_nodeName(std::wstring_view* name) const;
  HRESULT get_nodeType(XmlNodeType* type) const;

  // The node's children in document order (an attribute or a text node has
  // none). The list is live: it shows the children as they are when read.
  HRESULT get_childNodes(XmlNodeList* list) const;

  // The node's text: for an element (or the document) the character data of
  // all its descendants joined in document order, for a text node its text,
  // for an attribute its value.
  HRESULT get_nodeTypedValue(std::wstring* text) const;

  // Sets the value of a text node or an attribute; E_FAIL for an element.
  HRESULT put_nodeValue(const WCHAR* value);

  // Moves child (an element or text node of the same document, not this node
  // nor one of its ancestors) to the end of this node's children; *appended is
  // the child. The document itself takes one element only.
  HRESULT appendChild(const XmlNode& child, XmlNode* appended);

  // The attribute map of an element; E_FAIL for any other node.
  HRESULT get_attributes(XmlNamedNodeMap* map) const;

  // The element view of this node; E_FAIL (and *element null) when it is no element.
  HRESULT QueryElement(XmlElement* element) const;

 protected:
  friend struct XmlAccess;
  XmlTreeRef tree_;
  std::uint32_t node_ = 0;       // the node's place in its document's storage; for an attribute: 0
  std::uint32_t attribute_ = 0;  // an attribute's place plus one; 0 for every other node
};

class XmlElement : public XmlNode {
 public:
  // S_OK and the value when the element has the attribute; S_FALSE and an
  // empty value when it has not.
  HRESULT getAttribute(const WCHAR* name, std::wstring* value) const;
};

// The children of a node, as they are when the list is read. Walking it in
// order costs one step per item; the list holds no copy of the children.
class XmlNodeList {
 public:
  HRESULT get_length(LONG* length) const;
  // S_OK and the node; S_FALSE and a null node when index is out of range.
  HRESULT get_item(LONG index, XmlNode* item) const;

 private:
  friend class XmlNode;
  XmlTreeRef tree_;
  std::uint32_t parent_ = 0;
  bool empty_ = true;  // the list of an attribute or of a null handle
  // The item asked for last, valid while the document's change count is
  // cursorVersion_, so that the next one is one step away.
  mutable std::uint32_t cursorVersion_ = 0;
  mutable std::uint32_t cursorIndex_ = 0;
  mutable std::uint32_t cursorNode_ = 0;
};

// The attributes of one element.
class XmlNamedNodeMap {
 public:
  // Gives the element the attribute's name and value, replacing an attribute
  // of the same name; *result is the element's attribute node.
  HRESULT setNamedItem(const XmlNode& attribute, XmlNode* result);
  HRESULT get_length(LONG* length) const;

 private:
  friend class XmlNode;
  XmlTreeRef tree_;
  std::uint32_t element_ = 0;
};

// A document. Not copyable: load gives it new storage, and every handle taken
// before keeps the old storage, so no handle ever points into freed memory.
class XmlDocument : public XmlNode {
 public:
  XmlDocument() = default;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  XmlDocument(XmlDocument&&) = default;
  XmlDocument& operator=(XmlDocument&&) = default;

  // New nodes belong to the document but stand outside its tree until
  // appended. Names must be XML names (E_FAIL otherwise); text that XML 1.0
  // cannot carry is left out.
  HRESULT createElement(const WCHAR* name, XmlElement* element);
  HRESULT createTextNode(const WCHAR* text, XmlNode* node);
  HRESULT createAttribute(const WCHAR* name, XmlNode* attribute);

  // The root element; S_FALSE and a null element when the document has none.
  HRESULT get_documentElement(XmlElement* element) const;

  // Loading is always complete when load returns, which is also all an
  // asynchronous load promises, so either wish is met. It never validates
  // nor resolves anything: E_NOTIMPL when asked to, S_OK otherwise.
  HRESULT put_async(VARIANT_BOOL async);
  HRESULT put_validateOnParse(VARIANT_BOOL validate);
  HRESULT put_resolveExternals(VARIANT_BOOL resolve);
  // When false (the start value is true), white-space-only text between
  // elements is dropped on load; the text of an element holding nothing else
  // is always kept.
  HRESULT put_preserveWhiteSpace(VARIANT_BOOL preserve);

  HRESULT GetInterfaceSafetyOptions(DWORD* supported, DWORD* enabled) const;
  // E_FAIL when optionMask names an option that is not supported.
  HRESULT SetInterfaceSafetyOptions(DWORD optionMask, DWORD enabledOptions);

  // Replaces the document's content with the file's. S_OK and *success
  // VARIANT_TRUE when the file was read and is well-formed XML 1.0 (see
  // Safety above); otherwise S_FALSE, *success VARIANT_FALSE and an empty
  // document.
  HRESULT load(const WCHAR* path, VARIANT_BOOL* success);

  // Writes the document to path, replacing the file atomically: the bytes go
  // to a new file of mode 0600 in the same folder, which is flushed, renamed
  // over path, and the folder flushed. When path is a symbolic link, the file
  // it points to is replaced; a link whose target cannot be reached is left
  // alone and the save fails. Before writing, the temporary files an earlier
  // save killed half-way left in the folder are removed (names of exactly
  // that form only), so that they never take the room this save needs. On any
  // failure the previous file is left as it was, no temporary file stays
  // behind, and the result is HRESULT_FROM_WIN32 of the reason, which is also
  // the thread's last error (ERROR_DISK_FULL, ERROR_ACCESS_DENIED,
  // ERROR_WRITE_PROTECT, ERROR_CANT_RESOLVE_FILENAME for such a link, ...;
  // see ErrorCodeFromErrno). E_FAIL for a document without a root element.
  HRESULT save(const WCHAR* path) const;

 private:
  VARIANT_BOOL preserveWhiteSpace_ = VARIANT_TRUE;
};

// Makes a new, empty document (in place of creating the DOM object).
HRESULT XmlCreateDocument(XmlDocument* document);

// ---- A document as bytes, for a program with a reader and writer of its own --------

// Writes text, which the caller vouches is a whole well-formed XML 1.0
// document in UTF-8, to path as XmlDocument::save writes a document: the
// same atomic replacement, mode 0600, symbolic links and clean-up, and the
// same failure hooks (XML_CALL_SAVE, _SAVE_WRITE, _SAVE_FLUSH, _SAVE_RENAME).
HRESULT XmlSaveText(const WCHAR* path, std::string_view text);

// Whether XML 1.0 can carry the code point in text (tab, line feed, carriage
// return, U+0020..U+D7FF, U+E000..U+FFFD, U+10000..U+10FFFF): the rule the
// loader holds every file to, for a reader of its own.
bool XmlIsCharacter(char32_t c);

// The bytes of the file at path, read as XmlDocument::load reads a file (a
// regular file of at most XML_MAX_FILE_BYTES, opened without waiting),
// followed by one zero byte that is no part of the file; nothing is checked.
// S_OK; S_FALSE and no bytes when there is no such file or it cannot be read.
HRESULT XmlReadFileBytes(const WCHAR* path, std::vector<char>* bytes);

// ---- Failure hook, for tests only; the program never calls these ----------------

enum XmlCall : int {
  XML_CALL_CREATE_DOCUMENT,
  XML_CALL_CREATE_ELEMENT,
  XML_CALL_CREATE_TEXT_NODE,
  XML_CALL_CREATE_ATTRIBUTE,
  XML_CALL_APPEND_CHILD,
  XML_CALL_PUT_NODE_VALUE,
  XML_CALL_GET_ATTRIBUTES,
  XML_CALL_SET_NAMED_ITEM,
  XML_CALL_GET_DOCUMENT_ELEMENT,
  XML_CALL_GET_CHILD_NODES,
  XML_CALL_GET_LENGTH,
  XML_CALL_GET_ITEM,
  XML_CALL_GET_NODE_NAME,
  XML_CALL_GET_TYPED_VALUE,
  XML_CALL_QUERY_ELEMENT,
  XML_CALL_GET_ATTRIBUTE,
  XML_CALL_LOAD,
  XML_CALL_SAVE,         // the whole save, before anything is written
  XML_CALL_SAVE_WRITE,   // a write of the file's bytes (fails after part of them, as a full disk does)
  XML_CALL_SAVE_FLUSH,   // the flush of the new file
  XML_CALL_SAVE_RENAME,  // the rename over the old file
  XML_CALL_COUNT,
};

enum XmlFailAction : int {
  XML_FAIL_ERROR,  // the call returns its failure
  XML_FAIL_KILL,   // the process dies on the spot with SIGKILL (for crash tests in a child process)
};

// From now on the nth call (1-based) of that kind that concerns a node named
// name fails, and so do the count - 1 matching calls after it (count 0: every
// matching call from the nth on). A null name matches every call. The name is
// that of the element or attribute created, of the child appended, of the
// attribute set or asked for, or of the node whose name, children, text,
// attributes or element view is asked for; calls on no node (document
// creation, load, save, list lengths and items) match only a null name.
// Several rules may stand at once.
void XmlFailCallForTest(XmlCall call, int nth, const WCHAR* name = nullptr, int count = 1,
                        XmlFailAction action = XML_FAIL_ERROR);

// Number of calls of that kind since the last reset, failed ones included.
int XmlCallCountForTest(XmlCall call);

// Removes every rule and sets every count to 0 (and ends the named-file mode below).
void XmlResetForTest();

// Makes save write its new file under a temporary name from the start, as it
// does where the file system offers no unnamed files.
void XmlUseNamedTemporaryFilesForTest(bool named);
