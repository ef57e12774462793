// The version block through the functions looked up by name, as the About box
// reads it: the fixed file information, the string and translation values, a
// block cut short, and files without a version block.
#include "platform/error.h"
#include "platform/base/utf8.h"
#include "platform/resource.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Each test gets the three version functions by name from the loaded core library, and the path of
// the running program as the file to query. The usual order is size, then a block of that size,
// then the copy, then queries on the block.
class VersionBlock : public testing::Test {
 protected:
  void SetUp() override
  {
    core_ = LoadLibraryW(L"\\Windows\\coredll.dll");
    ASSERT_NE(core_, nullptr);
    size_ = reinterpret_cast<PFN_GETFILEVERSIONINFOSIZEW>(GetProcAddressW(core_, L"GetFileVersionInfoSizeW"));
    info_ = reinterpret_cast<PFN_GETFILEVERSIONINFOW>(GetProcAddressW(core_, L"GetFileVersionInfoW"));
    query_ = reinterpret_cast<PFN_VERQUERYVALUEW>(GetProcAddressW(core_, L"VerQueryValueW"));
    ASSERT_TRUE(size_ && info_ && query_);
    ASSERT_GT(GetModuleFileNameW(nullptr, program_, MAX_PATH), 0u);
  }

  // The function pointers are good only while the library is loaded, so it is released after the
  // test body has finished.
  void TearDown() override { FreeLibrary(core_); }

  HMODULE core_ = nullptr;
  PFN_GETFILEVERSIONINFOSIZEW size_ = nullptr;
  PFN_GETFILEVERSIONINFOW info_ = nullptr;
  PFN_VERQUERYVALUEW query_ = nullptr;
  WCHAR program_[MAX_PATH] = {};
};

TEST_F(VersionBlock, ProgramFileVersionAsTheAboutBoxShowsIt)
{
  // The odd starting value shows that the call really writes 0 into the handle.
  DWORD handle = 99;
  DWORD size = size_(program_, &handle);
  ASSERT_GT(size, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(handle, 0u);
  HLOCAL block = LocalAlloc(LMEM_ZEROINIT, size);
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(info_(program_, handle, size, block));

  LPVOID value = nullptr;
  UINT length = 0;
  // The answer is a pointer to the value, not a copy, so the block is freed only after the last
  // query.
  ASSERT_TRUE(query_(block, L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  WCHAR text[64];
  // Each 32-bit half packs two 16-bit parts, the higher first: 0x0003000A gives 3 and 10,
  // 0x0000000C gives 0 and 12.
  std::swprintf(text, 64, L" %u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
  EXPECT_STREQ(text, L" 3.10.0.12");
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010002u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00030004u);
  EXPECT_EQ(fixed->dwFileType, VFT_APP);

  ASSERT_TRUE(query_(block, L"\\StringFileInfo\\040904b0\\ProductName", &value, &length));
  EXPECT_STREQ(static_cast<const WCHAR*>(value), L"Lirabel");
  // The length counts characters with the terminator: 7 letters and 1.
  EXPECT_EQ(length, 8u);
  ASSERT_TRUE(query_(block, L"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  // The low word is the language 0x0409 and the high word the code page 0x04B0. The string table's
  // key writes them the other way round, language first.
  EXPECT_EQ(*static_cast<const DWORD*>(value), 0x04B00409u);
  EXPECT_FALSE(query_(block, L"\\StringFileInfo\\040904B0\\NoSuchKey", &value, &length));
  EXPECT_FALSE(query_(block, L"\\StringFileInfo\\04070000\\ProductName", &value, &length));
  EXPECT_FALSE(query_(block, L"\\Elsewhere", &value, &length));
  EXPECT_EQ(LocalFree(block), nullptr);
}

TEST_F(VersionBlock, BlockCutShortAnswersOnlyWhatWasCopied)
{
  DWORD size = size_(program_, nullptr);
  ASSERT_GT(size, 60u);
  // The fixed part fits (4 + 52 bytes), the strings do not.
  const DWORD cut = 4 + sizeof(VS_FIXEDFILEINFO) + 8;
  // That makes 4 + 52 + 8 = 64 bytes. A copy into a smaller block still succeeds, and later
  // queries must stay within those bytes.
  HLOCAL block = LocalAlloc(LPTR, cut);
  ASSERT_TRUE(info_(program_, 0, cut, block));
  LPVOID value = nullptr;
  UINT length = 0;
  EXPECT_TRUE(query_(block, L"\\", &value, &length));
  EXPECT_FALSE(query_(block, L"\\StringFileInfo\\040904B0\\ProductName", &value, &length));
  LocalFree(block);

  WCHAR tiny[1];
  // Three bytes cannot hold even the 4 that come before the fixed part, so this copy is refused
  // outright.
  EXPECT_FALSE(info_(program_, 0, 3, tiny));
}

TEST_F(VersionBlock, LanguageModuleAndFilesWithoutVersion)
{
  std::wstring module = platform::Utf8ToWide(LIRABEL_TEST_LANGUAGE_MODULE);
  DWORD size = size_(module.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  HLOCAL block = LocalAlloc(LPTR, size);
  ASSERT_TRUE(info_(module.c_str(), 0, size, block));
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(query_(block, L"\\", &value, &length));
  // The high and low words are both 3, so the module's version starts 3.3, unlike the program's
  // 3.10.
  EXPECT_EQ(static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionMS, 0x00030003u);
  // Either a failed query or an empty value is accepted here.
  EXPECT_FALSE(query_(block, L"\\VarFileInfo\\Translation", &value, &length) && length > 0);
  LocalFree(block);

  EXPECT_EQ(size_(L"/no/such/file", nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The file may exist and still have no version; the answer is then size 0, as it is for a
  // missing file or a null name.
  EXPECT_EQ(size_(L"/etc/hostname", nullptr), 0u) << "a file that is no bundle";
  EXPECT_EQ(size_(nullptr, nullptr), 0u);
}

}  // namespace
