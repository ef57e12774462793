// The statements of a resource script and the binary layouts they compile to.
//
//   STRINGTABLE BEGIN id "text" ... END
//   id DIALOG x, y, cx, cy  [STYLE s] [EXSTYLE s] [CAPTION "t"] [FONT size, "face"]
//                           [MENU name] [CLASS "name"]  BEGIN controls END
//      controls: CONTROL "text"|number, id, class, style, x, y, cx, cy [, exstyle]
//                LTEXT / CTEXT / RTEXT / PUSHBUTTON / DEFPUSHBUTTON / CHECKBOX /
//                AUTOCHECKBOX / GROUPBOX "text", id, x, y, cx, cy [, style [, exstyle]]
//                EDITTEXT / COMBOBOX / LISTBOX id, x, y, cx, cy [, style [, exstyle]]
//   id MENU BEGIN POPUP "text" BEGIN MENUITEM "text", id [, CHECKED|GRAYED|...]
//                 MENUITEM SEPARATOR ... END ... END
//   id MENUBAR BEGIN MENU id  BUTTON image, command, state, style, label, 0, popup ... END
//   id RCDATA BEGIN 16-bit numbers, 32-bit numbers (L suffix), "texts" ... END
//   id ICON "image.txt"     id BITMAP "image.txt"      (pixel art, images.cpp)
//   VS_VERSION_INFO VERSIONINFO FILEVERSION a,b,c,d PRODUCTVERSION a,b,c,d
//      [FILEFLAGSMASK n] [FILEFLAGS n] [FILEOS n] [FILETYPE n] [FILESUBTYPE n]
//      BEGIN BLOCK "StringFileInfo" BEGIN BLOCK "040904B0" BEGIN VALUE "key", "value" END END
//            BLOCK "VarFileInfo" BEGIN VALUE "Translation", language, codepage END END
//   LANGUAGE a, b               (accepted and ignored)
// BEGIN/END and { } are the same. Numbers are expressions of numbers and names
// with | + - & ~ ( ) and, in styles, NOT (clears bits of the default style).
// Names are #define'd ones or the built-in constants of builtins.cpp.
//
// This file reads the statements and the string table (start at
// Parser::Statement); parse_dialog.cpp, parse_menu.cpp and parse_data.cpp the rest.
#include "parser.h"

#include <algorithm>

