// MENU and MENUBAR statements: menus with popups, separators and item flags,
// and the menu-bar descriptors of buttons. Start at Parser::Menu.
#include "parser.h"

namespace rc {

namespace {

// The menu item flags of the MENU statement.
const std::map<std::string, std::uint32_t>& MenuOptions()
{
  static const std::map<std::string, std::uint32_t> options = {
      {"GRAYED", 0x1}, {"INACTIVE", 0x2}, {"CHECKED", 0x8}, {"MENUBARBREAK", 0x20}, {"MENUBREAK", 0x40},
  };
  return options;
}

// These three bits do not overlap the ones in MenuOptions, so both sets can be combined in one
// flags value.
constexpr std::uint32_t MENU_POPUP = 0x10;
constexpr std::uint32_t MENU_END = 0x80;
constexpr std::uint32_t MENU_SEPARATOR = 0x800;

}  // namespace

std::uint32_t Parser::MenuFlags()
{
  std::uint32_t flags = 0;
  // The comma before an option may be missing, so option names are tested explicitly; any other
  // name, such as BEGIN or the next MENUITEM, ends the list. After a comma, however, a name must
  // be a known option.
  while (TakeSymbol(",") || IsName("CHECKED") || IsName("GRAYED") || IsName("INACTIVE") || IsName("MENUBARBREAK") ||
         IsName("MENUBREAK")) {
    // Skips an empty place between commas, as in "Open", 5, , GRAYED.
    if (Current().kind != TokenKind::NAME) continue;
    auto found = MenuOptions().find(Current().text);
    if (found == MenuOptions().end()) Fail(Current().place, "unknown menu option " + Current().text);
    flags |= found->second;
    Take();
  }
  return flags;
}

std::vector<std::uint8_t> Parser::Menu()
{
  ByteWriter writer;
  writer.Dword(0);  // version
  writer.Dword(0);  // header size
  WriteMenuLevel(writer, MenuLevel(1));
  return writer.bytes;
}

std::vector<Parser::MenuNode> Parser::MenuLevel(int depth)
{
  // Checked before the level is read, which also bounds the recursion.
  if (depth > platform::MENU_MAX_DEPTH) Fail(Current().place, "menus nested too deeply");
  ExpectBegin();
  // An empty level has no item to carry the end flag, and level.back() below would have no
  // element.
  if (AtEnd()) Fail(Current().place, "a menu needs at least one item");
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
        // Command and text keep their empty defaults, and WriteMenuLevel still writes both.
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

// Writes depth first: a popup has no command field and its items follow its text directly. A last
// popup holding one plain item gives 0x90, text, then 0x80, command, text.
void Parser::WriteMenuLevel(ByteWriter& writer, const std::vector<MenuNode>& level)
{
  for (const MenuNode& node : level) {
    writer.Dword(node.flags);
    if (!(node.flags & MENU_POPUP)) writer.Dword(node.command);
    writer.Text(node.text);
    if (node.flags & MENU_POPUP) WriteMenuLevel(writer, node.children);
  }
}

std::vector<std::uint8_t> Parser::MenuBar()
{
  ExpectBegin();
  if (!TakeName("MENU")) Fail(Current().place, "a menu bar starts with MENU and the menu's number");
  std::uint32_t menu = Expression();
  std::vector<std::uint32_t> words;
  while (!TakeEnd()) {
    Place place = Current().place;
    if (!TakeName("BUTTON")) Fail(place, "expected BUTTON image, command, state, style, label, 0, popup");
    for (int field = 0; field < 7; ++field) {
      if (field > 0) ExpectComma();
      std::uint32_t value = Expression();
      // Accepts 0 to 65535 and negatives down to -65536 in wrapped form; -2 arrives as 0xFFFFFFFE
      // and is stored as 0xFFFE.
      if (value > 0xFFFF && value < 0xFFFF0000) Fail(place, "menu-bar values are 16-bit");
      words.push_back(value & 0xFFFF);
    }
  }
  ByteWriter writer;
  writer.Word(menu);
  // Each button adds exactly seven words, so the division leaves no remainder.
  writer.Word(static_cast<std::uint32_t>(words.size() / 7));
  for (std::uint32_t word : words)
    writer.Word(word);
  return writer.bytes;
}

}  // namespace rc
