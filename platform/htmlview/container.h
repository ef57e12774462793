// Inside the HTML viewer: litehtml's document container, drawing the page with
// the layer's own drawing calls (device contexts, fonts, Pango text) and
// refusing everything that would leave the page (htmlview/container.cpp).
#pragma once

#include <litehtml/litehtml.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/types.h"

namespace platform::htmlview {

struct PageFont;

class PageContainer final : public litehtml::document_container {
 public:
  PageContainer();
  ~PageContainer();
  PageContainer(const PageContainer&) = delete;
  PageContainer& operator=(const PageContainer&) = delete;

  // The viewport that the page is laid out for, in pixels.
  void SetViewport(int width, int height);
  // Called with the link's address when a link is tapped.
  void SetLinkHandler(std::function<void(const std::string&)> handler) { linkHandler_ = std::move(handler); }
  // Every address the page asked for (images, style sheets, links followed),
  // as "kind address"; none of them was fetched or opened.
  const std::vector<std::string>& Requests() const { return requests_; }
  // The height of a line of body text, the step of the arrow keys.
  int LineHeight() const { return lineHeight_; }
  // A declaration block of the page's style sheets, parsed once for the page;
  // nullptr for one that must be parsed for each element (it uses var()).
  const litehtml::style* ParsedDeclarations(const std::string& declarations, const std::string& baseUrl);

  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* metrics) override;
  void delete_font(litehtml::uint_ptr font) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const litehtml::tchar_t* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redrawOnReady) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& size) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& background) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& drawPos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t* caption) override;
  void set_base_url(const litehtml::tchar_t* baseUrl) override;
  void link(const std::shared_ptr<litehtml::document>& document, const litehtml::element::ptr& element) override;
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& element) override;
  void set_cursor(const litehtml::tchar_t* cursor) override;
  void transform_text(litehtml::tstring& text, litehtml::text_transform transform) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseUrl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool validX,
                bool validY) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tagName,
                                                    const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& document) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

 private:
  // Selects the innermost clip of the page into hdc; undone by the returned
  // saved state (0: nothing to undo).
  int ApplyClip(HDC hdc) const;

  HDC measure_ = nullptr;  // a memory device context for text widths
  std::vector<std::unique_ptr<PageFont>> fonts_;
  std::vector<litehtml::position> clips_;
  std::vector<std::string> requests_;
  std::unordered_map<std::string, std::unique_ptr<litehtml::style>> declarationBlocks_;
  std::function<void(const std::string&)> linkHandler_;
  int width_ = 0;
  int height_ = 0;
  int lineHeight_ = 16;
};

// The context every page is made in, holding the style sheet every page
// starts from: how the HTML elements look before the page's own styles.
litehtml::context& MasterContext();

}  // namespace platform::htmlview
