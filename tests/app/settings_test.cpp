// Her settings file: where it lies, and how its scale line is read.
#include "app/settings.h"

#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each test runs with HOME and XDG_CONFIG_HOME pointing into a folder of its own. The environment
// belongs to the whole process, so the old values are put back at the end, or later tests would
// inherit these.
class SettingsTest : public testing::Test {
 protected:
  void SetUp() override
  {
    // A fatal failure here leaves SetUp before a variable is changed; TearDown still runs, but
    // finds nothing saved.
    ASSERT_FALSE(home_.path.empty());
    // Saving must come before setenv, or TearDown would restore the test's own values.
    Keep("HOME");
    Keep("XDG_CONFIG_HOME");
    setenv("HOME", home_.path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_.path + "/config").c_str(), 1);
  }

  void TearDown() override
  {
    // An empty saved value stands for a variable that was not set.
    for (auto& [name, value] : saved_)
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
  }

  void Keep(const std::string& name)
  {
    // The text is copied at once, because a later setenv may invalidate the pointer getenv
    // returned.
    const char* value = std::getenv(name.c_str());
    saved_.emplace_back(name, value != nullptr ? value : "");
  }

  void Write(const std::string& text)
  {
    std::filesystem::create_directories(std::filesystem::path(SettingsFilePath()).parent_path());
    // Opening truncates the file, so each case replaces the last, and the temporary stream is
    // closed when the statement ends, before the text is read.
    std::ofstream(SettingsFilePath()) << text;
  }

  child_process::PrivateFolder home_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(SettingsTest, TheFileLiesInTheConfigFolderElseUnderHome)
{
  EXPECT_EQ(SettingsFilePath(), home_.path + "/config/lirabel/lirabel.conf");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: not used
  EXPECT_EQ(SettingsFilePath(), home_.path + "/.config/lirabel/lirabel.conf");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFilePath(), home_.path + "/.config/lirabel/lirabel.conf");
}

TEST_F(SettingsTest, TheScaleLineIsReadAndAnythingButOneToEightIsIgnored)
{
  // This has to precede the first Write, while the private folder is still empty.
  EXPECT_EQ(ReadScaleSetting(), 0);  // no file
  struct Case {
    const char* text;
    int scale;
    bool told;  // a scale line that is no factor is told on standard error, with the file
  };
  const Case cases[] = {
      {"scale=3\n", 3, false},
      {"  scale = 4 \r\n", 4, false},
      {"# how large the window is\nscale=2", 2, false},
      {"#scale=5\n", 0, false},
      {"theme=dark\nscale=6\n", 6, false},
      {"scale=2\nscale=7\n", 7, false},  // the last line counts
      {"scale=0\n", 0, true},
      {"scale=9\n", 0, true},
      {"scale=two\n", 0, true},
      {"scale=\n", 0, true},
      {"", 0, false},
  };
  for (const Case& c : cases) {
    Write(c.text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadScaleSetting(), c.scale) << c.text;
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.find(SettingsFilePath()) != std::string::npos, c.told) << c.text << told;
  }
}

}  // namespace
