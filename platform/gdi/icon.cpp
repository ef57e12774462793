// Icons and resource bitmaps: the resource image format (width, height, then
// straight-alpha 0xAARRGGBB pixels, rows top to bottom) checked and turned into
// icons or bitmaps, LoadImageW / LoadBitmapW over the resource functions, and
// DrawIconEx, which blends an icon's alpha over the device context's pixels.
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/resource.h"

using namespace platform::gdi;

namespace {

// No real icon or bitmap comes near this; larger images are refused unread.
constexpr DWORD MAX_IMAGE_SIDE = 4096;

// A decoded picture held independently of its source data. The pixel at (x, y) is pixels[y * width
// + x], so the vector must have exactly width * height entries.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Builds the value byte by byte, so it needs no alignment and doesn't depend on the machine's byte
// order. The bytes 16, 0, 0, 0 give 16.
DWORD ReadLittleEndian(const BYTE* bytes)
{
  return static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) | (static_cast<DWORD>(bytes[2]) << 16) |
         (static_cast<DWORD>(bytes[3]) << 24);
}

// The image in data, or nothing when size does not match its declared sides exactly.
std::optional<Image> ParseImage(const void* data, DWORD size)
{
  // The first 8 bytes are the two sides, so anything shorter can't even be measured.
  if (data == nullptr || size < 8) return std::nullopt;
  const auto* bytes = static_cast<const BYTE*>(data);
  DWORD width = ReadLittleEndian(bytes);
  DWORD height = ReadLittleEndian(bytes + 4);
  if (width == 0 || height == 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) return std::nullopt;
  // A 2x3 image must be 8 + 4 * 6 = 32 bytes long. This exact match is what keeps the reading loop
  // below within data. The product is computed in 64 bits so that it can't wrap.
  if (static_cast<unsigned long long>(size) != 8ULL + 4ULL * width * height) return std::nullopt;
  Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = ReadLittleEndian(bytes + 8 + 4 * i);
  return image;
}

// Nearest-neighbour scaling, so that small icons keep hard edges.
Image Scaled(const Image& image, int width, int height)
{
  // A zero side means keep the image's own, so 0x0 returns an unchanged copy.
  if ((width == 0 || width == image.width) && (height == 0 || height == image.height)) return image;
  if (width == 0) width = image.width;
  if (height == 0) height = image.height;
  Image scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    int sourceY = static_cast<int>(static_cast<long long>(y) * image.height / height);
    for (int x = 0; x < width; ++x) {
      // Rounds down to a source column: shrinking 32 columns to 16 takes columns 0, 2, 4 up to 30.
      // As x is below width, the result stays below image.width. The product is 64-bit to rule out
      // overflow.
      int sourceX = static_cast<int>(static_cast<long long>(x) * image.width / width);
      scaled.pixels[static_cast<size_t>(y) * width + x] =
          image.pixels[static_cast<size_t>(sourceY) * image.width + sourceX];
    }
  }
  return scaled;
}

// Icons have their own owner, apart from the registry in gdi.cpp, so DeleteObject and SelectObject
// do not know them.
std::unordered_map<const HICON__*, std::unique_ptr<HICON__>>& Icons()
{
  static std::unordered_map<const HICON__*, std::unique_ptr<HICON__>> icons;
  return icons;
}

// Takes the image by value so that its pixels can be moved into the icon instead of copied. The
// map owns the result until DestroyIcon.
HICON MakeIcon(Image image)
{
  auto icon = std::make_unique<HICON__>();
  icon->width = image.width;
  icon->height = image.height;
  icon->pixels = std::move(image.pixels);
  HICON raw = icon.get();
  Icons().emplace(raw, std::move(icon));
  return raw;
}

HICON__* FindIcon(HICON icon)
{
  auto found = Icons().find(icon);
  return found == Icons().end() ? nullptr : found->second.get();
}

// Mixes each colour channel in proportion to alpha; the 127 rounds the division to the nearest
// value. Alpha 0 returns under and 255 returns over exactly, while 255 over 0 at alpha 128 gives
// (32640 + 127) / 255 = 128. The top byte of the result is zero.
std::uint32_t Blend(std::uint32_t over, std::uint32_t under, std::uint32_t alpha)
{
  std::uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    std::uint32_t top = (over >> shift) & 0xFF;
    std::uint32_t bottom = (under >> shift) & 0xFF;
    result |= ((top * alpha + bottom * (255 - alpha) + 127) / 255) << shift;
  }
  return result;
}

// Returns an ordinary bitmap from the gdi.cpp registry, which the caller can select and later pass
// to DeleteObject. The blend is done once here, so the alpha is gone from the finished bitmap.
HBITMAP MakeBitmap(const Image& image)
{
  HBITMAP handle = CreateCompatibleBitmap(nullptr, image.width, image.height);
  BitmapObject* bitmap = FindBitmap(handle);
  // Also covers a failed creation, because looking up a null handle gives null.
  if (bitmap == nullptr) return nullptr;
  // Resource bitmaps are button images: their transparent parts take the
  // button face's colour, so that a plain BitBlt shows them on a bar.
  std::uint32_t face = PixelOf(GetSysColor(COLOR_BTNFACE));
  cairo_surface_t* surface = bitmap->surface.get();
  // Direct writes have to sit between this flush and the mark_dirty below, or cairo may work with
  // outdated pixels.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height; ++y) {
    // The stride counts bytes, so the row address is worked out before the cast to 32-bit pixels.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t pixel = image.pixels[static_cast<size_t>(y) * image.width + x];
      row[x] = Blend(pixel & 0xFFFFFF, face, pixel >> 24);
    }
  }
  cairo_surface_mark_dirty(surface);
  return handle;
}

}  // namespace

