// The plug-in module itself: its handle, through which its own resources are found.
#pragma once

#include "platform/host_types.h"

// The module that holds this code (the plug-in library), recorded when the library was loaded.
HINSTANCE ThisModule();
