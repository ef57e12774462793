// Icons and resource bitmaps: the image format checked, DrawIconEx blending
// straight alpha over the pixels below, scaling, and LoadImageW / LoadBitmapW
// through a resource bundle file written by the test.
#include "canvas_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/gdi.h"
#include "platform/resource.h"

namespace {

constexpr COLORREF WHITE = RGB(255, 255, 255);

void PutDword(std::vector<unsigned char>& bytes, DWORD value)
{
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<unsigned char>(value >> shift));
}

// The resource image format: width, height, then 0xAARRGGBB pixels.
std::vector<unsigned char> ImageBytes(DWORD width, DWORD height, const std::vector<DWORD>& pixels)
{
  std::vector<unsigned char> bytes;
  PutDword(bytes, width);
  PutDword(bytes, height);
  for (DWORD pixel : pixels)
    PutDword(bytes, pixel);
  return bytes;
}

class IconCanvas : public canvas_test::CanvasTest<12, 12> {};

TEST_F(IconCanvas, DrawIconExBlendsStraightAlphaOverThePixelsBelow)
{
  // Opaque blue, half-transparent red, fully transparent (its colour must not
  // show), opaque black.
  std::vector<unsigned char> bytes = ImageBytes(2, 2, {0xFF0000FF, 0x80FF0000, 0x0000FF00, 0xFF000000});
  HICON icon = CreateIconFromImageData(bytes.data(), static_cast<DWORD>(bytes.size()));
  ASSERT_NE(icon, nullptr);
  SetPixel(dc_, 4, 3, RGB(0, 0, 0));  // under the transparent pixel
  EXPECT_TRUE(DrawIconEx(dc_, 3, 3, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(dc_, 3, 3), RGB(0, 0, 255));
  // Red at alpha 128 over black: (255 * 128 + 0 * 127) / 255, rounded, is 128.
  EXPECT_EQ(GetPixel(dc_, 4, 3), RGB(128, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 3, 4), WHITE);
  EXPECT_EQ(GetPixel(dc_, 4, 4), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 5, 3), WHITE);  // nothing beyond the icon's own size

  SetPixel(dc_, 8, 8, WHITE);
  EXPECT_TRUE(DrawIcon(dc_, 7, 8, icon));
  // Over white: red stays 255, green and blue (255 * 127) / 255 rounded down to 127.
  EXPECT_EQ(GetPixel(dc_, 8, 8), RGB(255, 127, 127));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIconEx(dc_, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

TEST_F(IconCanvas, DrawIconExScalesWithNearestPixelsAndHonoursTheClip)
{
  std::vector<unsigned char> bytes = ImageBytes(2, 1, {0xFFFF0000, 0xFF0000FF});
  HICON icon = CreateIconFromImageData(bytes.data(), static_cast<DWORD>(bytes.size()));
  ASSERT_NE(icon, nullptr);
  IntersectClipRect(dc_, 0, 0, 12, 2);
  EXPECT_TRUE(DrawIconEx(dc_, 0, 0, icon, 4, 3, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 2, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 3, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 4, 0), WHITE);
  SelectObject(dc_, previous_);
  HDC probe = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(probe, bitmap_);
  EXPECT_EQ(GetPixel(probe, 0, 2), WHITE);  // the third row fell outside the clip
  SelectObject(probe, old);
  DeleteDC(probe);
  SelectObject(dc_, bitmap_);
  DestroyIcon(icon);
}

TEST(IconData, MalformedImagesAreRefused)
{
  std::vector<unsigned char> good = ImageBytes(1, 1, {0xFF000000});
  EXPECT_EQ(CreateIconFromImageData(nullptr, 12), nullptr);
  EXPECT_EQ(CreateIconFromImageData(good.data(), 7), nullptr);   // shorter than the header
  EXPECT_EQ(CreateIconFromImageData(good.data(), 11), nullptr);  // a pixel cut short
  std::vector<unsigned char> longer = good;
  longer.push_back(0);
  EXPECT_EQ(CreateIconFromImageData(longer.data(), 13), nullptr);  // bytes beyond the pixels
  std::vector<unsigned char> empty = ImageBytes(0, 1, {});
  EXPECT_EQ(CreateIconFromImageData(empty.data(), 8), nullptr);
  // Sides whose product overflows 32 bits must not pass the size check.
  std::vector<unsigned char> huge = ImageBytes(0x10000, 0x10000, {});
  EXPECT_EQ(CreateIconFromImageData(huge.data(), 8), nullptr);
  EXPECT_EQ(CreateBitmapFromImageData(good.data(), 11), nullptr);
  HICON icon = CreateIconFromImageData(good.data(), 12);
  EXPECT_NE(icon, nullptr);
  DestroyIcon(icon);
}

// A resource bundle file with icon 101 (3 x 2) and bitmap 121 (2 x 1).
std::filesystem::path WriteBundle()
{
  std::vector<unsigned char> icon =
      ImageBytes(3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000, 0x80000000, 0xFFFFFFFF});
  std::vector<unsigned char> bitmap = ImageBytes(2, 1, {0xFF102030, 0x00000000});
  const DWORD entries = 2;
  const DWORD directory = 20;
  DWORD iconOffset = directory + entries * 16;
  DWORD bitmapOffset = iconOffset + static_cast<DWORD>(icon.size());
  DWORD total = bitmapOffset + static_cast<DWORD>(bitmap.size());
  std::vector<unsigned char> bytes = {'L', 'R', 'B', 'N'};
  PutDword(bytes, 1);
  PutDword(bytes, entries);
  PutDword(bytes, directory);
  PutDword(bytes, total);
  for (DWORD value : {3u, 101u, iconOffset, static_cast<DWORD>(icon.size()), 2u, 121u, bitmapOffset,
                      static_cast<DWORD>(bitmap.size())})
    PutDword(bytes, value);
  bytes.insert(bytes.end(), icon.begin(), icon.end());
  bytes.insert(bytes.end(), bitmap.begin(), bitmap.end());
  const char* tmp = std::getenv("LIRABEL_TEST_TMP");
  std::filesystem::path folder = tmp != nullptr ? tmp : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / "gdi_icons.bundle";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return file;
}

TEST_F(IconCanvas, LoadImageAndLoadBitmapReadTheModulesResources)
{
  std::filesystem::path file = WriteBundle();
  HMODULE module = LoadLibraryW(file.wstring().c_str());
  ASSERT_NE(module, nullptr);

  auto icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(101), IMAGE_ICON, 3, 2, LR_DEFAULTCOLOR));
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(DrawIconEx(dc_, 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 2, 1), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc_, 3, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 1, 2), WHITE);
  EXPECT_EQ(GetPixel(dc_, 2, 2), RGB(127, 127, 127));
  EXPECT_TRUE(DestroyIcon(icon));

  // Another size than the image's is scaled; 0 takes the image's own.
  auto doubled = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(101), IMAGE_ICON, 6, 4, LR_DEFAULTCOLOR));
  ASSERT_NE(doubled, nullptr);
  RECT all{0, 0, 12, 12};
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc_, 0, 0, doubled, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(GetPixel(dc_, 5, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 6, 1), WHITE);
  DestroyIcon(doubled);

  EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCEW(102), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR), nullptr);
  EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCEW(121), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR), nullptr);  // a bitmap
  EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCEW(101), 7, 0, 0, LR_DEFAULTCOLOR), nullptr);

  HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(121));
  ASSERT_NE(bitmap, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  EXPECT_EQ(GetPixel(memory, 0, 0), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(GetPixel(memory, 1, 0), GetSysColor(COLOR_BTNFACE));  // transparent: the button face shows
  SelectObject(memory, old);
  DeleteDC(memory);
  EXPECT_TRUE(DeleteObject(bitmap));
  FreeLibrary(module);
}

}  // namespace
