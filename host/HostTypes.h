// The system types that the host contract's declarations use: GUID, BSTR, window, icon and module
// handles, and the window message parameters. On Windows they are the system's own; elsewhere the
// platform layer gives small stand-ins of the same shape.
#pragma once

#include "platform/host_types.h"
