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
#include "platform/gdi/gdi_internal.h"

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
  if (dy > 0)
    direction = dx > 0 ? (dx > dy ? 1 : 2) : (-dx > dy ? 4 : 3);
  else
    direction = dx < 0 ? (-dx > -dy ? 5 : 6) : (dx > -dy ? 8 : 7);
  return direction == 3 || direction == 5 || direction == 6 || direction == 8;
}

// One segment in surface coordinates (already within COORDINATE_LIMIT).
void StrokeSegment(Canvas& canvas, Stroke& stroke, int x0, int y0, int x1, int y1)
{
  long long dx = static_cast<long long>(x1) - x0;
  long long dy = static_cast<long long>(y1) - y0;
  long long adx = dx < 0 ? -dx : dx;
  long long ady = dy < 0 ? -dy : dy;
  int stepX = dx < 0 ? -1 : 1;
  int stepY = dy < 0 ? -1 : 1;
  bool xMajor = adx > ady;
  long long steps = xMajor ? adx : ady;
  int width = stroke.pen->width;
  // A wide pen also covers the end point (its cap); a one-pixel pen leaves it out.
  long long count = width > 1 ? steps + 1 : steps;
  // The minor coordinate is the ideal one rounded; a tie rounds up (toward
  // the end) or down by direction.
  int tie = TieGoesTowardEnd(static_cast<int>(dx), static_cast<int>(dy)) ? 0 : 1;
  // Only the steps whose major coordinate can touch the surface are walked.
  long long start = xMajor ? x0 : y0;
  int majorStep = xMajor ? stepX : stepY;
  long long extent = xMajor ? canvas.Width() : canvas.Height();
  long long low = majorStep > 0 ? -width - start : start - extent - width;
  long long high = majorStep > 0 ? extent + width - start : start + width;
  long long first = std::max(0LL, low);
  long long last = std::min(count, high + 1);
  const bool dashed = stroke.pen->style == PS_DASH;
  if (dashed) stroke.dashPhase = static_cast<int>((stroke.dashPhase + first) % DASH_PERIOD);
  // minor(i) = (2 i minorDistance + steps - tie) / (2 steps), rounded down; the
  // quotient and remainder are carried from step to step instead of divided
  // anew, since each step adds 2 minorDistance <= 2 steps to the numerator.
  const long long minorDistance = xMajor ? ady : adx;
  const long long denominator = steps == 0 ? 1 : 2 * steps;
  const long long numerator = steps == 0 ? 0 : 2 * first * minorDistance + steps - tie;
  long long minor = numerator / denominator;
  long long remainder = numerator % denominator;
  const std::vector<RECT>& clip = canvas.ClipRects();
  if (width == 1 && !dashed && clip.size() == 1) {
    // The usual case, a solid hairline inside one clip rectangle, without the
    // general loop's per-pixel choices.
    const RECT box = clip.front();
    for (long long i = first; i < last; ++i) {
      int x = static_cast<int>(xMajor ? x0 + i * stepX : x0 + stepX * minor);
      int y = static_cast<int>(xMajor ? y0 + stepY * minor : y0 + i * stepY);
      remainder += 2 * minorDistance;
      if (remainder >= denominator) {
        remainder -= denominator;
        ++minor;
      }
      if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) canvas.Write(x, y, stroke.color);
    }
    return;
  }
  for (long long i = first; i < last; ++i) {
    int x = static_cast<int>(xMajor ? x0 + i * stepX : x0 + stepX * minor);
    int y = static_cast<int>(xMajor ? y0 + stepY * minor : y0 + i * stepY);
    remainder += 2 * minorDistance;
    if (remainder >= denominator) {
      remainder -= denominator;
      ++minor;
    }
    if (width > 1) {
      Stamp(canvas, x, y, width, stroke.color);
      continue;
    }
    bool on = !dashed || stroke.dashPhase < DASH_ON;
    if (dashed) stroke.dashPhase = (stroke.dashPhase + 1) % DASH_PERIOD;
    if (!canvas.Visible(x, y)) continue;
    if (on)
      canvas.Write(x, y, stroke.color);
    else if (stroke.fillGaps)
      canvas.Write(x, y, stroke.gapColor);
  }
  if (stroke.pen->style == PS_DASH && last < count)
    stroke.dashPhase = static_cast<int>((stroke.dashPhase + (count - std::max(first, last))) % DASH_PERIOD);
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
  for (int y = y0; y < y1; ++y)
    canvas.Span(y, left, right, pixel);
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

