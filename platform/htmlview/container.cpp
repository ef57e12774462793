// The viewer's document container. litehtml lays the page out and calls back
// here to measure and draw: fonts are the layer's (every family maps to its one
// face, at the page's size, weight and slant), text goes through TextOutW and
// GetTextExtentPoint32W, boxes and borders through FillRect.
//
// The page's elements are litehtml's own classes (PageElement) that parse each
// declaration block of the style sheets once per page instead of once per
// element it applies to, and that try only the rules of the master style sheet
// that can apply to their tag (MasterRulesFor).
//
// Nothing here reads a file or opens a connection: images, style sheets and
// links are only written down (Requests), never fetched, so a page cannot
// reach anything outside itself.
#include "platform/htmlview/container.h"

#include <litehtml/el_anchor.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_para.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_tr.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwctype>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "platform/base/utf8.h"
#include "platform/gdi.h"

namespace platform::htmlview {

struct PageFont {
  HFONT font = nullptr;
  int ascent = 0;
  bool underline = false;
  bool lineThrough = false;
  bool overline = false;
  std::unordered_map<std::string, int> widths;  // measured words: pages repeat them
};

namespace {

constexpr int DEFAULT_FONT_SIZE = 12;
constexpr int MIN_FONT_SIZE = 4;
constexpr int MAX_FONT_SIZE = 96;
constexpr const char* FACE_NAME = "DejaVu Sans Condensed";

COLORREF ColorOf(const litehtml::web_color& color) { return RGB(color.red, color.green, color.blue); }

HDC DcOf(litehtml::uint_ptr hdc) { return reinterpret_cast<HDC>(hdc); }
PageFont* FontOf(litehtml::uint_ptr font) { return reinterpret_cast<PageFont*>(font); }

void Fill(HDC hdc, int left, int top, int right, int bottom, COLORREF color)
{
  if (right <= left || bottom <= top) return;
  RECT rect = {left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(hdc, &rect, brush);
  DeleteObject(brush);
}

bool Drawn(const litehtml::border& border)
{
  return border.width > 0 && border.style != litehtml::border_style_none &&
         border.style != litehtml::border_style_hidden && border.color.alpha > 0;
}

// Tags whose elements litehtml makes itself (it keeps the class of li to
// itself; the others never show).
constexpr const char* LITEHTML_TAGS[] = {"img", "link", "title", "style", "base", "script", "li"};

const char* MasterStyleSheet();

// The tag a selector's last compound names; empty for any tag ("*", ".name").
std::string_view RightmostTag(std::string_view selector)
{
  size_t end = selector.find_last_not_of(" \t\n");
  if (end == std::string_view::npos) return {};
  size_t start = selector.find_last_of(" \t\n>+~", end);
  start = start == std::string_view::npos ? 0 : start + 1;
  size_t length = 0;
  while (start + length <= end && std::isalnum(static_cast<unsigned char>(selector[start + length])))
    ++length;
  return selector.substr(start, length);
}

struct MasterRule {
  std::vector<std::string_view> selectors;
  std::string_view declarations;  // with their braces
};

// The rules of the master style sheet, in order. The sheet is ours: no
// comments, no at-rules, no braces within a rule.
const std::vector<MasterRule>& MasterRules()
{
  static const std::vector<MasterRule> rules = [] {
    std::vector<MasterRule> found;
    std::string_view sheet = MasterStyleSheet();
    for (size_t at = 0, open; (open = sheet.find('{', at)) != std::string_view::npos;) {
      size_t close = sheet.find('}', open);
      MasterRule rule;
      rule.declarations = sheet.substr(open, close + 1 - open);
      std::string_view selectors = sheet.substr(at, open - at);
      for (size_t from = 0; from <= selectors.size();) {
        size_t comma = std::min(selectors.find(',', from), selectors.size());
        std::string_view selector = selectors.substr(from, comma - from);
        if (selector.find_first_not_of(" \t\n") != std::string_view::npos) rule.selectors.push_back(selector);
        from = comma + 1;
      }
      found.push_back(rule);
      at = close + 1;
    }
    return found;
  }();
  return rules;
}

// The tags that the selectors of the master style sheet end in.
const std::set<std::string, std::less<>>& MasterTags()
{
  static const std::set<std::string, std::less<>> tags = [] {
    std::set<std::string, std::less<>> found;
    for (const MasterRule& rule : MasterRules())
      for (std::string_view selector : rule.selectors)
        found.emplace(RightmostTag(selector));
    return found;
  }();
  return tags;
}

// The master style sheet cut to the selectors that can match an element with
// that tag, or an element litehtml makes below it: those that end in the tag,
// in any tag, or in one of LITEHTML_TAGS. The rules keep their order, so
// those that match apply as they do from the whole sheet.
std::string MasterRulesFor(std::string_view tag)
{
  auto applies = [tag](std::string_view last) {
    if (last.empty() || last == tag) return true;
    for (const char* made : LITEHTML_TAGS)
      if (last == made) return true;
    return false;
  };
  std::string rules;
  for (const MasterRule& rule : MasterRules()) {
    std::string kept;
    for (std::string_view selector : rule.selectors)
      if (applies(RightmostTag(selector))) kept.append(kept.empty() ? "" : ",").append(selector);
    if (!kept.empty()) rules.append(kept).append(rule.declarations).append("\n");
  }
  return rules;
}

// The style sheet an element with that tag applies: the page's own sheets as
// they are; for the master sheet (or a cut of it, handed down by the parent),
// the cut for the tag. The cuts live as long as the master sheet.
const litehtml::css& SheetForTag(const litehtml::css& sheet, const std::string& tag)
{
  static std::map<std::string, std::unique_ptr<litehtml::css>, std::less<>> cuts;
  static std::set<const litehtml::css*> cutSheets;
  if (&sheet != &MasterContext().master_css() && !cutSheets.count(&sheet)) return sheet;
  // One cut for all the tags the master sheet does not name keeps the cuts few.
  std::string key = MasterTags().count(tag) ? tag : std::string();
  std::unique_ptr<litehtml::css>& cut = cuts[key];
  if (!cut) {
    cut = std::make_unique<litehtml::css>();
    cut->parse_stylesheet(MasterRulesFor(key).c_str(), nullptr, nullptr, nullptr);
    cut->sort_selectors();
    cutSheets.insert(cut.get());
  }
  return *cut;
}

// The metrics of the layer's face at a size, weight and slant; measuring them
// shapes text, and every page asks for the same few fonts again.
const TEXTMETRICW& MetricsOf(HDC measure, HFONT font, const LOGFONTW& description)
{
  static std::map<std::tuple<LONG, LONG, BYTE>, TEXTMETRICW> known;
  auto key = std::make_tuple(description.lfHeight, description.lfWeight, description.lfItalic);
  auto found = known.find(key);
  if (found != known.end()) return found->second;
  TEXTMETRICW metrics = {};
  HGDIOBJ old = SelectObject(measure, font);
  GetTextMetricsW(measure, &metrics);
  SelectObject(measure, old);
  return known.emplace(key, metrics).first->second;
}

// One of litehtml's element classes. litehtml tries every rule of the master
// sheet on every element and parses a rule's declarations again for each
// element it applies to; this one tries the rules for its tag only and takes
// the declarations parsed once from its container (ParsedDeclarations). The
// style is the same.
template <class Base>
class PageElement final : public Base {
 public:
  PageElement(const std::shared_ptr<litehtml::document>& document, PageContainer& container)
      : Base(document), container_(container)
  {
  }
  void apply_stylesheet(const litehtml::css& sheet) override
  {
    Base::apply_stylesheet(SheetForTag(sheet, this->m_tag));
  }
  void add_style(const litehtml::tstring& declarations, const litehtml::tstring& baseUrl) override
  {
    const litehtml::style* parsed = container_.ParsedDeclarations(declarations, baseUrl);
    if (parsed)
      this->m_style.combine(*parsed);
    else
      Base::add_style(declarations, baseUrl);
  }

 private:
  PageContainer& container_;  // outlives the page's document
};

template <class Base>
std::shared_ptr<litehtml::element> MakeElement(const std::shared_ptr<litehtml::document>& document,
                                               PageContainer& container)
{
  return std::make_shared<PageElement<Base>>(document, container);
}

}  // namespace

PageContainer::PageContainer() : measure_(CreateCompatibleDC(nullptr)) {}

PageContainer::~PageContainer()
{
  for (auto& font : fonts_)
    DeleteObject(font->font);
  if (measure_) DeleteDC(measure_);
}

void PageContainer::SetViewport(int width, int height)
{
  width_ = width;
  height_ = height;
}

litehtml::uint_ptr PageContainer::create_font(const litehtml::tchar_t* /*faceName*/, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* metrics)
{
  LOGFONTW description = {};
  description.lfHeight = -std::clamp(size, MIN_FONT_SIZE, MAX_FONT_SIZE);
  description.lfWeight = weight;
  description.lfItalic = italic == litehtml::fontStyleItalic ? 1 : 0;
  auto font = std::make_unique<PageFont>();
  font->font = CreateFontIndirectW(&description);
  font->underline = (decoration & litehtml::font_decoration_underline) != 0;
  font->lineThrough = (decoration & litehtml::font_decoration_linethrough) != 0;
  font->overline = (decoration & litehtml::font_decoration_overline) != 0;
  const TEXTMETRICW& textMetrics = MetricsOf(measure_, font->font, description);
  font->ascent = textMetrics.tmAscent;
  if (metrics) {
    metrics->ascent = textMetrics.tmAscent;
    metrics->descent = textMetrics.tmDescent;
    metrics->height = textMetrics.tmHeight;
    metrics->x_height = std::max<int>(1, textMetrics.tmAscent / 2);
    metrics->draw_spaces = font->underline || font->lineThrough || font->overline;
  }
  if (size == DEFAULT_FONT_SIZE && weight < 600) lineHeight_ = std::max<int>(8, textMetrics.tmHeight + 2);
  fonts_.push_back(std::move(font));
  return reinterpret_cast<litehtml::uint_ptr>(fonts_.back().get());
}

void PageContainer::delete_font(litehtml::uint_ptr handle)
{
  auto found =
      std::find_if(fonts_.begin(), fonts_.end(), [handle](const auto& font) { return font.get() == FontOf(handle); });
  if (found == fonts_.end()) return;
  DeleteObject((*found)->font);
  fonts_.erase(found);
}

int PageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle)
{
  PageFont* font = FontOf(handle);
  if (!font || !text) return 0;
  auto cached = font->widths.find(text);
  if (cached != font->widths.end()) return cached->second;
  std::wstring wide = Utf8ToWide(text);
  SIZE extent = {};
  HGDIOBJ old = SelectObject(measure_, font->font);
  GetTextExtentPoint32W(measure_, wide.c_str(), static_cast<int>(wide.size()), &extent);
  SelectObject(measure_, old);
  font->widths.emplace(text, extent.cx);
  return extent.cx;
}

void PageContainer::draw_text(litehtml::uint_ptr hdcHandle, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
                              litehtml::web_color color, const litehtml::position& pos)
{
  PageFont* font = FontOf(handle);
  HDC hdc = DcOf(hdcHandle);
  if (!font || !text) return;
  int saved = ApplyClip(hdc);
  std::wstring wide = Utf8ToWide(text);
  HGDIOBJ old = SelectObject(hdc, font->font);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, ColorOf(color));
  TextOutW(hdc, pos.x, pos.y, wide.c_str(), static_cast<int>(wide.size()));
  SelectObject(hdc, old);
  int width = font->underline || font->lineThrough || font->overline ? text_width(text, handle) : 0;
  if (font->underline)
    Fill(hdc, pos.x, pos.y + font->ascent + 1, pos.x + width, pos.y + font->ascent + 2, ColorOf(color));
  if (font->lineThrough) {
    int middle = pos.y + font->ascent * 2 / 3;
    Fill(hdc, pos.x, middle, pos.x + width, middle + 1, ColorOf(color));
  }
  if (font->overline) Fill(hdc, pos.x, pos.y, pos.x + width, pos.y + 1, ColorOf(color));
  if (saved) RestoreDC(hdc, saved);
}

