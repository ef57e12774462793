// Differential fuzz target: arbitrary bytes as the data file, the loader's
// verdict (the file read completely or not) against libxml2's verdict on
// whether the same bytes are a well-formed XML 1.0 document. A file the loader
// reads that libxml2 refuses stops the run, always. A file libxml2 reads that
// the loader refuses stops it too, except where the two are agreed to differ:
//
// 1. The document type declaration: the loader processes no DTD, so it
//    refuses a document whose DTD declares an entity or attributes,
//    references a parameter entity or names an external subset, all of which
//    libxml2 reads. What else an internal subset may hold (element and
//    notation declarations, attribute-list declarations without attributes,
//    comments, processing instructions) both read to the same grammar.
// 2. "<!DOCTYPE" directly followed by the name: XML requires white space
//    between them, libxml2 does without.
// 3. A UTF-8 byte-order mark before a declaration that names another
//    encoding: a fatal error in XML 1.0 (the text is not in the encoding it
//    declares); libxml2 follows the declaration.
// 4. UTF-7's "+" directly before a character that is neither a base64 digit
//    nor "-": ill-formed by RFC 2152, and ICU, which the loader decodes with,
//    refuses it; glibc's iconv, which libxml2 decodes with, drops the "+".
// 5. The version "1." in the XML declaration: XML's VersionNum has at least
//    one digit after the point, libxml2 reads it without.
//
// Nothing else: the encodings both know, characters, names, references,
// comments, processing instructions, CDATA sections and what may stand around
// the root element must give the same verdict.
#include "core/diary.h"
#include "core/preferences.h"
#include "datafile/datafile_internal.h"
#include "scratch_home.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/xmlerror.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string dataFile;

// ---- libxml2's verdict ----------------------------------------------------------------

// What libxml2 met that makes a refusal by the loader one of the agreed
// differences, by their numbers above.
struct Agreed {
  bool refusedDtd = false;           // 1
  bool unspacedDoctype = false;      // 2
  bool contradictedMark = false;     // 3
  bool utf7EmptyShift = false;       // 4
  bool versionWithoutDigit = false;  // 5
  bool Any() const
  {
    return refusedDtd || unspacedDoctype || contradictedMark || utf7EmptyShift || versionWithoutDigit;
  }
};

Agreed* Of(void* parser) { return static_cast<Agreed*>(static_cast<xmlParserCtxtPtr>(parser)->_private); }

// The DTD handlers note what they see, then do what libxml2's own tree
// building does.
void OnEntityDeclaration(void* parser, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                         xmlChar* content)
{
  Of(parser)->refusedDtd = true;
  xmlSAX2EntityDecl(parser, name, type, publicId, systemId, content);
}

void OnAttributeDeclaration(void* parser, const xmlChar* element, const xmlChar* name, int type, int def,
                            const xmlChar* value, xmlEnumerationPtr tree)
{
  Of(parser)->refusedDtd = true;
  xmlSAX2AttributeDecl(parser, element, name, type, def, value, tree);
}

bool IsBlank(xmlChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Called with the parser just past the name and the white space after it
// when there is no external identifier; the decoded text before that is
// still in the input buffer.
void OnInternalSubset(void* parser, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId)
{
  if (publicId != nullptr || systemId != nullptr) Of(parser)->refusedDtd = true;
  const xmlParserInputPtr input = static_cast<xmlParserCtxtPtr>(parser)->input;
  const xmlChar* before = input->cur;
  while (before > input->base && IsBlank(before[-1]))
    --before;
  before -= std::strlen(reinterpret_cast<const char*>(name));
  if (before > input->base && !IsBlank(before[-1])) Of(parser)->unspacedDoctype = true;
  xmlSAX2InternalSubset(parser, name, publicId, systemId);
}

// Set when libxml2's decoder met bytes it could not convert: libxml2 then
// ends its input there and may still call what it read well-formed.
bool undecodable = false;

void NoteError(void*, xmlErrorPtr error)
{
  if (error->domain == XML_FROM_I18N || error->domain == XML_FROM_IO) undecodable = true;
}

// An encoding name as ICU and iconv compare them: letters and digits only,
// in upper case.
std::string Letters(const char* name)
{
  std::string letters;
  for (; *name != 0; ++name)
    if (std::isalnum(static_cast<unsigned char>(*name)))
      letters += static_cast<char>(std::toupper(static_cast<unsigned char>(*name)));
  return letters;
}

// Whether the bytes hold a "+" followed by anything but a base64 digit or "-".
bool HasEmptyShift(const std::uint8_t* data, std::size_t size)
{
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != '+') continue;
    if (i + 1 == size) return true;
    const std::uint8_t next = data[i + 1];
    if (!std::isalnum(next) && next != '+' && next != '/' && next != '-') return true;
  }
  return false;
}

