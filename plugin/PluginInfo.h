// Filling the host's description record of the plug-in.
#pragma once

#include "host/PluginRegistration.h"

inline constexpr const wchar_t* PluginName = L"Trellic SCM";

// Writes every field the plug-in describes; the host's own fields (60, 68, 72) stay as they are.
void FillPluginInfo(AK::Wwise::PluginInfo& info);
