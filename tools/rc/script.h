// The resource compiler's shared pieces: tokens of a resource script after
// preprocessing, the compiled resources, and the stages that turn one into
// the other. main.cpp runs the stages: ReadScript (tokens.cpp), ParseScript
// (parse.cpp, with pixel-art images from images.cpp), then WriteBundle and
// WriteEmbedding (output.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rc {

// Where a token came from, for messages.
struct Place {
  std::string file;
  int line = 0;
};

enum class TokenKind { NUMBER, STRING, NAME, SYMBOL, END };

struct Token {
  TokenKind kind = TokenKind::END;
  std::string text;     // NAME: the name; SYMBOL: the character(s)
  std::u32string wide;  // STRING: the decoded text
  std::uint32_t number = 0;
  bool isLong = false;  // NUMBER written with an L suffix
  Place place;
};

// The preprocessed script: every #include expanded in place, every #define'd
// name replaced by its tokens. files collects every file read (for the
// dependency file).
struct Script {
  std::vector<Token> tokens;
  std::set<std::string> files;
};

// A resource type or name: a number, or a name (upper case).
struct Key {
  std::uint32_t number = 0;
  std::u32string text;
};

struct Resource {
  Key type;
  Key name;
  std::vector<std::uint8_t> data;
  Place place;
};

struct Bundle {
  std::vector<Resource> resources;
  std::set<std::string> files;  // images read, for the dependency file
};

// Prints "file:line: message" and ends the compiler with exit code 1.
[[noreturn]] void Fail(const Place& place, const std::string& message);

// Reads and preprocesses a script and the files it includes.
Script ReadScript(const std::string& path);

// Turns the script's statements into resources.
Bundle ParseScript(const Script& script);

// Converts a pixel-art text file into an image resource (DWORD width, DWORD
// height, 0xAARRGGBB pixels). files receives the path.
std::vector<std::uint8_t> ReadPixelArt(const std::string& path, const Place& place);

// The bundle's bytes (layout in platform/resources/bundle.h).
std::vector<std::uint8_t> BuildBundle(const Bundle& bundle);

// Writes bytes to a file; false when it cannot be written.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Writes a C++ source that embeds the bundle and registers it as the program's
// bundle at static initialisation.
bool WriteEmbedding(const std::string& path, const std::vector<std::uint8_t>& bytes, const std::string& script);

// Writes a make-style dependency file: target depends on every file read.
bool WriteDependencies(const std::string& path, const std::string& target, const std::set<std::string>& files);

// Little-endian output helpers.
struct ByteWriter {
  std::vector<std::uint8_t> bytes;
  void Word(std::uint32_t value);
  void Dword(std::uint32_t value);
  void Text(const std::u32string& text);  // WCHARs and a terminating zero
  void AlignTo4();
};

}  // namespace rc
