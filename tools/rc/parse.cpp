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
#include "builtins.h"
#include "script.h"

#include "platform/resources/bundle.h"

#include <algorithm>
#include <optional>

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

// The menu item flags of the MENU statement.
const std::map<std::string, std::uint32_t>& MenuOptions()
{
  static const std::map<std::string, std::uint32_t> options = {
      {"GRAYED", 0x1}, {"INACTIVE", 0x2}, {"CHECKED", 0x8}, {"MENUBARBREAK", 0x20}, {"MENUBREAK", 0x40},
  };
  return options;
}

constexpr std::uint32_t MENU_POPUP = 0x10;
constexpr std::uint32_t MENU_END = 0x80;
constexpr std::uint32_t MENU_SEPARATOR = 0x800;
constexpr std::uint32_t DIALOG_SETFONT = 0x40;
constexpr std::uint32_t CHILD_VISIBLE = 0x40000000 | 0x10000000;

std::u32string Upper(const std::string& text)
{
  std::u32string upper;
  for (char c : text)
    upper.push_back(static_cast<char32_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  return upper;
}

class Parser {
public:
  explicit Parser(const Script& script) : tokens_(script.tokens) {}

  Bundle Run()
  {
    while (Current().kind != TokenKind::END)
      Statement();
    return std::move(bundle_);
  }

private:
  // ---- tokens ----

  const Token& Current() const { return tokens_[at_]; }
  Token Take()
  {
    Token token = tokens_[at_];
    if (at_ + 1 < tokens_.size())
      ++at_;
    return token;
  }

  bool IsName(const char* name) const { return Current().kind == TokenKind::NAME && Current().text == name; }
  bool IsSymbol(const char* symbol) const
  {
    return Current().kind == TokenKind::SYMBOL && Current().text == symbol;
  }

  bool TakeName(const char* name)
  {
    if (!IsName(name))
      return false;
    Take();
    return true;
  }

  bool TakeSymbol(const char* symbol)
  {
    if (!IsSymbol(symbol))
      return false;
    Take();
    return true;
  }

  void ExpectComma()
  {
    if (!TakeSymbol(","))
      Fail(Current().place, "expected ','");
  }

  void ExpectBegin()
  {
    if (!TakeName("BEGIN") && !TakeSymbol("{"))
      Fail(Current().place, "expected BEGIN");
  }

  bool TakeEnd() { return TakeName("END") || TakeSymbol("}"); }

  bool AtEnd() const { return IsName("END") || IsSymbol("}"); }

  std::u32string ExpectString()
  {
    if (Current().kind != TokenKind::STRING)
      Fail(Current().place, "expected a \"text\"");
    return Take().wide;
  }

  // ---- expressions ----

  bool StartsNumber() const
  {
    const Token& token = Current();
    if (token.kind == TokenKind::NUMBER)
      return true;
    if (token.kind == TokenKind::SYMBOL)
      return token.text == "(" || token.text == "-" || token.text == "~";
    return token.kind == TokenKind::NAME && BuiltinNames().count(token.text) != 0;
  }

  std::uint32_t Primary()
  {
    const Token& token = Current();
    if (token.kind == TokenKind::NUMBER)
      return Take().number;
    if (TakeSymbol("(")) {
      std::uint32_t value = Expression();
      if (!TakeSymbol(")"))
        Fail(Current().place, "expected ')'");
      return value;
    }
    if (TakeSymbol("-"))
      return 0u - Primary();
    if (TakeSymbol("~"))
      return ~Primary();
    if (token.kind == TokenKind::NAME) {
      auto found = BuiltinNames().find(token.text);
      if (found == BuiltinNames().end())
        Fail(token.place, "unknown name " + token.text + " (not #define'd)");
      Take();
      return found->second;
    }
    Fail(token.place, "expected a number");
  }

  std::uint32_t Sum()
  {
    std::uint32_t value = Primary();
    for (;;) {
      if (TakeSymbol("+"))
        value += Primary();
      else if (TakeSymbol("-"))
        value -= Primary();
      else if (TakeSymbol("&"))
        value &= Primary();
      else
        return value;
    }
  }

  // A number expression; with NOT terms it clears bits of base (a style).
  std::uint32_t Expression(std::uint32_t base = 0)
  {
    std::uint32_t value = base;
    bool first = true;
    do {
      if (TakeName("NOT")) {
        value &= ~Sum();
      } else if (first && base == 0) {
        value = Sum();
      } else {
        value |= Sum();
      }
      first = false;
    } while (TakeSymbol("|"));
    return value;
  }

  // ---- resource names ----

  Key ResourceName()
  {
    Key key;
    if (Current().kind == TokenKind::NAME && BuiltinNames().count(Current().text) == 0) {
      key.text = Upper(Take().text);
      if (key.text.size() > platform::BUNDLE_MAX_NAME)
        Fail(Current().place, "resource name too long");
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
    if (key.number < 1 || key.number > 0xFFFF)
      Fail(place, "resource number must be 1 .. 65535");
    return key;
  }

  void Add(std::uint32_t type, const Key& name, std::vector<std::uint8_t> data, const Place& place)
  {
    Key typeKey;
    typeKey.number = type;
    for (const Resource& resource : bundle_.resources)
      if (resource.type.number == type && resource.name.number == name.number && resource.name.text == name.text)
        Fail(place, "resource defined twice (first at " + resource.place.file + ":" +
                        std::to_string(resource.place.line) + ")");
    bundle_.resources.push_back(Resource{typeKey, name, std::move(data), place});
  }

  // ---- statements ----

  void Statement()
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
    if (Current().kind != TokenKind::NAME)
      Fail(Current().place, "expected a resource type after the name");
    std::string type = Take().text;
    // Memory options of old scripts mean nothing here.
    while (IsName("DISCARDABLE") || IsName("MOVEABLE") || IsName("PURE") || IsName("PRELOAD") ||
           IsName("LOADONCALL") || IsName("FIXED") || IsName("IMPURE"))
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

  void StringTable()
  {
    while (IsName("DISCARDABLE") || IsName("MOVEABLE") || IsName("PURE"))
      Take();
    ExpectBegin();
    while (!TakeEnd()) {
      Place place = Current().place;
      std::uint32_t id = Expression();
      TakeSymbol(",");
      std::u32string text = ExpectString();
      if (id > 0xFFFF)
        Fail(place, "string number must be 0 .. 65535");
      if (text.empty())
        Fail(place, "an empty string is the same as no string; leave it out");
      if (text.size() > 65535)
        Fail(place, "string longer than 65535 characters");
      if (!strings_.emplace(id, text).second)
        Fail(place, "string " + std::to_string(id) + " defined twice");
      stringPlaces_.emplace(id, place);
    }
    // Blocks are written when the whole script has been read: more than one
    // STRINGTABLE may add to one block.
    RebuildStringBlocks();
  }

  void RebuildStringBlocks()
  {
    bundle_.resources.erase(std::remove_if(bundle_.resources.begin(), bundle_.resources.end(),
                                           [](const Resource& resource) {
                                             return resource.type.number == platform::BUNDLE_RT_STRING;
                                           }),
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

  // A number-or-text field of a dialog template.
  void NameOrNumber(ByteWriter& writer, const std::u32string& text, std::optional<std::uint32_t> number)
  {
    if (number) {
      writer.Dword(0xFFFF);
      writer.Dword(*number & 0xFFFF);
    } else {
      writer.Text(text);
    }
  }

  std::vector<std::uint8_t> Dialog()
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
        if (key.number != 0)
          menuNumber = key.number;
        else
          menuName = key.text;
      } else {
        break;
      }
    }
    if (hasFont)
      style |= DIALOG_SETFONT;

    std::vector<ByteWriter> items;
    ExpectBegin();
    while (!TakeEnd())
      items.push_back(Control());
    if (items.size() > 0xFFFF)
      Fail(Current().place, "too many controls");

    ByteWriter writer;
    writer.Dword(style);
    writer.Dword(exStyle);
    writer.Word(static_cast<std::uint32_t>(items.size()));
    writer.Word(x);
    writer.Word(y);
    writer.Word(cx);
    writer.Word(cy);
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
      writer.AlignTo4();
      writer.bytes.insert(writer.bytes.end(), item.bytes.begin(), item.bytes.end());
    }
    writer.AlignTo4();
    return writer.bytes;
  }

  struct ControlKind {
    const char* keyword;
    std::uint32_t classNumber;
    std::uint32_t style;  // added to WS_CHILD | WS_VISIBLE
    bool hasText;
  };

  static const ControlKind* FindControlKind(const std::string& keyword)
  {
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
      if (keyword == kind.keyword)
        return &kind;
    return nullptr;
  }

  // The class of a CONTROL statement: a predefined class by name, or any text.
  static std::optional<std::uint32_t> PredefinedClass(const std::u32string& name)
  {
    static const std::pair<const char32_t*, std::uint32_t> classes[] = {
        {U"BUTTON", 0x80}, {U"EDIT", 0x81}, {U"STATIC", 0x82},
        {U"LISTBOX", 0x83}, {U"SCROLLBAR", 0x84}, {U"COMBOBOX", 0x85},
    };
    std::u32string upper;
    for (char32_t c : name)
      upper.push_back(c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c);
    for (const auto& [className, number] : classes)
      if (upper == className)
        return number;
    return std::nullopt;
  }

  ByteWriter Control()
  {
    Place place = Current().place;
    if (Current().kind != TokenKind::NAME)
      Fail(place, "expected a control statement");
    std::string keyword = Take().text;
    std::u32string text;
    std::optional<std::uint32_t> textNumber;
    std::u32string className;
    std::optional<std::uint32_t> classNumber;
    std::uint32_t style = CHILD_VISIBLE;
    std::uint32_t exStyle = 0;
    std::uint32_t id = 0;
    std::uint32_t x = 0, y = 0, cx = 0, cy = 0;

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
      if (Current().kind == TokenKind::STRING) {
        className = Take().wide;
      } else if (Current().kind == TokenKind::NAME && !StartsNumber()) {
        std::string name = Take().text;
        className = std::u32string(name.begin(), name.end());
      } else {
        classNumber = Expression();
      }
      if (!classNumber)
        classNumber = PredefinedClass(className);
      if (className.empty() && !classNumber)
        Fail(place, "control class missing");
      ExpectComma();
      style = Expression(CHILD_VISIBLE);
      ExpectComma();
      readRectangle();
      if (TakeSymbol(","))
        exStyle = Expression();
    } else if (const ControlKind* kind = FindControlKind(keyword)) {
      if (kind->hasText)
        readText();
      id = Expression();
      ExpectComma();
      readRectangle();
      classNumber = kind->classNumber;
      style = CHILD_VISIBLE | kind->style;
      if (TakeSymbol(",")) {
        style = Expression(style);
        if (TakeSymbol(","))
          exStyle = Expression();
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
    writer.AlignTo4();
    NameOrNumber(writer, className, classNumber);
    NameOrNumber(writer, text, textNumber);
    writer.Dword(0);  // no creation data
    return writer;
  }

  std::uint32_t MenuFlags()
  {
    std::uint32_t flags = 0;
    while (TakeSymbol(",") || IsName("CHECKED") || IsName("GRAYED") || IsName("INACTIVE") ||
           IsName("MENUBARBREAK") || IsName("MENUBREAK")) {
      if (Current().kind != TokenKind::NAME)
        continue;
      auto found = MenuOptions().find(Current().text);
      if (found == MenuOptions().end())
        Fail(Current().place, "unknown menu option " + Current().text);
      flags |= found->second;
      Take();
    }
    return flags;
  }

  std::vector<std::uint8_t> Menu()
  {
    ByteWriter writer;
    writer.Dword(0);  // version
    writer.Dword(0);  // header size
    WriteMenuLevel(writer, MenuLevel(1));
    return writer.bytes;
  }

  // Reads one level into a list first, so that the last item (popup or not)
  // can carry the end flag even when a popup's own items follow it.
  struct MenuNode {
    std::uint32_t flags = 0;
    std::uint32_t command = 0;
    std::u32string text;
    std::vector<MenuNode> children;
  };

  std::vector<MenuNode> MenuLevel(int depth)
  {
    if (depth > platform::MENU_MAX_DEPTH)
      Fail(Current().place, "menus nested too deeply");
    ExpectBegin();
    if (AtEnd())
      Fail(Current().place, "a menu needs at least one item");
    std::vector<MenuNode> level;
    while (!TakeEnd()) {
      Place place = Current().place;
      MenuNode node;
      if (TakeName("POPUP")) {
        node.flags = MENU_POPUP;
        node.text = ExpectString();
        node.flags |= MenuFlags();
        node.children = MenuLevel(depth + 1);
      } else if (TakeName("MENUITEM")) {
        if (TakeName("SEPARATOR")) {
          node.flags = MENU_SEPARATOR;
        } else {
          node.text = ExpectString();
          ExpectComma();
          node.command = Expression();
          node.flags |= MenuFlags();
        }
      } else {
        Fail(place, "expected POPUP or MENUITEM");
      }
      level.push_back(std::move(node));
    }
    level.back().flags |= MENU_END;
    return level;
  }

  void WriteMenuLevel(ByteWriter& writer, const std::vector<MenuNode>& level)
  {
    for (const MenuNode& node : level) {
      writer.Dword(node.flags);
      if (!(node.flags & MENU_POPUP))
        writer.Dword(node.command);
      writer.Text(node.text);
      if (node.flags & MENU_POPUP)
        WriteMenuLevel(writer, node.children);
    }
  }

  std::vector<std::uint8_t> MenuBar()
  {
    ExpectBegin();
    if (!TakeName("MENU"))
      Fail(Current().place, "a menu bar starts with MENU and the menu's number");
    std::uint32_t menu = Expression();
    std::vector<std::uint32_t> words;
    while (!TakeEnd()) {
      Place place = Current().place;
      if (!TakeName("BUTTON"))
        Fail(place, "expected BUTTON image, command, state, style, label, 0, popup");
      for (int field = 0; field < 7; ++field) {
        if (field > 0)
          ExpectComma();
        std::uint32_t value = Expression();
        if (value > 0xFFFF && value < 0xFFFF0000)
          Fail(place, "menu-bar values are 16-bit");
        words.push_back(value & 0xFFFF);
      }
    }
    ByteWriter writer;
    writer.Word(menu);
    writer.Word(static_cast<std::uint32_t>(words.size() / 7));
    for (std::uint32_t word : words)
      writer.Word(word);
    return writer.bytes;
  }

  std::vector<std::uint8_t> RawData()
  {
    ByteWriter writer;
    ExpectBegin();
    while (!TakeEnd()) {
      if (Current().kind == TokenKind::STRING) {
        for (char32_t c : Take().wide)
          writer.Dword(static_cast<std::uint32_t>(c));
      } else {
        bool isLong = Current().kind == TokenKind::NUMBER && Current().isLong;
        std::uint32_t value = Expression();
        if (isLong)
          writer.Dword(value);
        else
          writer.Word(value & 0xFFFF);
      }
      TakeSymbol(",");
    }
    return writer.bytes;
  }

  std::vector<std::uint8_t> Image(const Place& place)
  {
    std::u32string file = ExpectString();
    std::string path;
    for (char32_t c : file) {
      if (c > 0x7F)
        Fail(place, "file names are ASCII");
      path.push_back(static_cast<char>(c));
    }
    if (path.empty())
      Fail(place, "image file name missing");
    if (path[0] != '/') {
      size_t slash = place.file.find_last_of('/');
      path = (slash == std::string::npos ? std::string(".") : place.file.substr(0, slash)) + "/" + path;
    }
    bundle_.files.insert(path);
    return ReadPixelArt(path, place);
  }

  std::uint32_t VersionQuad(std::uint32_t* low)
  {
    std::uint32_t parts[4];
    for (int i = 0; i < 4; ++i) {
      if (i > 0)
        ExpectComma();
      Place place = Current().place;
      parts[i] = Expression();
      if (parts[i] > 0xFFFF)
        Fail(place, "version parts are 0 .. 65535");
    }
    *low = (parts[2] << 16) | parts[3];
    return (parts[0] << 16) | parts[1];
  }

  std::vector<std::uint8_t> VersionInfo()
  {
    std::uint32_t fixed[13] = {0xFEEF04BD, 0x00010000, 0, 0, 0, 0, 0x3F, 0, 0x4, 0x1, 0, 0, 0};
    for (;;) {
      if (TakeName("FILEVERSION"))
        fixed[2] = VersionQuad(&fixed[3]);
      else if (TakeName("PRODUCTVERSION"))
        fixed[4] = VersionQuad(&fixed[5]);
      else if (TakeName("FILEFLAGSMASK"))
        fixed[6] = Expression();
      else if (TakeName("FILEFLAGS"))
        fixed[7] = Expression();
      else if (TakeName("FILEOS"))
        fixed[8] = Expression();
      else if (TakeName("FILETYPE"))
        fixed[9] = Expression();
      else if (TakeName("FILESUBTYPE"))
        fixed[10] = Expression();
      else
        break;
    }
    std::vector<std::uint32_t> translations;
    std::vector<std::u32string> strings;  // block, key, value, ...
    ExpectBegin();
    while (!TakeEnd()) {
      Place place = Current().place;
      if (!TakeName("BLOCK"))
        Fail(place, "expected BLOCK \"StringFileInfo\" or BLOCK \"VarFileInfo\"");
      std::u32string kind = ExpectString();
      ExpectBegin();
      if (kind == U"StringFileInfo") {
        while (!TakeEnd()) {
          if (!TakeName("BLOCK"))
            Fail(Current().place, "expected BLOCK \"040904B0\"");
          Place blockPlace = Current().place;
          std::u32string block = ExpectString();
          if (block.size() != 8)
            Fail(blockPlace, "a string block is named by eight hexadecimal digits");
          ExpectBegin();
          while (!TakeEnd()) {
            if (!TakeName("VALUE"))
              Fail(Current().place, "expected VALUE \"key\", \"text\"");
            std::u32string key = ExpectString();
            ExpectComma();
            std::u32string value = ExpectString();
            if (key.empty())
              Fail(blockPlace, "a version value needs a key");
            strings.insert(strings.end(), {block, key, value});
          }
        }
      } else if (kind == U"VarFileInfo") {
        while (!TakeEnd()) {
          if (!TakeName("VALUE") || ExpectString() != U"Translation")
            Fail(Current().place, "expected VALUE \"Translation\", language, code page");
          while (TakeSymbol(",")) {
            std::uint32_t language = Expression();
            ExpectComma();
            std::uint32_t codePage = Expression();
            translations.push_back((language & 0xFFFF) | ((codePage & 0xFFFF) << 16));
          }
        }
      } else {
        Fail(place, "unknown version block");
      }
    }
    ByteWriter writer;
    for (std::uint32_t value : fixed)
      writer.Dword(value);
    writer.Dword(static_cast<std::uint32_t>(translations.size()));
    for (std::uint32_t translation : translations)
      writer.Dword(translation);
    writer.Dword(static_cast<std::uint32_t>(strings.size() / 3));
    for (const std::u32string& text : strings)
      writer.Text(text);
    return writer.bytes;
  }

  const std::vector<Token>& tokens_;
  size_t at_ = 0;
  Bundle bundle_;
  std::map<std::uint32_t, std::u32string> strings_;
  std::map<std::uint32_t, Place> stringPlaces_;
};

}  // namespace

Bundle ParseScript(const Script& script)
{
  Parser parser(script);
  Bundle bundle = parser.Run();
  bundle.files.insert(script.files.begin(), script.files.end());
  return bundle;
}

}  // namespace rc
