// Finding resources in the test program's bundle and the layouts that the
// compiler gives them: dialog templates, menus, menu-bar descriptors, raw
// data and images.
#include "platform/error.h"
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The bytes of a resource of the program's bundle; empty when not found.
std::vector<BYTE> ResourceBytes(LPCWSTR name, LPCWSTR type)
{
  // A null module stands for the program's own bundle. A failed lookup comes back as an empty
  // vector, so each test checks the size first, because the readers below do no bounds check.
  HRSRC found = FindResourceW(nullptr, name, type);
  if (found == nullptr) return {};
  // The copy holds exactly SizeofResource bytes, so bytes.size() is the stored size and a test can
  // compare its final offset with it.
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
  return std::vector<BYTE>(data, data + SizeofResource(nullptr, found));
}

// Copies with memcpy, so the offset need not be aligned. The caller must make sure that four bytes
// are left at the offset.
DWORD Dword(const std::vector<BYTE>& bytes, size_t offset)
{
  DWORD value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

// Puts the low byte first: 0x87 followed by 0x00 gives 0x87, which is 135.
WORD Word(const std::vector<BYTE>& bytes, size_t offset)
{
  return static_cast<WORD>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Reads a zero-terminated WCHAR text at *offset and steps over it.
std::wstring Text(const std::vector<BYTE>& bytes, size_t* offset)
{
  std::wstring text;
  for (;;) {
    // Each character fills a whole DWORD in the bundle, so "View" with its terminator takes 20
    // bytes.
    DWORD c = Dword(bytes, *offset);
    *offset += 4;
    // The offset has already moved past the terminator here, so the caller goes on with the field
    // after the text. An empty text still uses up 4 bytes.
    if (c == 0) return text;
    text.push_back(static_cast<WCHAR>(c));
  }
}

// Rounds up to a multiple of 4: 21 becomes 24, and 24 stays 24.
void AlignTo4(size_t* offset) { *offset = (*offset + 3) & ~size_t{3}; }

TEST(FindResource, ByNumberNameAndHashNumber)
{
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(200), RT_DIALOG), nullptr);
  EXPECT_NE(FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200), RT_DIALOG), nullptr);
  // A name of "#" and decimal digits means the same as the number, down to an equal handle.
  EXPECT_EQ(FindResourceW(nullptr, L"#200", RT_DIALOG), FindResourceW(nullptr, MAKEINTRESOURCEW(200), RT_DIALOG));
  // Names compare without regard to case.
  HRSRC named = FindResourceW(nullptr, L"HelpPage", RT_RCDATA);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named, FindResourceW(nullptr, L"HELPPAGE", RT_RCDATA));
  // The size is the length of the data itself and is not rounded up to the four-byte alignment of
  // resources.
  EXPECT_EQ(SizeofResource(nullptr, named), 2u);
}

TEST(FindResource, ReportsWhatIsMissing)
{
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(999), RT_DIALOG), nullptr);
  // The type exists but the number does not. The error is read right after the call it belongs to,
  // since a later call may replace it.
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // Here the bundle has no resource of the type at all, which is reported with a different error
  // than a missing number.
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  // A zero number, trailing characters after the digits, an empty name and a null name each find
  // nothing. Only the null result is checked, not the error.
  EXPECT_EQ(FindResourceW(nullptr, L"#0", RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, L"#12x", RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, L"", RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, nullptr, RT_DIALOG), nullptr);
}

TEST(FindResource, RefusesForeignHandles)
{
  HRSRC dialog = FindResourceW(nullptr, MAKEINTRESOURCEW(200), RT_DIALOG);
  ASSERT_NE(dialog, nullptr);
  // Lies 65536 bytes past a real handle. The test never reads through it; it only expects both
  // functions to turn it down.
  HRSRC__* bogus = reinterpret_cast<HRSRC__*>(reinterpret_cast<UINT_PTR>(dialog) + 4096 * 16);
  EXPECT_EQ(LoadResource(nullptr, bogus), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, bogus), 0u);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
  int notAModule = 0;
  EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(&notAModule), MAKEINTRESOURCEW(200), RT_DIALOG), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FindResource, ResourcesStartAtFourByteBoundaries)
{
  // The remainder is taken from the address in memory, so both the offset in the bundle and the
  // placement of the bundle itself have to be aligned.
  for (auto [name, type] : {std::pair{MAKEINTRESOURCEW(200), RT_DIALOG}, std::pair{MAKEINTRESOURCEW(102), RT_MENU},
                            std::pair{MAKEINTRESOURCEW(1), RT_STRING}, std::pair{MAKEINTRESOURCEW(110), RT_ICON}}) {
    HRSRC found = FindResourceW(nullptr, name, type);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(LockResource(LoadResource(nullptr, found))) % 4, 0u);
  }
}

