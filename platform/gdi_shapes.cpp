// The rasteriser: lines, rectangles, ellipses, polygons, pixels and block
// transfers, written straight into the device context's pixels without
// antialiasing, following the handheld's integer rules:
//
// - a fill covers left..right-1 and top..bottom-1;
// - a one-pixel line covers every pixel from its start to its end point, the
//   end point left out; where the ideal line passes exactly between two
//   pixels, the choice depends on the direction (see TieGoesTowardEnd) so
//   that a line drawn backwards covers the same pixels;
// - a wider pen stamps a width x width square centred on each line pixel
//   (for an even width the extra pixel lies up and to the left), end included;
// - Rectangle and Ellipse lie inside left..right-1, top..bottom-1 with the
//   outline drawn by the pen and the inside filled by the brush; with the
//   null pen the filled area is one pixel smaller to the right and below.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_internal.h"

using namespace platform::gdi;

namespace {

// PS_DASH: 18 pixels drawn, 6 left, the pattern running on across the
// segments of one call.
constexpr int DASH_ON = 18;
constexpr int DASH_PERIOD = 24;

struct Stroke {
  const PenObject* pen;
  std::uint32_t color;
  std::uint32_t gapColor;  // PS_DASH gaps in OPAQUE background mode
  bool fillGaps;
  int dashPhase = 0;
};

Stroke MakeStroke(HDC hdc)
{
  const PenObject* pen = hdc->state.pen;
  return Stroke{pen, PixelOf(pen->color), PixelOf(hdc->state.bkColor), hdc->state.bkMode == OPAQUE};
}

bool Invisible(const PenObject* pen) { return pen == nullptr || pen->style == PS_NULL; }

void Stamp(Canvas& canvas, int x, int y, int width, std::uint32_t pixel)
{
  int from = -(width / 2);
  for (int dy = from; dy < from + width; ++dy) {
    int row = y + dy;
    if (row >= 0 && row < canvas.Height()) canvas.Span(row, x + from, x + from + width, pixel);
  }
}

// Directions are numbered clockwise from east, y growing downward: 1 east to
// south-east (x major), 2 south-east to south, 3 south to south-west, 4 south-west
// to west, 5 west to north-west, 6 north-west to north, 7 north to north-east,
// 8 north-east to east. In 3, 5, 6 and 8 a tie steps the minor coordinate at
// once; in the others it waits, which mirrors the first group exactly.
bool TieGoesTowardEnd(int dx, int dy)
{
  int direction;
  if (dy > 0) direction = dx > 0 ? (dx > dy ? 1 : 2) : (-dx > dy ? 4 : 3);
  else direction = dx < 0 ? (-dx > -dy ? 5 : 6) : (dx > -dy ? 8 : 7);
  return direction == 3 || direction == 5 || direction == 6 || direction == 8;
}

// One segment in surface coordinates.
void StrokeSegment(Canvas& canvas, Stroke& stroke, int x0, int y0, int x1, int y1)
{
  int dx = x1 - x0;
  int dy = y1 - y0;
  int adx = std::abs(dx);
  int ady = std::abs(dy);
  int stepX = dx < 0 ? -1 : 1;
  int stepY = dy < 0 ? -1 : 1;
  int steps = std::max(adx, ady);
  int width = stroke.pen->width;
  // A wide pen also covers the end point (its cap); a one-pixel pen leaves it out.
  int count = width > 1 ? steps + 1 : steps;
  // The minor coordinate is the ideal one rounded; a tie rounds up (toward
  // the end) or down by direction.
  int tie = TieGoesTowardEnd(dx, dy) ? 0 : 1;
  for (int i = 0; i < count; ++i) {
    int x;
    int y;
    if (adx > ady) {
      x = x0 + i * stepX;
      y = y0 + stepY * ((2 * i * ady + adx - tie) / (2 * adx));
    } else {
      y = y0 + i * stepY;
      x = x0 + stepX * ((2 * i * adx + ady - tie) / (2 * ady));
    }
    if (width > 1) {
      Stamp(canvas, x, y, width, stroke.color);
      continue;
    }
    bool on = stroke.pen->style != PS_DASH || stroke.dashPhase < DASH_ON;
    if (stroke.pen->style == PS_DASH) stroke.dashPhase = (stroke.dashPhase + 1) % DASH_PERIOD;
    if (on) canvas.Plot(x, y, stroke.color);
    else if (stroke.fillGaps) canvas.Plot(x, y, stroke.gapColor);
  }
}

// Strokes the points (logical) as connected segments.
void StrokePath(HDC hdc, const POINT* points, int count)
{
  if (Invisible(hdc->state.pen)) return;
  Canvas canvas(hdc);
  if (!canvas.Valid()) return;
  Stroke stroke = MakeStroke(hdc);
  for (int i = 0; i + 1 < count; ++i) {
    StrokeSegment(canvas, stroke, canvas.DeviceX(points[i].x), canvas.DeviceY(points[i].y),
                  canvas.DeviceX(points[i + 1].x), canvas.DeviceY(points[i + 1].y));
  }
}

void FillBox(Canvas& canvas, int left, int top, int right, int bottom, std::uint32_t pixel)
{
  int y0 = std::max(0, top);
  int y1 = std::min(canvas.Height(), bottom);
  for (int y = y0; y < y1; ++y) canvas.Span(y, left, right, pixel);
}

void Normalize(int& left, int& top, int& right, int& bottom)
{
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
}

const BrushObject* FillingBrush(HDC hdc)
{
  const BrushObject* brush = hdc->state.brush;
  return brush == nullptr || brush->hollow ? nullptr : brush;
}

// Layers of an ellipse of width x height: 0 outside, else the 4-neighbour
// distance to the outside (1 on the edge).
std::vector<int> EllipseLayers(int width, int height)
{
  std::vector<int> layer(static_cast<size_t>(width) * height, 0);
  long long w = width;
  long long h = height;
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      // Pixel centres against the ellipse that touches the box's sides.
      long long px = 2LL * i + 1 - w;
      long long py = 2LL * j + 1 - h;
      if (px * px * h * h + py * py * w * w <= w * w * h * h) layer[j * width + i] = -1;
    }
  }
  // Breadth-first from the outside inward.
  std::vector<int> frontier;
  auto inside = [&](int i, int j) { return i >= 0 && j >= 0 && i < width && j < height && layer[j * width + i] != 0; };
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      if (layer[j * width + i] == 0) continue;
      if (!inside(i - 1, j) || !inside(i + 1, j) || !inside(i, j - 1) || !inside(i, j + 1)) {
        layer[j * width + i] = 1;
        frontier.push_back(j * width + i);
      }
    }
  }
  for (int depth = 1; !frontier.empty(); ++depth) {
    std::vector<int> next;
    for (int index : frontier) {
      int i = index % width;
      int j = index / width;
      const int neighbours[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
      for (const auto& n : neighbours) {
        if (!inside(n[0], n[1])) continue;
        int& value = layer[n[1] * width + n[0]];
        if (value == -1) {
          value = depth + 1;
          next.push_back(n[1] * width + n[0]);
        }
      }
    }
    frontier = std::move(next);
  }
  return layer;
}

}  // namespace

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
  BrushObject* frame = FindBrush(brush);
  if (rect == nullptr || frame == nullptr) return 0;
  Canvas canvas(hdc);
  if (!canvas.Valid()) return 0;
  if (frame->hollow || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  std::uint32_t pixel = PixelOf(frame->color);
  int left = canvas.DeviceX(rect->left);
  int top = canvas.DeviceY(rect->top);
  int right = canvas.DeviceX(rect->right);
  int bottom = canvas.DeviceY(rect->bottom);
  FillBox(canvas, left, top, right, top + 1, pixel);
  FillBox(canvas, left, bottom - 1, right, bottom, pixel);
  FillBox(canvas, left, top, left + 1, bottom, pixel);
  FillBox(canvas, right - 1, top, right, bottom, pixel);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect)
{
  if (rect == nullptr) return FALSE;
  Canvas canvas(hdc);
  if (!canvas.Valid()) return FALSE;
  int y0 = std::max(0, canvas.DeviceY(rect->top));
  int y1 = std::min(canvas.Height(), canvas.DeviceY(rect->bottom));
  for (int y = y0; y < y1; ++y) canvas.InvertSpan(y, canvas.DeviceX(rect->left), canvas.DeviceX(rect->right));
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect)
{
  if (rect == nullptr) return FALSE;
  Canvas canvas(hdc);
  if (!canvas.Valid()) return FALSE;
  int left = canvas.DeviceX(rect->left);
  int top = canvas.DeviceY(rect->top);
  int right = canvas.DeviceX(rect->right);
  int bottom = canvas.DeviceY(rect->bottom);
  if (right <= left || bottom <= top) return TRUE;
  // Every other pixel along the frame, walked once around, so that no corner
  // is inverted twice and a second call restores the picture.
  std::vector<POINT> frame;
  for (int x = left; x < right; ++x) frame.push_back(POINT{x, top});
  for (int y = top + 1; y < bottom; ++y) frame.push_back(POINT{right - 1, y});
  if (bottom - 1 > top) {
    for (int x = right - 2; x >= left; --x) frame.push_back(POINT{x, bottom - 1});
  }
  if (right - 1 > left) {
    for (int y = bottom - 2; y > top; --y) frame.push_back(POINT{left, y});
  }
  for (size_t i = 0; i < frame.size(); i += 2) {
    int x = frame[i].x;
    int y = frame[i].y;
    if (x >= 0 && y >= 0 && x < canvas.Width() && y < canvas.Height() && canvas.Visible(x, y)) {
      canvas.Write(x, y, canvas.Read(x, y) ^ 0x00FFFFFF);
    }
  }
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
  if (!IsLiveDc(hdc)) return FALSE;
  Normalize(left, top, right, bottom);
  const PenObject* pen = hdc->state.pen;
  const BrushObject* brush = FillingBrush(hdc);
  {
    Canvas canvas(hdc);
    if (!canvas.Valid()) return FALSE;
    int l = canvas.DeviceX(left);
    int t = canvas.DeviceY(top);
    int r = canvas.DeviceX(right);
    int b = canvas.DeviceY(bottom);
    if (brush != nullptr) {
      if (Invisible(pen)) FillBox(canvas, l, t, r - 1, b - 1, PixelOf(brush->color));
      else FillBox(canvas, l + 1, t + 1, r - 1, b - 1, PixelOf(brush->color));
    }
  }
  if (Invisible(pen) || right - left < 1 || bottom - top < 1) return TRUE;
  POINT frame[5] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
  if (pen->width > 1) {
    StrokePath(hdc, frame, 5);
    return TRUE;
  }
  // A one-pixel frame: each side's end point is the next side's start, and the
  // last side ends on the first pixel, so every border pixel is drawn once.
  if (right - left == 1 || bottom - top == 1) {
    Canvas canvas(hdc);
    FillBox(canvas, canvas.DeviceX(left), canvas.DeviceY(top), canvas.DeviceX(right), canvas.DeviceY(bottom),
            PixelOf(pen->color));
    return TRUE;
  }
  StrokePath(hdc, frame, 5);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
  if (!IsLiveDc(hdc)) return FALSE;
  Normalize(left, top, right, bottom);
  const PenObject* pen = hdc->state.pen;
  const BrushObject* brush = FillingBrush(hdc);
  bool outline = !Invisible(pen);
  if (!outline) {
    --right;
    --bottom;
  }
  int width = right - left;
  int height = bottom - top;
  // Sizes beyond any device context are refused rather than allocated.
  if (width <= 0 || height <= 0) return TRUE;
  if (width > 16384 || height > 16384) return FALSE;
  Canvas canvas(hdc);
  if (!canvas.Valid()) return FALSE;
  std::vector<int> layers = EllipseLayers(width, height);
  int penWidth = outline ? pen->width : 0;
  int x0 = canvas.DeviceX(left);
  int y0 = canvas.DeviceY(top);
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      int depth = layers[j * width + i];
      if (depth == 0) continue;
      int x = x0 + i;
      int y = y0 + j;
      if (x < 0 || y < 0 || x >= canvas.Width() || y >= canvas.Height()) continue;
      if (depth <= penWidth) canvas.Plot(x, y, PixelOf(pen->color));
      else if (brush != nullptr) canvas.Plot(x, y, PixelOf(brush->color));
    }
  }
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count)
{
  if (!IsLiveDc(hdc) || points == nullptr || count < 2) return FALSE;
  const BrushObject* brush = FillingBrush(hdc);
  if (brush != nullptr && count >= 3) {
    Canvas canvas(hdc);
    if (!canvas.Valid()) return FALSE;
    long top = points[0].y;
    long bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
      top = std::min<long>(top, points[i].y);
      bottom = std::max<long>(bottom, points[i].y);
    }
    std::uint32_t pixel = PixelOf(brush->color);
    std::vector<double> crossings;
    // Alternate filling: a pixel is inside when its centre (the integer point)
    // lies left of an odd number of edges; an edge owns its upper end point.
    for (long y = std::max<long>(top, -canvas.DeviceY(0)); y < bottom; ++y) {
      int deviceY = canvas.DeviceY(static_cast<int>(y));
      if (deviceY >= canvas.Height()) break;
      crossings.clear();
      for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        const POINT& b = points[(i + 1) % count];
        if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
          crossings.push_back(a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
      }
      std::sort(crossings.begin(), crossings.end());
      for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
        int from = static_cast<int>(std::ceil(crossings[k]));
        int to = static_cast<int>(std::ceil(crossings[k + 1]));
        if (deviceY >= 0) canvas.Span(deviceY, canvas.DeviceX(from), canvas.DeviceX(to), pixel);
      }
    }
  }
  std::vector<POINT> closed(points, points + count);
  closed.push_back(points[0]);
  StrokePath(hdc, closed.data(), static_cast<int>(closed.size()));
  return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous)
{
  if (!IsLiveDc(hdc)) return FALSE;
  if (previous != nullptr) *previous = hdc->state.position;
  hdc->state.position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
  if (!IsLiveDc(hdc)) return FALSE;
  POINT segment[2] = {hdc->state.position, POINT{x, y}};
  StrokePath(hdc, segment, 2);
  hdc->state.position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count)
{
  if (!IsLiveDc(hdc) || points == nullptr || count < 2) return FALSE;
  StrokePath(hdc, points, count);
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
  Canvas canvas(hdc);
  if (!canvas.Valid()) return CLR_INVALID;
  int deviceX = canvas.DeviceX(x);
  int deviceY = canvas.DeviceY(y);
  if (!canvas.Visible(deviceX, deviceY)) return CLR_INVALID;
  canvas.Write(deviceX, deviceY, PixelOf(color & 0xFFFFFF));
  return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
  Canvas canvas(hdc);
  if (!canvas.Valid()) return CLR_INVALID;
  int deviceX = canvas.DeviceX(x);
  int deviceY = canvas.DeviceY(y);
  if (!canvas.Visible(deviceX, deviceY)) return CLR_INVALID;
  return ColorOf(canvas.Read(deviceX, deviceY));
}