int PageContainer::pt_to_px(int pt) const { return pt * 96 / 72; }
int PageContainer::get_default_font_size() const { return DEFAULT_FONT_SIZE; }
const litehtml::tchar_t* PageContainer::get_default_font_name() const { return FACE_NAME; }

void PageContainer::draw_list_marker(litehtml::uint_ptr hdcHandle, const litehtml::list_marker& marker)
{
  HDC hdc = DcOf(hdcHandle);
  const litehtml::position& box = marker.pos;
  COLORREF color = ColorOf(marker.color);
  int saved = ApplyClip(hdc);
  switch (marker.marker_type) {
    case litehtml::list_style_type_none: break;
    case litehtml::list_style_type_square: Fill(hdc, box.x, box.y, box.x + box.width, box.y + box.height, color); break;
    case litehtml::list_style_type_circle:
    case litehtml::list_style_type_disc: {
      HPEN pen = CreatePen(PS_SOLID, 1, color);
      HBRUSH brush = marker.marker_type == litehtml::list_style_type_disc ? CreateSolidBrush(color) : nullptr;
      HGDIOBJ oldPen = SelectObject(hdc, pen);
      HGDIOBJ oldBrush = SelectObject(hdc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
      Ellipse(hdc, box.x, box.y, box.x + box.width, box.y + box.height);
      SelectObject(hdc, oldPen);
      SelectObject(hdc, oldBrush);
      DeleteObject(pen);
      if (brush) DeleteObject(brush);
      break;
    }
    default: {
      // Numbered markers that litehtml hands over instead of drawing them itself.
      PageFont* font = FontOf(marker.font);
      if (!font) break;
      std::wstring number = std::to_wstring(marker.index) + L".";
      HGDIOBJ old = SelectObject(hdc, font->font);
      SIZE extent = {};
      GetTextExtentPoint32W(hdc, number.c_str(), static_cast<int>(number.size()), &extent);
      SetBkMode(hdc, TRANSPARENT);
      SetTextColor(hdc, color);
      TextOutW(hdc, box.x + box.width - extent.cx, box.y + box.height - font->ascent, number.c_str(),
               static_cast<int>(number.size()));
      SelectObject(hdc, old);
      break;
    }
  }
  if (saved) RestoreDC(hdc, saved);
  if (!marker.image.empty()) requests_.push_back("image " + marker.image);
}

void PageContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* /*baseurl*/, bool /*redraw*/)
{
  requests_.push_back(std::string("image ") + (src ? src : ""));
}

