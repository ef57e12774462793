// Inside the layer: conversions between the layer's WCHAR text (UTF-32) and
// UTF-8, for file names and the outside libraries. Malformed input becomes
// U+FFFD; nothing fails.
#pragma once

#include "platform/types.h"

#include <string>
#include <string_view>

namespace platform {

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

}  // namespace platform
