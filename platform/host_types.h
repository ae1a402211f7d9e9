// The system types that the host contract uses (GUID, BSTR, handles, message parameters): the one header the
// rest of the tree includes; each build's own version is chosen here.
#pragma once

#if defined(_WIN32)
#include "platform/win32/host_types.h"
#else
#include "platform/posix/host_types.h"
#endif