TEST(ResourceLayout, DialogTemplate)
{
  std::vector<BYTE> bytes = ResourceBytes(MAKEINTRESOURCEW(200), RT_DIALOG);
  ASSERT_FALSE(bytes.empty());
  // The style is a visible popup, and 0x40 is DS_SETFONT, which announces the point size and face
  // name that follow the title.
  EXPECT_EQ(Dword(bytes, 0), 0x90000000u | 0x40u) << "FONT adds DS_SETFONT";
  EXPECT_EQ(Dword(bytes, 4), 0u);
  // The count of controls, which has to match the six entries of the items table below.
  EXPECT_EQ(Word(bytes, 8), 6u);
  EXPECT_EQ(Word(bytes, 10), 10u);
  EXPECT_EQ(Word(bytes, 12), 20u);
  EXPECT_EQ(Word(bytes, 14), 135u);
  EXPECT_EQ(Word(bytes, 16), 139u);
  // The five WORDs end at byte 18, and the variable part starts at the next multiple of 4.
  size_t at = 20;
  EXPECT_EQ(Dword(bytes, at), 0u);      // no menu
  EXPECT_EQ(Dword(bytes, at + 4), 0u);  // no class
  at += 8;
  EXPECT_EQ(Text(bytes, &at), L"Test dialog");
  // Point size, then face name. Both are there only because the style has DS_SETFONT.
  EXPECT_EQ(Dword(bytes, at), 8u);
  at += 4;
  EXPECT_EQ(Text(bytes, &at), L"System");

  struct Expected {
    DWORD style;
    WORD id;
    DWORD classOrdinal;  // 0: a class name
    const WCHAR* className;
    DWORD titleOrdinal;  // 0: a text
    const WCHAR* title;
  };
  // In the order of the template. The class ordinals are the standard ones: 0x80 button, 0x81
  // edit, 0x82 static, 0x85 combo box. The entry with title ordinal 110 is a static control that
  // shows an icon.
  const Expected items[] = {
      {0x50020080, 1031, 0x82, nullptr, 0, L"Label"},  {0x50010001, 1, 0x80, nullptr, 0, L"Close"},
      {0x50812000, 1001, 0x81, nullptr, 0, L""},       {0x40000000, 1002, 0, L"SysDateTimePick32", 0, L""},
      {0x50000003, 1003, 0x82, nullptr, 110, nullptr}, {0x50210003, 1004, 0x85, nullptr, 0, L""},
  };
  for (const Expected& item : items) {
    AlignTo4(&at);
    EXPECT_EQ(Dword(bytes, at), item.style) << item.id;
    EXPECT_EQ(Word(bytes, at + 16), item.id);
    // The fixed part of a control is 20 bytes: the style at 0 and the id at 16. The position and
    // size between them are not compared here.
    at += 20;
    if (item.classOrdinal != 0) {
      // 0xFFFF in place of a first character says that an ordinal follows, so the field is 8 bytes
      // long instead of a text.
      EXPECT_EQ(Dword(bytes, at), 0xFFFFu);
      EXPECT_EQ(Dword(bytes, at + 4), item.classOrdinal) << item.id;
      at += 8;
    } else {
      EXPECT_EQ(Text(bytes, &at), item.className);
    }
    if (item.titleOrdinal != 0) {
      EXPECT_EQ(Dword(bytes, at), 0xFFFFu);
      EXPECT_EQ(Dword(bytes, at + 4), item.titleOrdinal);
      at += 8;
    } else {
      EXPECT_EQ(Text(bytes, &at), item.title);
    }
    EXPECT_EQ(Dword(bytes, at), 0u) << "no creation data";
    at += 4;
  }
  // Ending exactly at the size shows that no field was skipped and nothing trails the last
  // control.
  EXPECT_EQ(at, bytes.size());
}

TEST(ResourceLayout, DialogWithMenuAndNoControls)
{
  std::vector<BYTE> bytes = ResourceBytes(MAKEINTRESOURCEW(201), RT_DIALOG);
  // The 20-byte header, 8 bytes for the menu as marker and number, 4 for the absent class and 4
  // for the empty title. That leaves no room for font fields.
  ASSERT_EQ(bytes.size(), 20u + 8 + 4 + 4);
  EXPECT_EQ(Word(bytes, 8), 0u);
  EXPECT_EQ(Dword(bytes, 20), 0xFFFFu);
  EXPECT_EQ(Dword(bytes, 24), 102u);
}

