// Every translation of the program's resources (resources/lirabel.*.rc, built
// into language modules) keeps in step with the program's own: the same
// strings exist, and menus, menu bars and dialogs differ in their texts only.
#include "platform/base/utf8.h"
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> Bytes(HMODULE module, UINT id, LPCWSTR type)
{
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (found == nullptr)
    return {};
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  return std::vector<BYTE>(data, data + SizeofResource(module, found));
}

DWORD Dword(const std::vector<BYTE>& bytes, size_t offset)
{
  DWORD value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

void SkipText(const std::vector<BYTE>& bytes, size_t* offset)
{
  while (Dword(bytes, *offset) != 0)
    *offset += 4;
  *offset += 4;
}

// A number-or-text field: the number, or 0 after stepping over a text.
DWORD SkipField(const std::vector<BYTE>& bytes, size_t* offset, std::wstring* text)
{
  DWORD first = Dword(bytes, *offset);
  if (first == 0xFFFF) {
    *offset += 8;
    return Dword(bytes, *offset - 4);
  }
  for (; Dword(bytes, *offset) != 0; *offset += 4)
    text->push_back(static_cast<WCHAR>(Dword(bytes, *offset)));
  *offset += 4;
  return 0;
}

// A dialog template without its texts: the header and each item's style,
// position, size, id and class. The module's checks make the walk safe.
std::vector<std::string> DialogShape(const std::vector<BYTE>& bytes)
{
  std::vector<std::string> shape;
  if (bytes.size() < 20)
    return shape;
  shape.emplace_back(bytes.begin(), bytes.begin() + 18);
  size_t at = 20;
  std::wstring ignored;
  SkipField(bytes, &at, &ignored);  // menu
  SkipField(bytes, &at, &ignored);  // class
  SkipText(bytes, &at);             // title
  if (Dword(bytes, 0) & 0x40) {
    at += 4;
    SkipText(bytes, &at);
  }
  WORD items = static_cast<WORD>(bytes[8] | (bytes[9] << 8));
  for (WORD i = 0; i < items; ++i) {
    at = (at + 3) & ~size_t{3};
    std::string item(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + 18));
    at += 20;
    std::wstring className;
    DWORD classNumber = SkipField(bytes, &at, &className);
    item += std::to_string(classNumber) + platform::WideToUtf8(className);
    std::wstring title;
    DWORD titleNumber = SkipField(bytes, &at, &title);
    if (titleNumber != 0)
      item += "#" + std::to_string(titleNumber);  // an icon number is no text to translate
    at += 4 + Dword(bytes, at);
    shape.push_back(item);
  }
  return shape;
}

// A menu without its texts: each item's flags and command.
std::vector<DWORD> MenuShape(const std::vector<BYTE>& bytes)
{
  std::vector<DWORD> shape;
  for (size_t at = 8; at < bytes.size();) {
    DWORD flags = Dword(bytes, at);
    shape.push_back(flags);
    at += 4;
    if (!(flags & 0x10)) {
      shape.push_back(Dword(bytes, at));
      at += 4;
    }
    SkipText(bytes, &at);
  }
  return shape;
}

std::vector<std::filesystem::path> LanguageModules()
{
  std::vector<std::filesystem::path> modules;
  for (const auto& entry : std::filesystem::directory_iterator(LIRABEL_LANGUAGE_MODULES))
    if (entry.path().extension() == ".mui")
      modules.push_back(entry.path());
  return modules;
}

TEST(Translations, KeepInStepWithTheProgramsResources)
{
  HMODULE program = LoadLibraryW(platform::Utf8ToWide(LIRABEL_PROGRAM_BUNDLE).c_str());
  ASSERT_NE(program, nullptr);
  std::vector<std::filesystem::path> modules = LanguageModules();
  ASSERT_FALSE(modules.empty());
  for (const std::filesystem::path& path : modules) {
    SCOPED_TRACE(path.filename().string());
    HMODULE module = LoadLibraryW(platform::Utf8ToWide(path.string()).c_str());
    ASSERT_NE(module, nullptr) << "the module is well formed";
    for (UINT id = 0; id <= 0xFFFF; ++id)
      if (LoadStringW(program, id, nullptr, 0) != nullptr) {
        EXPECT_NE(LoadStringW(module, id, nullptr, 0), nullptr) << "string " << id;
      }
    EXPECT_STREQ(LoadStringW(module, 1, nullptr, 0), LoadStringW(program, 1, nullptr, 0))
        << "the title is the key by which a second launch finds the program";
    for (UINT id : {102u, 104u}) {
      EXPECT_EQ(MenuShape(Bytes(module, id, RT_MENU)), MenuShape(Bytes(program, id, RT_MENU))) << "menu " << id;
      EXPECT_EQ(Bytes(module, id, RT_RCDATA), Bytes(program, id, RT_RCDATA)) << "menu bar " << id;
    }
    for (UINT id : {107u, 108u, 109u, 112u, 113u, 114u, 123u}) {
      std::vector<std::string> expected = DialogShape(Bytes(program, id, RT_DIALOG));
      ASSERT_FALSE(expected.empty()) << "dialog " << id;
      EXPECT_EQ(DialogShape(Bytes(module, id, RT_DIALOG)), expected) << "dialog " << id;
    }
    FreeLibrary(module);
  }
  FreeLibrary(program);
}

}  // namespace