// Whether pixel (i, j) of a width x height box has its centre inside the
// ellipse that touches the box's sides. Sides are at most MAX_ELLIPSE_SIDE,
// so the products fit in 64 bits.
constexpr long long MAX_ELLIPSE_SIDE = 1 << 15;

bool InsideEllipse(long long i, long long j, long long width, long long height)
{
  if (i < 0 || j < 0 || i >= width || j >= height) return false;
  long long px = 2 * i + 1 - width;
  long long py = 2 * j + 1 - height;
  return px * px * height * height + py * py * width * width <= width * width * height * height;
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
  for (int y = y0; y < y1; ++y)
    canvas.InvertSpan(y, canvas.DeviceX(rect->left), canvas.DeviceX(rect->right));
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
  // Every other pixel along the frame, counted once around clockwise from the
  // top-left corner, so that no corner is inverted twice and a second call
  // restores the picture. Only the frame's visible stretches are walked.
  long long width = static_cast<long long>(right) - left;
  long long height = static_cast<long long>(bottom) - top;
  auto invert = [&canvas](long long x, long long y, long long index) {
    if (index % 2 != 0 || x < 0 || y < 0 || x >= canvas.Width() || y >= canvas.Height()) return;
    int px = static_cast<int>(x);
    int py = static_cast<int>(y);
    if (canvas.Visible(px, py)) canvas.Write(px, py, canvas.Read(px, py) ^ 0x00FFFFFF);
  };
  long long xFrom = std::max<long long>(left, 0);
  long long xTo = std::min<long long>(right, canvas.Width());
  long long yFrom = std::max<long long>(top + 1, 0);
  long long yTo = std::min<long long>(bottom, canvas.Height());
  for (long long x = xFrom; x < xTo; ++x)
    invert(x, top, x - left);  // top, rightward
  for (long long y = yFrom; y < yTo; ++y)
    invert(right - 1, y, width + (y - top - 1));  // right, downward
  if (height > 1)
    for (long long x = xFrom; x < std::min<long long>(xTo, right - 1); ++x)
      invert(x, bottom - 1, width + height - 1 + (right - 2 - x));  // bottom, leftward
  if (width > 1)
    for (long long y = yFrom; y < std::min<long long>(yTo, bottom - 1); ++y)
      invert(left, y, 2 * width + height - 2 + (bottom - 2 - y));  // left, upward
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
      if (Invisible(pen))
        FillBox(canvas, l, t, r - 1, b - 1, PixelOf(brush->color));
      else
        FillBox(canvas, l + 1, t + 1, r - 1, b - 1, PixelOf(brush->color));
    }
  }
  if (Invisible(pen) || right <= left || bottom <= top) return TRUE;
  POINT frame[5] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
  if (pen->width > 1) {
    StrokePath(hdc, frame, 5);
    return TRUE;
  }
  // A one-pixel frame: each side's end point is the next side's start, and the
  // last side ends on the first pixel, so every border pixel is drawn once.
  if (static_cast<long long>(right) - left == 1 || static_cast<long long>(bottom) - top == 1) {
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
  long long width = static_cast<long long>(right) - left - (outline ? 0 : 1);
  long long height = static_cast<long long>(bottom) - top - (outline ? 0 : 1);
  if (width <= 0 || height <= 0) return TRUE;
  // Boxes beyond any surface are refused rather than drawn with overflowing sums.
  if (width > MAX_ELLIPSE_SIDE || height > MAX_ELLIPSE_SIDE) return FALSE;
  Canvas canvas(hdc);
  if (!canvas.Valid()) return FALSE;
  // A pixel belongs to the outline when an outside pixel lies within the pen's
  // width of it (counting steps left, right, up and down). The ellipse is
  // convex, so looking at the four pixels that far away in each direction is enough.
  int penWidth = outline ? pen->width : 0;
  int x0 = canvas.DeviceX(left);
  int y0 = canvas.DeviceY(top);
  long long jFirst = std::max(0LL, -static_cast<long long>(y0));
  long long jLast = std::min(height, static_cast<long long>(canvas.Height()) - y0);
  long long iFirst = std::max(0LL, -static_cast<long long>(x0));
  long long iLast = std::min(width, static_cast<long long>(canvas.Width()) - x0);
  for (long long j = jFirst; j < jLast; ++j) {
    for (long long i = iFirst; i < iLast; ++i) {
      if (!InsideEllipse(i, j, width, height)) continue;
      bool edge = penWidth > 0 &&
                  (!InsideEllipse(i - penWidth, j, width, height) || !InsideEllipse(i + penWidth, j, width, height) ||
                   !InsideEllipse(i, j - penWidth, width, height) || !InsideEllipse(i, j + penWidth, width, height));
      int x = static_cast<int>(x0 + i);
      int y = static_cast<int>(y0 + j);
      if (edge)
        canvas.Plot(x, y, PixelOf(pen->color));
      else if (brush != nullptr)
        canvas.Plot(x, y, PixelOf(brush->color));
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
          crossings.push_back(a.x + (static_cast<double>(y) - a.y) * (static_cast<double>(b.x) - a.x) /
                                        (static_cast<double>(b.y) - a.y));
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
  for (int row = y0; row < y1; ++row)
    if (invert)
      canvas.InvertSpan(row, canvas.DeviceX(x), canvas.DeviceX(x + width));
    else
      canvas.Span(row, canvas.DeviceX(x), canvas.DeviceX(x + width), pixel);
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
  int blockWidth = i1 - i0;
  bool sameSurface = from.Surface() == to.Surface();
  std::vector<std::uint32_t> block;
  if (sameSurface) {
    block.resize(static_cast<size_t>(blockWidth) * (j1 - j0));
    for (int j = j0; j < j1; ++j) {
      const std::uint32_t* row = from.Row(srcTop + j) + srcLeft + i0;
      std::copy(row, row + blockWidth, block.begin() + static_cast<std::ptrdiff_t>(j - j0) * blockWidth);
    }
  }
  // The source pixel of block column i0 in row j.
  auto sourceRow = [&](int j) -> const std::uint32_t* {
    return sameSurface ? block.data() + static_cast<std::ptrdiff_t>(j - j0) * blockWidth
                       : from.Row(srcTop + j) + srcLeft + i0;
  };
  int dstLeft = to.DeviceX(x);
  int dstTop = to.DeviceY(y);
  for (const RECT& clip : to.ClipRects()) {
    int ci0 = std::max(i0, static_cast<int>(clip.left) - dstLeft);
    int ci1 = std::min(i1, static_cast<int>(clip.right) - dstLeft);
    int cj0 = std::max(j0, static_cast<int>(clip.top) - dstTop);
    int cj1 = std::min(j1, static_cast<int>(clip.bottom) - dstTop);
    for (int j = cj0; j < cj1 && ci0 < ci1; ++j) {
      const std::uint32_t* source = sourceRow(j) + (ci0 - i0);
      std::copy(source, source + (ci1 - ci0), to.Row(dstTop + j) + dstLeft + ci0);
    }
  }
  return TRUE;
}
