// The dialog template reader: little-endian records, WCHAR fields, 4-byte
// alignment, never reading past the given size. Start at ParseTemplate.
#include "platform/resources/dialog_template.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Longest name or text a template field may hold; a longer one means the
// template is malformed.
constexpr size_t MAX_TEMPLATE_TEXT = 4096;

// Reads little-endian template data; with a known size it never reads past it.
class TemplateReader {
 public:
  TemplateReader(const BYTE* base, size_t size) : base_(base), size_(size) {}

  bool ok() const { return ok_; }

  template <typename T>
  T Read()
  {
    T value{};
    if (!Have(sizeof(T))) return value;
    std::memcpy(&value, base_ + offset_, sizeof(T));
    offset_ += sizeof(T);
    return value;
  }

  WCHAR ReadChar()
  {
    auto value = Read<std::uint32_t>();
    return static_cast<WCHAR>(value);
  }

  void AlignToFour() { offset_ = (offset_ + 3) & ~static_cast<size_t>(3); }

  std::wstring ReadString()
  {
    std::wstring text;
    for (;;) {
      WCHAR character = ReadChar();
      if (!ok_ || character == L'\0') return text;
      if (text.size() >= MAX_TEMPLATE_TEXT) {
        ok_ = false;
        return text;
      }
      text.push_back(character);
    }
  }

  // 0 = none, 0xFFFF + ordinal, or a zero-terminated text.
  TemplateField ReadField()
  {
    TemplateField field;
    WCHAR first = ReadChar();
    if (!ok_ || first == L'\0') return field;
    if (first == DLG_ORDINAL_MARK) {
      field.isOrdinal = true;
      field.ordinal = static_cast<WORD>(ReadChar());
      return field;
    }
    field.text.push_back(first);
    field.text += ReadString();
    return field;
  }

  const BYTE* ReadBytes(size_t count)
  {
    if (!Have(count)) return nullptr;
    const BYTE* bytes = base_ + offset_;
    offset_ += count;
    return bytes;
  }

 private:
  bool Have(size_t count)
  {
    if (!ok_ || offset_ > size_ || size_ - offset_ < count) ok_ = false;
    return ok_;
  }

  const BYTE* base_;
  size_t size_;
  size_t offset_ = 0;
  bool ok_ = true;
};

}  // namespace

bool ParseTemplate(const void* data, size_t size, ParsedTemplate* parsed)
{
  if (data == nullptr) return false;
  TemplateReader reader(static_cast<const BYTE*>(data), size);
  parsed->header = reader.Read<DLGTEMPLATE>();
  reader.AlignToFour();
  reader.ReadField();  // the menu: this screen has no window menus
  parsed->windowClass = reader.ReadField();
  parsed->title = reader.ReadString();
  if ((parsed->header.style & DS_SETFONT) != 0) {
    parsed->hasFont = true;
    parsed->pointSize = static_cast<int>(reader.ReadChar());
    parsed->face = reader.ReadString();
  }
  for (WORD index = 0; index < parsed->header.cdit && reader.ok(); ++index) {
    TemplateItem item;
    reader.AlignToFour();
    item.header = reader.Read<DLGITEMTEMPLATE>();
    reader.AlignToFour();
    item.windowClass = reader.ReadField();
    item.title = reader.ReadField();
    item.creationSize = static_cast<size_t>(reader.ReadChar());
    if (item.creationSize > 0) item.creationData = reader.ReadBytes(item.creationSize);
    parsed->items.push_back(std::move(item));
  }
  return reader.ok();
}

BOOL IsDialogTemplateValid(const void* data, size_t size)
{
  ParsedTemplate parsed;
  return ParseTemplate(data, size, &parsed) ? TRUE : FALSE;
}

}  // namespace platform
