// UTF-8 for the host stand-in's own input and output (scripts, preference files, printed lines).
#pragma once

#include <string>
#include <string_view>

namespace hostsim {
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);
} // namespace hostsim
