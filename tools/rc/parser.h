// Inside the resource compiler: the parser of a preprocessed script, shared by
// the files that read its statements. parse.cpp holds the statements and the
// string table, parse_dialog.cpp dialogs and their controls, parse_menu.cpp
// menus and menu bars, parse_data.cpp raw data, images and the version block.
// The token and expression helpers are here.
#pragma once

#include "builtins.h"
#include "script.h"

#include "platform/resources/bundle.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rc {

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
    if (at_ + 1 < tokens_.size()) ++at_;
    return token;
  }

  bool IsName(const char* name) const { return Current().kind == TokenKind::NAME && Current().text == name; }
  bool IsSymbol(const char* symbol) const { return Current().kind == TokenKind::SYMBOL && Current().text == symbol; }

  bool TakeName(const char* name)
  {
    if (!IsName(name)) return false;
    Take();
    return true;
  }

  bool TakeSymbol(const char* symbol)
  {
    if (!IsSymbol(symbol)) return false;
    Take();
    return true;
  }

  void ExpectComma()
  {
    if (!TakeSymbol(",")) Fail(Current().place, "expected ','");
  }

  void ExpectBegin()
  {
    if (!TakeName("BEGIN") && !TakeSymbol("{")) Fail(Current().place, "expected BEGIN");
  }

  bool TakeEnd() { return TakeName("END") || TakeSymbol("}"); }

  bool AtEnd() const { return IsName("END") || IsSymbol("}"); }

  std::u32string ExpectString()
  {
    if (Current().kind != TokenKind::STRING) Fail(Current().place, "expected a \"text\"");
    return Take().wide;
  }

  // ---- expressions ----

  bool StartsNumber() const
  {
    const Token& token = Current();
    if (token.kind == TokenKind::NUMBER) return true;
    if (token.kind == TokenKind::SYMBOL) return token.text == "(" || token.text == "-" || token.text == "~";
    return token.kind == TokenKind::NAME && BuiltinNames().count(token.text) != 0;
  }

  std::uint32_t Primary()
  {
    const Token& token = Current();
    if (token.kind == TokenKind::NUMBER) return Take().number;
    if (TakeSymbol("(")) {
      std::uint32_t value = Expression();
      if (!TakeSymbol(")")) Fail(Current().place, "expected ')'");
      return value;
    }
    if (TakeSymbol("-")) return 0u - Primary();
    if (TakeSymbol("~")) return ~Primary();
    if (token.kind == TokenKind::NAME) {
      auto found = BuiltinNames().find(token.text);
      if (found == BuiltinNames().end()) Fail(token.place, "unknown name " + token.text + " (not #define'd)");
      Take();
      return found->second;
    }
    Fail(token.place, "expected a number");
  }

  std::uint32_t Sum()
  {
    std::uint32_t value = Primary();
    for (;;)
      if (TakeSymbol("+"))
        value += Primary();
      else if (TakeSymbol("-"))
        value -= Primary();
      else if (TakeSymbol("&"))
        value &= Primary();
      else
        return value;
  }

  // A number expression; with NOT terms it clears bits of base (a style).
  std::uint32_t Expression(std::uint32_t base = 0)
  {
    std::uint32_t value = base;
    bool first = true;
    do {
      if (TakeName("NOT"))
        value &= ~Sum();
      else if (first && base == 0)
        value = Sum();
      else
        value |= Sum();
      first = false;
    } while (TakeSymbol("|"));
    return value;
  }

  // ---- resource names ----
  Key ResourceName();

  void Add(std::uint32_t type, const Key& name, std::vector<std::uint8_t> data, const Place& place);

  // ---- statements ----
  void Statement();

  void StringTable();

  void RebuildStringBlocks();

  // A number-or-text field of a dialog template.
  void NameOrNumber(ByteWriter& writer, const std::u32string& text, std::optional<std::uint32_t> number);

  std::vector<std::uint8_t> Dialog();

  struct ControlKind {
    const char* keyword;
    std::uint32_t classNumber;
    std::uint32_t style;  // added to WS_CHILD | WS_VISIBLE
    bool hasText;
  };

  static const ControlKind* FindControlKind(const std::string& keyword);

  // The class of a CONTROL statement: a predefined class by name, or any text.
  static std::optional<std::uint32_t> PredefinedClass(const std::u32string& name);

  ByteWriter Control();

  std::uint32_t MenuFlags();

  std::vector<std::uint8_t> Menu();

  // Reads one level into a list first, so that the last item (popup or not)
  // can carry the end flag even when a popup's own items follow it.
  struct MenuNode {
    std::uint32_t flags = 0;
    std::uint32_t command = 0;
    std::u32string text;
    std::vector<MenuNode> children;
  };

  std::vector<MenuNode> MenuLevel(int depth);

  void WriteMenuLevel(ByteWriter& writer, const std::vector<MenuNode>& level);

  std::vector<std::uint8_t> MenuBar();

  std::vector<std::uint8_t> RawData();

  std::vector<std::uint8_t> Image(const Place& place);

  std::uint32_t VersionQuad(std::uint32_t* low);

  std::vector<std::uint8_t> VersionInfo();

  const std::vector<Token>& tokens_;
  size_t at_ = 0;
  Bundle bundle_;
  std::map<std::uint32_t, std::u32string> strings_;
  std::map<std::uint32_t, Place> stringPlaces_;
};

}  // namespace rc
