// RCDATA, ICON, BITMAP and VERSIONINFO statements: raw numbers and texts,
// pixel-art images (images.cpp) and the version block. Start at
// Parser::VersionInfo.
#include "parser.h"

namespace rc {

// Compiles the bodies of the data-like statements into the bytes their resources carry.
// Parser::Statement has already taken the name and type, so each reader starts at the current
// token, consumes its part and returns the bytes, which Statement hands to Add. Numbers are
// written low byte first and each character of a text takes 32 bits. Bad input ends in Fail with
// the place of the error.
std::vector<std::uint8_t> Parser::RawData()
{
  ByteWriter writer;
  ExpectBegin();
  while (!TakeEnd()) {
    // A text gets no terminator and no length: "AB" adds exactly 8 bytes. A script that needs an
    // end mark writes a 0 itself.
    if (Current().kind == TokenKind::STRING) {
      for (char32_t c : Take().wide)
        writer.Dword(static_cast<std::uint32_t>(c));
    } else {
      // Looked up before Expression moves past the token, since the value no longer tells its
      // suffix. 0x12345L is written as 45 23 01 00, and 0x12345 is cut to 45 23.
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

std::vector<std::uint8_t> Parser::Image(const Place& place)
{
  std::u32string file = ExpectString();
  std::string path;
  for (char32_t c : file) {
    if (c > 0x7F) Fail(place, "file names are ASCII");
    path.push_back(static_cast<char>(c));
  }
  if (path.empty()) Fail(place, "image file name missing");
  // A relative name counts from the directory of the file holding the statement, not from the
  // working directory: "img/a.txt" in res/app.rc becomes res/img/a.txt, and in plain app.rc it
  // becomes ./img/a.txt.
  if (path[0] != '/') {
    size_t slash = place.file.find_last_of('/');
    path = (slash == std::string::npos ? std::string(".") : place.file.substr(0, slash)) + "/" + path;
  }
  // Recorded for the dependency file, so that a changed image can trigger a rebuild.
  bundle_.files.insert(path);
  return ReadPixelArt(path, place);
}

// Packs four required parts into two numbers: 1,2,3,4 returns 0x00010002 and stores 0x00030004 in
// low. The limit of 65535 keeps a part from spilling into its neighbour.
std::uint32_t Parser::VersionQuad(std::uint32_t* low)
{
  std::uint32_t parts[4];
  for (int i = 0; i < 4; ++i) {
    if (i > 0) ExpectComma();
    Place place = Current().place;
    parts[i] = Expression();
    if (parts[i] > 0xFFFF) Fail(place, "version parts are 0 .. 65535");
  }
  *low = (parts[2] << 16) | parts[3];
  return (parts[0] << 16) | parts[1];
}

std::vector<std::uint8_t> Parser::VersionInfo()
{
  // Defaults for clauses the script leaves out. The clauses may come in any order, and a repeated
  // one overwrites the earlier value.
  std::uint32_t fixed[13] = {0xFEEF04BD, 0x00010000, 0, 0, 0, 0, 0x3F, 0, 0x4, 0x1, 0, 0, 0};
  for (;;)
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
  std::vector<std::uint32_t> translations;
  std::vector<std::u32string> strings;  // block, key, value, ...
  ExpectBegin();
  while (!TakeEnd()) {
    Place place = Current().place;
    if (!TakeName("BLOCK")) Fail(place, "expected BLOCK \"StringFileInfo\" or BLOCK \"VarFileInfo\"");
    std::u32string kind = ExpectString();
    ExpectBegin();
    if (kind == U"StringFileInfo") {
      while (!TakeEnd()) {
        if (!TakeName("BLOCK")) Fail(Current().place, "expected BLOCK \"040904B0\"");
        Place blockPlace = Current().place;
        std::u32string block = ExpectString();
        if (block.size() != 8) Fail(blockPlace, "a string block is named by eight hexadecimal digits");
        ExpectBegin();
        while (!TakeEnd()) {
          if (!TakeName("VALUE")) Fail(Current().place, "expected VALUE \"key\", \"text\"");
          std::u32string key = ExpectString();
          ExpectComma();
          std::u32string value = ExpectString();
          if (key.empty()) Fail(blockPlace, "a version value needs a key");
          // The block name is repeated for every value, so the list is always whole triples and
          // its size divided by 3 is the record count written below.
          strings.insert(strings.end(), {block, key, value});
        }
      }
    } else if (kind == U"VarFileInfo") {
      while (!TakeEnd()) {
        if (!TakeName("VALUE") || ExpectString() != U"Translation")
          Fail(Current().place, "expected VALUE \"Translation\", language, code page");
        // The comma after "Translation" is taken here, as is the one before each further pair.
        // Language 0x409 with code page 1200 packs to 0x04B00409.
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
  // Both counts are written even when they are 0, so a reader can find the strings behind the
  // translations.
  writer.Dword(static_cast<std::uint32_t>(translations.size()));
  for (std::uint32_t translation : translations)
    writer.Dword(translation);
  writer.Dword(static_cast<std::uint32_t>(strings.size() / 3));
  for (const std::u32string& text : strings)
    writer.Text(text);
  return writer.bytes;
}

}  // namespace rc
