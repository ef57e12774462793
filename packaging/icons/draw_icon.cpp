// lirabel-icon: writes the program's icon as a PNG for the desktop's icon theme.
//
//   lirabel-icon SIZE OUTPUT.png [PIXELART.txt]
//
// With a pixel-art file (the resource images' format, read by the resource
// compiler's own reader) its pixels are written unchanged: the small sizes
// are drawn by hand. Without one, the icon is drawn at SIZE from its shapes:
// a calendar page with a blue header, two binder rings and a red heart, every
// straight edge on whole pixels so that each size is crisp. Start at main().
#include "tools/rc/script.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr double GRID = 16.0;  // the shapes are laid out on the 16-pixel icon's grid

struct Colour {
  double red, green, blue;
};
constexpr Colour OUTLINE = {0x20 / 255.0, 0x20 / 255.0, 0x20 / 255.0};
constexpr Colour HEADER = {0x3C / 255.0, 0x64 / 255.0, 0xC8 / 255.0};
constexpr Colour PAGE = {1.0, 1.0, 1.0};
constexpr Colour HEART = {0xD0 / 255.0, 0x20 / 255.0, 0x30 / 255.0};

// A grid coordinate on whole pixels of an icon of size pixels.
double Snap(double grid, int size) { return std::round(grid * size / GRID); }

void FillRectangle(cairo_t* cr, double left, double top, double right, double bottom, double radius, Colour colour)
{
  cairo_new_path(cr);
  if (radius <= 0) {
    cairo_rectangle(cr, left, top, right - left, bottom - top);
  } else {
    cairo_arc(cr, right - radius, top + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, right - radius, bottom - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, left + radius, bottom - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, left + radius, top + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
  }
  cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
  cairo_fill(cr);
}

// The heart: two lobes and a point, centred on (x, y), width wide.
void FillHeart(cairo_t* cr, double x, double y, double width)
{
  double half = width / 2;
  double top = y - half * 0.72;
  double point = y + half * 0.95;
  cairo_new_path(cr);
  cairo_move_to(cr, x, top + half * 0.30);
  cairo_curve_to(cr, x - half * 0.10, top - half * 0.20, x - half * 1.00, top - half * 0.25, x - half * 1.00,
                 top + half * 0.45);
  cairo_curve_to(cr, x - half * 1.00, top + half * 1.00, x - half * 0.35, y + half * 0.45, x, point);
  cairo_curve_to(cr, x + half * 0.35, y + half * 0.45, x + half * 1.00, top + half * 1.00, x + half * 1.00,
                 top + half * 0.45);
  cairo_curve_to(cr, x + half * 1.00, top - half * 0.25, x + half * 0.10, top - half * 0.20, x, top + half * 0.30);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, HEART.red, HEART.green, HEART.blue);
  cairo_fill(cr);
}

// Draws the icon's shapes at size pixels into cr.
void DrawIcon(cairo_t* cr, int size)
{
  double line = std::max(1.0, std::round(size / 24.0));  // outline width in pixels
  double radius = size >= 48 ? Snap(1.0, size) : 0;
  double left = Snap(1, size), right = Snap(15, size);
  double top = Snap(2, size), bottom = Snap(15, size);
  double headerBottom = Snap(5, size);
  FillRectangle(cr, left, top, right, bottom, radius, OUTLINE);
  FillRectangle(cr, left + line, top + line, right - line, headerBottom, std::max(0.0, radius - line), HEADER);
  FillRectangle(cr, left + line, headerBottom + line, right - line, bottom - line, std::max(0.0, radius - line), PAGE);
  // The page's top corners stay round; the header's bottom edge is square.
  FillRectangle(cr, left + line, headerBottom - radius, right - line, headerBottom, 0, HEADER);
  double ringWidth = std::max(line * 2, Snap(1.25, size));
  for (double centre : {4.5, 11.5}) {
    double ringLeft = std::round(centre * size / GRID - ringWidth / 2);
    FillRectangle(cr, ringLeft, Snap(0.75, size), ringLeft + ringWidth, Snap(3.75, size), ringWidth / 2, OUTLINE);
  }
  double pageMiddle = (headerBottom + line + bottom - line) / 2;
  FillHeart(cr, size / 2.0, pageMiddle, Snap(7.5, size));
}

// Copies a pixel-art image (DWORD width, DWORD height, 0xAARRGGBB pixels) into
// a new surface; Cairo keeps premultiplied alpha.
cairo_surface_t* SurfaceFromPixelArt(const std::vector<std::uint8_t>& image)
{
  auto dword = [&](size_t at) {
    return static_cast<std::uint32_t>(image[at] | image[at + 1] << 8 | image[at + 2] << 16 |
                                      static_cast<std::uint32_t>(image[at + 3]) << 24);
  };
  int width = static_cast<int>(dword(0));
  int height = static_cast<int>(dword(4));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel = dword(8 + 4 * static_cast<size_t>(y * width + x));
      std::uint32_t alpha = pixel >> 24;
      auto premultiply = [&](int shift) { return ((pixel >> shift & 0xFF) * alpha + 127) / 255; };
      std::uint32_t out = alpha << 24 | premultiply(16) << 16 | premultiply(8) << 8 | premultiply(0);
      *reinterpret_cast<std::uint32_t*>(data + y * stride + x * 4) = out;
    }
  cairo_surface_mark_dirty(surface);
  return surface;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: lirabel-icon SIZE OUTPUT.png [PIXELART.txt]\n");
    return 2;
  }
  int size = std::atoi(argv[1]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "lirabel-icon: SIZE must be 16 .. 1024\n");
    return 2;
  }
  cairo_surface_t* surface = nullptr;
  if (argc == 4) {
    surface = SurfaceFromPixelArt(rc::ReadPixelArt(argv[3], rc::Place{}));
    if (cairo_image_surface_get_width(surface) != size || cairo_image_surface_get_height(surface) != size) {
      std::fprintf(stderr, "lirabel-icon: %s is not %d x %d\n", argv[3], size, size);
      return 1;
    }
  } else {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    DrawIcon(cr, size);
    cairo_destroy(cr);
  }
  cairo_status_t status = cairo_surface_write_to_png(surface, argv[2]);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "lirabel-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
