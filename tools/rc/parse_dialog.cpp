// DIALOG statements and their controls, compiled to the dialog template
// layout that platform/dialog.h documents. Start at Parser::Dialog.
#include "parser.h"

namespace rc {

namespace {

// Dialog sets this bit whenever a FONT clause is present, and then also writes the point size and
// face.
constexpr std::uint32_t DIALOG_SETFONT = 0x40;
// The base style of each control. It is passed to Expression as the base, so a script can clear a
// bit of it with NOT.
constexpr std::uint32_t CHILD_VISIBLE = 0x40000000 | 0x10000000;

}  // namespace

// A number-or-text field of a dialog template.
void Parser::NameOrNumber(ByteWriter& writer, const std::u32string& text, std::optional<std::uint32_t> number)
{
  // A number takes precedence over the text and is written as the marker 0xFFFF followed by its
  // low 16 bits. Otherwise the zero-terminated text is written, which for an empty text is a
  // single zero Dword.
  if (number) {
    writer.Dword(0xFFFF);
    writer.Dword(*number & 0xFFFF);
  } else {
    writer.Text(text);
  }
}

// Reads the position, then the optional clauses in any order, then the controls, and writes
// nothing until all are read, because the header holds the control count and the final style.
std::vector<std::uint8_t> Parser::Dialog()
{
  std::uint32_t x = Expression();
  ExpectComma();
  std::uint32_t y = Expression();
  ExpectComma();
  std::uint32_t cx = Expression();
  ExpectComma();
  std::uint32_t cy = Expression();
  // Without a STYLE statement a dialog is a bordered pop-up with a system menu.
  std::uint32_t style = 0x80000000 | 0x00800000 | 0x00080000;
  std::uint32_t exStyle = 0;
  std::u32string caption;
  std::u32string className;
  std::optional<std::uint32_t> menuNumber;
  std::u32string menuName;
  bool hasMenu = false;
  bool hasFont = false;
  std::uint32_t pointSize = 0;
  std::u32string face;
  for (;;) {
    if (TakeName("STYLE")) {
      // Replaces the default style as a whole; the bits above are not merged in.
      style = Expression();
    } else if (TakeName("EXSTYLE")) {
      exStyle = Expression();
    } else if (TakeName("CAPTION")) {
      caption = ExpectString();
    } else if (TakeName("CLASS")) {
      className = ExpectString();
    } else if (TakeName("FONT")) {
      hasFont = true;
      pointSize = Expression();
      ExpectComma();
      face = ExpectString();
      // Weight, italic and character set of extended templates are not kept.
      while (TakeSymbol(","))
        Expression();
    } else if (TakeName("MENU")) {
      hasMenu = true;
      Key key = ResourceName();
      // ResourceName returns either a number from 1 to 65535 or a name with number 0, so zero here
      // means a name.
      if (key.number != 0)
        menuNumber = key.number;
      else
        menuName = key.text;
    } else {
      break;
    }
  }
  // Done after the loop because a STYLE clause that follows FONT would overwrite the bit.
  if (hasFont) style |= DIALOG_SETFONT;

  std::vector<ByteWriter> items;
  ExpectBegin();
  while (!TakeEnd())
    items.push_back(Control());
  // The count is stored in a 16-bit field.
  if (items.size() > 0xFFFF) Fail(Current().place, "too many controls");

  ByteWriter writer;
  writer.Dword(style);
  writer.Dword(exStyle);
  writer.Word(static_cast<std::uint32_t>(items.size()));
  // Word keeps the low 16 bits, so a coordinate of -5 is stored as 0xFFFB.
  writer.Word(x);
  writer.Word(y);
  writer.Word(cx);
  writer.Word(cy);
  // The header so far is 18 bytes (two Dwords and five Words), so this adds two bytes.
  writer.AlignTo4();
  if (!hasMenu)
    writer.Dword(0);
  else
    NameOrNumber(writer, menuName, menuNumber);
  if (className.empty())
    writer.Dword(0);
  else
    writer.Text(className);
  writer.Text(caption);
  if (hasFont) {
    writer.Dword(pointSize & 0xFFFF);
    writer.Text(face);
  }
  for (const ByteWriter& item : items) {
    // Control pads its bytes as if they began at offset 0, so each control must land on a multiple
    // of four for that padding to hold.
    writer.AlignTo4();
    writer.bytes.insert(writer.bytes.end(), item.bytes.begin(), item.bytes.end());
  }
  writer.AlignTo4();
  return writer.bytes;
}

// Matches the keyword with exact case. The result points into a static table, so it stays valid
// and needs no release; an unknown keyword gives nullptr.
const Parser::ControlKind* Parser::FindControlKind(const std::string& keyword)
{
  // The last column tells Control whether a text stands before the id; for the kinds with false
  // the statement starts with the id.
  static const ControlKind kinds[] = {
      {"LTEXT", 0x82, 0x0 | 0x00020000, true},
      {"CTEXT", 0x82, 0x1 | 0x00020000, true},
      {"RTEXT", 0x82, 0x2 | 0x00020000, true},
      {"PUSHBUTTON", 0x80, 0x0 | 0x00010000, true},
      {"DEFPUSHBUTTON", 0x80, 0x1 | 0x00010000, true},
      {"CHECKBOX", 0x80, 0x2 | 0x00010000, true},
      {"AUTOCHECKBOX", 0x80, 0x3 | 0x00010000, true},
      {"GROUPBOX", 0x80, 0x7, true},
      {"EDITTEXT", 0x81, 0x0 | 0x00800000 | 0x00010000, false},
      {"COMBOBOX", 0x85, 0x1 | 0x00010000, false},
      {"LISTBOX", 0x83, 0x1 | 0x00800000 | 0x00010000, false},
  };
  for (const ControlKind& kind : kinds)
    if (keyword == kind.keyword) return &kind;
  return nullptr;
}

// The class of a CONTROL statement: a predefined class by name, or any text.
std::optional<std::uint32_t> Parser::PredefinedClass(const std::u32string& name)
{
  // These numbers match the ones in FindControlKind, so CONTROL with class "button" and PUSHBUTTON
  // yield the same class field. ASCII case is ignored, and a name not listed gives nullopt, which
  // makes the caller write it as text.
  static const std::pair<const char32_t*, std::uint32_t> classes[] = {
      {U"BUTTON", 0x80},  {U"EDIT", 0x81},      {U"STATIC", 0x82},
      {U"LISTBOX", 0x83}, {U"SCROLLBAR", 0x84}, {U"COMBOBOX", 0x85},
  };
  std::u32string upper;
  for (char32_t c : name)
    upper.push_back(c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c);
  for (const auto& [className, number] : classes)
    if (upper == className) return number;
  return std::nullopt;
}

ByteWriter Parser::Control()
{
  Place place = Current().place;
  if (Current().kind != TokenKind::NAME) Fail(place, "expected a control statement");
  std::string keyword = Take().text;
  std::u32string text;
  std::optional<std::uint32_t> textNumber;
  std::u32string className;
  std::optional<std::uint32_t> classNumber;
  std::uint32_t style = CHILD_VISIBLE;
  std::uint32_t exStyle = 0;
  std::uint32_t id = 0;
  std::uint32_t x = 0, y = 0, cx = 0, cy = 0;

  // Also takes the comma after the text, so the caller goes straight on to the id.
  auto readText = [&] {
    if (Current().kind == TokenKind::STRING)
      text = Take().wide;
    else
      textNumber = Expression();
    ExpectComma();
  };
  auto readRectangle = [&] {
    x = Expression();
    ExpectComma();
    y = Expression();
    ExpectComma();
    cx = Expression();
    ExpectComma();
    cy = Expression();
  };

  if (keyword == "CONTROL") {
    readText();
    id = Expression();
    ExpectComma();
    // The class may be quoted, a bare name that is no built-in constant, or a number expression.
    // Without the StartsNumber test a built-in constant would be taken for a class name.
    if (Current().kind == TokenKind::STRING) {
      className = Take().wide;
    } else if (Current().kind == TokenKind::NAME && !StartsNumber()) {
      std::string name = Take().text;
      className = std::u32string(name.begin(), name.end());
    } else {
      classNumber = Expression();
    }
    if (!classNumber) classNumber = PredefinedClass(className);
    if (className.empty() && !classNumber) Fail(place, "control class missing");
    ExpectComma();
    // Starts from the base bits: NOT 0x10000000 | 0x00010000 turns 0x50000000 into 0x40010000.
    style = Expression(CHILD_VISIBLE);
    ExpectComma();
    readRectangle();
    if (TakeSymbol(",")) exStyle = Expression();
  } else if (const ControlKind* kind = FindControlKind(keyword)) {
    if (kind->hasText) readText();
    id = Expression();
    ExpectComma();
    readRectangle();
    classNumber = kind->classNumber;
    style = CHILD_VISIBLE | kind->style;
    if (TakeSymbol(",")) {
      // Here the base includes the keyword's own bits, so for PUSHBUTTON (0x50010000) the style
      // NOT 0x00010000 leaves 0x50000000.
      style = Expression(style);
      if (TakeSymbol(",")) exStyle = Expression();
    }
  } else {
    Fail(place, "unknown control statement " + keyword);
  }

  ByteWriter writer;
  writer.Dword(style);
  writer.Dword(exStyle);
  writer.Word(x);
  writer.Word(y);
  writer.Word(cx);
  writer.Word(cy);
  writer.Word(id & 0xFFFF);
  // The fixed part is 18 bytes, so two bytes of padding precede the class.
  writer.AlignTo4();
  NameOrNumber(writer, className, classNumber);
  NameOrNumber(writer, text, textNumber);
  writer.Dword(0);  // no creation data
  return writer;
}

}  // namespace rc
