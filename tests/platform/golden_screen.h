// Whole-screen golden images, for every test folder: the headless screen is
// written to LIRABEL_TEST_TMP/golden/<folder>/<scene>.png and compared with
// tests/<folder>/golden/<scene>.png within a small tolerance (text edges of
// another font renderer).
//
// After a deliberate change of a picture, regenerate the goldens (then look at
// every one of them before committing) with:
//
//   LIRABEL_REGENERATE_GOLDEN=1 build/test/tests/test_<folder> --gtest_filter='*Golden*'
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gdi.h"
#include "platform/headless.h"
#include "views/png_reader.h"

namespace golden_screen {

inline constexpr int CHANNEL_TOLERANCE = 16;
inline constexpr int MAX_DIFFERING_PIXELS = 40;

// testFolder: the tests' folder whose golden/ holds the image.
inline void ExpectScreenMatches(const std::string& scene, const std::string& testFolder = "platform")
{
  const char* tmp = std::getenv("LIRABEL_TEST_TMP");
  std::filesystem::path folder =
      std::filesystem::path(tmp != nullptr ? tmp : "/tmp/lirabel-test") / "golden" / testFolder;
  std::filesystem::create_directories(folder);
  std::filesystem::path output = folder / (scene + ".png");
  std::filesystem::path golden =
      std::filesystem::path(LIRABEL_SOURCE_DIR) / "tests" / testFolder / "golden" / (scene + ".png");
  ASSERT_TRUE(HeadlessScreenshot(output.string().c_str()));
  if (std::getenv("LIRABEL_REGENERATE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(golden.parent_path());
    std::filesystem::copy_file(output, golden, std::filesystem::copy_options::overwrite_existing);
    return;
  }
  PngImage expected;
  PngImage actual;
  ASSERT_TRUE(ReadPng(golden.string(), &expected)) << "missing golden image " << golden;
  ASSERT_TRUE(ReadPng(output.string(), &actual));
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  int differing = 0;
  for (size_t i = 0; i < expected.pixels.size(); ++i) {
    COLORREF a = actual.pixels[i];
    COLORREF b = expected.pixels[i];
    int channel = std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                            std::abs(GetBValue(a) - GetBValue(b))});
    differing += channel > CHANNEL_TOLERANCE ? 1 : 0;
  }
  EXPECT_LE(differing, MAX_DIFFERING_PIXELS)
      << scene << " differs from its golden image; this run's picture is " << output;
}

}  // namespace golden_screen
