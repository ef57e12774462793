// Text: the pinned face, layout and drawing with Pango on Cairo, DrawTextW's
// formats, text extents and metrics.
//
// Every font the program asks for, whatever its face name, is DejaVu Sans
// Condensed (bold from a weight of 600, oblique when italic). A private
// fontconfig configuration knows only those files, and the hinting and
// antialiasing options are fixed, so that text renders alike on every machine
// whatever the desktop's own font settings are. Shaped layouts of recent
// strings are kept (see LayoutCache), since a screen draws the same few strings
// over and over. Start with DrawTextW.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
// GLib's TRUE and FALSE macros would hide the layer's constants of those names.
#undef TRUE
#undef FALSE

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/utf8.h"
#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/screen/screen.h"

namespace platform::gdi {

void FontDescriptionDeleter::operator()(PangoFontDescription* description) const
{
  pango_font_description_free(description);
}

namespace {

constexpr const char* FONT_FAMILY = "DejaVu Sans Condensed";
constexpr const char* FONT_DIRECTORY = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* FONT_FILES[] = {
    "DejaVuSansCondensed.ttf",
    "DejaVuSansCondensed-Bold.ttf",
    "DejaVuSansCondensed-Oblique.ttf",
    "DejaVuSansCondensed-BoldOblique.ttf",
};
// The face's line (ascender + descender, 1901 + 483 font units) over its em
// (2048 units): a positive lfHeight asks for a line, not an em, of that height.
constexpr double LINE_PER_EM = 2384.0 / 2048.0;
// The size of the system font: character height in pixels.
constexpr LONG SYSTEM_FONT_HEIGHT = -12;
constexpr int MAX_FONT_PIXELS = 400;

struct TextSystem {
  FcConfig* config = nullptr;
  PangoFontMap* fontMap = nullptr;
  PangoContext* context = nullptr;
};

TextSystem& Text()
{
  static TextSystem text = [] {
    TextSystem made;
    made.config = FcConfigCreate();
    int loaded = 0;
    for (const char* file : FONT_FILES) {
      std::string path = std::string(FONT_DIRECTORY) + file;
      if (FcConfigAppFontAddFile(made.config, reinterpret_cast<const FcChar8*>(path.c_str()))) ++loaded;
    }
    if (loaded == 0) std::fprintf(stderr, "lirabel: the DejaVu Sans Condensed font files are missing\n");
    made.fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(made.fontMap), made.config);
    made.context = pango_font_map_create_context(made.fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(made.context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(made.context, 96);
    pango_context_set_language(made.context, pango_language_from_string("en"));
    pango_context_set_base_dir(made.context, PANGO_DIRECTION_LTR);
    return made;
  }();
  return text;
}

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// One code point per WCHAR to UTF-8; a NUL or what is no code point becomes U+FFFD.
void AppendUtf8(std::string& out, std::uint32_t code)
{
  AppendUtf8Char(code == 0 ? UNICODE_REPLACEMENT : static_cast<char32_t>(code), &out);
}

// The text to lay out: '&' prefixes resolved (unless noPrefix), line breaks
// made spaces for a single line, and the byte range of the underlined
// character (start == end: none).
struct PreparedText {
  std::string utf8;
  unsigned underlineStart = 0;
  unsigned underlineEnd = 0;
};

PreparedText PrepareText(const WCHAR* text, int count, bool noPrefix, bool singleLine)
{
  PreparedText prepared;
  for (int i = 0; i < count; ++i) {
    WCHAR c = text[i];
    if (c == L'&' && !noPrefix) {
      if (i + 1 < count && text[i + 1] == L'&') {
        ++i;  // "&&" shows one '&'
      } else if (i + 1 < count) {
        c = text[++i];
        prepared.underlineStart = static_cast<unsigned>(prepared.utf8.size());
        AppendUtf8(prepared.utf8, static_cast<std::uint32_t>(c));
        prepared.underlineEnd = static_cast<unsigned>(prepared.utf8.size());
        continue;
      } else {
        continue;  // a lone '&' at the end prefixes nothing
      }
    }
    if (c == L'\r' || c == L'\n') {
      if (singleLine) {
        prepared.utf8 += ' ';
      } else {
        if (c == L'\r' && i + 1 < count && text[i + 1] == L'\n') ++i;
        prepared.utf8 += '\n';
      }
      continue;
    }
    AppendUtf8(prepared.utf8, static_cast<std::uint32_t>(c));
  }
  return prepared;
}

FontObject* CurrentFont(HDC hdc)
{
  FontObject* font = hdc->state.font;
  if (font == nullptr || font->description == nullptr) font = FindFont(GetStockObject(SYSTEM_FONT));
  return font;
}

LayoutPtr MakeLayout(const FontObject* font, const PreparedText& text)
{
  LayoutPtr layout(pango_layout_new(Text().context));
  pango_layout_set_font_description(layout.get(), font->description.get());
  pango_layout_set_text(layout.get(), text.utf8.data(), static_cast<int>(text.utf8.size()));
  PangoAttrList* attributes = pango_attr_list_new();
  if (font->logFont.lfUnderline != 0)
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font->logFont.lfStrikeOut != 0) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  if (text.underlineEnd > text.underlineStart) {
    PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    underline->start_index = text.underlineStart;
    underline->end_index = text.underlineEnd;
    pango_attr_list_insert(attributes, underline);
  }
  pango_layout_set_attributes(layout.get(), attributes);
  pango_attr_list_unref(attributes);
  return layout;
}

// ---- Shaped layouts, kept for reuse -------------------------------------------------
//
// Shaping is most of what drawing a string costs, and a screen draws the same
// few strings over and over (the day numbers, the day names, labels). A layout
// depends only on the text, the face's size, weight and slant, the font's
// underline and strike-out, and the width, wrapping, ellipsis and alignment
// asked for; keyed by all of these, a shaped layout is drawn again unchanged.
// The key holds the font's attributes, never its handle, so a new font that
// happens to get a deleted one's address cannot meet the old font's layouts.

struct LayoutKey {
  std::string text;
  unsigned underlineStart = 0;
  unsigned underlineEnd = 0;
  int size = 0;  // Pango units
  int weight = 0;
  int style = 0;
  bool underline = false;
  bool strikeOut = false;
  int width = -1;  // Pango units; -1: as wide as the text
  bool wrap = false;
  bool ellipsize = false;
  int alignment = PANGO_ALIGN_LEFT;

