// How the library exports its entry points by name: the one header the rest of the tree includes; each
// build's own version is chosen here.
#pragma once

#if defined(_WIN32)
#include "platform/win32/export_macros.h"
#else
#include "platform/posix/export_macros.h"
#endif
