// The one GUID that names this plug-in, and the comparison the exports make.
#pragma once

#include "host/HostTypes.h"

// {5A3C9E21-4B7D-4F18-9C62-D0E4A7B31F95}, in the standard 16-byte layout.
extern const GUID PluginGuid;

// True when the 16 bytes at guid equal the plug-in GUID (a null pointer never does).
bool IsPluginGuid(const GUID* guid);
