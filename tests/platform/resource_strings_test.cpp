// LoadStringW on the test program's own bundle (data/resource_test.rc): both
// forms, block boundaries, cutting to the buffer, missing strings.
#include "platform/error.h"
#include "platform/resource.h"

#include "data/resource_test_ids.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

HINSTANCE Program() { return GetModuleHandleW(nullptr); }

struct StringCase {
  UINT id;
  const WCHAR* text;
};

void PrintTo(const StringCase& c, std::ostream* out) { *out << "string " << c.id; }

class StringTable : public testing::TestWithParam<StringCase> {};

TEST_P(StringTable, BothFormsGiveTheText)
{
  const StringCase& c = GetParam();
  WCHAR buffer[128];
  int copied = LoadStringW(Program(), c.id, buffer, 128);
  EXPECT_EQ(copied, static_cast<int>(std::wcslen(c.text)));
  EXPECT_STREQ(buffer, c.text);

  // The null-buffer form points into the resource; the text is terminated there.
  LPCWSTR inPlace = LoadStringW(Program(), c.id, nullptr, 0);
  ASSERT_NE(inPlace, nullptr);
  EXPECT_STREQ(inPlace, c.text);
  EXPECT_EQ(inPlace, LoadStringW(Program(), c.id, nullptr, 0)) << "the same pointer every time";

  // The pointer-receiving form: buffer length 0, the buffer takes the pointer.
  LPCWSTR received = nullptr;
  int length = LoadStringW(Program(), c.id, reinterpret_cast<LPWSTR>(&received), 0);
  EXPECT_EQ(received, inPlace);
  EXPECT_EQ(length, static_cast<int>(std::wcslen(c.text)));
}

INSTANTIATE_TEST_SUITE_P(
    Strings, StringTable,
    testing::Values(StringCase{1, L"Tavrin"}, StringCase{2, L"second table, first block"},
                    StringCase{15, L"last of the first block"}, StringCase{16, L"first of the second block"},
                    StringCase{IDS_UNICODE, L"\u00B0C Celsius \u2013 \u6442\u6C0F \U0001F321"},
                    StringCase{IDS_LINES, L"Line one\r\nLine two"}, StringCase{IDS_QUOTE, L"She said \"yes\""},
                    StringCase{65535, L"the highest number"}),
    [](const testing::TestParamInfo<StringCase>& info) { return "String" + std::to_string(info.param.id); });

TEST(StringTable, CutsToTheBufferAndTerminates)
{
  WCHAR buffer[8];
  std::wmemset(buffer, L'#', 8);
  EXPECT_EQ(LoadStringW(Program(), IDS_LONG, buffer, 8), 7);
  EXPECT_STREQ(buffer, L"A strin");

  WCHAR one[1] = {L'#'};
  EXPECT_EQ(LoadStringW(Program(), IDS_LONG, one, 1), 0);
  EXPECT_EQ(one[0], L'\0');
}

TEST(StringTable, MissingStringsGiveNothing)
{
  // 3 is in an existing block but empty; 40000 is in a block that does not exist;
  // numbers above 65535 cannot be strings.
  for (UINT id : {3u, 14u, 40000u, 65536u, 0x12345678u}) {
    WCHAR buffer[16] = L"unchanged";
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadStringW(Program(), id, buffer, 16), 0) << id;
    EXPECT_STREQ(buffer, L"") << id;
    EXPECT_NE(GetLastError(), ERROR_SUCCESS) << id;
    EXPECT_EQ(LoadStringW(Program(), id, nullptr, 0), nullptr) << id;
  }
}

TEST(StringTable, RefusesBadArguments)
{
  WCHAR buffer[4];
  EXPECT_EQ(LoadStringW(Program(), 1, buffer, -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  LPWSTR none = nullptr;
  EXPECT_EQ(LoadStringW(Program(), 1, none, 16), 0);

  int notAModule = 0;
  EXPECT_EQ(LoadStringW(reinterpret_cast<HINSTANCE>(&notAModule), 1, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
