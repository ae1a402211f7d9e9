// Icons from a module's own resources, as the host draws them over its file icons.
#pragma once

#include "platform/host_types.h"

namespace platform {

// The shared 16 x 16 icon with the numeric resource id `resourceId` from the resources of the module
// that holds this code (ThisModule()); null when it has none. Shared icons belong to the system: the
// same id gives the same handle every time, and nobody destroys them.
[[nodiscard]] HICON LoadSharedIcon(int resourceId);

} // namespace platform
