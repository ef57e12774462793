// The resource compiler's built-in constant names (builtins.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace rc {

// Every built-in name with its value.
const std::map<std::string, std::uint32_t>& BuiltinNames();

}  // namespace rc