namespace {

// Raster operations that need no source.
bool PatternPixel(HDC hdc, DWORD rop, std::uint32_t& pixel, bool& invert)
{
  invert = false;
  switch (rop) {
    case BLACKNESS: pixel = 0; return true;
    case WHITENESS: pixel = 0xFFFFFF; return true;
    case DSTINVERT: invert = true; return true;
    case PATCOPY: {
      const BrushObject* brush = FillingBrush(hdc);
      if (brush == nullptr) return false;
      pixel = PixelOf(brush->color);
      return true;
    }
    default: return false;
  }
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
  if (!IsLiveDc(hdc)) return FALSE;
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  std::uint32_t pixel = 0;
  bool invert = false;
  if (!PatternPixel(hdc, rop, pixel, invert)) return rop == PATCOPY ? TRUE : FALSE;  // a hollow brush paints nothing
  Canvas canvas(hdc);
  if (!canvas.Valid()) return FALSE;
  int y0 = std::max(0, canvas.DeviceY(y));
  int y1 = std::min(canvas.Height(), canvas.DeviceY(y + height));
  for (int row = y0; row < y1; ++row) {
    if (invert) canvas.InvertSpan(row, canvas.DeviceX(x), canvas.DeviceX(x + width));
    else canvas.Span(row, canvas.DeviceX(x), canvas.DeviceX(x + width), pixel);
  }
  return TRUE;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
  if (!IsLiveDc(destination) || width < 0 || height < 0) return FALSE;
  if (rop != SRCCOPY) return PatBlt(destination, x, y, width, height, rop);
  if (!IsLiveDc(source)) return FALSE;
  Canvas from(source);
  Canvas to(destination);
  if (!from.Valid() || !to.Valid()) return FALSE;
  // Only pixels that exist in the source are copied; the source's clip does not apply.
  int srcLeft = from.DeviceX(sourceX);
  int srcTop = from.DeviceY(sourceY);
  int i0 = std::max(0, -srcLeft);
  int j0 = std::max(0, -srcTop);
  int i1 = std::min(width, from.Width() - srcLeft);
  int j1 = std::min(height, from.Height() - srcTop);
  if (i0 >= i1 || j0 >= j1) return TRUE;
  // A copy within one surface may overlap itself: take the source pixels first.
  std::vector<std::uint32_t> block(static_cast<size_t>(i1 - i0) * (j1 - j0));
  for (int j = j0; j < j1; ++j) {
    for (int i = i0; i < i1; ++i) block[(j - j0) * (i1 - i0) + (i - i0)] = from.Read(srcLeft + i, srcTop + j);
  }
  int dstLeft = to.DeviceX(x);
  int dstTop = to.DeviceY(y);
  for (const RECT& clip : to.ClipRects()) {
    int ci0 = std::max(i0, static_cast<int>(clip.left) - dstLeft);
    int ci1 = std::min(i1, static_cast<int>(clip.right) - dstLeft);
    int cj0 = std::max(j0, static_cast<int>(clip.top) - dstTop);
    int cj1 = std::min(j1, static_cast<int>(clip.bottom) - dstTop);
    for (int j = cj0; j < cj1; ++j) {
      for (int i = ci0; i < ci1; ++i) to.Write(dstLeft + i, dstTop + j, block[(j - j0) * (i1 - i0) + (i - i0)]);
    }
  }
  return TRUE;
}
