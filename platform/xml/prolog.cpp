// What comes before the root element, read to the grammar of XML 1.0 here
// rather than by pugixml, which forgives much of it: the XML declaration,
// comments, processing instructions, white space and the document type
// declaration with its internal subset. Also the one check of what follows the
// root that pugixml cannot make. Start reading at XmlCheckOutsideRoot.
#include "platform/xml/strict.h"

#include "platform/xml/chars.h"

#include <vector>

namespace {

// ASCII bytes that may stand in a name; every byte from 0x80 on may too, and
// the name as a whole is then checked by the full character classes.
bool MayBeInName(char c)
{
  return static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == ':' || c == '_' || c == '-' || c == '.';
}

// PubidChar: the characters a public identifier may hold.
bool IsPublicIdChar(char c)
{
  return c == ' ' || c == '\r' || c == '\n' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || std::string_view("-'()+,./:=?;!*#@$_%").find(c) != std::string_view::npos;
}

// Reads the grammar from left to right. A step that does not match says
// false, wherever it stopped: the text is then refused as a whole.
class PrologReader {
 public:
  PrologReader(std::string_view text, std::size_t at) : text_(text), at_(at) {}

  std::size_t Place() const { return at_; }
  bool AtEnd() const { return at_ >= text_.size(); }
  bool Peek(std::string_view word) const { return text_.substr(at_, word.size()) == word; }
  bool Take(std::string_view word)
  {
    if (!Peek(word)) return false;
    at_ += word.size();
    return true;
  }
  // S?: true when there was white space.
  bool SkipSpace()
  {
    const std::size_t before = at_;
    while (at_ < text_.size() && xmlutf8::IsXmlSpace(text_[at_]))
      ++at_;
    return at_ > before;
  }

  // A Name. A name ends before the first ASCII byte no name may hold: in
  // this grammar only such a byte may follow one.
  bool TakeName(std::string_view* name)
  {
    std::size_t end = at_;
    while (end < text_.size() && MayBeInName(text_[end]))
      ++end;
    *name = text_.substr(at_, end - at_);
    if (!xmlutf8::IsXmlName(*name)) return false;
    at_ = end;
    return true;
  }
  bool TakeName()
  {
    std::string_view name;
    return TakeName(&name);
  }

  // Comment: "<!--", text without "--", "-->".
  bool TakeComment()
  {
    if (!Peek("<!--")) return false;
    const std::size_t close = text_.find("--", at_ + 4);
    if (close == std::string_view::npos || text_.substr(close, 3) != "-->") return false;
    at_ = close + 3;
    return true;
  }

  // PI: "<?", a target other than "xml", then "?>" or white space and any
  // text up to "?>".
  bool TakeProcessingInstruction()
  {
    if (!Peek("<?")) return false;
    at_ += 2;
    std::string_view target;
    if (!TakeName(&target) || !XmlIsProcessingTarget(target)) return false;
    if (Take("?>")) return true;
    if (!SkipSpace()) return false;
    const std::size_t close = text_.find("?>", at_);
    if (close == std::string_view::npos) return false;
    at_ = close + 2;
    return true;
  }

  // SystemLiteral: any text in quotes; PubidLiteral: public-identifier
  // characters in quotes.
  bool TakeLiteral(bool publicId)
  {
    if (AtEnd() || (text_[at_] != '"' && text_[at_] != '\'')) return false;
    const char quote = text_[at_];
    const std::size_t close = text_.find(quote, at_ + 1);
    if (close == std::string_view::npos) return false;
    if (publicId)
      for (std::size_t i = at_ + 1; i < close; ++i)
        if (!IsPublicIdChar(text_[i])) return false;
    at_ = close + 1;
    return true;
  }

  // The end of a markup declaration: S? ">".
  bool TakeClose()
  {
    SkipSpace();
    return Take(">");
  }

  // elementdecl: "<!ELEMENT" S Name S contentspec S? ">".
  bool TakeElementDeclaration()
  {
    if (!Take("<!ELEMENT") || !SkipSpace() || !TakeName() || !SkipSpace()) return false;
    if (!Take("EMPTY") && !Take("ANY")) {
      if (!Take("(")) return false;
      SkipSpace();
      if (!(Peek("#PCDATA") ? TakeMixedContent() : TakeChildrenContent())) return false;
    }
    return TakeClose();
  }

  // NotationDecl: "<!NOTATION" S Name S (ExternalID | PublicID) S? ">", where
  // ExternalID is "SYSTEM" S SystemLiteral or "PUBLIC" S PubidLiteral S
  // SystemLiteral, and PublicID is "PUBLIC" S PubidLiteral.
  bool TakeNotationDeclaration()
  {
    if (!Take("<!NOTATION") || !SkipSpace() || !TakeName() || !SkipSpace()) return false;
    if (Take("SYSTEM")) {
      if (!SkipSpace() || !TakeLiteral(false)) return false;
    } else if (Take("PUBLIC")) {
      if (!SkipSpace() || !TakeLiteral(true)) return false;
      if (SkipSpace() && !Peek(">") && !TakeLiteral(false)) return false;
    } else {
      return false;
    }
    return TakeClose();
  }