void PageContainer::get_image_size(const litehtml::tchar_t* /*src*/, const litehtml::tchar_t* /*baseurl*/,
                                   litehtml::size& size)
{
  size.width = 0;  // no image is ever loaded
  size.height = 0;
}

void PageContainer::draw_background(litehtml::uint_ptr hdcHandle, const litehtml::background_paint& background)
{
  if (!background.image.empty()) requests_.push_back("image " + background.image);
  if (background.color.alpha == 0) return;
  HDC hdc = DcOf(hdcHandle);
  int saved = ApplyClip(hdc);
  const litehtml::position& box = background.clip_box;
  Fill(hdc, box.x, box.y, box.x + box.width, box.y + box.height, ColorOf(background.color));
  if (saved) RestoreDC(hdc, saved);
}

void PageContainer::draw_borders(litehtml::uint_ptr hdcHandle, const litehtml::borders& borders,
                                 const litehtml::position& pos, bool /*root*/)
{
  HDC hdc = DcOf(hdcHandle);
  int saved = ApplyClip(hdc);
  int right = pos.x + pos.width;
  int bottom = pos.y + pos.height;
  if (Drawn(borders.top)) Fill(hdc, pos.x, pos.y, right, pos.y + borders.top.width, ColorOf(borders.top.color));
  if (Drawn(borders.bottom))
    Fill(hdc, pos.x, bottom - borders.bottom.width, right, bottom, ColorOf(borders.bottom.color));
  if (Drawn(borders.left)) Fill(hdc, pos.x, pos.y, pos.x + borders.left.width, bottom, ColorOf(borders.left.color));
  if (Drawn(borders.right)) Fill(hdc, right - borders.right.width, pos.y, right, bottom, ColorOf(borders.right.color));
  if (saved) RestoreDC(hdc, saved);
}

