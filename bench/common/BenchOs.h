// What the benchmarks need of the system beyond the platform layer: the environment through which they
// set the simulated client's switches, and the blocking read that the floors of the session's reads
// are measured with.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/process.h"

namespace bench {

// Sets (or, with no value, removes) a variable for this process and the programs it launches.
bool SetEnvironmentValue(std::wstring_view name, std::optional<std::wstring_view> value);

// Waits until the pipe holds a byte, then takes what is there, at most `capacity` bytes; false when the
// read fails (the writer has gone, say).
[[nodiscard]] bool ReadBlocking(platform::PipeReader& pipe, char* buffer, std::size_t capacity,
                                std::size_t& count);

} // namespace bench
