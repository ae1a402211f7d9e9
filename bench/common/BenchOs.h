// What the benchmarks need of the system beyond the platform layer and the host stand-in's (whose
// HostOs.h sets the simulated client's switches in the environment): the blocking read that the floors
// of the session's reads are measured with.
#pragma once

#include <cstddef>

#include "platform/process.h"

namespace bench {

// Waits until the pipe holds a byte, then takes what is there, at most `capacity` bytes; false when the
// read fails (the writer has gone, say).
[[nodiscard]] bool ReadBlocking(platform::PipeReader& pipe, char* buffer, std::size_t capacity,
                                std::size_t& count);

} // namespace bench