  bool operator==(const LayoutKey&) const = default;
};

struct LayoutKeyHash {
  std::size_t operator()(const LayoutKey* key) const
  {
    std::size_t hash = std::hash<std::string>()(key->text);
    auto mix = [&hash](std::size_t value) { hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2); };
    mix(key->underlineStart);
    mix(key->underlineEnd);
    mix(static_cast<std::size_t>(key->size));
    mix(static_cast<std::size_t>(key->weight) * 8 + static_cast<std::size_t>(key->style));
    mix(static_cast<std::size_t>(key->width));
    mix((key->underline ? 1U : 0U) | (key->strikeOut ? 2U : 0U) | (key->wrap ? 4U : 0U) | (key->ellipsize ? 8U : 0U) |
        (static_cast<unsigned>(key->alignment) << 4));
    return hash;
  }
};

struct LayoutKeyEqual {
  bool operator()(const LayoutKey* a, const LayoutKey* b) const { return *a == *b; }
};

struct ScaledFontDeleter {
  void operator()(cairo_scaled_font_t* font) const { cairo_scaled_font_destroy(font); }
};

// One run of a laid-out line: its font and its glyphs, placed relative to the
// layout's top-left corner.
struct GlyphRun {
  std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter> font;
  std::vector<cairo_glyph_t> glyphs;
};

// A layout with its logical extents in pixels, as DrawTextW and the extent
// functions need them. For plain text (no underline, strike-out or glyph
// the font lacks), runs holds the glyphs exactly where Pango's renderer puts
// them, so that drawing is one cairo_show_glyphs per run without the
// renderer's per-call setup.
struct ShapedLayout {
  LayoutPtr layout;
  PangoRectangle logical{};
  bool direct = false;
  std::vector<GlyphRun> runs;
};

// Lays out the glyphs of every run as pango_cairo_show_layout would at the
// origin: a line starts at its logical x and baseline, each run after the
// widths of the runs before it, each glyph after the advances of those before
// it plus its own offset. False when something needs Pango's renderer.
bool CollectGlyphRuns(PangoLayout* layout, std::vector<GlyphRun>& runs)
{
  bool plain = true;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoRectangle lineLogical;
    pango_layout_iter_get_line_extents(iter, nullptr, &lineLogical);
    int baseline = pango_layout_iter_get_baseline(iter);
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    int runX = lineLogical.x;
    for (GSList* node = line != nullptr ? line->runs : nullptr; node != nullptr && plain; node = node->next) {
      const auto* run = static_cast<const PangoGlyphItem*>(node->data);
      if (run->y_offset != 0 || run->start_x_offset != 0 || run->end_x_offset != 0) {
        plain = false;
        break;
      }
      PangoFont* font = run->item->analysis.font;
      cairo_scaled_font_t* scaled =
          font != nullptr ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
      if (scaled == nullptr || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        plain = false;
        break;
      }
      GlyphRun out;
      out.font.reset(cairo_scaled_font_reference(scaled));
      double baseX = static_cast<double>(runX) / PANGO_SCALE;
      double baseY = static_cast<double>(baseline) / PANGO_SCALE;
      int advance = 0;
      for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& glyph = run->glyphs->glyphs[i];
        if (glyph.glyph != PANGO_GLYPH_EMPTY) {
          if ((glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) {
            // A space the font lacks draws nothing; any other missing glyph
            // gets Pango's hex box.
            if (glyph.glyph != (0x20 | PANGO_GLYPH_UNKNOWN_FLAG)) plain = false;
          } else {
            double x = baseX + static_cast<double>(advance + glyph.geometry.x_offset) / PANGO_SCALE;
            double y = glyph.geometry.y_offset == 0
                           ? baseY
                           : baseY + static_cast<double>(glyph.geometry.y_offset) / PANGO_SCALE;
            out.glyphs.push_back(cairo_glyph_t{glyph.glyph, x, y});
          }
        }
        advance += glyph.geometry.width;
      }
      runX += advance;
      runs.push_back(std::move(out));
    }
  } while (plain && pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  if (!plain) runs.clear();
  return plain;
}

// Strings longer than this are shaped for each call and not kept, so that a
// full cache stays small whatever the program draws.
constexpr std::size_t MAX_CACHED_TEXT_BYTES = 1024;

// Most recently used first; the least recently used entry goes when a new one
// would exceed LAYOUT_CACHE_CAPACITY.
class LayoutCache {
 public:
  // The cached layout for key, or null; a hit becomes the most recent entry.
  ShapedLayout* Find(const LayoutKey& key)
  {
    auto found = index_.find(&key);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->second;
  }
  // Stays valid until the next Insert.
  ShapedLayout* Insert(LayoutKey key, ShapedLayout shaped)
  {
    if (entries_.size() >= static_cast<std::size_t>(LAYOUT_CACHE_CAPACITY)) {
      index_.erase(&entries_.back().first);
      entries_.pop_back();
    }
    entries_.emplace_front(std::move(key), std::move(shaped));
    index_.emplace(&entries_.front().first, entries_.begin());
    return &entries_.front().second;
  }
  int Count() const { return static_cast<int>(entries_.size()); }

