// Reading a resource script: comments, strings, numbers, names and symbols,
// with the preprocessor lines #include "file", #define NAME tokens, #undef,
// #pragma (ignored). A #define'd name is replaced wherever it appears later,
// so the program's C++ id headers written as #define lines can be included
// directly. Scripts are UTF-8.
#include "script.h"

#include "platform/base/utf8.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace rc {

// A place without a file, such as the one ReadScript passes for the main script, prints the
// message alone. As the function does not return, callers can go on as if the checked condition
// holds.
void Fail(const Place& place, const std::string& message)
{
  if (place.file.empty())
    std::cerr << "lirabel-rc: " << message << "\n";
  else
    std::cerr << place.file << ":" << place.line << ": error: " << message << "\n";
  std::exit(1);
}

namespace {

// The main script has depth 0, so up to 16 levels of includes may lie below it.
constexpr int MAX_INCLUDE_DEPTH = 16;
// Bounds the recursion of Emit. #define A A reaches depth 33 and fails, and so would a chain of
// different names that long.
constexpr int MAX_EXPANSION_DEPTH = 32;

// One Reader is shared by the lexers of all nested files, so a #define in an included file also
// holds in the rest of the including one.
struct Reader {
  Script* script;
  std::map<std::string, std::vector<Token>> defines;
};

// For a file in the root directory the result is empty, and the "/" the caller adds makes the path
// right again.
std::string Directory(const std::string& path)
{
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Gives -1 for the '\0' that Peek returns at the end of the source too, so digit loops stop there.
int HexValue(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Declared early because the two call each other: a Lexer reads an #include through ReadFile,
// which runs a new Lexer.
void ReadFile(Reader& reader, const std::string& path, const Place& from, int depth);

// Splits one line (or a run of lines inside a block comment) into tokens.
class Lexer {
 public:
  // Keeps references to reader and source, so both must outlive the lexer.
  Lexer(Reader& reader, const std::string& path, const std::string& source, int depth)
      : reader_(reader), path_(path), source_(source), depth_(depth)
  {
  }

  void Run()
  {
    // Blanks and comments leave this set, so a # may be indented. After any other token on the
    // line, # reaches NextToken and is refused.
    bool lineStart = true;
    while (at_ < source_.size()) {
      char c = source_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
        lineStart = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++at_;
        continue;
      }
      if (c == '/' && Peek(1) == '/') {
        SkipLine();
        continue;
      }
      if (c == '/' && Peek(1) == '*') {
        SkipBlockComment();
        continue;
      }
      if (c == '#' && lineStart) {
        // Returns with at_ still on the newline, so the branch above counts the line and sets
        // lineStart again.
        Directive();
        continue;
      }
      lineStart = false;
      Token token = NextToken();
      Emit(token, 0, token.place);
    }
  }

 private:
  char Peek(size_t ahead) const { return at_ + ahead < source_.size() ? source_[at_ + ahead] : '\0'; }

  Place PlaceHere() const { return Place{path_, line_}; }

  void SkipLine()
  {
    while (at_ < source_.size() && source_[at_] != '\n')
      ++at_;
  }

  void SkipBlockComment()
  {
    Place start = PlaceHere();
    at_ += 2;
    while (at_ < source_.size() && !(source_[at_] == '*' && Peek(1) == '/')) {
      // Keeps the places of later tokens right after a comment of several lines.
      if (source_[at_] == '\n') ++line_;
      ++at_;
    }
    if (at_ >= source_.size()) Fail(start, "comment not closed");
    at_ += 2;
  }

  // Reads the tokens of the rest of the current line (for #define).
  std::vector<Token> RestOfLine()
  {
    std::vector<Token> tokens;
    for (;;) {
      while (at_ < source_.size() && (source_[at_] == ' ' || source_[at_] == '\t' || source_[at_] == '\r'))
        ++at_;
      // The newline is left for Run to count.
      if (at_ >= source_.size() || source_[at_] == '\n') return tokens;
      if (source_[at_] == '\\' && Peek(1) == '\n') {
        // A backslash at the line end joins the next line to the directive; the newline is skipped
        // here, so it must be counted here.
        at_ += 2;
        ++line_;
        continue;
      }
      if (source_[at_] == '/' && Peek(1) == '/') {
        SkipLine();
        return tokens;
      }
      if (source_[at_] == '/' && Peek(1) == '*') {
        SkipBlockComment();
        continue;
      }
      tokens.push_back(NextToken());
    }
  }

  void Directive()
  {
    Place place = PlaceHere();
    ++at_;
    // These tokens come from NextToken and not through Emit, so names in a directive are not
    // replaced. #undef sees the name itself, and a #define body is expanded where it is used, with
    // the definitions in force there.
    std::vector<Token> tokens = RestOfLine();
    if (tokens.empty() || tokens[0].kind != TokenKind::NAME) Fail(place, "unknown directive");
    const std::string& name = tokens[0].text;
    if (name == "include") {
      if (tokens.size() != 2 || tokens[1].kind != TokenKind::STRING) Fail(place, "#include needs one \"file name\"");
      std::string file;
      for (char32_t c : tokens[1].wide) {
        if (c > 0x7F) Fail(place, "file names are ASCII");
        file.push_back(static_cast<char>(c));
      }
      if (file.empty()) Fail(place, "#include needs a file name");
      // Relative to the directory of the including file, not of the main script.
      std::string full = file[0] == '/' ? file : Directory(path_) + "/" + file;
      // Runs the whole included file before the current one goes on, so its tokens land at the
      // position of the #include.
      ReadFile(reader_, full, place, depth_ + 1);
    } else if (name == "define") {
      if (tokens.size() < 2 || tokens[1].kind != TokenKind::NAME) Fail(place, "#define needs a name");
      // Skips the word define and the name. The value may be empty, and then the name disappears
      // wherever it is used.
      std::vector<Token> value(tokens.begin() + 2, tokens.end());
      reader_.defines[tokens[1].text] = value;
    } else if (name == "undef") {
      if (tokens.size() != 2 || tokens[1].kind != TokenKind::NAME) Fail(place, "#undef needs a name");
      reader_.defines.erase(tokens[1].text);
    } else if (name != "pragma") {
      Fail(place, "unknown directive #" + name);
    }
  }

  // Adds a token to the script, replacing a defined name by its tokens.
  void Emit(const Token& token, int depth, const Place& place)
  {
    if (token.kind == TokenKind::NAME) {
      auto found = reader_.defines.find(token.text);
      if (found != reader_.defines.end()) {
        if (depth > MAX_EXPANSION_DEPTH) Fail(place, "#define of " + token.text + " refers to itself");
        for (Token inner : found->second) {
          // Replaced tokens take the place of the use, so messages point there rather than at the
          // #define.
          inner.place = place;
          Emit(inner, depth + 1, place);
        }
        return;
      }
    }
    Token placed = token;
    placed.place = place;
    reader_.script->tokens.push_back(placed);
  }

  // Expects at_ on a character that is no blank and no comment start, and moves past the token it
  // returns.
  Token NextToken()
  {
    Token token;
    token.place = PlaceHere();
    char c = source_[at_];
    // Must be tested before names, or the L of L"text" would become a NAME token of its own. The
    // prefix has no effect on the result.
    bool wide = (c == 'L' || c == 'l') && Peek(1) == '"';
    if (c == '"' || wide) {
      if (wide) ++at_;
      token.kind = TokenKind::STRING;
      token.wide = ReadString();
      return token;
    }
    if (c >= '0' && c <= '9') {
      token.kind = TokenKind::NUMBER;
      ReadNumber(&token);
      return token;
    }
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
      token.kind = TokenKind::NAME;
      while (at_ < source_.size()) {
        char n = source_[at_];
        if (!((n >= 'A' && n <= 'Z') || (n >= 'a' && n <= 'z') || (n >= '0' && n <= '9') || n == '_')) break;
        token.text.push_back(n);
        ++at_;
      }
      return token;
    }
    // The minus is a symbol of its own and number tokens are unsigned; the parser does the
    // negation.
    if (std::string("{},|+-~()&").find(c) != std::string::npos) {
      token.kind = TokenKind::SYMBOL;
      token.text = std::string(1, c);
      ++at_;
      return token;
    }
    Fail(token.place, std::string("unexpected character '") + c + "'");
  }

  // A leading zero does not mean octal: 010 is ten.
  void ReadNumber(Token* token)
  {
    std::uint64_t value = 0;
    bool hex = source_[at_] == '0' && (Peek(1) == 'x' || Peek(1) == 'X');
    if (hex) {
      at_ += 2;
      if (HexValue(Peek(0)) < 0) Fail(token->place, "hexadecimal number without digits");
      while (HexValue(Peek(0)) >= 0) {
        value = value * 16 + static_cast<std::uint64_t>(HexValue(source_[at_++]));
        // Checked after each digit, so the 64-bit value cannot overflow before the limit is
        // noticed.
        if (value > 0xFFFFFFFFull) Fail(token->place, "number does not fit in 32 bits");
      }
    } else {
      while (Peek(0) >= '0' && Peek(0) <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(source_[at_++] - '0');
        if (value > 0xFFFFFFFFull) Fail(token->place, "number does not fit in 32 bits");
      }
    }
    // Suffix letters may come in any order and number; U is accepted without effect.
    while (Peek(0) == 'L' || Peek(0) == 'l' || Peek(0) == 'U' || Peek(0) == 'u') {
      if (Peek(0) == 'L' || Peek(0) == 'l') token->isLong = true;
      ++at_;
    }
    char after = Peek(0);
    // Refuses 12ab instead of splitting it into the number 12 and the name ab.
    if ((after >= 'A' && after <= 'Z') || (after >= 'a' && after <= 'z') || (after >= '0' && after <= '9') ||
        after == '_')
      Fail(token->place, "malformed number");
    token->number = static_cast<std::uint32_t>(value);
  }

  // A string in double quotes; "" stands for one quote, and the escapes \n \r
  // \t \\ \" \xHH \uHHHH \UHHHHHHHH are understood.
  std::u32string ReadString()
  {
    Place start = PlaceHere();
    ++at_;
    std::u32string text;
    for (;;) {
      if (at_ >= source_.size() || source_[at_] == '\n') Fail(start, "string not closed on its line");
      char c = source_[at_];
      if (c == '"') {
        // Tested before the closing quote: "a""b" is one string, a"b. Two separate strings
        // therefore need something between them.
        if (Peek(1) == '"') {
          text.push_back(U'"');
          at_ += 2;
          continue;
        }
        ++at_;
        return text;
      }
      if (c == '\\') {
        char e = Peek(1);
        // Skips the backslash and its letter first, so ReadHexDigits starts on the first digit.
        at_ += 2;
        switch (e) {
          case 'n': text.push_back(U'\n'); break;
          case 'r': text.push_back(U'\r'); break;
          case 't': text.push_back(U'\t'); break;
          case '\\': text.push_back(U'\\'); break;
          case '"': text.push_back(U'"'); break;
          case 'x': text.push_back(ReadHexDigits(2, start)); break;
          case 'u': text.push_back(ReadHexDigits(4, start)); break;
          case 'U': text.push_back(ReadHexDigits(8, start)); break;
          default: Fail(start, std::string("unknown escape \\") + e);
        }
        continue;
      }
      long value = platform::Utf8DecodeOne(source_, &at_);
      if (value < 0) Fail(start, "string is not valid UTF-8");
      text.push_back(static_cast<char32_t>(value));
    }
  }

  // Takes exactly count digits, so \x41B is the letter A followed by B.
  char32_t ReadHexDigits(int count, const Place& place)
  {
    char32_t value = 0;
    for (int i = 0; i < count; ++i) {
      int digit = HexValue(Peek(0));
      if (digit < 0) Fail(place, "escape needs " + std::to_string(count) + " hexadecimal digits");
      value = value * 16 + static_cast<char32_t>(digit);
      ++at_;
    }
    // Zero is refused because ByteWriter::Text ends a text with one; surrogates and values above
    // 0x10FFFF are no characters.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      Fail(place, "escape is no Unicode character other than zero");
    return value;
  }

  Reader& reader_;
  std::string path_;
  const std::string& source_;
  int depth_;
  size_t at_ = 0;
  int line_ = 1;
};

void ReadFile(Reader& reader, const std::string& path, const Place& from, int depth)
{
  if (depth > MAX_INCLUDE_DEPTH) Fail(from, "#include nested too deeply (an include cycle?)");
  // Binary mode passes the bytes on unchanged; Run and RestOfLine skip the carriage returns
  // themselves.
  std::ifstream file(path, std::ios::binary);
  if (!file) Fail(from, "cannot read " + path);
  std::stringstream content;
  content << file.rdbuf();
  std::string source = content.str();
  reader.script->files.insert(path);
  Lexer lexer(reader, path, source, depth);
  lexer.Run();
}

}  // namespace

Script ReadScript(const std::string& path)
{
  Script script;
  // Points at the local script, which is safe to return since the reader is not used after
  // ReadFile.
  Reader reader{&script, {}};
  ReadFile(reader, path, Place{}, 0);
  // The parser relies on this last token: its Run loop ends on it, and Take does not move past it,
  // so there is a current token even for an empty script.
  Token end;
  end.kind = TokenKind::END;
  end.place = Place{path, 0};
  script.tokens.push_back(end);
  return script;
}

}  // namespace rc
