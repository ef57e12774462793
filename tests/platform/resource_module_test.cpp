// Language modules and the module functions: a bundle file found, missing and
// malformed (refused like a missing one, never read out of bounds), the
// program file's name and the <program file>.<hex>.mui naming, system libraries.
#include "platform/error.h"
#include "platform/resources/bundle.h"
#include "platform/base/utf8.h"
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The folder is shared by the tests of this file and survives between runs, so each test must
// choose file names that do not collide and must cope with files left from earlier runs.
std::filesystem::path ScratchFolder()
{
  const char* root = std::getenv("LIRABEL_TEST_TMP");
  std::filesystem::path folder = std::filesystem::path(root != nullptr ? root : "/tmp") / "resource_module";
  std::filesystem::create_directories(folder);
  return folder;
}

// A file that cannot be opened gives an empty vector and no error, so a caller that needs the
// content has to check the size.
std::vector<BYTE> ReadAll(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& path, const std::vector<BYTE>& bytes)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::wstring Wide(const std::filesystem::path& path) { return platform::Utf8ToWide(path.string()); }

// Copies the four bytes because the offset need not be aligned, as the misaligned case below
// shows. Nothing checks the range here: offset + 4 must lie within the bytes.
DWORD Dword(const std::vector<BYTE>& bytes, size_t offset)
{
  DWORD value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

void SetDword(std::vector<BYTE>& bytes, size_t offset, DWORD value) { std::memcpy(bytes.data() + offset, &value, 4); }

// The directory entry of the first resource of a type in a bundle's bytes.
size_t EntryOf(const std::vector<BYTE>& bytes, DWORD type)
{
  // The header holds the entry count at 8 and the directory's offset at 12. An entry takes 16
  // bytes: type, name, data offset and data size, four bytes each. With the directory at 20, the
  // entry with index 2 starts at 52.
  DWORD count = Dword(bytes, 8);
  for (DWORD i = 0; i < count; ++i) {
    size_t entry = Dword(bytes, 12) + i * 16;
    if (Dword(bytes, entry) == type) return entry;
  }
  ADD_FAILURE() << "no resource of type " << type;
  return 0;
}

// The offset of the font point size in the first dialog template of a
// bundle's bytes (its menu and class fields are 0, its title a text).
size_t DialogPointSizeOffset(const std::vector<BYTE>& bytes)
{
  // Resource type 5 is a dialog, and the field at 8 of its entry says where the template starts.
  size_t at = Dword(bytes, EntryOf(bytes, 5) + 8);
  // 0x40 is DS_SETFONT; without it the template carries no point size and the walk below would end
  // on some other field.
  EXPECT_NE(Dword(bytes, at) & 0x40, 0u) << "the dialog has no font";
  // Skips the fixed part of 20 bytes, and after it the empty menu and class fields of four bytes
  // each. Characters also take four bytes, so a title of three characters starts at 28, has its
  // terminator at 40 and is followed by the point size at 44.
  at += 20;
  EXPECT_EQ(Dword(bytes, at), 0u);
  EXPECT_EQ(Dword(bytes, at + 4), 0u);
  at += 8;
  while (Dword(bytes, at) != 0)
    at += 4;
  return at + 4;
}

class LanguageModule : public testing::Test {
 protected:
  // Read anew for each test, so damage done in one test cannot reach another.
  void SetUp() override { good_ = ReadAll(LIRABEL_TEST_LANGUAGE_MODULE); }

  // Writes bytes as a module file and tries to load it.
  HMODULE LoadBytes(const std::vector<BYTE>& bytes, const char* name)
  {
    // A module returned from here belongs to the caller, who has to free it.
    std::filesystem::path path = ScratchFolder() / name;
    WriteAll(path, bytes);
    return LoadLibraryW(Wide(path).c_str());
  }

  std::vector<BYTE> good_;
};

TEST_F(LanguageModule, LoadsAndServesItsOwnResources)
{
  // The header alone takes 20 bytes, so a file that is missing or empty stops the test here.
  ASSERT_GT(good_.size(), 20u);
  HMODULE module = LoadLibraryW(Wide(LIRABEL_TEST_LANGUAGE_MODULE).c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_NE(module, GetModuleHandleW(nullptr));
  // With no buffer and a length of 0 the call returns a pointer to the text inside the module, or
  // null if there is no such string. The pointer is good only while the module is loaded.
  EXPECT_STREQ(LoadStringW(module, 40005, nullptr, 0), L"Ansicht");
  EXPECT_STREQ(LoadStringW(module, 1, nullptr, 0), L"Tavrin");
  EXPECT_EQ(LoadStringW(module, 15, nullptr, 0), nullptr) << "the module's table, not the program's";
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(200), RT_DIALOG), nullptr);

  WCHAR name[MAX_PATH];
  DWORD length = GetModuleFileNameW(module, name, MAX_PATH);
  EXPECT_GT(length, 0u);
  EXPECT_EQ(std::wstring(name), Wide(std::filesystem::canonical(LIRABEL_TEST_LANGUAGE_MODULE)));

  // Loading again counts a reference; the module lives until the last FreeLibrary.
  EXPECT_EQ(LoadLibraryW(Wide(LIRABEL_TEST_LANGUAGE_MODULE).c_str()), module);
  // Two loads were counted, so the first release leaves the strings readable and the second one
  // unloads the module. After that the handle is refused, by FreeLibrary too.
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_STREQ(LoadStringW(module, 40005, nullptr, 0), L"Ansicht");
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(LoadStringW(module, 40005, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FreeLibrary(module));
}

TEST_F(LanguageModule, MissingFileIsRefused)
{
  std::filesystem::path missing = ScratchFolder() / "no-such-module.0407.mui";
  std::filesystem::remove(missing);
  EXPECT_EQ(LoadLibraryW(Wide(missing).c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryW(Wide(ScratchFolder()).c_str()), nullptr) << "a folder is no module";
  std::filesystem::path fifo = ScratchFolder() / "fifo.mui";
  // A FIFO left from an earlier run would make mkfifo fail.
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(LoadLibraryW(Wide(fifo).c_str()), nullptr) << "a FIFO is refused without waiting for a writer";
  // A device is no regular file either, and reading this one to its end would never finish.
  EXPECT_EQ(LoadLibraryW(L"/dev/zero"), nullptr);
  EXPECT_EQ(LoadLibraryW(L""), nullptr);
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
}

// One way of spoiling a good bundle. The name becomes both the test's name and part of its file
// name, so it has to be unique and made of letters, digits or underscores only.
struct Damage {
  const char* name;
  std::function<void(std::vector<BYTE>&)> apply;
};

// GoogleTest finds this by its name and argument type, and uses it to show the parameter;
// otherwise it would print the raw bytes of the structure.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class MalformedModule : public LanguageModule, public testing::WithParamInterface<Damage> {};

TEST_P(MalformedModule, IsRefusedLikeAMissingOne)
{
  std::vector<BYTE> bytes = good_;
  GetParam().apply(bytes);
  // Set to success first, so that the error checked below must come from this load.
  SetLastError(ERROR_SUCCESS);
  // One file per case: CTest runs the cases side by side.
  std::string name = std::string("damaged-") + GetParam().name + ".mui";
  EXPECT_EQ(LoadBytes(bytes, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

// The offsets follow the layout EntryOf reads: version at 4, count at 8, directory at 12 and total
// size at 16. In an entry, the type is at 0, the name at 4, the data offset at 8 and the data size
// at 12. Types 5, 6 and 16 are dialog, string table and version. Each case spoils one rule and
// leaves the rest alone, so the refusal can be traced to that rule.
INSTANTIATE_TEST_SUITE_P(
    Damages, MalformedModule,
    testing::Values(
        Damage{"Empty", [](auto& b) { b.clear(); }}, Damage{"TruncatedHeader", [](auto& b) { b.resize(10); }},
        Damage{"TruncatedData", [](auto& b) { b.resize(b.size() - 4); }},
        Damage{"WrongMagic", [](auto& b) { b[0] = 'X'; }}, Damage{"WrongVersion", [](auto& b) { SetDword(b, 4, 2); }},
        Damage{"SizeFieldDisagrees", [](auto& b) { SetDword(b, 16, Dword(b, 16) + 4); }},
        Damage{"TooManyEntries", [](auto& b) { SetDword(b, 8, Dword(b, 8) + 1000); }},
        Damage{"DirectoryOutside", [](auto& b) { SetDword(b, 12, static_cast<DWORD>(b.size())); }},
        Damage{"DataOffsetOutside", [](auto& b) { SetDword(b, EntryOf(b, 6) + 8, 0xFFFFFFF0u); }},
        Damage{"DataSizeOutside", [](auto& b) { SetDword(b, EntryOf(b, 6) + 12, 0x7FFFFFFFu); }},
        Damage{"DataOffsetMisaligned",
               [](auto& b) { SetDword(b, EntryOf(b, 6) + 8, Dword(b, EntryOf(b, 6) + 8) + 2); }},
        Damage{"NameOffsetOutside", [](auto& b) { SetDword(b, EntryOf(b, 6) + 4, 0x80000000u | 0x7FFFFF00u); }},
        Damage{"TypeNumberZero", [](auto& b) { SetDword(b, EntryOf(b, 6), 0); }},
        Damage{"DuplicateResource",
               [](auto& b) {
                 // The first entry is copied over the second, so the same type and name occur
                 // twice while the count still fits.
                 size_t first = Dword(b, 12);
                 std::memcpy(b.data() + first + 16, b.data() + first, 16);
               }},
        Damage{"StringCountPastBlock", [](auto& b) { SetDword(b, Dword(b, EntryOf(b, 6) + 8), 60000); }},
        Damage{"StringNotTerminated",
               [](auto& b) {
                 // Block 1 starts with string 0 (empty): its count, then its terminator.
                 SetDword(b, Dword(b, EntryOf(b, 6) + 8) + 4, 'x');
               }},
        Damage{"StringSurrogate",
               [](auto& b) {
                 // The empty string 0 takes eight bytes, its count and its terminator. String 1
                 // then has its count at 8 and its first character at 12. Texts are stored in
                 // 32-bit units, where half of a surrogate pair is no character.
                 size_t block = Dword(b, EntryOf(b, 6) + 8);
                 SetDword(b, block + 8 + 4, 0xD800);  // first character of string 1
               }},
        Damage{"DialogTitleRunsOut",
               [](auto& b) {
                 // 28 bytes are the fixed part of 20 and the menu and class fields, so the data
                 // ends just where the title should begin.
                 size_t entry = EntryOf(b, 5);
                 SetDword(b, entry + 12, 28);  // cut inside the template's texts
               }},
        Damage{"DialogItemCountTooHigh",
               [](auto& b) {
                 // Only the lowest byte of the item count is changed; 200 items need far more data
                 // than the template has.
                 size_t dialog = Dword(b, EntryOf(b, 5) + 8);
                 b[dialog + 8] = 200;
               }},
        Damage{"DialogFontPointSizeHuge", [](auto& b) { SetDword(b, DialogPointSizeOffset(b), 0xA0000000u); }},
        Damage{"DialogFontPointSizeZero", [](auto& b) { SetDword(b, DialogPointSizeOffset(b), 0); }},
        Damage{"DialogFontPointSizeAbove72", [](auto& b) { SetDword(b, DialogPointSizeOffset(b), 73); }},
        Damage{"VersionSignature", [](auto& b) { SetDword(b, Dword(b, EntryOf(b, 16) + 8), 0); }}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// The other side of the refused sizes 0 and 73 above: both ends of the range, 1 and 72, are still
// accepted.
TEST_F(LanguageModule, DialogFontSizesFromOneToSeventyTwoPointsAreTaken)
{
  // Finding the expected 8 shows that the computed offset really leads to the point size, which
  // the damage cases above depend on too.
  ASSERT_EQ(Dword(good_, DialogPointSizeOffset(good_)), 8u);
  for (DWORD points : {1u, 72u}) {
    std::vector<BYTE> bytes = good_;
    SetDword(bytes, DialogPointSizeOffset(bytes), points);
    HMODULE module = LoadBytes(bytes, "sized.mui");
    EXPECT_NE(module, nullptr) << points;
    // Both rounds use the same path, and loading a path that is still loaded gives back the module
    // already there. Without the release the second size might not be read at all.
    if (module != nullptr) FreeLibrary(module);
  }
}

// Every truncation and every single damaged byte of a good bundle is either
// refused or yields resources that lie wholly inside the bytes. Run under
// AddressSanitizer, a read past the exact-size copy fails the test.
TEST_F(LanguageModule, NoDamageReadsOutsideTheBundle)
{
  // The resources must point into the very bytes that were parsed, so those bytes have to outlive
  // the module. An end equal to the end of the bytes is allowed, since it is one past the last
  // byte read.
  auto checkInside = [](const std::vector<BYTE>& bytes, const HINSTANCE__& module) {
    for (const HRSRC__& resource : module.resources) {
      ASSERT_GE(resource.data, bytes.data());
      ASSERT_LE(resource.data + resource.size, bytes.data() + bytes.size());
    }
  };
  // The full length is left out, as that is the good bundle itself. Each shorter one must be
  // refused, the empty one included.
  for (size_t length = 0; length < good_.size(); ++length) {
    std::vector<BYTE> cut(good_.begin(), good_.begin() + static_cast<std::ptrdiff_t>(length));
    HINSTANCE__ module;
    EXPECT_FALSE(platform::ParseBundle(cut.data(), cut.size(), &module)) << length;
  }
  int accepted = 0;
  for (size_t at = 0; at < good_.size(); ++at) {
    // Zero, all bits set and one flipped bit: a byte of 0x41 is tried as 0x00, 0xFF and 0x51.
    for (BYTE value : {BYTE{0x00}, BYTE{0xFF}, static_cast<BYTE>(good_[at] ^ 0x10)}) {
      std::vector<BYTE> damaged = good_;
      damaged[at] = value;
      HINSTANCE__ checked;
      if (!platform::ParseBundle(damaged.data(), damaged.size(), &checked)) continue;
      checkInside(damaged, checked);
      // What passes the checks is read the way the program reads it.
      ++accepted;
      // Loading from a file must agree with the parser: what it accepted from memory may not be
      // refused here.
      HMODULE module = LoadBytes(damaged, "accepted.mui");
      ASSERT_NE(module, nullptr) << at;
      // Strings come in blocks of 16, so 48 numbers cover the first three blocks. Each is fetched
      // both ways, copied into a buffer and as a pointer, and a number without a string is
      // skipped.
      for (UINT id = 0; id < 48; ++id) {
        WCHAR buffer[128];
        LoadStringW(module, id, buffer, 128);
        LPCWSTR text = LoadStringW(module, id, nullptr, 0);
        if (text != nullptr) {
          // Braced: an assertion is an if-else of its own.
          EXPECT_LT(std::wcslen(text), 65536u);
        }
      }
      FindResourceW(module, MAKEINTRESOURCEW(200), RT_DIALOG);
      // Each accepted bundle is written to the same path, so the module has to go before the next
      // one is loaded.
      FreeLibrary(module);
    }
  }
  EXPECT_GT(accepted, 0) << "damaged texts that stay well formed are accepted";
}

TEST(ProgramModule, FileNameIsTheExecutable)
{
  WCHAR name[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, name, MAX_PATH);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(std::wstring(name), Wide(std::filesystem::read_symlink("/proc/self/exe")));
  // The program's own handle and a null handle name the same file.
  EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), name, MAX_PATH), length);

  // Too small on purpose: the name is cut to three characters and a terminator, the return value
  // equals the buffer size, and only the last error tells that something is missing.
  WCHAR small[4];
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 4u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(small[3], L'\0');
}

TEST(ProgramModule, LanguageModuleBesideATestProgramFile)
{
  std::filesystem::path program = ScratchFolder() / "cal";
  std::filesystem::copy_file(LIRABEL_TEST_LANGUAGE_MODULE, ScratchFolder() / "cal.0407.mui",
                             std::filesystem::copy_options::overwrite_existing);
  // From here GetModuleFileNameW with a null handle reports this path, so the module names below
  // are formed as the program forms them. Only the 0407 file was put there; the one for 040C must
  // be missing.
  SetTestProgramFileName(Wide(program).c_str());
  WCHAR name[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, name, MAX_PATH), 0u);
  std::wstring path = std::wstring(name) + L".0407.mui";
  HMODULE german = LoadLibraryW(path.c_str());
  std::wstring french = std::wstring(name) + L".040C.mui";
  HMODULE none = LoadLibraryW(french.c_str());
  // Undone before the loaded modules are checked, because a failing ASSERT_NE returns at once and
  // the false name would stay in force for later tests.
  SetTestProgramFileName(nullptr);

  ASSERT_NE(german, nullptr);
  EXPECT_STREQ(LoadStringW(german, 40005, nullptr, 0), L"Ansicht");
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(FreeLibrary(german));
}

TEST(ProgramModule, ProgramBundleIsNeverFreed)
{
  HMODULE program = GetModuleHandleW(nullptr);
  // Freeing the program's module reports success but has no effect; its strings can still be read
  // afterwards.
  EXPECT_TRUE(FreeLibrary(program));
  EXPECT_STREQ(LoadStringW(program, 1, nullptr, 0), L"Tavrin");
  // The 31 bytes are the 30 characters of the text and its terminator.
  EXPECT_EQ(RegisterProgramBundle("not a bundle at all, just text", 31), 0);
  EXPECT_STREQ(LoadStringW(program, 1, nullptr, 0), L"Tavrin") << "a refused bundle changes nothing";
}

TEST(SystemLibrary, VersionFunctionsByName)
{
  HMODULE core = LoadLibraryW(L"\\Windows\\coredll.dll");
  ASSERT_NE(core, nullptr);
  // Folder and letter case do not matter for a system library: both spellings give the same
  // handle. Each load counts, so two releases follow at the end.
  EXPECT_EQ(LoadLibraryW(L"COREDLL.DLL"), core);
  // The lookup must return the address of the very function the program would call directly, so
  // both ways run the same code.
  EXPECT_EQ(GetProcAddressW(core, L"GetFileVersionInfoSizeW"), reinterpret_cast<FARPROC>(&GetFileVersionInfoSizeW));
  EXPECT_EQ(GetProcAddressW(core, L"GetFileVersionInfoW"), reinterpret_cast<FARPROC>(&GetFileVersionInfoW));
  EXPECT_EQ(GetProcAddressW(core, L"VerQueryValueW"), reinterpret_cast<FARPROC>(&VerQueryValueW));
  EXPECT_EQ(GetProcAddressW(core, L"NoSuchFunction"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetProcAddressW(GetModuleHandleW(nullptr), L"VerQueryValueW"), nullptr) << "bundles export nothing";
  EXPECT_TRUE(FreeLibrary(core));
  EXPECT_TRUE(FreeLibrary(core));

  HMODULE html = LoadLibraryW(L"htmlview.dll");
  EXPECT_NE(html, nullptr);
  EXPECT_TRUE(FreeLibrary(html));
}

}  // namespace