 private:
  using Entries = std::list<std::pair<LayoutKey, ShapedLayout>>;
  Entries entries_;
  std::unordered_map<const LayoutKey*, Entries::iterator, LayoutKeyHash, LayoutKeyEqual> index_;
};

LayoutCache& Layouts()
{
  static LayoutCache cache;
  return cache;
}

// How a layout is fitted to a box: DrawTextW's width, wrapping, ellipsis and
// alignment. The default is one free-width, left-aligned paragraph.
struct LayoutFit {
  int width = -1;  // Pango units
  bool wrap = false;
  bool ellipsize = false;
  PangoAlignment alignment = PANGO_ALIGN_LEFT;
};

// The layout of text in font fitted as asked: from the cache, or shaped now
// into scratch when the text is too long to keep. Valid until the next call.
const ShapedLayout& ShapeText(const FontObject* font, PreparedText text, const LayoutFit& fit, ShapedLayout& scratch)
{
  const PangoFontDescription* description = font->description.get();
  LayoutKey key;
  key.underlineStart = text.underlineStart;
  key.underlineEnd = text.underlineEnd;
  key.size = pango_font_description_get_size(description);
  key.weight = pango_font_description_get_weight(description);
  key.style = pango_font_description_get_style(description);
  key.underline = font->logFont.lfUnderline != 0;
  key.strikeOut = font->logFont.lfStrikeOut != 0;
  key.width = fit.width;
  key.wrap = fit.wrap;
  key.ellipsize = fit.ellipsize;
  key.alignment = fit.alignment;
  bool keep = text.utf8.size() <= MAX_CACHED_TEXT_BYTES;
  LayoutCache& cache = Layouts();
  if (keep) {
    key.text = std::move(text.utf8);
    if (ShapedLayout* cached = cache.Find(key)) return *cached;
    text.utf8 = key.text;
  }

  ShapedLayout shaped;
  shaped.layout = MakeLayout(font, text);
  PangoLayout* layout = shaped.layout.get();
  if (fit.width >= 0) pango_layout_set_width(layout, fit.width);
  // A word wider than the line (a long file name) breaks between characters
  // rather than running past the edge.
  if (fit.wrap) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  if (fit.ellipsize) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  if (fit.alignment != PANGO_ALIGN_LEFT) pango_layout_set_alignment(layout, fit.alignment);
  // Measuring lays the lines out now, once, for every later use of the layout.
  pango_layout_get_pixel_extents(layout, nullptr, &shaped.logical);
  bool decorated = key.underline || key.strikeOut || text.underlineEnd > text.underlineStart;
  if (!decorated) shaped.direct = CollectGlyphRuns(layout, shaped.runs);
  if (!keep) {
    scratch = std::move(shaped);
    return scratch;
  }
  return *cache.Insert(std::move(key), std::move(shaped));
}

// The face's approximate character width in pixels at description's size and
// style. Pango works it out by shaping a sample text, so it is kept per size,
// weight and slant; a handful of those is all a program uses.
int AverageCharWidth(const PangoFontDescription* description)
{
  constexpr std::size_t MAX_KEPT = 64;
  static std::unordered_map<long long, int> kept;
  long long key = (static_cast<long long>(pango_font_description_get_size(description)) << 16) |
                  (static_cast<long long>(pango_font_description_get_weight(description)) << 4) |
                  static_cast<long long>(pango_font_description_get_style(description));
  auto found = kept.find(key);
  if (found != kept.end()) return found->second;
  PangoFontMetrics* fontMetrics =
      pango_context_get_metrics(Text().context, description, pango_language_from_string("en"));
  int average = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(fontMetrics));
  pango_font_metrics_unref(fontMetrics);
  if (kept.size() >= MAX_KEPT) kept.clear();
  kept.emplace(key, average);
  return average;
}

