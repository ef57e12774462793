// Inside the layer, for tests of the HTML viewer: where the page stands, and
// what it asked for (htmlview/htmlview.cpp). The program never includes it.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace platform::htmlview {

// The page's pixels hidden above the view, and the whole page's height; 0 for
// a window that is no viewer or holds no page.
int ViewScrollTop(HWND view);
int ViewPageHeight(HWND view);
// The top of the element with that id (or the anchor of that name) within the
// page, or -1 when there is none.
int ViewElementTop(HWND view, const std::string& name);
// Every address the page asked for: "image <src>", "stylesheet <href>",
// "link <href>" (a <link> element), "follow <href>" (a tapped link).
std::vector<std::string> ViewRequests(HWND view);

}  // namespace platform::htmlview