namespace rc {

void ByteWriter::Word(std::uint32_t value)
{
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void ByteWriter::Dword(std::uint32_t value)
{
  Word(value & 0xFFFF);
  Word(value >> 16);
}

void ByteWriter::Text(const std::u32string& text)
{
  for (char32_t c : text)
    Dword(static_cast<std::uint32_t>(c));
  Dword(0);
}

void ByteWriter::AlignTo4()
{
  while (bytes.size() % 4 != 0)
    bytes.push_back(0);
}
namespace {

std::u32string Upper(const std::string& text)
{
  std::u32string upper;
  for (char c : text)
    upper.push_back(static_cast<char32_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  return upper;
}

}  // namespace

Key Parser::ResourceName()
{
  Key key;
  if (Current().kind == TokenKind::NAME && BuiltinNames().count(Current().text) == 0) {
    key.text = Upper(Take().text);
    if (key.text.size() > platform::BUNDLE_MAX_NAME) Fail(Current().place, "resource name too long");
    return key;
  }
  if (Current().kind == TokenKind::STRING) {
    Place place = Current().place;
    for (char32_t c : Take().wide)
      key.text.push_back(c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c);
    if (key.text.empty() || key.text.size() > platform::BUNDLE_MAX_NAME)
      Fail(place, "resource name must have 1 to 256 characters");
    return key;
  }
  Place place = Current().place;
  key.number = Expression();
  if (key.number < 1 || key.number > 0xFFFF) Fail(place, "resource number must be 1 .. 65535");
  return key;
}

void Parser::Add(std::uint32_t type, const Key& name, std::vector<std::uint8_t> data, const Place& place)
{
  Key typeKey;
  typeKey.number = type;
  for (const Resource& resource : bundle_.resources)
    if (resource.type.number == type && resource.name.number == name.number && resource.name.text == name.text)
      Fail(place,
           "resource defined twice (first at " + resource.place.file + ":" + std::to_string(resource.place.line) + ")");
  bundle_.resources.push_back(Resource{typeKey, name, std::move(data), place});
}

void Parser::Statement()
{
  Place place = Current().place;
  if (TakeName("STRINGTABLE")) {
    StringTable();
    return;
  }
  if (TakeName("LANGUAGE")) {
    Expression();
    ExpectComma();
    Expression();
    return;
  }
  Key name = ResourceName();
  if (Current().kind != TokenKind::NAME) Fail(Current().place, "expected a resource type after the name");
  std::string type = Take().text;
  // Memory options of old scripts mean nothing here.
  while (IsName("DISCARDABLE") || IsName("MOVEABLE") || IsName("PURE") || IsName("PRELOAD") || IsName("LOADONCALL") ||
         IsName("FIXED") || IsName("IMPURE"))
    Take();
  if (type == "DIALOG")
    Add(platform::BUNDLE_RT_DIALOG, name, Dialog(), place);
  else if (type == "MENU")
    Add(platform::BUNDLE_RT_MENU, name, Menu(), place);
  else if (type == "MENUBAR")
    Add(platform::BUNDLE_RT_RCDATA, name, MenuBar(), place);
  else if (type == "RCDATA")
    Add(platform::BUNDLE_RT_RCDATA, name, RawData(), place);
  else if (type == "ICON" || type == "BITMAP")
    Add(type == "ICON" ? platform::BUNDLE_RT_ICON : platform::BUNDLE_RT_BITMAP, name, Image(place), place);
  else if (type == "VERSIONINFO")
    Add(platform::BUNDLE_RT_VERSION, name, VersionInfo(), place);
  else
    Fail(place, "unknown resource type " + type);
}

void Parser::StringTable()
{
  while (IsName("DISCARDABLE") || IsName("MOVEABLE") || IsName("PURE"))
    Take();
  ExpectBegin();
  while (!TakeEnd()) {
    Place place = Current().place;
    std::uint32_t id = Expression();
    TakeSymbol(",");
    std::u32string text = ExpectString();
    if (id > 0xFFFF) Fail(place, "string number must be 0 .. 65535");
    if (text.empty()) Fail(place, "an empty string is the same as no string; leave it out");
    if (text.size() > 65535) Fail(place, "string longer than 65535 characters");
    if (!strings_.emplace(id, text).second) Fail(place, "string " + std::to_string(id) + " defined twice");
    stringPlaces_.emplace(id, place);
  }
  // Blocks are written when the whole script has been read: more than one
  // STRINGTABLE may add to one block.
  RebuildStringBlocks();
}

void Parser::RebuildStringBlocks()
{
  bundle_.resources.erase(
      std::remove_if(bundle_.resources.begin(), bundle_.resources.end(),
                     [](const Resource& resource) { return resource.type.number == platform::BUNDLE_RT_STRING; }),
      bundle_.resources.end());
  std::map<std::uint32_t, std::vector<std::uint32_t>> blocks;
  for (const auto& [id, text] : strings_)
    blocks[id / 16 + 1].push_back(id);
  for (const auto& [block, ids] : blocks) {
    ByteWriter writer;
    for (std::uint32_t slot = 0; slot < 16; ++slot) {
      auto found = strings_.find((block - 1) * 16 + slot);
      std::u32string text = found != strings_.end() ? found->second : std::u32string();
      writer.Dword(static_cast<std::uint32_t>(text.size()));
      writer.Text(text);
    }
    Key name;
    name.number = block;
    Key type;
    type.number = platform::BUNDLE_RT_STRING;
    bundle_.resources.push_back(Resource{type, name, writer.bytes, stringPlaces_[ids.front()]});
  }
}

Bundle ParseScript(const Script& script)
{
  Parser parser(script);
  Bundle bundle = parser.Run();
  bundle.files.insert(script.files.begin(), script.files.end());
  return bundle;
}

}  // namespace rc
