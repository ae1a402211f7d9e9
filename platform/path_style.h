// How this build writes paths: its separator: the one header the rest of the tree includes; each build's own
// version is chosen here.
#pragma once

#if defined(_WIN32)
#include "platform/win32/path_style.h"
#else
#include "platform/posix/path_style.h"
#endif
