// Inside the HTML viewer: the page's 8-bit text turned into the UTF-8 that
// litehtml reads (htmlview/page_text.cpp).
#pragma once

#include <string>
#include <string_view>

namespace platform::htmlview {

// The encoding a <meta charset> (or <meta http-equiv content="...; charset=">)
// near the start of the page names, when it is one the viewer knows.
enum class PageCharset { Unnamed, Utf8, Latin1 };
PageCharset FindMetaCharset(std::string_view bytes);

// The page's bytes as UTF-8: UTF-8 when the page says so (ill-formed sequences
// become U+FFFD) or, unnamed, when every sequence is well formed; otherwise
// Latin-1, read as windows-1252 as browsers read it. A byte-order mark is dropped.
std::string DecodePageBytes(std::string_view bytes);

}  // namespace platform::htmlview
