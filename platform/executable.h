// The program that this process runs: the host's own executable when the plug-in is loaded.
#pragma once

#include <string>

namespace platform {

// The full path of the running process's executable file; empty when the system cannot tell.
[[nodiscard]] std::wstring ExecutablePath();

} // namespace platform
