// The HTML viewer: laying out a help page of 30 KB at DTM_ENDOFSOURCE, and the
// repaint of one scroll step (a line down or up, then painting the view),
// beside a baseline of a plain full-screen paint of a window that only fills
// its client area, measured in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/htmlview.h"
#include "platform/resource.h"
#include "platform/window.h"

namespace {

constexpr int WIDTH = 240;
constexpr int HEIGHT = 268;

// A help page of about 30 KB: headings, paragraphs, lists, a table and links.
std::string HelpPage()
{
  std::string page = "<html><head><meta charset='utf-8'><title>Help</title></head><body><h1>Help</h1><ul>";
  for (int section = 0; section < 12; ++section)
    page += "<li><a href='#s" + std::to_string(section) + "'>Section " + std::to_string(section) + "</a></li>";
  page += "</ul>";
  // Whole sections are appended until the page has at least 30 * 1024 = 30720 bytes, so it ends up
  // to one section beyond that. A section is only about half a kilobyte, so far more than twelve
  // are made and each of the twelve links at the top has its target.
  for (int section = 0; page.size() < 30 * 1024; ++section) {
    page += "<h2 id='s" + std::to_string(section) + "'>Section " + std::to_string(section) + "</h2>";
    page +=
        "<p>Tap a day in the <b>calendar</b> to select it, and tap it again to write notes, the basal "
        "temperature and the <i>flags</i> of that day. The colours show the expected days &amp; more.</p>";
    page += "<ol><li>Menstruation days</li><li>Fertile days</li><li>The ovulation day</li></ol>";
    page +=
        "<table border='1'><tr><th>Colour</th><th>Meaning</th></tr><tr><td>Red</td><td>Menstruation</td></tr>"
        "<tr><td>Green</td><td>Fertile</td></tr></table>";
  }
  return page + "</body></html>";
}

// BeginPaint validates the update region. Without it WM_PAINT would stay pending and the loop in
// Pump would not run dry.
LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
  PAINTSTRUCT paint = {};
  HDC hdc = BeginPaint(hwnd, &paint);
  RECT client = {};
  GetClientRect(hwnd, &client);
  FillRect(hdc, &client, GetSysColorBrush(COLOR_WINDOW));
  EndPaint(hwnd, &paint);
  return 0;
}

struct Screen {
  Screen()
  {
    PlatformUseHeadless();
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = L"BenchPlain";
    RegisterClassW(&windowClass);
    // Has to come before the view is created, since it registers the class WC_HTMLW that
    // CreateWindowExW looks up.
    InitHTMLControl(LoadLibraryW(L"htmlview.dll"));
    parent = CreateWindowExW(0, L"BenchPlain", L"Bench", WS_POPUP | WS_VISIBLE, 0, 26, WIDTH, HEIGHT, nullptr, nullptr,
                             nullptr, nullptr);
    view = CreateWindowExW(0, WC_HTMLW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, WIDTH, HEIGHT, parent, nullptr,
                           nullptr, nullptr);
    // The view's own child window, which exists only once the view does. The scroll benchmark
    // sends its keys to it and repaints it directly.
    page = GetWindow(view, GW_CHILD);
    // Handles the messages left over from creation here, so that the first paints do not fall into
    // a timed loop.
    Pump();
  }
  // Destroying the parent destroys view and page with it.
  ~Screen() { DestroyWindow(parent); }
  static void Pump()
  {
    MSG message = {};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&message);
  }
  HWND parent;
  HWND view;
  HWND page;
};

void BM_PlainFullScreenPaint(benchmark::State& state)
{
  Screen screen;
  for (auto _ : state) {
    // UpdateWindow paints only if there is an update region, so each pass must invalidate first.
    // It then calls the window procedure directly, and the paint is complete when it returns.
    InvalidateRect(screen.parent, nullptr, FALSE);
    UpdateWindow(screen.parent);
  }
}
BENCHMARK(BM_PlainFullScreenPaint)->Unit(benchmark::kMicrosecond);

void BM_EndOfSource30KB(benchmark::State& state)
{
  Screen screen;
  std::string page = HelpPage();
  for (auto _ : state) {
    // Empties the view first; otherwise each pass would add its text to that of the passes before.
    SendMessageW(screen.view, DTM_CLEAR, 0, 0);
    SendMessageW(screen.view, DTM_ADDTEXT, 0, reinterpret_cast<LPARAM>(page.c_str()));
    SendMessageW(screen.view, DTM_ENDOFSOURCE, 0, 0);
  }
  state.counters["bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_EndOfSource30KB)->Unit(benchmark::kMillisecond);

void BM_ScrollStepRepaint(benchmark::State& state)
{
  Screen screen;
  std::string page = HelpPage();
  SendMessageW(screen.view, DTM_ADDTEXT, 0, reinterpret_cast<LPARAM>(page.c_str()));
  SendMessageW(screen.view, DTM_ENDOFSOURCE, 0, 0);
  // Moves one page down before timing, so that an up step has room to scroll.
  SendMessageW(screen.page, WM_KEYDOWN, VK_NEXT, 0);
  UpdateWindow(screen.page);
  bool down = true;
  for (auto _ : state) {
    SendMessageW(screen.page, WM_KEYDOWN, down ? VK_DOWN : VK_UP, 0);
    UpdateWindow(screen.page);
    // Alternating down and up keeps the position within one line, so no number of iterations
    // reaches the end of the page, where a key would scroll nothing.
    down = !down;
  }
}
BENCHMARK(BM_ScrollStepRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