void SetSource(cairo_t* cr, COLORREF color)
{
  cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

// Draws layout with its top-left at logical (x, y), inside the device
// context's clip and, when given, inside clipRect (logical); with
// fillBackground each line's box is first filled with the background colour.
void PaintLayout(HDC hdc, const ShapedLayout& shaped, int x, int y, const RECT* clipRect, bool fillBackground)
{
  PangoLayout* layout = shaped.layout.get();
  cairo_surface_t* surface = TargetSurface(hdc);
  if (surface == nullptr) return;
  POINT offset = DeviceOffset(hdc);
  RegionPtr clip = EffectiveClip(hdc);
  if (clipRect != nullptr) {
    int x0 = ClampCoordinate(static_cast<long long>(clipRect->left) + offset.x);
    int y0 = ClampCoordinate(static_cast<long long>(clipRect->top) + offset.y);
    int x1 = ClampCoordinate(static_cast<long long>(clipRect->right) + offset.x);
    int y1 = ClampCoordinate(static_cast<long long>(clipRect->bottom) + offset.y);
    cairo_rectangle_int_t area{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    cairo_region_intersect_rectangle(clip.get(), &area);
  }
  int rectangles = cairo_region_num_rectangles(clip.get());
  if (rectangles == 0) return;

  cairo_t* cr = cairo_create(surface);
  for (int i = 0; i < rectangles; ++i) {
    cairo_rectangle_int_t rect;
    cairo_region_get_rectangle(clip.get(), i, &rect);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  }
  cairo_clip(cr);
  cairo_translate(cr, static_cast<double>(x) + offset.x, static_cast<double>(y) + offset.y);
  if (fillBackground) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetSource(cr, hdc->state.bkColor);
    PangoLayoutIter* line = pango_layout_get_iter(layout);
    do {
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(line, nullptr, &logical);
      pango_extents_to_pixels(&logical, nullptr);
      cairo_rectangle(cr, logical.x, logical.y, logical.width, logical.height);
    } while (pango_layout_iter_next_line(line));
    pango_layout_iter_free(line);
    cairo_fill(cr);
  }
  SetSource(cr, hdc->state.textColor);
  if (shaped.direct) {
    for (const GlyphRun& run : shaped.runs) {
      if (run.glyphs.empty()) continue;
      cairo_set_scaled_font(cr, run.font.get());
      cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    }
  } else {
    pango_cairo_show_layout(cr, layout);
  }
  cairo_destroy(cr);
  cairo_surface_mark_dirty(surface);
  if (!hdc->memory) ScreenMarkDirty();
}

int TextLength(LPCWSTR text, int count)
{
  if (count >= 0) return count;
  return static_cast<int>(std::wcslen(text));
}

}  // namespace

