// The library's three entry points: the plug-in id list, the plug-in description and creation.
#include "host/PluginRegistration.h"
#include "platform/export_macros.h"
#include "plugin/Guard.h"
#include "plugin/PluginGuid.h"
#include "plugin/PluginInfo.h"
#include "plugin/TrellicSourceControl.h"

#include <new>

// Lets the host list the plug-in's id, read its description and create it. The bodies run through
// the guards, so a failure has a fallback such as null, and the latter two act only on a guid that
// IsPluginGuid accepts.
TRELLIC_EXPORT AK::Wwise::Position AkSourceControlGetPluginIDList(AK::Wwise::IPluginIDList* list) {
  return Guarded<AK::Wwise::Position>(nullptr,
                                      [&] { return list == nullptr ? nullptr : list->AddTail(PluginGuid); });
}

TRELLIC_EXPORT void AkSourceControlGetPluginInfo(const GUID* guid, AK::Wwise::PluginInfo* info) {
  GuardedVoid([&] {
    // For a null target or a foreign guid the host's structure stays as it was.
    if (info == nullptr || !IsPluginGuid(guid)) {
      return;
    }
    FillPluginInfo(*info);
  });
}

TRELLIC_EXPORT AK::Wwise::ISourceControl* AkSourceControlCreatePlugin(const GUID* guid) {
  return Guarded<AK::Wwise::ISourceControl*>(nullptr, [&]() -> AK::Wwise::ISourceControl* {
    if (!IsPluginGuid(guid)) {
      return nullptr;
    }
    // Failed allocation yields null here instead of throwing.
    return new (std::nothrow) TrellicSourceControl();
  });
}
