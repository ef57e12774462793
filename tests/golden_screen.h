// Whole-screen golden images, shared by the test folders: the headless screen
// is written to LIRABEL_TEST_TMP/golden/<scene>.png and compared with its
// reviewed golden image within a small tolerance; with
// LIRABEL_REGENERATE_GOLDEN set the new picture replaces the golden one
// instead (look at every regenerated image before committing it).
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

// Largest difference of one colour channel that still counts as equal, and the
// number of pixels that may exceed it (text edges of another font renderer).
inline constexpr int CHANNEL_TOLERANCE = 16;
inline constexpr int MAX_DIFFERING_PIXELS = 40;

inline std::filesystem::path OutputPath(const std::string& scene)
{
  const char* tmp = std::getenv("LIRABEL_TEST_TMP");
  std::filesystem::path folder = tmp != nullptr ? tmp : std::filesystem::temp_directory_path();
  folder /= "golden";
  std::filesystem::create_directories(folder);
  return folder / (scene + ".png");
}

inline int ChannelDifference(COLORREF a, COLORREF b)
{
  int red = std::abs(GetRValue(a) - GetRValue(b));
  int green = std::abs(GetGValue(a) - GetGValue(b));
  int blue = std::abs(GetBValue(a) - GetBValue(b));
  return std::max(red, std::max(green, blue));
}

// Writes the screen and compares it with the golden image, or replaces the
// golden image when regeneration is asked for.
inline void ExpectScreenMatches(const std::filesystem::path& golden, const std::string& scene)
{
  std::filesystem::path output = OutputPath(scene);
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
    differing += ChannelDifference(actual.pixels[i], expected.pixels[i]) > CHANNEL_TOLERANCE ? 1 : 0;
  }
  EXPECT_LE(differing, MAX_DIFFERING_PIXELS) << scene << " differs from its golden image; this run's picture is "
                                             << output;
}

}  // namespace golden_screen
