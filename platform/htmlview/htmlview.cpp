// The HTML viewer "DISPLAYCLASS": a frame window holding the page's state, and
// its one child, the page window, which shows the page, takes the focus and
// handles the stylus, the wheel and the keys.
//
// The page arrives in pieces (DTM_ADDTEXT, DTM_ADDTEXTW) and is parsed and laid
// out by litehtml at DTM_ENDOFSOURCE, and again whenever the width changes.
// The page scrolls vertically: a drag moves it with the stylus, a tap follows
// a link (only links within the page, "#name", lead anywhere), the scroll bar
// at the right steps by lines and pages and drags by its thumb.
// Start reading at HtmlViewWindowProc.
#include "platform/htmlview.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/utf8.h"
#include "platform/controls/control_helpers.h"
#include "platform/controls/control_state.h"
#include "platform/controls/painter.h"
#include "platform/controls/scrollbar.h"
#include "platform/gdi.h"
#include "platform/htmlview/container.h"
#include "platform/htmlview/htmlview_testing.h"
#include "platform/htmlview/page_text.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "platform/window/class_registry.h"

namespace platform::htmlview {

LRESULT HtmlViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Declared up here because OnCreate registers it, while its definition below uses the helpers in
// between.
LRESULT PageWindowProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr const WCHAR* PAGE_CLASS = L"LirabelHtmlPage";
// A page larger than this is cut. litehtml keeps about 130 bytes of memory
// per byte of ordinary text: 8 MiB of page is about a gigabyte.
constexpr size_t MAX_PAGE_BYTES = 8u << 20;
// Only vertical travel counts, since OnStylusMove is given no x.
constexpr int DRAG_THRESHOLD = 4;  // pixels the stylus moves before a tap becomes a drag
constexpr int WHEEL_LINES = 3;

// One per frame window. The document keeps a plain pointer to the container, so container is
// declared first: members are destroyed in reverse order and the document goes before it.
struct ViewState {
  HWND page = nullptr;
  std::string source;        // the page so far, as UTF-8
  // Decoded in one run because a multi-byte character may be split between two DTM_ADDTEXT
  // messages, and because the charset is judged over the whole run.
  std::string pendingBytes;  // 8-bit text not yet decoded: decoded as one
  std::unique_ptr<PageContainer> container;
  litehtml::document::ptr document;
  // The width the document was last rendered for; -1 makes the next LayOut render whatever the
  // width is.
  int layoutWidth = -1;
  // Kept between 0 and MaxScrollTop by ScrollTo and LayOut, so change it through them.
  int scrollTop = 0;
  // The stylus on the page.
  bool stylusDown = false;
  // Stays set after the stylus is lifted; the next press clears it.
  bool dragging = false;
  bool draggingThumb = false;
  int downY = 0;
  int downScrollTop = 0;
  int thumbGrab = 0;  // where in the thumb the stylus holds it
};

ControlStates<ViewState> viewStates;

// The state is stored under the frame's handle, so the page window finds it through its parent.
ViewState* StateOfPage(HWND page) { return viewStates.Find(GetParent(page)); }

// ---- Geometry ----------------------------------------------------------------------------

RECT PageClient(const ViewState& state)
{
  RECT client = {};
  GetClientRect(state.page, &client);
  return client;
}

RECT BarRect(const ViewState& state) { return ScrollBarRect(PageClient(state)); }

int ViewHeight(const ViewState& state) { return PageClient(state).bottom; }
int PageHeight(const ViewState& state) { return state.document ? state.document->height() : 0; }
int MaxScrollTop(const ViewState& state) { return std::max(0, PageHeight(state) - ViewHeight(state)); }

int LineStep(const ViewState& state) { return state.container ? state.container->LineHeight() : 16; }
// A page step keeps one line of the old view in sight: a 200-pixel view with 16-pixel lines moves
// by 184. In a view lower than two lines it is still at least one line.
int PageStep(const ViewState& state) { return std::max(LineStep(state), ViewHeight(state) - LineStep(state)); }

// Where the view is, in pixels, for the scroll bar.
ScrollPosition PositionOf(const ViewState& state)
{
  // The range is never smaller than the view, even with no document or a short page.
  return {state.scrollTop, ViewHeight(state), std::max(PageHeight(state), ViewHeight(state))};
}

void ScrollTo(ViewState& state, int top)
{
  top = std::clamp(top, 0, MaxScrollTop(state));
  // At either end of the page nothing moves, so nothing is repainted.
  if (top == state.scrollTop) return;
  state.scrollTop = top;
  InvalidateRect(state.page, nullptr, FALSE);
}

// ---- The page ----------------------------------------------------------------------------

// Lays the page out for the page window's width (less the scroll bar).
void LayOut(ViewState& state)
{
  if (!state.document || !state.page) return;
  RECT client = PageClient(state);
  int width = std::max<int>(1, client.right - ScrollBarWidth());
  state.container->SetViewport(width, client.bottom);
  // Rendering is the costly part and depends on the width, so a change of height alone only
  // updates the viewport and the scroll limit.
  if (width != state.layoutWidth) {
    state.document->render(width);
    state.layoutWidth = width;
  }
  // After a new layout the page may be shorter, or the view taller, than the old position allows.
  state.scrollTop = std::clamp(state.scrollTop, 0, MaxScrollTop(state));
  InvalidateRect(state.page, nullptr, FALSE);
}

void FlushPendingBytes(ViewState& state)
{
  if (state.pendingBytes.empty()) return;
  state.source += DecodePageBytes(state.pendingBytes);
  state.pendingBytes.clear();
  // Checked again after decoding because text can grow: a Latin-1 byte above 0x7F takes two or
  // more bytes in UTF-8.
  if (state.source.size() > MAX_PAGE_BYTES) state.source.resize(MAX_PAGE_BYTES);
}

size_t RoomLeft(const ViewState& state)
{
  size_t used = state.source.size() + state.pendingBytes.size();
  return used >= MAX_PAGE_BYTES ? 0 : MAX_PAGE_BYTES - used;
}

void AddBytes(ViewState& state, const char* text)
{
  if (!text) return;
  size_t room = RoomLeft(state);
  // Text beyond the limit is dropped without notice; the sender still gets TRUE.
  state.pendingBytes.append(text, strnlen(text, room));
}

void AddWide(ViewState& state, const WCHAR* text)
{
  if (!text) return;
  // Earlier 8-bit text has to enter source first, or the pieces would end up out of order.
  FlushPendingBytes(state);
  size_t room = RoomLeft(state);
  // room counts bytes but limits characters here. That is only a first bound, as a character may
  // need several bytes; the append below makes the exact cut.
  std::string utf8 = WideToUtf8(std::wstring_view(text, wcsnlen(text, room)));
  state.source.append(utf8, 0, std::min(utf8.size(), room));
}

void Clear(ViewState& state)
{
  state.source.clear();
  state.pendingBytes.clear();
  // The document goes before the container because its destructor still hands its fonts back to
  // the container.
  state.document.reset();
  state.container.reset();
  state.layoutWidth = -1;
  state.scrollTop = 0;
  if (state.page) InvalidateRect(state.page, nullptr, FALSE);
}

// The element with that id, or the <a> of that name; depth first, in page order.
litehtml::element::ptr FindAnchor(const ViewState& state, const std::string& name)
{
  if (!state.document || name.empty()) return nullptr;
  // An explicit stack instead of recursion, so a deeply nested page can't exhaust the call stack.
  std::vector<litehtml::element::ptr> pending = {state.document->root()};
  while (!pending.empty()) {
    litehtml::element::ptr element = pending.back();
    pending.pop_back();
    if (!element) continue;
    const char* id = element->get_attr("id");
    const char* anchorName = element->get_attr("name");
    const char* tag = element->get_tagName();
    // An id counts on every element, a name only on <a>. Both are tested in the same walk, so
    // whichever comes first in the page wins.
    if ((id && name == id) || (anchorName && tag && std::strcmp(tag, "a") == 0 && name == anchorName)) return element;
    // Pushed last to first, so that the first child is popped next and the walk keeps page order.
    for (size_t child = element->get_children_count(); child > 0; --child)
      pending.push_back(element->get_child(static_cast<int>(child - 1)));
  }
  return nullptr;
}

// The top of an element within the page, -1 for none.
int ElementTop(const litehtml::element::ptr& element) { return element ? element->get_placement().y : -1; }

bool ScrollToAnchor(ViewState& state, const std::string& name)
{
  litehtml::element::ptr anchor = FindAnchor(state, name);
  if (!anchor) return false;
  // ScrollTo limits the position, so an anchor near the end of the page may not reach the top of
  // the view. The result is still true.
  ScrollTo(state, ElementTop(anchor));
  return true;
}

// A tapped link: only a place within the page is followed.
void FollowLink(HWND hwnd, const std::string& address)
{
  ViewState* state = viewStates.Find(hwnd);
  // "#notes" looks for "notes"; a bare "#" and every other address do nothing.
  if (state && address.size() > 1 && address[0] == '#') ScrollToAnchor(*state, address.substr(1));
}

// Builds a fresh container and document from all the text so far. source is kept, so text added
// later followed by another DTM_ENDOFSOURCE parses the whole page again, until DTM_CLEAR empties
// it.
void EndOfSource(HWND hwnd, ViewState& state)
{
  FlushPendingBytes(state);
  // Released before the next line destroys the container it points to.
  state.document.reset();
  state.container = std::make_unique<PageContainer>();
  // The handler holds the window handle, not the state, and FollowLink looks the state up at each
  // tap.
  state.container->SetLinkHandler([hwnd](const std::string& address) { FollowLink(hwnd, address); });
  RECT client = PageClient(state);
  // Set before parsing because litehtml asks the container for the media features while it builds
  // the document.
  state.container->SetViewport(std::max<int>(1, client.right - ScrollBarWidth()), client.bottom);
  state.document = litehtml::document::createFromUTF8(state.source.c_str(), state.container.get(), &MasterContext());
  // Makes LayOut render the new document even if the width is the same as for the previous one.
  state.layoutWidth = -1;
  state.scrollTop = 0;
  LayOut(state);
}

// ---- Painting ------------------------------------------------------------------------------

void PaintPage(HWND page, ViewState& state)
{
  PAINTSTRUCT paint = {};
  HDC hdc = BeginPaint(page, &paint);
  if (!hdc) return;
  RECT client = PageClient(state);
  RECT bar = BarRect(state);
  RECT area = {client.left, client.top, bar.left, client.bottom};
  // WM_ERASEBKGND paints nothing, so the white ground has to be laid here before the page is
  // drawn.
  PaintSolid(hdc, area, RGB(255, 255, 255));
  if (state.document) {
    int saved = SaveDC(hdc);
    // Keeps wide page content off the scroll bar; the saved state is restored before the bar is
    // painted.
    IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
    // litehtml takes a corner and a size, whereas rcPaint holds edges.
    litehtml::position clip(paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
                            paint.rcPaint.bottom - paint.rcPaint.top);
    // Page coordinates are shifted up by the scroll position: at scrollTop 120 an element at 150
    // appears at 30.
    state.document->draw(reinterpret_cast<litehtml::uint_ptr>(hdc), 0, -state.scrollTop, &clip);
    RestoreDC(hdc, saved);
  }
  PaintScrollBar(hdc, bar, PositionOf(state));
  EndPaint(page, &paint);
}

void DrawFrameWindow(HWND hwnd, HDC hdc, const RECT& client)
{
  if (GetWindowLongW(hwnd, GWL_STYLE) & WS_BORDER) PaintFrame(hdc, client, PainterFrameColor());
}

// ---- Input ---------------------------------------------------------------------------------

bool Inside(const RECT& rect, int x, int y)
{
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// A tap on the scroll bar: the arrows step a line, the track a page, the thumb is taken.
void OnScrollBarDown(ViewState& state, int y)
{
  ScrollBarParts parts = ScrollBarPartsOf(BarRect(state), PositionOf(state));
  if (y < parts.up.bottom) {
    ScrollTo(state, state.scrollTop - LineStep(state));
  } else if (y >= parts.down.top) {
    ScrollTo(state, state.scrollTop + LineStep(state));
  } else if (parts.thumb.bottom > parts.thumb.top && y >= parts.thumb.top && y < parts.thumb.bottom) {
    state.draggingThumb = true;
    state.thumbGrab = y - parts.thumb.top;
  } else if (parts.thumb.bottom > parts.thumb.top) {
    // Reached only between the arrows and beside the thumb. With no thumb there is nothing to page
    // through and the tap does nothing.
    ScrollTo(state, state.scrollTop + (y < parts.thumb.top ? -PageStep(state) : PageStep(state)));
  }
}

void DragThumb(ViewState& state, int y)
{
  ScrollBarParts parts = ScrollBarPartsOf(BarRect(state), PositionOf(state));
  int thumb = parts.thumb.bottom - parts.thumb.top;
  // The distance the thumb's top can travel, not the length of the whole track.
  int track = parts.down.top - parts.up.bottom - thumb;
  if (track <= 0) return;
  int offset = std::clamp(y - state.thumbGrab - parts.up.bottom, 0, track);
  // With the up arrow ending at 13, the down arrow starting at 187 and a thumb of 50, track is
  // 124. Held 7 pixels into the thumb at y 82, offset is 62, half of it, so a MaxScrollTop of 1000
  // gives 500. The product is taken in long long because a tall page could overflow an int.
  ScrollTo(state, static_cast<int>(static_cast<long long>(offset) * MaxScrollTop(state) / track));
}

void OnStylusDown(HWND page, ViewState& state, int x, int y)
{
  if (GetFocus() != page) SetFocus(page);
  // With the capture, moves and the release still arrive when the stylus slides off the page
  // window.
  SetCapture(page);
  state.stylusDown = true;
  state.dragging = false;
  state.draggingThumb = false;
  if (Inside(BarRect(state), x, y)) {
    OnScrollBarDown(state, y);
    // An arrow or track tap is finished at the press. Only a held thumb keeps the stylus down, so
    // later moves don't drag the page and the release is no tap on it.
    state.stylusDown = state.draggingThumb;
    return;
  }
  state.downY = y;
  state.downScrollTop = state.scrollTop;
  if (state.document) {
    litehtml::position::vector changed;
    // litehtml wants the point twice, within the page and within the window, the latter for fixed
    // elements. At scrollTop 300, a press at y 40 is passed as 340 and 40.
    state.document->on_mouse_over(x, y + state.scrollTop, x, y, changed);
    if (state.document->on_lbutton_down(x, y + state.scrollTop, x, y, changed)) InvalidateRect(page, nullptr, FALSE);
  }
}

void OnStylusMove(ViewState& state, int y)
{
  if (!state.stylusDown) return;
  if (state.draggingThumb) {
    DragThumb(state, y);
    return;
  }
  // Pressed at 100, a move to 97 is still a tap and one to 104 starts a drag. Once started it
  // stays a drag, even if the stylus returns to where it began.
  if (!state.dragging && std::abs(y - state.downY) >= DRAG_THRESHOLD) state.dragging = true;
  // Measured from the press, not the last move, so steps don't add up errors: pressed at 100 with
  // scrollTop 200, a move to 70 gives 230.
  if (state.dragging) ScrollTo(state, state.downScrollTop - (y - state.downY));
}

void OnStylusUp(HWND page, ViewState& state, int x, int y)
{
  // Worked out before the flags are cleared, here and by the WM_CAPTURECHANGED that releasing the
  // capture brings.
  bool tapped = state.stylusDown && !state.dragging && !state.draggingThumb;
  state.stylusDown = false;
  state.draggingThumb = false;
  if (GetCapture() == page) ReleaseCapture();
  if (!state.document) return;
  litehtml::position::vector changed;
  if (tapped) {
    // May follow a link, which scrolls.
    state.document->on_lbutton_up(x, y + state.scrollTop, x, y, changed);
  } else {
    // After a drag litehtml is told that the pointer left, so no link is followed.
    state.document->on_mouse_leave(changed);
  }
  InvalidateRect(page, nullptr, FALSE);
}

// True for every key handled, even when the view is already at its end and doesn't move.
bool OnKey(ViewState& state, UINT key)
{
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (key) {
    case VK_UP: ScrollTo(state, state.scrollTop - LineStep(state)); return true;
    case VK_DOWN: ScrollTo(state, state.scrollTop + LineStep(state)); return true;
    case VK_PRIOR: ScrollTo(state, state.scrollTop - PageStep(state)); return true;
    case VK_NEXT: ScrollTo(state, state.scrollTop + PageStep(state)); return true;
    case VK_SPACE: ScrollTo(state, state.scrollTop + (shift ? -PageStep(state) : PageStep(state))); return true;
    case VK_HOME: ScrollTo(state, 0); return true;
    case VK_END: ScrollTo(state, MaxScrollTop(state)); return true;
    default: return false;
  }
}

// The page window fills the frame inside its border.
void PlacePage(HWND hwnd, const ViewState& state)
{
  RECT client = {};
  GetClientRect(hwnd, &client);
  int inset = (GetWindowLongW(hwnd, GWL_STYLE) & WS_BORDER) ? 1 : 0;
  // With a border, a 240 by 320 client area gives a page of 238 by 318 at (1, 1).
  SetWindowPos(state.page, nullptr, inset, inset, std::max<LONG>(0, client.right - 2 * inset),
               std::max<LONG>(0, client.bottom - 2 * inset), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Answering -1 to WM_CREATE makes the creation of the viewer fail.
LRESULT OnCreate(HWND hwnd, ViewState& state)
{
  if (!RegisterLayerClass(PAGE_CLASS, PageWindowProc, CS_DBLCLKS)) return -1;
  // Created empty: until state.page is set, PageWindowProc passes messages to the default
  // handling. PlacePage then sizes it.
  state.page = CreateWindowExW(0, PAGE_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0, hwnd, nullptr,
                               nullptr, nullptr);
  if (!state.page) return -1;
  PlacePage(hwnd, state);
  return 0;
}

}  // namespace

LRESULT PageWindowProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
  ViewState* state = StateOfPage(page);
  if (!state || state->page != page) return DefWindowProcW(page, message, wParam, lParam);
  int x = GET_X_LPARAM(lParam);
  int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_PAINT: PaintPage(page, *state); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: LayOut(*state); return 0;
    // Otherwise a dialog would use the arrow keys to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click. It
    // counts as a press, so fast taps on an arrow all step.
    case WM_LBUTTONDBLCLK: OnStylusDown(page, *state, x, y); return 0;
    case WM_MOUSEMOVE: OnStylusMove(*state, y); return 0;
    case WM_LBUTTONUP: OnStylusUp(page, *state, x, y); return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window, or to none, ends the gesture without a tap.
      if (reinterpret_cast<HWND>(lParam) != page) {
        state->stylusDown = false;
        state->draggingThumb = false;
      }
      return 0;
    case WM_MOUSEWHEEL: {
      // The cast keeps the sign: a delta of -240 is -2 notches, which with 16-pixel lines moves
      // the view down 96 pixels.
      int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
      ScrollTo(*state, state->scrollTop - notches * WHEEL_LINES * LineStep(*state));
      return 0;
    }
    case WM_KEYDOWN:
      if (OnKey(*state, static_cast<UINT>(wParam))) return 0;
      return DefWindowProcW(page, message, wParam, lParam);
    default: return DefWindowProcW(page, message, wParam, lParam);
  }
}

namespace {

LRESULT OnViewMessage(HWND hwnd, ViewState* state, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_CREATE: return OnCreate(hwnd, *state);
    case WM_PAINT: PaintControl(hwnd, DrawFrameWindow); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      // There is no page window until OnCreate has made it.
      if (state->page) PlacePage(hwnd, *state);
      return 0;
    case WM_SETFOCUS:
      if (state->page) SetFocus(state->page);
      return 0;
    case DTM_ADDTEXT: AddBytes(*state, reinterpret_cast<const char*>(lParam)); return TRUE;
    case DTM_ADDTEXTW: AddWide(*state, reinterpret_cast<const WCHAR*>(lParam)); return TRUE;
    case DTM_ENDOFSOURCE: EndOfSource(hwnd, *state); return TRUE;
    case DTM_CLEAR: Clear(*state); return TRUE;
    case DTM_ANCHORW: {
      const auto* name = reinterpret_cast<const WCHAR*>(lParam);
      // Converted because the document's ids and names are UTF-8.
      return name && ScrollToAnchor(*state, WideToUtf8(name)) ? TRUE : FALSE;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT HtmlViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  return viewStates.Dispatch(hwnd, message, wParam, lParam, OnViewMessage);
}

int ViewScrollTop(HWND view)
{
  ViewState* state = viewStates.Find(view);
  return state ? state->scrollTop : 0;
}

int ViewPageHeight(HWND view)
{
  ViewState* state = viewStates.Find(view);
  return state ? PageHeight(*state) : 0;
}

int ViewElementTop(HWND view, const std::string& name)
{
  ViewState* state = viewStates.Find(view);
  return state ? ElementTop(FindAnchor(*state, name)) : -1;
}

std::vector<std::string> ViewRequests(HWND view)
{
  ViewState* state = viewStates.Find(view);
  // Empty until DTM_ENDOFSOURCE makes a container; each new one starts its own list.
  return state && state->container ? state->container->Requests() : std::vector<std::string>();
}

}  // namespace platform::htmlview

BOOL InitHTMLControl(HINSTANCE instance)
{
  WCHAR name[8];
  // Only whether the call succeeds matters; a path too long for the buffer is cut and still gives
  // a nonzero length.
  if (GetModuleFileNameW(instance, name, 8) == 0) return FALSE;  // no live module
  return platform::RegisterLayerClass(WC_HTMLW, platform::htmlview::HtmlViewWindowProc, CS_DBLCLKS) ? TRUE : FALSE;
}
