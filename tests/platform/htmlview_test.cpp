// The HTML viewer through the real message path: a help-like page laid out and
// shown, in-page links followed by a tap, a long page scrolled to its end by
// keys, the wheel, the scroll bar and a drag, 8-bit pages in UTF-8 and Latin-1,
// nothing fetched or opened for images, style sheets and other links, a page
// of 5 MB, and a relayout when the window changes its width.
#include "control_fixture.h"
#include "golden_screen.h"

#include "platform/htmlview.h"
#include "platform/htmlview/htmlview_testing.h"
#include "platform/resource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using control_test::ControlTest;
using platform::htmlview::ViewElementTop;
using platform::htmlview::ViewPageHeight;
using platform::htmlview::ViewRequests;
using platform::htmlview::ViewScrollTop;

constexpr int VIEW_WIDTH = 240;
constexpr int VIEW_HEIGHT = 268;
constexpr int PAGE_HEIGHT_SHOWN = VIEW_HEIGHT - 2;  // inside the border

int OpenDescriptors()
{
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// Paragraphs enough to make a page of many screens.
std::string Filler(int paragraphs)
{
  std::string text;
  for (int i = 0; i < paragraphs; ++i)
    text += "<p>Paragraph " + std::to_string(i) + ": the days of the cycle, their colours and their marks.</p>\n";
  return text;
}

class HtmlViewTest : public ControlTest {
 protected:
  void SetUp() override
  {
    ControlTest::SetUp();
    module_ = LoadLibraryW(L"htmlview.dll");
    ASSERT_NE(module_, nullptr);
    ASSERT_TRUE(InitHTMLControl(module_));
    view_ = Make(WC_HTMLW, L"", WS_BORDER | WS_TABSTOP, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, 1025);
    ASSERT_NE(view_, nullptr);
  }

  void TearDown() override
  {
    ControlTest::TearDown();
    FreeLibrary(module_);
  }

  void Show(const std::string& bytes)
  {
    SendMessageW(view_, DTM_CLEAR, 0, 0);
    SendMessageW(view_, DTM_ADDTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
    SendMessageW(view_, DTM_ENDOFSOURCE, 0, 0);
    SetFocus(GetWindow(view_, GW_CHILD));
    Pump();
  }

  static std::string ReadTestPage(const char* name)
  {
    std::ifstream in(std::string(LIRABEL_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  int MaxScroll() const { return ViewPageHeight(view_) - PAGE_HEIGHT_SHOWN; }

  // Taps the middle of the first line of the element with that id.
  void TapElement(const char* id, int x)
  {
    int top = ViewElementTop(view_, id);
    ASSERT_GE(top, 0) << id;
    Tap(view_, x, 1 + top - ViewScrollTop(view_) + 6);
  }

  // The view's pixels, row by row.
  std::vector<COLORREF> Picture()
  {
    Pump();
    std::vector<COLORREF> pixels;
    for (int y = 0; y < VIEW_HEIGHT; ++y)
      for (int x = 0; x < VIEW_WIDTH; ++x)
        pixels.push_back(Pixel(view_, x, y));
    return pixels;
  }

  HMODULE module_ = nullptr;
  HWND view_ = nullptr;
};

TEST_F(HtmlViewTest, HasAFirstChildThatTakesTheFocus)
{
  HWND page = GetWindow(view_, GW_CHILD);
  ASSERT_NE(page, nullptr);
  SetFocus(view_);
  EXPECT_EQ(GetFocus(), page);
  EXPECT_FALSE(InitHTMLControl(reinterpret_cast<HINSTANCE>(0x1234)));
}

TEST_F(HtmlViewTest, InPageLinkBringsItsAnchorToTheTop)
{
  Show("<h1>Contents</h1><ul><li><a id='link' href='#chart'>The chart</a></li></ul>" + Filler(20) +
       "<h2 id='chart'>The chart</h2>" + Filler(20) + "<p><a id='back' href='#top'>Back</a> <a name='top'></a></p>");
  ASSERT_GT(ViewElementTop(view_, "chart"), PAGE_HEIGHT_SHOWN);
  TapElement("link", 40);
  EXPECT_EQ(ViewScrollTop(view_), ViewElementTop(view_, "chart"));
  EXPECT_GT(ViewScrollTop(view_), 0);

  // A link to a place that does not exist leaves the page where it is.
  int before = ViewScrollTop(view_);
  EXPECT_FALSE(SendMessageW(view_, DTM_ANCHORW, 0, reinterpret_cast<LPARAM>(L"nowhere")));
  EXPECT_EQ(ViewScrollTop(view_), before);
  EXPECT_TRUE(SendMessageW(view_, DTM_ANCHORW, 0, reinterpret_cast<LPARAM>(L"link")));
  EXPECT_EQ(ViewScrollTop(view_), ViewElementTop(view_, "link"));
}

TEST_F(HtmlViewTest, LongPageScrollsToItsEndWithKeys)
{
  Show(Filler(200));
  ASSERT_GT(MaxScroll(), 10 * PAGE_HEIGHT_SHOWN);
  Key(VK_DOWN);
  int line = ViewScrollTop(view_);
  EXPECT_GT(line, 8);
  Key(VK_NEXT);
  EXPECT_GT(ViewScrollTop(view_), line + PAGE_HEIGHT_SHOWN / 2);
  Key(VK_END);
  EXPECT_EQ(ViewScrollTop(view_), MaxScroll());
  Key(VK_DOWN);
  Key(VK_SPACE);
  EXPECT_EQ(ViewScrollTop(view_), MaxScroll());  // no further
  Key(VK_HOME);
  EXPECT_EQ(ViewScrollTop(view_), 0);
  for (int press = 0; press < 1000 && ViewScrollTop(view_) < MaxScroll(); ++press)
    Key(VK_SPACE);
  EXPECT_EQ(ViewScrollTop(view_), MaxScroll());
  Key(VK_UP);
  EXPECT_EQ(ViewScrollTop(view_), MaxScroll() - line);
}

TEST_F(HtmlViewTest, LongPageScrollsToItsEndByDragWheelAndScrollBar)
{
  Show(Filler(60));
  ASSERT_GT(MaxScroll(), 2 * PAGE_HEIGHT_SHOWN);
  // Drags upward move the page up with the stylus.
  for (int drag = 0; drag < 100 && ViewScrollTop(view_) < MaxScroll(); ++drag) {
    int before = ViewScrollTop(view_);
    POINT from = ToScreen(view_, 100, 250);
    HeadlessPointer(from.x, from.y, true);
    HeadlessPointerMove(from.x, from.y - 100);
    HeadlessPointerMove(from.x, from.y - 200);
    HeadlessPointer(from.x, from.y - 200, false);
    Pump();
    ASSERT_EQ(ViewScrollTop(view_), std::min(before + 200, MaxScroll()));
  }
  EXPECT_EQ(ViewScrollTop(view_), MaxScroll());

  HeadlessWheel(WHEEL_DELTA);  // a notch away from the user: up
  Pump();
  int afterWheel = ViewScrollTop(view_);
  EXPECT_LT(afterWheel, MaxScroll());
  Tap(view_, VIEW_WIDTH - 6, VIEW_HEIGHT - 6);  // the scroll bar's down arrow
  EXPECT_GT(ViewScrollTop(view_), afterWheel);
  Tap(view_, VIEW_WIDTH - 6, 20);  // the track above the thumb: a page up
  EXPECT_LT(ViewScrollTop(view_), afterWheel - PAGE_HEIGHT_SHOWN / 2);

  // The thumb dragged up to the navigation bar.
  Key(VK_END);
  POINT thumb = ToScreen(view_, VIEW_WIDTH - 6, VIEW_HEIGHT - 20);
  HeadlessPointer(thumb.x, thumb.y, true);
  HeadlessPointerMove(thumb.x, thumb.y - 30);
  Pump();
  EXPECT_LT(ViewScrollTop(view_), MaxScroll() - 200);
  HeadlessPointerMove(thumb.x, 10);
  HeadlessPointer(thumb.x, 10, false);
  Pump();
  EXPECT_EQ(ViewScrollTop(view_), 0);
}

TEST_F(HtmlViewTest, EightBitPagesInUtf8AndLatin1LookAlike)
{
  const std::string head = "<p style='font-size:20px'>";
  Show(head + "caf\xC3\xA9 na\xC3\xAFve \xC2\xA3</p>");
  std::vector<COLORREF> utf8 = Picture();
  Show(head + "caf\xE9 na\xEFve \xA3</p>");
  std::vector<COLORREF> latin1 = Picture();
  EXPECT_TRUE(utf8 == latin1);
  // Told it is Latin-1, the UTF-8 bytes are two characters each.
  Show("<meta charset='iso-8859-1'>" + head + "caf\xC3\xA9 na\xC3\xAFve \xC2\xA3</p>");
  EXPECT_FALSE(Picture() == utf8);
  // Wide text says the same.
  SendMessageW(view_, DTM_CLEAR, 0, 0);
  SendMessageW(view_, DTM_ADDTEXTW, 0, reinterpret_cast<LPARAM>(L"<p style='font-size:20px'>caf\u00E9 "));
  SendMessageW(view_, DTM_ADDTEXT, 0, reinterpret_cast<LPARAM>("na\xC3\xAFve \xC2\xA3</p>"));
  SendMessageW(view_, DTM_ENDOFSOURCE, 0, 0);
  EXPECT_TRUE(Picture() == utf8);
}

TEST_F(HtmlViewTest, NothingOutsideThePageIsFetchedOrOpened)
{
  int descriptors = OpenDescriptors();
  Show(
      "<html><head><link rel='stylesheet' href='file:///etc/passwd'>"
      "<style>@import url('http://example.com/remote.css');</style></head><body>"
      "<p><img src='http://example.com/remote.png' width='40' height='20'>"
      "<p style=\"background-image: url('file:///etc/hostname')\">text"
      "<p><a id='file' href='file:///etc/passwd'>a file</a><p><a id='web' href='http://example.com/'>a site</a>"
      "</body></html>");
  TapElement("file", 10);
  TapElement("web", 10);
  EXPECT_EQ(OpenDescriptors(), descriptors);  // no file, no socket
  EXPECT_EQ(ViewScrollTop(view_), 0);
  std::vector<std::string> requests = ViewRequests(view_);
  for (const char* expected :
       {"image http://example.com/remote.png", "follow file:///etc/passwd", "follow http://example.com/"})
    EXPECT_NE(std::find(requests.begin(), requests.end(), expected), requests.end()) << expected;
  bool styleSheetAsked = std::any_of(requests.begin(), requests.end(), [](const std::string& request) {
    return request.rfind("stylesheet ", 0) == 0 || request.rfind("link ", 0) == 0;
  });
  EXPECT_TRUE(styleSheetAsked);
}

TEST_F(HtmlViewTest, PageOfFiveMegabytesIsShownToItsEnd)
{
  std::string page;
  page.reserve(5u << 20);
  while (page.size() < (5u << 20))
    page += Filler(100);
  Show(page + "<p id='last'>The end.</p>");
  EXPECT_GT(ViewPageHeight(view_), 100000);
  Key(VK_END);
  EXPECT_EQ(ViewScrollTop(view_), MaxScroll());
  EXPECT_GT(ViewElementTop(view_, "last"), ViewScrollTop(view_));
}

TEST_F(HtmlViewTest, TextBeyondTheLargestPageIsDropped)
{
  std::string comment(9u << 20, 'x');
  Show("<p id='before'>Kept</p><!--" + comment + "--><p id='after'>Dropped</p>");
  EXPECT_GE(ViewElementTop(view_, "before"), 0);
  EXPECT_EQ(ViewElementTop(view_, "after"), -1);
}

TEST_F(HtmlViewTest, NarrowerWindowLaysThePageOutAgain)
{
  Show(Filler(10));
  int wide = ViewPageHeight(view_);
  SetWindowPos(view_, nullptr, 0, 0, 120, VIEW_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  Pump();
  EXPECT_GT(ViewPageHeight(view_), wide + 50);
  SendMessageW(view_, DTM_CLEAR, 0, 0);
  EXPECT_EQ(ViewPageHeight(view_), 0);
}

// The page's style sheet cascades as written, whichever elements share a
// rule: importance, specificity over order, a shorthand and a longhand from
// different rules.
TEST_F(HtmlViewTest, PageStyleSheetCascades)
{
  struct Case {
    const char* css;
    const char* plain;  // the same style written out
  };
  const Case cases[] = {
      {"p { padding-top: 30px !important } p { padding-top: 5px }", "p { padding-top: 30px }"},
      {"p { padding: 20px 0 } .a { padding-top: 3px }", "p { padding-top: 3px; padding-bottom: 20px }"},
      {".a { padding-top: 3px } p { padding: 20px 0 }", "p { padding-top: 3px; padding-bottom: 20px }"},
  };
  auto tops = [this](const char* css) {
    Show(std::string("<style>") + css +
         "</style><p class='a' id='t'>x</p><p class='a' id='u'>y</p><div id='v'>z</div>");
    return std::vector<int>{ViewElementTop(view_, "t"), ViewElementTop(view_, "u"), ViewElementTop(view_, "v")};
  };
  for (const Case& test : cases)
    EXPECT_EQ(tops(test.css), tops(test.plain)) << test.css;
}

TEST_F(HtmlViewTest, GoldenHelpPage)
{
  HeadlessClearScreen(RGB(255, 255, 255));
  SetWindowPos(parent_, nullptr, 0, 26, 240, 268, SWP_NOZORDER);
  Show(ReadTestPage("help_page.html"));
  golden_screen::ExpectScreenMatches("htmlview_help");
}

}  // namespace
