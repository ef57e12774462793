// Inside the drawing code only: what the handles of gdi.h point at, the device
// context's state, and the pixel canvas that the rasteriser writes. gdi.cpp owns
// the object registry and the device contexts, gdi/shapes.cpp draws shapes,
// draw_text.cpp lays out and draws text, icon.cpp keeps icons.
//
// Every handle the drawing code gives out points at a live object of the right
// kind that the registry owns; a handle the registry does not know is refused,
// so a stale or foreign handle never reaches memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;
typedef struct _PangoFontDescription PangoFontDescription;

namespace platform::gdi {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const;
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct RegionDeleter {
  void operator()(cairo_region_t* region) const;
};
using RegionPtr = std::unique_ptr<cairo_region_t, RegionDeleter>;

struct FontDescriptionDeleter {
  void operator()(PangoFontDescription* description) const;
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

enum class ObjectKind { Pen, Brush, Font, Bitmap };

// Bookkeeping shared by every object: stock objects are never freed; an
// object deleted while device contexts still hold it is freed when the last
// one lets go.
struct ObjectHeader {
  ObjectKind kind;
  bool stock = false;
  bool deletePending = false;
  int holds = 0;  // device-context states (current and saved) that select it
};

struct PenObject : HPEN__ {
  ObjectHeader header{ObjectKind::Pen};
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct BrushObject : HBRUSH__ {
  ObjectHeader header{ObjectKind::Brush};
  bool hollow = false;
  COLORREF color = 0;
};

struct FontObject : HFONT__ {
  ObjectHeader header{ObjectKind::Font};
  LOGFONTW logFont{};
  FontDescriptionPtr description;  // the pinned face at the asked size and weight
};

struct BitmapObject : HBITMAP__ {
  ObjectHeader header{ObjectKind::Bitmap};
  SurfacePtr surface;  // CAIRO_FORMAT_RGB24
  int width = 0;
  int height = 0;
  HDC selectedInto = nullptr;
};

// What SaveDC saves and RestoreDC puts back.
struct DcState {
  PenObject* pen = nullptr;
  BrushObject* brush = nullptr;
  FontObject* font = nullptr;
  BitmapObject* bitmap = nullptr;  // memory device contexts only
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  POINT position{0, 0};
  POINT viewportOrigin{0, 0};
  RegionPtr userClip;  // device coordinates; null: no clip beyond the surface's own
};

}  // namespace platform::gdi

struct HDC__ {
  bool memory = false;
  cairo_surface_t* surface = nullptr;    // surface device contexts: not owned
  POINT surfaceOrigin{0, 0};             // surface pixel of logical (0, 0) before the viewport
  platform::gdi::RegionPtr surfaceClip;  // surface device contexts: the window manager's clip
  platform::gdi::DcState state;
  std::vector<platform::gdi::DcState> saved;
};

struct HICON__ {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, straight alpha, rows top to bottom
};

namespace platform::gdi {

// Coordinates far outside any surface are pulled in to this bound, so that
// the integer arithmetic of clipping and rasterising cannot overflow; nothing
// visible changes, since no surface comes near it.
inline constexpr long long COORDINATE_LIMIT = 1LL << 28;
inline int ClampCoordinate(long long value)
{
  return static_cast<int>(value < -COORDINATE_LIMIT  ? -COORDINATE_LIMIT
                          : value > COORDINATE_LIMIT ? COORDINATE_LIMIT
                                                     : value);
}

// Registry lookups: null when the handle is not a live object of that kind.
PenObject* FindPen(HGDIOBJ object);
BrushObject* FindBrush(HGDIOBJ object);
FontObject* FindFont(HGDIOBJ object);
BitmapObject* FindBitmap(HGDIOBJ object);
bool IsLiveDc(HDC hdc);

// The pixels a device context draws into, clipped, in surface coordinates.
// Made for one drawing call: the constructor flushes the surface for direct
// access and the destructor marks it dirty (and the screen, for surface DCs).
class Canvas {
 public:
  explicit Canvas(HDC hdc);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool Valid() const { return data_ != nullptr; }
  // Logical to surface coordinates.
  int DeviceX(long long x) const { return ClampCoordinate(x + offsetX_); }
  int DeviceY(long long y) const { return ClampCoordinate(y + offsetY_); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Visible(int x, int y) const
  {
    // Called for every pixel of a line: kept inline, and most clips are one rectangle.
    for (const RECT& rect : clip_)
      if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) return true;
    return false;
  }
  // Surface coordinates; everything outside the clip is left alone.
  void Plot(int x, int y, std::uint32_t pixel);
  void Span(int y, int x0, int x1, std::uint32_t pixel);  // x0 included, x1 excluded
  void InvertSpan(int y, int x0, int x1);
  std::uint32_t Read(int x, int y) const { return data_[y * stride_ + x]; }
  void Write(int x, int y, std::uint32_t pixel) { data_[y * stride_ + x] = pixel; }
  std::uint32_t* Row(int y) { return data_ + static_cast<std::ptrdiff_t>(y) * stride_; }
  const std::vector<RECT>& ClipRects() const { return clip_; }
  cairo_surface_t* Surface() const { return surface_; }

 private:
  HDC hdc_;
  cairo_surface_t* surface_ = nullptr;
  std::uint32_t* data_ = nullptr;
  int stride_ = 0;
  int width_ = 0;
  int height_ = 0;
  int offsetX_ = 0;
  int offsetY_ = 0;
  std::vector<RECT> clip_;  // disjoint surface rectangles, inside the surface
};

// The device context's effective clip in surface coordinates (a new region).
RegionPtr EffectiveClip(HDC hdc);
cairo_surface_t* TargetSurface(HDC hdc);
POINT DeviceOffset(HDC hdc);

inline std::uint32_t PixelOf(COLORREF color)
{
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
inline COLORREF ColorOf(std::uint32_t pixel)
{
  return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}

// draw_text.cpp: the pinned face for a logical font, and the stock font's description.
FontDescriptionPtr DescribeFont(const LOGFONTW& logFont);
LOGFONTW SystemLogFont();
// draw_text.cpp keeps the layouts of recently drawn strings, at most this many;
// CachedLayoutCount says how many it holds now.
inline constexpr int LAYOUT_CACHE_CAPACITY = 256;
int CachedLayoutCount();

// Called by DeleteObject / DeleteDC once nothing holds the object any more.
void DestroyUnheldObject(HGDIOBJ object);

}  // namespace platform::gdi