// libxml2's verdict: the document is well-formed. Nothing is fetched, no
// entity is substituted, and XML_PARSE_HUGE lifts its limit on nesting depth.
bool LibxmlReadsWellFormed(const std::uint8_t* data, std::size_t size, Agreed* agreed)
{
  xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(reinterpret_cast<const char*>(data), static_cast<int>(size));
  if (parser == nullptr) return false;  // empty input
  xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  parser->_private = agreed;
  parser->sax->entityDecl = OnEntityDeclaration;
  parser->sax->attributeDecl = OnAttributeDeclaration;
  parser->sax->internalSubset = OnInternalSubset;
  undecodable = false;
  xmlParseDocument(parser);
  // libxml2 also ends its input at a zero character and before a UTF-16
  // file's odd last byte, and then says only whether what came before was
  // well-formed: its verdict counts when it read everything.
  const bool wellFormed = parser->wellFormed != 0 && !undecodable && xmlByteConsumed(parser) == static_cast<long>(size);
  if (parser->hasPErefs != 0) agreed->refusedDtd = true;
  // The decoder libxml2 ended with; none for UTF-8.
  const xmlCharEncodingHandler* decoder =
      parser->input != nullptr && parser->input->buf != nullptr ? parser->input->buf->encoder : nullptr;
  const std::string encoding = decoder != nullptr ? Letters(decoder->name) : "UTF8";
  agreed->contradictedMark = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 && encoding != "UTF8";
  agreed->utf7EmptyShift =
      (encoding == "UTF7" || encoding == "UNICODE11UTF7" || encoding == "CSUNICODE11UTF7") && HasEmptyShift(data, size);
  agreed->versionWithoutDigit =
      parser->version != nullptr && std::strcmp(reinterpret_cast<const char*>(parser->version), "1.") == 0;
  xmlFreeDoc(parser->myDoc);
  xmlFreeParserCtxt(parser);
  return wellFormed;
}

// ---- The loader's verdict -------------------------------------------------------------

// The file was read completely.
bool LoaderReadsCompletely(const std::uint8_t* data, std::size_t size)
{
  fuzz_scratch::WriteDataFile(dataFile, data, size);
  DiaryClearAll();
  ResetPreferencesForTest();
  SetKeepDataFile(0);
  const bool read = LoadDataFile() == 1;
  DiaryClearAll();
  // Whatever the loader may have moved aside goes with the file.
  for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(dataFile).parent_path()))
    std::filesystem::remove_all(item.path());
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  dataFile = fuzz_scratch::MakeHome("fuzz-wellformed");
  xmlInitParser();
  xmlSetStructuredErrorFunc(nullptr, NoteError);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const bool loaded = LoaderReadsCompletely(data, size);
  Agreed agreed;
  const bool wellFormed = LibxmlReadsWellFormed(data, size, &agreed);
  if (loaded == wellFormed || (!loaded && agreed.Any())) return 0;
  std::fprintf(stderr, "disagreement: the loader %s the file, libxml2 %s it\n", loaded ? "read" : "refused",
               wellFormed ? "reads" : "refuses");
  fuzz_scratch::RemoveHome();  // abort runs no exit handler
  std::abort();
}
