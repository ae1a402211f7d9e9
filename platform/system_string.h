// System strings (BSTR): texts the plug-in allocates and hands to the host, which owns them afterwards.
#pragma once

#include <string_view>

#include "platform/host_types.h"

// A new system string holding text; null when the system cannot allocate it.
BSTR AllocSystemString(std::wstring_view text);
// Frees a system string; null is allowed.
void FreeSystemString(BSTR text);
// The text of a system string (empty for null).
std::wstring_view SystemStringView(BSTR text);