TEST(ResourceLayout, MenuItemsWithFlagsAndEndMarks)
{
  std::vector<BYTE> bytes = ResourceBytes(MAKEINTRESOURCEW(102), RT_MENU);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(Dword(bytes, 0), 0u);
  EXPECT_EQ(Dword(bytes, 4), 0u);
  struct Item {
    DWORD flags;
    DWORD command;  // unused for popups
    const WCHAR* text;
  };
  // 0x10 opens a popup and 0x80 marks the last item of its level. More (0x90) is thus the last
  // item of View, Deep (0x81) ends More and with it View, and Menu is the last top-level entry.
  // The 0x800 entry is a separator, which still carries a command and an empty text.
  const Item expected[] = {
      {0x10, 0, L"View"},      {0x08, 40006, L"Calendar"}, {0x00, 40007, L"Chart"},      {0x90, 0, L"More"},
      {0x81, 40100, L"Deep"},  {0x90, 0, L"Menu"},         {0x00, 40012, L"Goto Today"}, {0x800, 0, L""},
      {0x80, 40018, L"About"},
  };
  size_t at = 8;
  for (const Item& item : expected) {
    DWORD flags = Dword(bytes, at);
    EXPECT_EQ(flags, item.flags) << testing::PrintToString(std::wstring(item.text));
    at += 4;
    // Popups store no command, so their text follows the flags directly. The test uses the flags
    // read from the data, which keeps the offset in step even after a flags mismatch.
    if (!(flags & 0x10)) {
      EXPECT_EQ(Dword(bytes, at), item.command);
      at += 4;
    }
    EXPECT_EQ(Text(bytes, &at), item.text);
  }
  EXPECT_EQ(at, bytes.size());
}

TEST(ResourceLayout, MenuBarDescriptorWords)
{
  std::vector<BYTE> bytes = ResourceBytes(MAKEINTRESOURCEW(102), RT_RCDATA);
  const WORD expected[] = {102, 2, 65534, 40004, 4, 24, 40005, 0, 0, 65534, 40023, 4, 16, 301, 0, 65535};
  // 16 words make 32 bytes. The assertion comes before the loop because Word would otherwise read
  // past a shorter resource.
  ASSERT_EQ(bytes.size(), sizeof expected);
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(Word(bytes, i * 2), expected[i]) << i;
}

TEST(ResourceLayout, RawDataWordsDwordsAndTexts)
{
  std::vector<BYTE> bytes = ResourceBytes(MAKEINTRESOURCEW(300), RT_RCDATA);
  // Two WORDs, one DWORD and two characters of 4 bytes each. The 16 bytes leave no room for a
  // terminator after the text.
  ASSERT_EQ(bytes.size(), 2u + 2 + 4 + 8);
  EXPECT_EQ(Word(bytes, 0), 1u);
  EXPECT_EQ(Word(bytes, 2), 0xFFFFu);
  EXPECT_EQ(Dword(bytes, 4), 0x12345678u);
  EXPECT_EQ(Dword(bytes, 8), static_cast<DWORD>(L'a'));
  EXPECT_EQ(Dword(bytes, 12), static_cast<DWORD>(L'b'));
}

TEST(ResourceLayout, PixelArtImages)
{
  for (LPCWSTR type : {RT_ICON, RT_BITMAP}) {
    std::vector<BYTE> bytes = ResourceBytes(type == RT_ICON ? MAKEINTRESOURCEW(110) : MAKEINTRESOURCEW(121), type);
    // Width and height come first, then one DWORD per pixel: 3 by 2 pixels give 8 + 24 = 32 bytes.
    // Icons and bitmaps share this layout.
    ASSERT_EQ(bytes.size(), 8u + 6 * 4);
    EXPECT_EQ(Dword(bytes, 0), 3u);
    EXPECT_EQ(Dword(bytes, 4), 2u);
    const DWORD pixels[] = {0xFFFF0000, 0x00000000, 0x8000FF00, 0xFF0000FF, 0x00000000, 0xFFFF0000};
    for (size_t i = 0; i < 6; ++i)
      EXPECT_EQ(Dword(bytes, 8 + i * 4), pixels[i]) << i;
  }
}

}  // namespace
