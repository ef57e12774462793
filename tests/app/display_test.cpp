// A launch that cannot show its window says so and ends at once with exit
// code 2, before it takes the single-instance lock, so that it never runs
// unseen nor keeps a later launch from its window; SDL_VIDEODRIVER cannot
// make it use SDL's offscreen or dummy drivers. The real program, in a
// process of its own; the window itself is the end-to-end tests' part.
#include "app/winmain.h"
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using child_process::Child;
using child_process::PrivateFolder;

struct Case {
  const char* what;
  std::vector<std::string> environment;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class NoDisplay : public testing::TestWithParam<Case> {};

TEST_P(NoDisplay, EndsAtOnceWithTwoBeforeTheLock)
{
  PrivateFolder home;
  PrivateFolder runtime;
  std::vector<std::string> environment = {"HOME=" + home.path, "XDG_RUNTIME_DIR=" + runtime.path, "LANG=en_US.UTF-8",
                                          "WAYLAND_DISPLAY=",
                                          // SDL's desktop libraries keep memory to the end.
                                          "ASAN_OPTIONS=detect_leaks=0"};
  environment.insert(environment.end(), GetParam().environment.begin(), GetParam().environment.end());
  Child program(LIRABEL_PROGRAM, {}, environment, true);
  const std::string line = program.ReadLine(15000);
  EXPECT_EQ(program.Wait(15000), EXIT_CODE_NO_DISPLAY);
  EXPECT_EQ(line.rfind("lirabel: no display to show the window on (", 0), 0u) << line;
  EXPECT_NE(line.find("Start Lirabel from a desktop session."), std::string::npos) << line;
  EXPECT_EQ(program.ReadLine(1000), "") << "one line";
  EXPECT_TRUE(std::filesystem::is_empty(runtime.path)) << "no lock was taken, no channel opened";
  EXPECT_FALSE(std::filesystem::exists(home.path + "/Documents/lirabel.xml"));
}

INSTANTIATE_TEST_SUITE_P(
    Launches, NoDisplay,
    testing::Values(Case{"NoDisplaySet", {"DISPLAY="}}, Case{"ADisplayWithNoServer", {"DISPLAY=:77"}},
                    Case{"SdlAskedForItsOffscreenDriver", {"DISPLAY=:77", "SDL_VIDEODRIVER=offscreen"}},
                    Case{"SdlAskedForItsDummyDriverWithoutDisplay", {"DISPLAY=", "SDL_VIDEODRIVER=dummy"}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