void PageContainer::set_caption(const litehtml::tchar_t* /*caption*/) {}
void PageContainer::set_base_url(const litehtml::tchar_t* /*baseUrl*/) {}

void PageContainer::link(const std::shared_ptr<litehtml::document>& /*document*/, const litehtml::element::ptr& element)
{
  const char* href = element ? element->get_attr("href") : nullptr;
  if (href) requests_.push_back(std::string("link ") + href);
}

void PageContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& /*element*/)
{
  std::string address = url ? url : "";
  requests_.push_back("follow " + address);
  if (linkHandler_) linkHandler_(address);
}

void PageContainer::set_cursor(const litehtml::tchar_t* /*cursor*/) {}

void PageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform transform)
{
  std::wstring wide = Utf8ToWide(text);
  bool wordStart = true;
  for (WCHAR& c : wide) {
    auto value = static_cast<wint_t>(c);
    if (transform == litehtml::text_transform_uppercase ||
        (transform == litehtml::text_transform_capitalize && wordStart))
      c = static_cast<WCHAR>(std::towupper(value));
    else if (transform == litehtml::text_transform_lowercase)
      c = static_cast<WCHAR>(std::towlower(value));
    wordStart = std::iswspace(value) != 0;
  }
  text = WideToUtf8(wide);
}

void PageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& /*baseUrl*/)
{
  requests_.push_back("stylesheet " + url);
  text.clear();  // nothing is read from outside the page
}

void PageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses& /*radius*/,
                             bool /*validX*/, bool /*validY*/)
{
  clips_.push_back(pos);
}

void PageContainer::del_clip()
{
  if (!clips_.empty()) clips_.pop_back();
}

int PageContainer::ApplyClip(HDC hdc) const
{
  if (clips_.empty()) return 0;
  int saved = SaveDC(hdc);
  for (const litehtml::position& clip : clips_)
    IntersectClipRect(hdc, clip.x, clip.y, clip.x + clip.width, clip.y + clip.height);
  return saved;
}

void PageContainer::get_client_rect(litehtml::position& client) const
{
  client = litehtml::position(0, 0, width_, height_);
}

const litehtml::style* PageContainer::ParsedDeclarations(const std::string& declarations, const std::string& baseUrl)
{
  if (declarations.find("var(") != std::string::npos) return nullptr;  // resolved against the element
  std::string key = declarations;
  key += '\0';
  key += baseUrl;
  std::unique_ptr<litehtml::style>& parsed = declarationBlocks_[key];
  if (!parsed) {
    parsed = std::make_unique<litehtml::style>();
    parsed->add(declarations.c_str(), baseUrl.c_str(), nullptr);
  }
  return parsed.get();
}