  // An attribute-list declaration that declares no attribute, "<!ATTLIST" S
  // Name S? ">", changes nothing and is read; one that declares any is
  // refused (see CheckInternalSubset).
  bool TakeEmptyAttributeListDeclaration() { return Take("<!ATTLIST") && SkipSpace() && TakeName() && TakeClose(); }

 private:
  // After "(" S? at "#PCDATA": Mixed, "(" S? "#PCDATA" (S? "|" S? Name)* S?
  // ")*", or without names "(" S? "#PCDATA" S? ")" with the "*" optional.
  bool TakeMixedContent()
  {
    Take("#PCDATA");
    bool named = false;
    for (;;) {
      SkipSpace();
      if (Take(")")) return Take("*") || !named;
      if (!Take("|")) return false;
      SkipSpace();
      if (!TakeName()) return false;
      named = true;
    }
  }

  // After the first "(" S?: children, a choice or sequence of content
  // particles, nested to any depth, each particle and group optionally
  // followed by "?", "*" or "+". A choice separates its particles with "|",
  // a sequence with ","; never both in one group. Read without recursion,
  // one separator per open group (0 while it holds a single particle).
  bool TakeChildrenContent()
  {
    std::vector<char> separators(1, 0);
    for (;;) {
      // A content particle: a name or a group.
      if (Take("(")) {
        separators.push_back(0);
        SkipSpace();
        continue;
      }
      if (!TakeName()) return false;
      TakeRepetition();
      // Then separators and closings up to the next particle.
      for (;;) {
        SkipSpace();
        if (Take(")")) {
          separators.pop_back();
          TakeRepetition();
          if (separators.empty()) return true;
          continue;
        }
        if (AtEnd() || (text_[at_] != '|' && text_[at_] != ',')) return false;
        const char separator = text_[at_++];
        if (separators.back() != 0 && separators.back() != separator) return false;
        separators.back() = separator;
        SkipSpace();
        break;
      }
    }
  }

  void TakeRepetition()
  {
    if (!Take("?") && !Take("*")) Take("+");
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// intSubset, after "[": markup declarations, comments, processing
// instructions and white space, up to "]". Entity and attribute-list
// declarations and parameter-entity references would change what the
// document says, and this DOM processes no DTD: each makes the file unreadable.
bool CheckInternalSubset(PrologReader* reader)
{
  for (;;) {
    reader->SkipSpace();
    if (reader->Take("]")) return true;
    bool read;
    if (reader->Peek("<!--"))
      read = reader->TakeComment();
    else if (reader->Peek("<?"))
      read = reader->TakeProcessingInstruction();
    else if (reader->Peek("<!ELEMENT"))
      read = reader->TakeElementDeclaration();
    else if (reader->Peek("<!NOTATION"))
      read = reader->TakeNotationDeclaration();
    else if (reader->Peek("<!ATTLIST"))
      read = reader->TakeEmptyAttributeListDeclaration();
    else
      read = false;  // "<!ENTITY", "%", the end of the text or anything else
    if (!read) return false;
  }
}

// doctypedecl, at "<!DOCTYPE": S Name (S ExternalID)? S? ("[" intSubset "]"
// S?)? ">". An external identifier names a subset this DOM never reads,
// whose declarations it would silently miss: refused like them.
bool CheckDocumentType(PrologReader* reader)
{
  if (!reader->Take("<!DOCTYPE") || !reader->SkipSpace() || !reader->TakeName()) return false;
  reader->SkipSpace();
  if (reader->Take("[")) {
    if (!CheckInternalSubset(reader)) return false;
    reader->SkipSpace();
  }
  return reader->Take(">");
}

}  // namespace

bool XmlIsProcessingTarget(std::string_view target)
{
  if (!xmlutf8::IsXmlName(target)) return false;
  return !(target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l');
}

bool XmlCheckOutsideRoot(std::string_view text, bool declared, std::size_t* root)
{
  // A document ends with the root's end tag or with a comment, a processing
  // instruction and white space, so its last character but white space is
  // ">"; pugixml takes a lone "<" at the very end for the end of the text.
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  if (last == std::string_view::npos || text[last] != '>') return false;

  // XmlDecodeToUtf8 has checked the declaration, which holds no "?>".
  std::size_t start = 0;
  if (declared) {
    start = text.find("?>");
    if (start == std::string_view::npos) return false;
    start += 2;
  }
  PrologReader reader(text, start);
  bool typed = false;
  for (;;) {
    reader.SkipSpace();
    bool read;
    if (reader.Peek("<!--")) {
      read = reader.TakeComment();
    } else if (reader.Peek("<?")) {
      read = reader.TakeProcessingInstruction();
    } else if (reader.Peek("<!DOCTYPE") && !typed) {
      read = CheckDocumentType(&reader);
      typed = true;
    } else {
      // The root element's "<", or no document: pugixml reads from here.
      if (!reader.Peek("<") || reader.Peek("<!")) return false;
      *root = reader.Place();
      return true;
    }
    if (!read) return false;
  }
}
