// The program's own resources (resources/lirabel.rc), loaded from the compiled
// bundle file: what the program's start, menu bars, dialogs and About box rely
// on being there under their numbers.
#include "platform/base/utf8.h"
#include "platform/resource.h"
#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the shipped bundle against the numbers, sizes and texts the program expects, and so
// catches a resource that was dropped, renumbered or resized. The bundle is loaded once for the
// whole suite into a static handle, which the tests share and only read. Texts come straight from
// LoadStringW, while the other resources are copied out by Bytes and compared field by field at
// fixed offsets. The version test goes by the bundle's path instead of the shared handle.
class ProgramResources : public testing::Test {
 protected:
  // Runs once, before the first test of the suite. A failed load leaves a null handle, which SetUp
  // then reports for each test; otherwise a null handle would make lookups go to the test
  // program's own bundle.
  static void SetUpTestSuite() { module_ = LoadLibraryW(platform::Utf8ToWide(LIRABEL_PROGRAM_BUNDLE).c_str()); }
  static void TearDownTestSuite() { FreeLibrary(module_); }

  void SetUp() override { ASSERT_NE(module_, nullptr) << LIRABEL_PROGRAM_BUNDLE; }

  // Returns a copy, empty when the resource is missing. Callers check the size before they index
  // into it.
  static std::vector<BYTE> Bytes(UINT id, LPCWSTR type)
  {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return {};
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module_, found)));
    return std::vector<BYTE>(data, data + SizeofResource(module_, found));
  }

  static HMODULE module_;
};

HMODULE ProgramResources::module_ = nullptr;

TEST_F(ProgramResources, TitleAndTexts)
{
  EXPECT_STREQ(LoadStringW(module_, 1, nullptr, 0), L"Tavrin");
  EXPECT_STREQ(LoadStringW(module_, IDS_CELSIUS, nullptr, 0), L"\u00B0C Celsius");
  EXPECT_STREQ(LoadStringW(module_, IDS_HELP_MISSING, nullptr, 0), L"Help File is Not Available");
  EXPECT_STREQ(LoadStringW(module_, IDS_WRONG_PASSWORD, nullptr, 0), L"Wrong password, please try again.");
  // Every tooltip of the menu bar is there.
  for (UINT id : {40059u, 40060u, 40061u, 40062u, 40063u, 40064u})
    EXPECT_NE(LoadStringW(module_, id, nullptr, 0), nullptr) << id;
}

TEST_F(ProgramResources, MenuBarDescriptors)
{
  struct Descriptor {
    UINT id;
    std::vector<WORD> words;
  };
  // The first word repeats the descriptor's own number. Each list has 16 words, so the resource
  // must be 32 bytes long.
  const Descriptor descriptors[] = {
      {102, {102, 2, 65534, 40004, 4, 24, 40005, 0, 0, 65534, 40010, 4, 24, 40011, 0, 1}},
      {104, {104, 2, 65534, 40023, 4, 16, 301, 0, 65535, 65534, 40021, 4, 16, 302, 0, 65535}},
  };
  for (const Descriptor& descriptor : descriptors) {
    std::vector<BYTE> bytes = Bytes(descriptor.id, RT_RCDATA);
    ASSERT_EQ(bytes.size(), descriptor.words.size() * 2) << descriptor.id;
    for (size_t i = 0; i < descriptor.words.size(); ++i)
      EXPECT_EQ(bytes[i * 2] | (bytes[i * 2 + 1] << 8), descriptor.words[i]) << descriptor.id << " word " << i;
    // The menu is stored under the same number as the descriptor, with a different type.
    EXPECT_FALSE(Bytes(descriptor.id, RT_MENU).empty()) << "the menu a descriptor names";
  }
}

TEST_F(ProgramResources, DialogTemplatesWithTheirStylesAndSizes)
{
  struct Template {
    UINT id;
    DWORD style;
    DWORD exStyle;
    WORD items;
    WORD cx, cy;
  };
  // 0x90000040 is a visible popup with a font. Template 123 is the exception: it has a caption and
  // lacks the visible flag 0x10000000, so it does not show itself on creation.
  const Template templates[] = {
      {107, 0x90000040, 0, 4, 135, 139},          {108, 0x90000040, 0, 18, 135, 146}, {109, 0x90000040, 0, 7, 139, 146},
      {112, 0x90000040, 0, 5, 137, 146},          {113, 0x90000040, 0, 15, 135, 146}, {114, 0x90000040, 0, 4, 136, 147},
      {123, 0x80C00C40, 0x80000000, 1, 147, 175},
  };
  for (const Template& expected : templates) {
    std::vector<BYTE> bytes = Bytes(expected.id, RT_DIALOG);
    // 20 bytes is the fixed header, which covers each offset read below.
    ASSERT_GE(bytes.size(), 20u) << expected.id;
    DWORD style;
    DWORD exStyle;
    std::memcpy(&style, bytes.data(), 4);
    std::memcpy(&exStyle, bytes.data() + 4, 4);
    EXPECT_EQ(style, expected.style) << expected.id;
    EXPECT_EQ(exStyle, expected.exStyle) << expected.id;
    // The WORD at 8 is the number of controls, and those at 14 and 16 are width and height. The
    // position at 10 and 12 is not compared.
    EXPECT_EQ(bytes[8] | (bytes[9] << 8), expected.items) << expected.id;
    EXPECT_EQ(bytes[14] | (bytes[15] << 8), expected.cx) << expected.id;
    EXPECT_EQ(bytes[16] | (bytes[17] << 8), expected.cy) << expected.id;
  }
}

TEST_F(ProgramResources, ImagesOfTheBarsAndIcons)
{
  struct Image {
    UINT id;
    LPCWSTR type;
    DWORD width, height;
  };
  // The two bar bitmaps are strips of 16-pixel squares, six (96 pixels) and seven (112 pixels)
  // wide. Adding or removing an image changes the width expected here.
  const Image images[] = {{IDI_PROGRAM, RT_ICON, 16, 16},
                          {IDI_KEY, RT_ICON, 16, 16},
                          {IDB_MENUBAR_IMAGES, RT_BITMAP, 6 * 16, 16},
                          {IDB_COMMANDBAR_IMAGES, RT_BITMAP, 7 * 16, 16}};
  for (const Image& image : images) {
    std::vector<BYTE> bytes = Bytes(image.id, image.type);
    ASSERT_GE(bytes.size(), 8u) << image.id;
    DWORD size[2];
    std::memcpy(size, bytes.data(), 8);
    EXPECT_EQ(size[0], image.width) << image.id;
    EXPECT_EQ(size[1], image.height) << image.id;
  }
}

TEST_F(ProgramResources, VersionAsTheAboutBoxShowsIt)
{
  std::wstring path = platform::Utf8ToWide(LIRABEL_PROGRAM_BUNDLE);
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  // Rounds up to whole DWORDs, which also aligns the block for the structure read from it: 90
  // bytes give 23 DWORDs, or 92 bytes.
  std::vector<DWORD> block(size / 4 + 1);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  LPVOID value = nullptr;
  UINT length = 0;
  // The root path asks for the fixed version structure. The pointer leads into block, so block has
  // to stay alive while fixed is used.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  WCHAR text[32];
  // Each DWORD packs two numbers, the first in the high word: 0x00030003 and 0x00060002 print as
  // 3.3.6.2. Even four times 65535 needs only 25 characters with the terminator, so 32 are enough.
  std::swprintf(text, 32, L" %u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
  EXPECT_STREQ(text, L" 3.3.6.2");
}

}  // namespace