// The pixels are copied while parsing, so data may be released as soon as this returns.
HICON CreateIconFromImageData(const void* data, DWORD size)
{
  std::optional<Image> image = ParseImage(data, size);
  return image ? MakeIcon(std::move(*image)) : nullptr;
}

HBITMAP CreateBitmapFromImageData(const void* data, DWORD size)
{
  std::optional<Image> image = ParseImage(data, size);
  return image ? MakeBitmap(*image) : nullptr;
}

// Finds the resource, checks and decodes it, scales it and hands it on as an icon or a bitmap. The
// load flags are ignored. A width or height of 0 keeps that side of the stored image.
HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int width, int height, UINT)
{
  if (name == nullptr || width < 0 || height < 0) return nullptr;
  if (width > static_cast<int>(MAX_IMAGE_SIDE) || height > static_cast<int>(MAX_IMAGE_SIDE)) return nullptr;
  if (type != IMAGE_ICON && type != IMAGE_BITMAP) return nullptr;
  HRSRC resource = FindResourceW(module, name, type == IMAGE_ICON ? RT_ICON : RT_BITMAP);
  if (resource == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(module, resource);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  // A failed load leaves bytes null, which ParseImage turns into an empty result.
  std::optional<Image> image = ParseImage(bytes, SizeofResource(module, resource));
  if (!image) return nullptr;
  Image sized = Scaled(*image, width, height);
  if (type == IMAGE_ICON) return MakeIcon(std::move(sized));
  // Goes into HANDLE by way of HGDIOBJ; LoadBitmapW undoes the same steps in reverse, so the two
  // must be changed together.
  return static_cast<HGDIOBJ>(MakeBitmap(sized));
}

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name)
{
  return static_cast<HBITMAP>(static_cast<HGDIOBJ>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
}

// Draws the icon scaled to width by height, where 0 means its own size. The flags choose between
// blending, the bare picture and the bare mask; if neither bit of DI_NORMAL is set the call fails.
// The frame step and the background brush are ignored.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags)
{
  HICON__* found = FindIcon(icon);
  if (found == nullptr || width < 0 || height < 0 || (flags & DI_NORMAL) == 0) return FALSE;
  if (width == 0) width = found->width;
  if (height == 0) height = found->height;
  Canvas canvas(hdc);
  if (!canvas.Valid()) return FALSE;
  int left = canvas.DeviceX(x);
  int top = canvas.DeviceY(y);
  // Only the rows and columns that fall on the surface are visited.
  int jFirst = std::max(0, -top);
  // An icon 32 rows high placed 10 rows above the bottom edge stops at row 10. An icon wholly
  // outside ends up with last not above first, so the loop does not run.
  int jLast = static_cast<int>(std::min<long long>(height, static_cast<long long>(canvas.Height()) - top));
  int iFirst = std::max(0, -left);
  int iLast = static_cast<int>(std::min<long long>(width, static_cast<long long>(canvas.Width()) - left));
  // At natural size the source index equals the loop index, which saves a 64-bit division for each
  // pixel.
  const bool unscaled = width == found->width && height == found->height;
  for (int j = jFirst; j < jLast; ++j) {
    int deviceY = top + j;
    int sourceY = unscaled ? j : static_cast<int>(static_cast<long long>(j) * found->height / height);
    for (int i = iFirst; i < iLast; ++i) {
      int sourceX = unscaled ? i : static_cast<int>(static_cast<long long>(i) * found->width / width);
      std::uint32_t pixel = found->pixels[static_cast<size_t>(sourceY) * found->width + sourceX];
      std::uint32_t alpha = pixel >> 24;
      // A fully transparent pixel leaves what is under it (most of an icon is).
      if (alpha == 0 && (flags & DI_NORMAL) == DI_NORMAL) continue;
      int deviceX = left + i;
      // Read and Write do no bounds checks of their own. Since the clip lies inside the surface,
      // this test protects the buffer as well as the clip.
      if (!canvas.Visible(deviceX, deviceY)) continue;
      std::uint32_t under = canvas.Read(deviceX, deviceY);
      // In mask mode a pixel with alpha below 128 matches no branch and is written back unchanged.
      std::uint32_t result = under;
      if ((flags & DI_NORMAL) == DI_NORMAL)
        result = Blend(pixel & 0xFFFFFF, under, alpha);
      else if ((flags & DI_IMAGE) != 0)
        result = pixel & 0xFFFFFF;  // the picture without its mask
      else if (alpha >= 128)
        result = 0;  // the mask alone: opaque parts black
      canvas.Write(deviceX, deviceY, result);
    }
  }
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

// Frees the icon at once, without any count of users, since icons are not selected into device
// contexts. An unknown handle gives FALSE.
BOOL DestroyIcon(HICON icon)
{
  if (FindIcon(icon) == nullptr) return FALSE;
  Icons().erase(icon);
  return TRUE;
}