std::shared_ptr<litehtml::element> PageContainer::create_element(const litehtml::tchar_t* tagName,
                                                                 const litehtml::string_map& /*attributes*/,
                                                                 const std::shared_ptr<litehtml::document>& document)
{
  // The class litehtml itself gives each tag. Those whose class it keeps to
  // itself (li) or that never show (img, link, title, style, base, script)
  // are left to litehtml.
  if (!tagName) return nullptr;
  auto is = [tagName](const char* name) { return std::strcmp(tagName, name) == 0; };
  if (is("br")) return MakeElement<litehtml::el_break>(document, *this);
  if (is("p")) return MakeElement<litehtml::el_para>(document, *this);
  if (is("table")) return MakeElement<litehtml::el_table>(document, *this);
  if (is("td") || is("th")) return MakeElement<litehtml::el_td>(document, *this);
  if (is("a")) return MakeElement<litehtml::el_anchor>(document, *this);
  if (is("tr")) return MakeElement<litehtml::el_tr>(document, *this);
  if (is("body")) return MakeElement<litehtml::el_body>(document, *this);
  if (is("div")) return MakeElement<litehtml::el_div>(document, *this);
  if (is("font")) return MakeElement<litehtml::el_font>(document, *this);
  for (const char* name : LITEHTML_TAGS)
    if (is(name)) return nullptr;
  return MakeElement<litehtml::html_tag>(document, *this);
}

void PageContainer::get_media_features(litehtml::media_features& media) const
{
  media.type = litehtml::media_type_screen;
  media.width = width_;
  media.height = height_;
  media.device_width = 240;
  media.device_height = 320;
  media.color = 8;
  media.color_index = 0;
  media.monochrome = 0;
  media.resolution = 96;
}

void PageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
  language = "en";
  culture.clear();
}

litehtml::context& MasterContext()
{
  static litehtml::context* context = [] {
    auto* made = new litehtml::context;  // never destroyed: pages may live until exit
    made->load_master_stylesheet(MasterStyleSheet());
    return made;
  }();
  return *context;
}

namespace {

const char* MasterStyleSheet()
{
  return R"css(
html { display: block; }
head, title, meta, link, style, script, base, noscript, template { display: none; }
body { display: block; margin: 6px; }
p, div, address, article, aside, footer, header, main, nav, section, figure, figcaption, form, fieldset,
center, blockquote, dl, dt, dd, pre, hr, h1, h2, h3, h4, h5, h6, ul, ol { display: block; }
p { margin-top: 0.5em; margin-bottom: 0.5em; }
h1, h2, h3, h4, h5, h6 { font-weight: bold; margin-top: 0.6em; margin-bottom: 0.4em; }
h1 { font-size: 1.6em; }
h2 { font-size: 1.35em; }
h3 { font-size: 1.17em; }
h4 { font-size: 1em; }
h5 { font-size: 0.9em; }
h6 { font-size: 0.8em; }
ul, ol { margin-top: 0.4em; margin-bottom: 0.4em; padding-left: 18px; }
ul { list-style-type: disc; }
ul ul { list-style-type: circle; }
ul ul ul { list-style-type: square; }
ol { list-style-type: decimal; }
li { display: list-item; }
dd { margin-left: 18px; }
blockquote { margin: 0.5em 14px; }
center { text-align: center; }
pre { white-space: pre; margin-top: 0.5em; margin-bottom: 0.5em; }
pre, code, tt, kbd, samp { font-family: monospace; }
hr { border-top: 1px solid #808080; margin-top: 0.5em; margin-bottom: 0.5em; }
table { display: table; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
col { display: table-column; }
colgroup { display: table-column-group; }
table[border] { border-style: outset; border-color: #808080; }
table[border] td, table[border] th { border: 1px solid #808080; }
td, th { display: table-cell; padding: 1px 2px; vertical-align: middle; }
th { font-weight: bold; text-align: center; }
b, strong { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
a[href] { color: #0033CC; text-decoration: underline; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
img { display: inline-block; }
br { display: block; }
)css";
}

}  // namespace

}  // namespace platform::htmlview
