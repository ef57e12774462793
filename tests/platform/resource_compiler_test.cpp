// The resource compiler run as the build runs it: scripts that compile into
// bundles the loader accepts, with their generated source and dependency file,
// and scripts with mistakes that are reported by file and line.
#include "platform/base/utf8.h"
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// Each test works in a folder of its own. Compile writes the script there, runs the compiler and
// leaves its output next to it, with the messages also in errors_.
class Compiler : public testing::Test {
 protected:
  void SetUp() override
  {
    const char* root = std::getenv("LIRABEL_TEST_TMP");
    // The folder is named after the test alone, without its suite, so tests of this fixture need
    // different names. A parameterised test's name contains a slash, as in
    // IsReportedWithItsLine/UnknownType, which makes a nested folder.
    folder_ = std::filesystem::path(root != nullptr ? root : "/tmp") /
              ("resource_compiler_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Removes what an earlier run left, so an old bundle cannot pass for a new one. Nothing is
    // deleted afterwards, and the output of a failed test can be looked at.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }

  void Write(const std::string& name, const std::string& text)
  {
    // Replaces an existing file but creates no folders, so a name with a subfolder needs that
    // folder first.
    std::ofstream file(folder_ / name, std::ios::binary | std::ios::trunc);
    file << text;
  }

  static std::string Read(const std::filesystem::path& path)
  {
    // A file that is missing reads as empty text.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Runs the compiler on script.rc; returns its exit code, messages in errors_.
  int Compile(const std::string& script)
  {
    Write("script.rc", script);
    // The command goes through the shell without quotes, so the paths must not contain blanks or
    // other characters the shell interprets. Only the error stream is sent to errors.txt.
    std::string command = std::string(LIRABEL_RC) + " " + (folder_ / "script.rc").string() + " -o " +
                          Bundle().string() + " --embed " + (folder_ / "embed.cpp").string() + " --depfile " +
                          (folder_ / "bundle.d").string() + " 2>" + (folder_ / "errors.txt").string();
    int status = std::system(command.c_str());
    errors_ = Read(folder_ / "errors.txt");
    // std::system returns a wait status, not an exit code, which WEXITSTATUS takes out of it. An
    // abnormal end gives -1, which matches neither the 0 nor the 1 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path Bundle() const { return folder_ / "bundle.mui"; }

  std::filesystem::path folder_;
  std::string errors_;
};

TEST_F(Compiler, DefinesIncludesAndNamedResourcesMakeALoadableBundle)
{
  // Covers a comment after a value, a value to be calculated and a definition continued on the
  // next line. IDD_MAIN comes to 100 + 3 = 103, the number looked up in the bundle below.
  Write("ids.h",
        "#pragma once\n#define IDS_GREETING 7 // the greeting\n#define IDD_MAIN (100 + 3)\n"
        "#define BOTH WS_CHILD | \\\n  WS_VISIBLE\n");
  Write("images/dot.txt", "");
  std::filesystem::create_directories(folder_ / "images");
  Write("images/dot.txt", "size 1 1\ncolor x #11223344\npixels\nx\n");
  ASSERT_EQ(Compile("#include \"ids.h\"\n"
                    "/* a block\n comment */\n"
                    "STRINGTABLE { IDS_GREETING, L\"Gr\\u00FC\\u00DF dich\" }\n"
                    "IDD_MAIN DIALOG 0, 0, 10, 10 STYLE WS_POPUP { CONTROL \"x\", 5, \"BUTTON\", BOTH, 0, 0, 1, 1 }\n"
                    "Logo ICON \"images/dot.txt\"\n"),
            0)
      << errors_;

  HMODULE module = LoadLibraryW(platform::Utf8ToWide(Bundle().string()).c_str());
  ASSERT_NE(module, nullptr);
  // Called with no buffer and length 0, LoadStringW returns a pointer to the stored string instead
  // of copying it.
  EXPECT_STREQ(LoadStringW(module, 7, nullptr, 0), L"Gr\u00FC\u00DF dich");
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(103), RT_DIALOG), nullptr);
  // The script spells the name "Logo"; the lookup ignores case.
  HRSRC logo = FindResourceW(module, L"logo", RT_ICON);
  ASSERT_NE(logo, nullptr);
  const auto* pixels = static_cast<const DWORD*>(LockResource(LoadResource(module, logo)));
  // Two DWORDs precede the image's single pixel, which must arrive with all eight digits of its
  // colour unchanged.
  EXPECT_EQ(pixels[2], 0x11223344u);
  EXPECT_TRUE(FreeLibrary(module));

  std::string embedding = Read(folder_ / "embed.cpp");
  // The generated source is only searched for the call that registers the bundle; it is not
  // compiled here.
  EXPECT_NE(embedding.find("RegisterProgramBundle(BUNDLE, sizeof BUNDLE)"), std::string::npos);
  std::string dependencies = Read(folder_ / "bundle.d");
  // Both the included header and the image must be listed, or a change to one of them would not
  // make the build compile the script again.
  EXPECT_NE(dependencies.find("ids.h"), std::string::npos);
  EXPECT_NE(dependencies.find("images/dot.txt"), std::string::npos);
}

struct Mistake {
  const char* name;
  const char* script;
  const char* message;  // a part of the message
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Mistake. Without
// it, a failure would print the parameter as raw bytes.
void PrintTo(const Mistake& mistake, std::ostream* out) { *out << mistake.name; }

class CompilerMistake : public Compiler, public testing::WithParamInterface<Mistake> {};

TEST_P(CompilerMistake, IsReportedWithItsLine)
{
  EXPECT_EQ(Compile(GetParam().script), 1);
  EXPECT_NE(errors_.find(GetParam().message), std::string::npos) << errors_;
  EXPECT_NE(errors_.find("script.rc:"), std::string::npos) << errors_;
}

// The numeric cases lie just outside the limits: 0x100000000 is one more than 32 bits hold, and
// 65536 is one more than the largest string number. The case names become part of the test names,
// so they must be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, CompilerMistake,
    testing::Values(Mistake{"UnknownType", "1 PICTURE \"a\"\n", "unknown resource type"},
                    Mistake{"TwiceTheSameResource", "1 RCDATA { 1 }\n\n1 RCDATA { 2 }\n",
                            "script.rc:3: error: resource defined twice"},
                    Mistake{"TwiceTheSameString", "STRINGTABLE { 1 \"a\" }\nSTRINGTABLE { 1 \"b\" }\n",
                            "string 1 defined twice"},
                    Mistake{"EmptyString", "STRINGTABLE { 1 \"\" }\n", "empty string"},
                    Mistake{"StringNotClosed", "STRINGTABLE { 1 \"abc }\n", "string not closed"},
                    Mistake{"UnknownName", "STRINGTABLE { IDS_NOWHERE \"abc\" }\n", "unknown name IDS_NOWHERE"},
                    Mistake{"MissingInclude", "#include \"nowhere.h\"\n", "cannot read"},
                    Mistake{"IncludeCycle", "#include \"script.rc\"\n", "nested too deeply"},
                    Mistake{"SelfDefine", "#define A A\nSTRINGTABLE { A \"x\" }\n", "refers to itself"},
                    Mistake{"NumberTooBig", "1 RCDATA { 0x100000000 }\n", "32 bits"},
                    Mistake{"StringNumberTooBig", "STRINGTABLE { 65536 \"x\" }\n", "0 .. 65535"},
                    Mistake{"ResourceNumberZero", "0 RCDATA { 1 }\n", "1 .. 65535"},
                    Mistake{"EmptyMenu", "1 MENU { }\n", "at least one item"},
                    Mistake{"EmptyPopup", "1 MENU { POPUP \"a\" { } }\n", "at least one item"},
                    Mistake{"MissingImage", "1 ICON \"nowhere.txt\"\n", "cannot read image"},
                    Mistake{"UnknownControl", "1 DIALOG 0, 0, 1, 1 { SLIDER 1, 0, 0, 1, 1 }\n", "unknown control"},
                    Mistake{"MenuBarFieldMissing", "1 MENUBAR { MENU 1 BUTTON 1, 2, 3, 4, 5, 6 }\n", "expected ','"},
                    Mistake{"VersionPartTooBig", "1 VERSIONINFO FILEVERSION 1, 2, 3, 70000 { }\n", "0 .. 65535"},
                    Mistake{"StringBlockName", "1 VERSIONINFO { BLOCK \"StringFileInfo\" { BLOCK \"0409\" { } } }\n",
                            "eight hexadecimal digits"},
                    Mistake{"BadEscape", "STRINGTABLE { 1 \"a\\qb\" }\n", "unknown escape"},
                    Mistake{"InvalidUtf8", "STRINGTABLE { 1 \"a\xFF\" }\n", "not valid UTF-8"},
                    Mistake{"UnknownDirective", "#ifdef X\n", "unknown directive"}),
    [](const testing::TestParamInfo<Mistake>& info) { return std::string(info.param.name); });

struct ImageMistake {
  const char* name;
  const char* image;
  const char* message;
};

void PrintTo(const ImageMistake& mistake, std::ostream* out) { *out << mistake.name; }

class PixelArtMistake : public Compiler, public testing::WithParamInterface<ImageMistake> {};

TEST_P(PixelArtMistake, IsReportedWithTheImagesLine)
{
  // Written first, because the script refers to the image by a name relative to its own folder.
  Write("image.txt", GetParam().image);
  EXPECT_EQ(Compile("1 BITMAP \"image.txt\"\n"), 1);
  EXPECT_NE(errors_.find(GetParam().message), std::string::npos) << errors_;
  // The message must point into the image file, not to the script line that uses it.
  EXPECT_NE(errors_.find("image.txt:"), std::string::npos) << errors_;
}

// Each image breaks one rule and is valid up to that point. RowTooShort declares a width of 2 and
// gives a row of one character; HugeSize needs no further lines because 5000 already exceeds 4096.
INSTANTIATE_TEST_SUITE_P(
    Images, PixelArtMistake,
    testing::Values(ImageMistake{"RowTooShort", "size 2 1\ncolor . transparent\npixels\n.\n", "exactly 2"},
                    ImageMistake{"TooFewRows", "size 1 2\ncolor . transparent\npixels\n.\n", "fewer rows"},
                    ImageMistake{"TooManyRows", "size 1 1\ncolor . transparent\npixels\n.\n.\n", "more rows"},
                    ImageMistake{"NotInPalette", "size 1 1\ncolor . transparent\npixels\nx\n", "not in the palette"},
                    ImageMistake{"BadColour", "size 1 1\ncolor . #12345\npixels\n.\n", "color needs"},
                    ImageMistake{"HugeSize", "size 5000 1\n", "1 .. 4096"},
                    ImageMistake{"NoSize", "pixels\n", "size must come before"}),
    [](const testing::TestParamInfo<ImageMistake>& info) { return std::string(info.param.name); });

}  // namespace