FontDescriptionPtr DescribeFont(const LOGFONTW& logFont)
{
  LONG height = logFont.lfHeight == 0 ? SYSTEM_FONT_HEIGHT : logFont.lfHeight;
  double pixels = height < 0 ? -static_cast<double>(height) : height / LINE_PER_EM;
  pixels = std::clamp(pixels, 1.0, static_cast<double>(MAX_FONT_PIXELS));
  FontDescriptionPtr description(pango_font_description_new());
  pango_font_description_set_family(description.get(), FONT_FAMILY);
  pango_font_description_set_weight(description.get(),
                                    logFont.lfWeight >= FW_SEMIBOLD ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description.get(), logFont.lfItalic != 0 ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(description.get(), pixels * PANGO_SCALE);
  return description;
}

int CachedLayoutCount() { return Layouts().Count(); }

LOGFONTW SystemLogFont()
{
  LOGFONTW logFont{};
  logFont.lfHeight = SYSTEM_FONT_HEIGHT;
  logFont.lfWeight = FW_NORMAL;
  std::wcscpy(logFont.lfFaceName, L"System");
  return logFont;
}

}  // namespace platform::gdi

using namespace platform::gdi;

int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format)
{
  if (!IsLiveDc(hdc) || text == nullptr || rect == nullptr) return 0;
  count = TextLength(text, count);
  bool singleLine = (format & DT_SINGLELINE) != 0;
  PreparedText prepared = PrepareText(text, count, (format & DT_NOPREFIX) != 0, singleLine);
  FontObject* font = CurrentFont(hdc);
  if (font == nullptr) return 0;

  int width = ClampCoordinate(static_cast<long long>(rect->right) - rect->left);
  int height = ClampCoordinate(static_cast<long long>(rect->bottom) - rect->top);
  LayoutFit fit;
  bool boxed = false;  // the layout has the rectangle's width and aligns within it
  if ((format & DT_WORDBREAK) != 0 && !singleLine && width > 0) {
    fit.width = width * PANGO_SCALE;
    fit.wrap = true;
    boxed = true;
  }
  if ((format & DT_END_ELLIPSIS) != 0 && width > 0) {
    fit.width = width * PANGO_SCALE;
    fit.ellipsize = true;
    boxed = true;
  }
  if ((format & DT_CENTER) != 0)
    fit.alignment = PANGO_ALIGN_CENTER;
  else if ((format & DT_RIGHT) != 0)
    fit.alignment = PANGO_ALIGN_RIGHT;

  ShapedLayout scratch;
  const ShapedLayout& shaped = ShapeText(font, std::move(prepared), fit, scratch);
  const PangoRectangle& logical = shaped.logical;
  int textWidth = logical.width;
  int textHeight = logical.height;

  if ((format & DT_CALCRECT) != 0) {
    rect->right = static_cast<LONG>(std::min<long long>(static_cast<long long>(rect->left) + textWidth, INT32_MAX));
    rect->bottom = static_cast<LONG>(std::min<long long>(static_cast<long long>(rect->top) + textHeight, INT32_MAX));
    return textHeight;
  }

  int x = ClampCoordinate(rect->left);
  if (!boxed) {
    if ((format & DT_CENTER) != 0)
      x = ClampCoordinate(rect->left + static_cast<long long>(width - textWidth) / 2);
    else if ((format & DT_RIGHT) != 0)
      x = ClampCoordinate(static_cast<long long>(rect->right) - textWidth);
  }
  // The handheld centres and bottom-aligns multi-line text as well, not only
  // single lines.
  int y = ClampCoordinate(rect->top);
  if ((format & DT_VCENTER) != 0)
    y = ClampCoordinate(rect->top + static_cast<long long>(height - textHeight) / 2);
  else if ((format & DT_BOTTOM) != 0)
    y = ClampCoordinate(static_cast<long long>(rect->bottom) - textHeight);

  PaintLayout(hdc, shaped, x, y, (format & DT_NOCLIP) != 0 ? nullptr : rect, hdc->state.bkMode == OPAQUE);
  if ((format & (DT_VCENTER | DT_BOTTOM)) != 0)
    return ClampCoordinate(y - static_cast<long long>(rect->top) + textHeight);
  return textHeight;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT*)
{
  if (!IsLiveDc(hdc)) return FALSE;
  if ((options & ETO_OPAQUE) != 0 && rect != nullptr) {
    HBRUSH background = CreateSolidBrush(hdc->state.bkColor);
    FillRect(hdc, rect, background);
    DeleteObject(background);
  }
  if (text == nullptr || count == 0) return TRUE;
  FontObject* font = CurrentFont(hdc);
  if (font == nullptr) return FALSE;
  ShapedLayout scratch;
  const ShapedLayout& shaped =
      ShapeText(font, PrepareText(text, static_cast<int>(count), true, true), LayoutFit{}, scratch);
  bool fill = hdc->state.bkMode == OPAQUE && (options & ETO_OPAQUE) == 0;
  PaintLayout(hdc, shaped, x, y, (options & ETO_CLIPPED) != 0 ? rect : nullptr, fill);
  return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count)
{
  if (text == nullptr || count < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size)
{
  if (!IsLiveDc(hdc) || size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  FontObject* font = CurrentFont(hdc);
  if (font == nullptr) return FALSE;
  ShapedLayout scratch;
  const ShapedLayout& shaped =
      ShapeText(font, PrepareText(text != nullptr ? text : L"", count, true, true), LayoutFit{}, scratch);
  size->cx = count == 0 ? 0 : shaped.logical.width;
  size->cy = shaped.logical.height;
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics)
{
  if (!IsLiveDc(hdc) || metrics == nullptr) return FALSE;
  FontObject* font = CurrentFont(hdc);
  if (font == nullptr) return FALSE;
  PreparedText sample;
  sample.utf8 = "X";
  ShapedLayout scratch;
  const ShapedLayout& tall = ShapeText(font, sample, LayoutFit{}, scratch);
  const PangoRectangle logical = tall.logical;
  int ascent = PANGO_PIXELS(pango_layout_get_baseline(tall.layout.get()));
  int average = AverageCharWidth(font->description.get());
  sample.utf8 = "W";
  int wideWidth = ShapeText(font, sample, LayoutFit{}, scratch).logical.width;

  *metrics = TEXTMETRICW{};
  metrics->tmHeight = logical.height;
  metrics->tmAscent = ascent;
  metrics->tmDescent = logical.height - ascent;
  int em = PANGO_PIXELS(pango_font_description_get_size(font->description.get()));
  metrics->tmInternalLeading = std::max(0, logical.height - em);
  metrics->tmAveCharWidth = average;
  metrics->tmMaxCharWidth = wideWidth;
  metrics->tmWeight = font->logFont.lfWeight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL;
  metrics->tmDigitizedAspectX = 96;
  metrics->tmDigitizedAspectY = 96;
  metrics->tmFirstChar = L' ';
  metrics->tmLastChar = 0xFFFD;
  metrics->tmDefaultChar = L'?';
  metrics->tmBreakChar = L' ';
  metrics->tmItalic = font->logFont.lfItalic;
  metrics->tmUnderlined = font->logFont.lfUnderline;
  metrics->tmStruckOut = font->logFont.lfStrikeOut;
  metrics->tmPitchAndFamily = 0x20;  // variable pitch, swiss (a sans)
  return TRUE;
}
