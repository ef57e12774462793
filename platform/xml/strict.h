// Inside the layer's XML DOM: what makes loading as strict as a conforming
// XML 1.0 processor. pugixml parses fast but forgives much; these checks
// refuse what it forgives.
//
// A load runs them in this order: XmlDecodeToUtf8 (xml/encoding.cpp) turns the
// file into checked UTF-8 text by its byte-order mark and declared encoding;
// XmlCheckOutsideRoot (xml/prolog.cpp) reads everything before the root
// element to the grammar, the document type declaration included, so pugixml
// never sees it; pugixml parses the text from the root element on with the
// options XML_STRICT_PARSE_OPTIONS; and XmlCheckAndCopy (xml/wellformed.cpp)
// checks what pugixml left unchecked and copies the tree into the DOM's own
// storage in one walk, references turned into their characters, leaving out
// every node the DOM never shows (comments, processing instructions, and
// white space the document's setting drops).
#pragma once

#include <pugixml.hpp>

struct XmlTree;

#include <cstddef>
#include <string_view>
#include <vector>

// Escapes are left to XmlCheckAndCopy; comments, processing instructions,
// declarations and document types are kept so that it can check them (the
// last two are refused where pugixml meets them: after the root element or
// inside it); all white space is kept so that it can apply the document's own
// rule; fragment parsing keeps text outside the root element, which XML does
// not allow.
inline constexpr unsigned int XML_STRICT_PARSE_OPTIONS =
    pugi::parse_cdata | pugi::parse_eol | pugi::parse_wconv_attribute | pugi::parse_ws_pcdata | pugi::parse_comments |
    pugi::parse_pi | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_fragment;

// The file's bytes as UTF-8 text. bytes holds the file; on success it holds
// the text from *start on (the byte-order mark, if any, left before it),
// every byte of it well-formed UTF-8 of characters XML allows, followed by
// one zero byte that is no part of it; *declared tells whether the text opens
// with an XML declaration. false when the file is no text XML can read: an
// encoding nobody knows or one its byte-order mark contradicts, bytes that
// are invalid in their encoding, a character XML does not allow, a
// malformed XML declaration.
bool XmlDecodeToUtf8(std::vector<char>* bytes, std::size_t* start, bool* declared);

// The XML declaration at the start of text, if any. true when there is none
// or it follows the grammar; *present tells which, *encoding is its encoding
// name (empty when it names none).
bool XmlReadDeclaration(std::string_view text, bool* present, std::string_view* encoding);

// Checks what lies outside the root element in text (as XmlDecodeToUtf8 gave
// it, declared as it said): the prolog by the grammar of XML 1.0, that is the
// declaration, comments, processing instructions, white space and at most one
// document type declaration, and that the text ends as a document ends. true
// when both hold; *root is then where the root element's "<" stands. The
// internal subset of a document type may hold element and notation
// declarations, attribute-list declarations that declare no attribute,
// comments and processing instructions; an entity declaration, an
// attribute-list declaration that declares attributes, a parameter-entity
// reference or an external subset makes the text unreadable, as this DOM
// processes no DTD.
bool XmlCheckOutsideRoot(std::string_view text, bool declared, std::size_t* root);

// A processing instruction's target: a name other than "xml" in any case.
bool XmlIsProcessingTarget(std::string_view target);

// Checks a tree that pugixml parsed with XML_STRICT_PARSE_OPTIONS from the
// text XmlCheckOutsideRoot found the root element in, and copies it into tree
// (a new document's storage) in the same walk. true when the tree is one
// well-formed element followed by nothing but comments, processing
// instructions and white space; tree then holds its elements, attributes,
// text and CDATA sections, every reference replaced. pugixml's tree is
// changed (references are replaced in place).
bool XmlCheckAndCopy(pugi::xml_document* document, bool preserveWhiteSpace, XmlTree* tree);
