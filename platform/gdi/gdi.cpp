// The drawing objects and device contexts: the registry that owns every pen,
// brush, font and bitmap handed out, the stock objects and system colours,
// device contexts with their saved states and clip, and the Canvas through
// which shapes write pixels. Shapes are in gdi/shapes.cpp, text in gdi/draw_text.cpp.
//
// Objects selected into device contexts are counted ("held"); DeleteObject of
// a held pen, brush or font only marks it, and the last release frees it, so a
// device context never points at freed memory.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/screen/screen.h"

namespace platform::gdi {

// Defined here because gdi_internal.h just forward-declares the cairo types; files that include
// the header can own surfaces and regions without seeing cairo.h.
void SurfaceDeleter::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
void RegionDeleter::operator()(cairo_region_t* region) const { cairo_region_destroy(region); }

namespace {

// Largest bitmap side accepted; larger requests are refused rather than
// allocating without bound.
constexpr int MAX_BITMAP_SIDE = 8192;

// The key is the address of the object that the entry itself owns. A handle is thus tested by
// comparing addresses, without reading through it, and since the object sits behind a unique_ptr,
// a rehash of the map leaves every handle as it was.
template <typename T>
using ObjectMap = std::unordered_map<const HGDIOBJ__*, std::unique_ptr<T>>;

struct Registry {
  ObjectMap<PenObject> pens;
  ObjectMap<BrushObject> brushes;
  ObjectMap<FontObject> fonts;
  ObjectMap<BitmapObject> bitmaps;
  std::unordered_map<const HDC__*, std::unique_ptr<HDC__>> dcs;
  // Stock objects made so far, by their index. These are plain pointers; the objects themselves
  // are owned by the maps above.
  std::unordered_map<int, HGDIOBJ> stock;
  // One slot for each system colour, null until GetSysColorBrush first asks for it. The brushes
  // are owned by the brushes map.
  std::array<HBRUSH, COLOR_GRADIENTINACTIVECAPTION + 1> sysColorBrushes{};
  BitmapObject* defaultBitmap = nullptr;
};

// A function-local static, so the registry is built at the first call, whichever file's code makes
// it.
Registry& Objects()
{
  static Registry registry;
  return registry;
}

// Turns a typed object pointer into its base pointer, the same form in which Find receives
// handles, so that both sides compare equal.
const HGDIOBJ__* KeyOf(const HGDIOBJ__* object) { return object; }

template <typename T>
T* Register(ObjectMap<T>& map, std::unique_ptr<T> object)
{
  T* raw = object.get();
  map.emplace(KeyOf(raw), std::move(object));
  return raw;
}

template <typename T>
T* Find(ObjectMap<T>& map, HGDIOBJ object)
{
  if (object == nullptr) return nullptr;
  auto found = map.find(object);
  return found == map.end() ? nullptr : found->second.get();
}

// Tries the four maps in turn and returns the header inside the object, not a copy, so
// DeleteObject can set deletePending through it. Null means that the handle is not registered.
ObjectHeader* FindHeader(HGDIOBJ object)
{
  Registry& registry = Objects();
  if (PenObject* pen = Find(registry.pens, object)) return &pen->header;
  if (BrushObject* brush = Find(registry.brushes, object)) return &brush->header;
  if (FontObject* font = Find(registry.fonts, object)) return &font->header;
  if (BitmapObject* bitmap = Find(registry.bitmaps, object)) return &bitmap->header;
  return nullptr;
}

PenObject* NewPen(int style, int width, COLORREF color, bool stock)
{
  auto pen = std::make_unique<PenObject>();
  pen->style = style;
  pen->width = width;
  // Keeps the three colour bytes and drops the top one: 0x02010203 is stored as 0x00010203, which
  // is also what GetObjectW later reports.
  pen->color = color & 0xFFFFFF;
  pen->header.stock = stock;
  return Register(Objects().pens, std::move(pen));
}

BrushObject* NewBrush(COLORREF color, bool hollow, bool stock)
{
  auto brush = std::make_unique<BrushObject>();
  brush->color = color & 0xFFFFFF;
  brush->hollow = hollow;
  brush->header.stock = stock;
  return Register(Objects().brushes, std::move(brush));
}

FontObject* NewFont(const LOGFONTW& logFont, bool stock)
{
  auto font = std::make_unique<FontObject>();
  font->logFont = logFont;
  // A caller may fill all LF_FACESIZE characters of the name. Ending it here, before DescribeFont
  // reads it, keeps the name bounded, at the cost of the last character.
  font->logFont.lfFaceName[LF_FACESIZE - 1] = L'\0';
  // Can come back null; the font is registered all the same, and CreateFontIndirectW checks for it
  // and takes the font out again.
  font->description = DescribeFont(font->logFont);
  font->header.stock = stock;
  return Register(Objects().fonts, std::move(font));
}

BitmapObject* NewBitmap(int width, int height, bool stock)
{
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  // On failure cairo returns a surface in an error state rather than null, so the status has to be
  // asked. The early return lets SurfacePtr destroy that surface, and nothing has been registered
  // yet.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->surface = std::move(surface);
  bitmap->width = width;
  bitmap->height = height;
  bitmap->header.stock = stock;
  return Register(Objects().bitmaps, std::move(bitmap));
}

// Builds a new object at each call; GetStockObject is the one that remembers it. Everything made
// here carries the stock flag, which makes DeleteObject leave it alone.
HGDIOBJ MakeStockObject(int object)
{
  switch (object) {
    case WHITE_BRUSH: return NewBrush(RGB(255, 255, 255), false, true);
    case LTGRAY_BRUSH: return NewBrush(RGB(192, 192, 192), false, true);
    case GRAY_BRUSH: return NewBrush(RGB(128, 128, 128), false, true);
    case DKGRAY_BRUSH: return NewBrush(RGB(64, 64, 64), false, true);
    case BLACK_BRUSH: return NewBrush(RGB(0, 0, 0), false, true);
    case NULL_BRUSH: return NewBrush(0, true, true);
    case WHITE_PEN: return NewPen(PS_SOLID, 1, RGB(255, 255, 255), true);
    case BLACK_PEN: return NewPen(PS_SOLID, 1, RGB(0, 0, 0), true);
    case NULL_PEN: return NewPen(PS_NULL, 1, 0, true);
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: return NewFont(SystemLogFont(), true);
    default: return nullptr;
  }
}

// A single 1x1 bitmap that every new memory device context starts with. Being stock, it is exempt
// from the rule in SelectObject that a bitmap belongs to one device context at a time.
BitmapObject* DefaultBitmap()
{
  Registry& registry = Objects();
  if (registry.defaultBitmap == nullptr) registry.defaultBitmap = NewBitmap(1, 1, true);
  return registry.defaultBitmap;
}

// ---- Holding objects in device-context states ------------------------------------

template <typename T>
void Hold(T* object)
{
  if (object != nullptr) ++object->header.holds;
}

// Counterpart of Hold, called once for each hold. With two holds the first call leaves one and
// returns; the second reaches zero and frees the object if DeleteObject marked it in between.
// After that the pointer may be dangling, so callers must not read through it.
template <typename T>
void Release(T* object)
{
  if (object == nullptr) return;
  if (--object->header.holds > 0) return;
  // A bitmap held by a saved state as well as the current one stays tied to its device context
  // until both let go; just then may another one select it.
  if constexpr (std::is_same_v<T, BitmapObject>) object->selectedInto = nullptr;
  if (object->header.deletePending) DestroyUnheldObject(object);
}

void HoldState(const DcState& state)
{
  Hold(state.pen);
  Hold(state.brush);
  Hold(state.font);
  Hold(state.bitmap);
}

void ReleaseState(DcState& state)
{
  // Copy the pointers first: a release may free an object, never the state.
  PenObject* pen = state.pen;
  BrushObject* brush = state.brush;
  FontObject* font = state.font;
  BitmapObject* bitmap = state.bitmap;
  state.pen = nullptr;
  state.brush = nullptr;
  state.font = nullptr;
  state.bitmap = nullptr;
  Release(pen);
  Release(brush);
  Release(font);
  Release(bitmap);
}

RegionPtr CopyRegion(const cairo_region_t* region)
{
  return RegionPtr(region == nullptr ? nullptr : cairo_region_copy(region));
}

// Copies field by field because the clip is a unique_ptr and needs a copy of its own. A field
// added to DcState must be added here too, or SaveDC would store its default value. The result
// carries its own holds, which must be given back through ReleaseState.
DcState CopyState(const DcState& state)
{
  DcState copy;
  copy.pen = state.pen;
  copy.brush = state.brush;
  copy.font = state.font;
  copy.bitmap = state.bitmap;
  copy.textColor = state.textColor;
  copy.bkColor = state.bkColor;
  copy.bkMode = state.bkMode;
  copy.position = state.position;
  copy.viewportOrigin = state.viewportOrigin;
  copy.userClip = CopyRegion(state.userClip.get());
  HoldState(copy);
  return copy;
}

// Creates a device context with the default pen, brush and font, holds them and registers it. A
// surface device context has no bitmap; its surface, origin and clip are filled in afterwards by
// CreateSurfaceDC.
HDC NewDc(bool memory)
{
  auto dc = std::make_unique<HDC__>();
  dc->memory = memory;
  // These downcasts are unchecked. They rely on MakeStockObject returning a pen for BLACK_PEN, a
  // brush for WHITE_BRUSH and a font for SYSTEM_FONT.
  dc->state.pen = static_cast<PenObject*>(static_cast<HPEN>(GetStockObject(BLACK_PEN)));
  dc->state.brush = static_cast<BrushObject*>(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  dc->state.font = static_cast<FontObject*>(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  dc->state.bitmap = memory ? DefaultBitmap() : nullptr;
  HoldState(dc->state);
  HDC raw = dc.get();
  Objects().dcs.emplace(raw, std::move(dc));
  return raw;
}

// Classifies by the number of rectangles cairo splits the region into: an L-shaped area needs two
// and is therefore COMPLEXREGION.
int RegionKind(const cairo_region_t* region)
{
  int count = cairo_region_num_rectangles(region);
  return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The palette of the system colours: white windows, dark text, a calm blue
// for highlights and captions, light blue-grey bands and borders.
constexpr std::array<COLORREF, COLOR_GRADIENTINACTIVECAPTION + 1> SYSTEM_COLORS = {
    RGB(224, 228, 234),  // COLOR_SCROLLBAR
    RGB(0, 84, 166),     // COLOR_BACKGROUND
    RGB(0, 84, 166),     // COLOR_ACTIVECAPTION
    RGB(122, 142, 168),  // COLOR_INACTIVECAPTION
    RGB(232, 236, 242),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(200, 204, 212),  // COLOR_ACTIVEBORDER
    RGB(200, 204, 212),  // COLOR_INACTIVEBORDER
    RGB(200, 204, 212),  // COLOR_APPWORKSPACE
    RGB(0, 102, 204),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(220, 224, 230),  // COLOR_BTNFACE
    RGB(144, 150, 160),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(224, 228, 234),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 68, 76),     // COLOR_3DDKSHADOW
    RGB(238, 240, 244),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(220, 224, 230),  // COLOR_STATIC
    RGB(0, 0, 0),        // COLOR_STATICTEXT
    RGB(40, 120, 200),   // COLOR_GRADIENTACTIVECAPTION
    RGB(160, 176, 196),  // COLOR_GRADIENTINACTIVECAPTION
};

int SystemColorIndex(int index)
{
  // Callers may pass a colour index with the flag added, in the way a colour is named where a
  // brush handle is expected. With the flag removed, 5 and 5 | SYS_COLOR_INDEX_FLAG both give slot
  // 5; 29 is past the table's 29 entries and gives -1.
  index &= ~SYS_COLOR_INDEX_FLAG;
  return index >= 0 && index < static_cast<int>(SYSTEM_COLORS.size()) ? index : -1;
}

}  // namespace

// ---- Lookups shared with the other drawing files -------------------------------------

PenObject* FindPen(HGDIOBJ object) { return Find(Objects().pens, object); }
BrushObject* FindBrush(HGDIOBJ object) { return Find(Objects().brushes, object); }
FontObject* FindFont(HGDIOBJ object) { return Find(Objects().fonts, object); }
BitmapObject* FindBitmap(HGDIOBJ object) { return Find(Objects().bitmaps, object); }
// Looks the address up without dereferencing it, which is why the functions taking an HDC call
// this before they touch a field.
bool IsLiveDc(HDC hdc) { return hdc != nullptr && Objects().dcs.count(hdc) != 0; }

// Erasing from a map runs the object's destructor. The kind is not needed: a handle is in one map
// at most and the other erases find nothing. The caller must make sure that no state still holds
// the object, as the count is not looked at here.
void DestroyUnheldObject(HGDIOBJ object)
{
  Registry& registry = Objects();
  registry.pens.erase(object);
  registry.brushes.erase(object);
  registry.fonts.erase(object);
  registry.bitmaps.erase(object);
}

// Returns a borrowed pointer, which may be null. Like DeviceOffset and EffectiveClip, it reads the
// device context straight away, so the caller must have checked IsLiveDc.
cairo_surface_t* TargetSurface(HDC hdc)
{
  if (hdc->memory) return hdc->state.bitmap != nullptr ? hdc->state.bitmap->surface.get() : nullptr;
  return hdc->surface;
}

// What to add to a logical coordinate to get a surface pixel: with the surface origin at x = 100
// and the viewport at x = 20, logical 5 lands on pixel 125.
POINT DeviceOffset(HDC hdc)
{
  return POINT{hdc->surfaceOrigin.x + hdc->state.viewportOrigin.x, hdc->surfaceOrigin.y + hdc->state.viewportOrigin.y};
}

// Starts from the whole surface and only ever shrinks it, first by the window manager's clip and
// then by the user's. The result therefore lies inside the surface, which is what lets Canvas
// write to memory without further bounds checks.
RegionPtr EffectiveClip(HDC hdc)
{
  cairo_surface_t* surface = TargetSurface(hdc);
  cairo_rectangle_int_t bounds{0, 0, 0, 0};
  if (surface != nullptr) {
    bounds.width = cairo_image_surface_get_width(surface);
    bounds.height = cairo_image_surface_get_height(surface);
  }
  RegionPtr clip(cairo_region_create_rectangle(&bounds));
  if (!hdc->memory) {
    // A surface device context without a clip region gets an empty result, so it draws nothing
    // instead of drawing everywhere.
    if (hdc->surfaceClip)
      cairo_region_intersect(clip.get(), hdc->surfaceClip.get());
    else
      cairo_region_subtract_rectangle(clip.get(), &bounds);
  }
  if (hdc->state.userClip) cairo_region_intersect(clip.get(), hdc->state.userClip.get());
  return clip;
}

// ---- Canvas ----------------------------------------------------------------------------

Canvas::Canvas(HDC hdc) : hdc_(hdc)
{
  // Each early return leaves data_ null; Valid then reports false, and the destructor does
  // nothing.
  if (!IsLiveDc(hdc)) return;
  surface_ = TargetSurface(hdc);
  if (surface_ == nullptr || cairo_image_surface_get_format(surface_) != CAIRO_FORMAT_RGB24) return;
  // Cairo may still have drawing of its own outstanding; it has to reach memory before the pixels
  // are read or written directly.
  cairo_surface_flush(surface_);
  data_ = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_));
  if (data_ == nullptr) return;
  // Cairo gives the stride in bytes, while data_ counts 32-bit pixels: 400 bytes are 100 pixels.
  // The stride can exceed the width, so rows must be stepped by it and not by width_.
  stride_ = cairo_image_surface_get_stride(surface_) / 4;
  width_ = cairo_image_surface_get_width(surface_);
  height_ = cairo_image_surface_get_height(surface_);
  POINT offset = DeviceOffset(hdc);
  offsetX_ = offset.x;
  offsetY_ = offset.y;
  RegionPtr clip = EffectiveClip(hdc);
  int count = cairo_region_num_rectangles(clip.get());
  clip_.reserve(count);
  for (int i = 0; i < count; ++i) {
    cairo_rectangle_int_t rect;
    cairo_region_get_rectangle(clip.get(), i, &rect);
    // Cairo's x, y and size become edges with right and bottom excluded: x 10 and width 5 cover
    // columns 10 to 14 and are stored as left 10, right 15.
    clip_.push_back(RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
  }
}

Canvas::~Canvas()
{
  if (data_ == nullptr) return;
  // Tells cairo that the pixels changed behind its back, so that it drops anything it cached from
  // them. Drawing into a memory bitmap does not show on the screen, hence the test on the next
  // line.
  cairo_surface_mark_dirty(surface_);
  if (!hdc_->memory) ScreenMarkDirty();
}

void Canvas::Plot(int x, int y, std::uint32_t pixel)
{
  if (Visible(x, y)) Write(x, y, pixel);
}

namespace {

// Fills are most of what a screen's pixels cost; four pixels per store,
// which the compiler does not do by itself for a plain loop.
void FillPixels(std::uint32_t* to, int count, std::uint32_t pixel)
{
  const std::uint32_t block[4] = {pixel, pixel, pixel, pixel};
  int i = 0;
  // Whole groups of four first, the rest one by one below: a count of 10 takes two blocks and then
  // two single pixels. A count under four goes straight to the second loop.
  for (; i + 4 <= count; i += 4)
    std::memcpy(to + i, block, sizeof block);
  for (; i < count; ++i)
    to[i] = pixel;
}

}  // namespace

// Paints the overlap of the run with each clip rectangle. For x0 = 5, x1 = 15 and a rectangle from
// 10 to 20, columns 10 to 14 are filled. A reversed or empty run gives from >= to and paints
// nothing.
void Canvas::Span(int y, int x0, int x1, std::uint32_t pixel)
{
  for (const RECT& rect : clip_) {
    if (y < rect.top || y >= rect.bottom) continue;
    int from = std::max<int>(x0, rect.left);
    int to = std::min<int>(x1, rect.right);
    if (from < to) FillPixels(data_ + static_cast<std::ptrdiff_t>(y) * stride_ + from, to - from, pixel);
  }
}

// Flips the three colour bytes and keeps the top one, so doing the same span twice restores it.
// This relies on the clip rectangles being disjoint: a pixel lying in two of them would be flipped
// back at once.
void Canvas::InvertSpan(int y, int x0, int x1)
{
  for (const RECT& rect : clip_) {
    if (y < rect.top || y >= rect.bottom) continue;
    int from = std::max<int>(x0, rect.left);
    int to = std::min<int>(x1, rect.right);
    for (int x = from; x < to; ++x)
      data_[y * stride_ + x] ^= 0x00FFFFFF;
  }
}

}  // namespace platform::gdi

using namespace platform::gdi;

// ---- Surface device contexts (for the window manager) ------------------------------

namespace platform {

// The surface is borrowed, not owned, and must outlive the device context. The rectangles are in
// surface pixels and are joined into one region; with none given, the region is empty and nothing
// can be drawn.
HDC CreateSurfaceDC(cairo_surface_t* surface, int originX, int originY, const RECT* clipRects, int clipCount)
{
  if (surface == nullptr || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return nullptr;
  HDC hdc = NewDc(false);
  hdc->surface = surface;
  hdc->surfaceOrigin = POINT{originX, originY};
  hdc->surfaceClip.reset(cairo_region_create());
  for (int i = 0; clipRects != nullptr && i < clipCount; ++i) {
    const RECT& rect = clipRects[i];
    // Skips empty and reversed rectangles, whose width or height would be zero or negative.
    if (rect.right <= rect.left || rect.bottom <= rect.top) continue;
    cairo_rectangle_int_t area{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    cairo_region_union_rectangle(hdc->surfaceClip.get(), &area);
  }
  return hdc;
}

}  // namespace platform

// ---- Device contexts -------------------------------------------------------------------

HDC CreateCompatibleDC(HDC hdc)
{
  // Null is accepted, but the given device context is otherwise just checked for being live; the
  // new one takes nothing from it.
  if (hdc != nullptr && !IsLiveDc(hdc)) return nullptr;
  return NewDc(true);
}

BOOL DeleteDC(HDC hdc)
{
  if (!IsLiveDc(hdc)) return FALSE;
  // Ownership is taken out of the map before the entry is erased. The handle stops being live at
  // once, while the states remain readable for the releases below, until owned goes out of scope.
  std::unique_ptr<HDC__> owned = std::move(Objects().dcs.find(hdc)->second);
  Objects().dcs.erase(hdc);
  for (DcState& state : owned->saved)
    ReleaseState(state);
  ReleaseState(owned->state);
  return TRUE;
}

// Returns the new depth, which serves as the number for RestoreDC: the first save gives 1, the
// second 2. Zero means failure.
int SaveDC(HDC hdc)
{
  if (!IsLiveDc(hdc)) return 0;
  hdc->saved.push_back(CopyState(hdc->state));
  return static_cast<int>(hdc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDc)
{
  if (!IsLiveDc(hdc)) return FALSE;
  int depth = static_cast<int>(hdc->saved.size());
  // A negative number counts back from the newest save. With three saves, -1 gives 3 and -3 gives
  // 1; 0 and -4 both give 0 and are refused on the next line.
  int target = savedDc < 0 ? depth + savedDc + 1 : savedDc;  // the depth whose state comes back
  if (target < 1 || target > depth) return FALSE;
  // The saved state holds its objects (a bitmap stays selected here), so
  // none of them can have been freed or moved to another DC meanwhile.
  ReleaseState(hdc->state);
  // The holds move along with the pointers, so no count changes. The slot moved from still has the
  // old pointers in it, and must therefore not be released: the loop starts at the entry after it.
  hdc->state = std::move(hdc->saved[target - 1]);
  for (int i = target; i < depth; ++i)
    ReleaseState(hdc->saved[i]);
  // Drops the restored entry and all newer ones. Restoring 2 out of 3 leaves one save, so the same
  // number cannot be restored again without another SaveDC.
  hdc->saved.resize(target - 1);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index)
{
  if (!IsLiveDc(hdc)) return 0;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return platform::SCREEN_WIDTH;
    case VERTRES: return platform::SCREEN_HEIGHT;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    default: return 0;
  }
}

// The rectangle is converted to surface pixels now, so moving the viewport later does not move the
// clip. With an offset of 100, left 10 and right 50 become 110 and 150. Repeated calls can only
// narrow the clip; RestoreDC brings back a wider one.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
  if (!IsLiveDc(hdc)) return ERROR;
  POINT offset = DeviceOffset(hdc);
  int x0 = ClampCoordinate(static_cast<long long>(left) + offset.x);
  int y0 = ClampCoordinate(static_cast<long long>(top) + offset.y);
  int x1 = ClampCoordinate(static_cast<long long>(right) + offset.x);
  int y1 = ClampCoordinate(static_cast<long long>(bottom) + offset.y);
  // A reversed rectangle gets size zero and so empties the clip. The clamping above keeps these
  // subtractions within int.
  cairo_rectangle_int_t area{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  RegionPtr rect(cairo_region_create_rectangle(&area));
  if (hdc->state.userClip)
    cairo_region_intersect(hdc->state.userClip.get(), rect.get());
  else
    hdc->state.userClip = std::move(rect);
  return RegionKind(EffectiveClip(hdc).get());
}

// Gives the bounding box of the effective clip in logical coordinates, by subtracting the offset
// that drawing adds. For a COMPLEXREGION the box also covers pixels that are clipped away.
int GetClipBox(HDC hdc, RECT* rect)
{
  if (!IsLiveDc(hdc) || rect == nullptr) return ERROR;
  RegionPtr clip = EffectiveClip(hdc);
  cairo_rectangle_int_t extents;
  cairo_region_get_extents(clip.get(), &extents);
  POINT offset = DeviceOffset(hdc);
  *rect = RECT{extents.x - offset.x, extents.y - offset.y, extents.x + extents.width - offset.x,
               extents.y + extents.height - offset.y};
  return RegionKind(clip.get());
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous)
{
  if (!IsLiveDc(hdc)) return FALSE;
  if (previous != nullptr) *previous = hdc->state.viewportOrigin;
  hdc->state.viewportOrigin = POINT{ClampCoordinate(x), ClampCoordinate(y)};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* origin)
{
  if (!IsLiveDc(hdc) || origin == nullptr) return FALSE;
  *origin = hdc->state.viewportOrigin;
  return TRUE;
}

// ---- Objects ---------------------------------------------------------------------------

HGDIOBJ GetStockObject(int object)
{
  Registry& registry = Objects();
  auto found = registry.stock.find(object);
  if (found != registry.stock.end()) return found->second;
  HGDIOBJ made = MakeStockObject(object);
  // An unknown index is not remembered, so asking for it again simply yields null again.
  if (made != nullptr) registry.stock.emplace(object, made);
  return made;
}

namespace {

// Puts object into the dc's slot, holding it, and releases the former one,
// which may free it: its handle stays a valid return value, never
// dereferenced. Returns the former one.
template <typename Object>
Object* Reselect(Object** slot, Object* object)
{
  Object* previous = *slot;
  // Holding the new object before releasing the former matters when they are the same one: the
  // count goes 1, 2, 1. The other way round it would touch zero, and a pen already marked for
  // deletion would be freed while in the slot.
  Hold(object);
  *slot = object;
  Release(previous);
  return previous;
}

}  // namespace

// Finds the kind of the object by looking in each map, puts it in the matching slot and returns
// what was there, so that the caller can select it back. Null means that nothing changed.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
  if (!IsLiveDc(hdc)) return nullptr;
  DcState& state = hdc->state;
  if (PenObject* pen = FindPen(object)) return Reselect(&state.pen, pen);
  if (BrushObject* brush = FindBrush(object)) return Reselect(&state.brush, brush);
  if (FontObject* font = FindFont(object)) return Reselect(&state.font, font);
  if (BitmapObject* bitmap = FindBitmap(object)) {
    if (!hdc->memory) return nullptr;
    // A bitmap can be selected into one device context at a time. Selecting it again into the same
    // one is allowed, and stock bitmaps are shared freely.
    if (!bitmap->header.stock && bitmap->selectedInto != nullptr && bitmap->selectedInto != hdc) return nullptr;
    BitmapObject* previous = state.bitmap;
    Hold(bitmap);
    if (!bitmap->header.stock) bitmap->selectedInto = hdc;
    state.bitmap = bitmap;
    Release(previous);
    return previous;
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object)
{
  ObjectHeader* header = FindHeader(object);
  if (header == nullptr) return FALSE;
  if (header->stock) return TRUE;
  if (header->holds > 0) {
    // Unlike the other kinds, a held bitmap is refused rather than marked, even if a saved state
    // is its sole holder. The caller has to select another one and delete it afterwards.
    if (header->kind == ObjectKind::Bitmap) return FALSE;
    // The object stays registered, and its handle keeps working, until Release drops the last
    // hold.
    header->deletePending = true;
    return TRUE;
  }
  DestroyUnheldObject(object);
  return TRUE;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT kind)
{
  if (!IsLiveDc(hdc)) return nullptr;
  switch (kind) {
    case OBJ_PEN: return hdc->state.pen;
    case OBJ_BRUSH: return hdc->state.brush;
    case OBJ_FONT: return hdc->state.font;
    case OBJ_BITMAP: return hdc->state.bitmap;
    default: return nullptr;
  }
}

DWORD GetObjectType(HGDIOBJ object)
{
  ObjectHeader* header = FindHeader(object);
  if (header == nullptr) return 0;
  switch (header->kind) {
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Font: return OBJ_FONT;
    case ObjectKind::Bitmap: return OBJ_BITMAP;
  }
  return 0;
}

namespace {

// With a null buffer it reports the size needed; with a buffer that is too small it writes nothing
// and returns 0. The record is copied whole or not at all.
template <typename T>
int CopyOut(const T& record, int size, LPVOID buffer)
{
  if (buffer == nullptr) return static_cast<int>(sizeof(T));
  if (size < static_cast<int>(sizeof(T))) return 0;
  std::memcpy(buffer, &record, sizeof(T));
  return static_cast<int>(sizeof(T));
}

}  // namespace

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer)
{
  if (PenObject* pen = FindPen(object))
    return CopyOut(LOGPEN{static_cast<UINT>(pen->style), POINT{pen->width, 0}, pen->color}, size, buffer);
  if (BrushObject* brush = FindBrush(object))
    return CopyOut(LOGBRUSH{brush->hollow ? BS_NULL : BS_SOLID, brush->color, 0}, size, buffer);
  if (FontObject* font = FindFont(object)) return CopyOut(font->logFont, size, buffer);
  if (BitmapObject* bitmap = FindBitmap(object)) {
    // Describes the surface as 32 bits per pixel in one plane, so a width of 10 gives 40 bytes per
    // row. The pixel pointer is null: callers get no direct access to the bits.
    BITMAP record{0, bitmap->width, bitmap->height, bitmap->width * 4, 1, 32, nullptr};
    return CopyOut(record, size, buffer);
  }
  return 0;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
  if (style != PS_SOLID && style != PS_DASH && style != PS_NULL) return nullptr;
  // Dashes exist only for one-pixel pens; a wider dashed pen draws solid.
  if (width < 1) width = 1;
  if (style == PS_DASH && width > 1) style = PS_SOLID;
  // Widths end up between 1 and 255: 0 becomes 1 and 1000 becomes 255.
  return NewPen(style, std::min(width, 255), color, false);
}

HBRUSH CreateSolidBrush(COLORREF color) { return NewBrush(color, false, false); }

HFONT CreateFontIndirectW(const LOGFONTW* logFont)
{
  if (logFont == nullptr) return nullptr;
  FontObject* font = NewFont(*logFont, false);
  if (font->description == nullptr) {
    // NewFont has already put the font in the registry, so returning null alone would leave it
    // there for good. Nothing has selected it yet, which makes destroying it directly correct.
    DestroyUnheldObject(font);
    return nullptr;
  }
  return font;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
  if (hdc != nullptr && !IsLiveDc(hdc)) return nullptr;
  if (width < 0 || height < 0 || width > MAX_BITMAP_SIDE || height > MAX_BITMAP_SIDE) return nullptr;
  // If either side is zero the result is 1x1, so 0x50 does not become 1x50. The caller still gets
  // a handle it can select.
  if (width == 0 || height == 0) width = height = 1;
  return NewBitmap(width, height, false);
}

// ---- Colours ---------------------------------------------------------------------------

COLORREF GetSysColor(int index)
{
  int slot = SystemColorIndex(index);
  // An unknown index returns 0, which cannot be told apart from a colour that is really black.
  return slot < 0 ? 0 : SYSTEM_COLORS[slot];
}

HBRUSH GetSysColorBrush(int index)
{
  int slot = SystemColorIndex(index);
  if (slot < 0) return nullptr;
  // A reference to the slot, so the brush made below is kept for later calls. It is made as a
  // stock brush; DeleteObject therefore leaves it alone and the slot cannot dangle.
  HBRUSH& brush = Objects().sysColorBrushes[slot];
  if (brush == nullptr) brush = NewBrush(SYSTEM_COLORS[slot], false, true);
  return brush;
}

namespace {

// Sets the colour field of a live dc (the colour's top byte dropped) and
// returns the former colour; CLR_INVALID for a dc that is not live.
COLORREF ExchangeColor(HDC hdc, COLORREF DcState::*field, COLORREF color)
{
  if (!IsLiveDc(hdc)) return CLR_INVALID;
  const COLORREF previous = hdc->state.*field;
  hdc->state.*field = color & 0xFFFFFF;
  return previous;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) { return ExchangeColor(hdc, &DcState::textColor, color); }

COLORREF GetTextColor(HDC hdc) { return IsLiveDc(hdc) ? hdc->state.textColor : CLR_INVALID; }

COLORREF SetBkColor(HDC hdc, COLORREF color) { return ExchangeColor(hdc, &DcState::bkColor, color); }

COLORREF GetBkColor(HDC hdc) { return IsLiveDc(hdc) ? hdc->state.bkColor : CLR_INVALID; }

// Returns the former mode, or 0 when the device context or the mode is refused, in which case the
// mode stays as it was.
int SetBkMode(HDC hdc, int mode)
{
  if (!IsLiveDc(hdc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = hdc->state.bkMode;
  hdc->state.bkMode = mode;
  return previous;
}

int GetBkMode(HDC hdc) { return IsLiveDc(hdc) ? hdc->state.bkMode : 0; }

// ---- Fills -----------------------------------------------------------------------------

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
  BrushObject* fill = FindBrush(brush);
  if (rect == nullptr || fill == nullptr) return 0;
  Canvas canvas(hdc);
  if (!canvas.Valid()) return 0;
  // A hollow brush counts as success but paints nothing. The test comes after the canvas check, so
  // a dead device context still reports 0.
  if (fill->hollow) return 1;
  std::uint32_t pixel = PixelOf(fill->color);
  int x0 = canvas.DeviceX(rect->left);
  int x1 = canvas.DeviceX(rect->right);
  // Rows are cut to the surface here so that a huge rectangle does not loop over rows that cannot
  // show: top -5 starts at row 0. Columns need no such step, as Span cuts them to the clip.
  int y0 = std::max(0, canvas.DeviceY(rect->top));
  int y1 = std::min(canvas.Height(), canvas.DeviceY(rect->bottom));
  for (int y = y0; y < y1; ++y)
    canvas.Span(y, x0, x1, pixel);
  return 1;
}
