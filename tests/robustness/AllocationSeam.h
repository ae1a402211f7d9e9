// A seam in this executable's global operator new: once armed, the allocation with a chosen number
// throws std::bad_alloc, once. The plug-in linked into this executable allocates through it.
#pragma once

#include <cstddef>

namespace robust::allocation {

// The allocation numbered `failing` (0 is the first after arming) throws; the others succeed.
void Arm(std::size_t failing);
// Stops counting; the number of allocations made while armed.
std::size_t Disarm();
// Whether the planned allocation was reached (and so failed) since the last Arm.
[[nodiscard]] bool Failed();

} // namespace robust::allocation
