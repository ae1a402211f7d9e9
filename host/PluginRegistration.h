// What the host asks a source-control library before it creates a plug-in: the list of plug-in ids,
// the description of each, and the creation itself. The record layout is the host's (64-bit).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/HostContainers.h"
#include "host/HostTypes.h"
#include "host/ISourceControl.h"

namespace AK::Wwise {

// The host's list of plug-in GUIDs; the library appends through slot 4.
using IPluginIDList = IList<GUID>;

// The description of one plug-in, filled by the library at the listed byte offsets. Fields the library
// does not write keep what the host put there.
struct PluginInfo {
  BSTR name;                         // 0: shown by the host; a system string the host owns afterwards
  std::uint32_t version;             // 8
  bool showConfigurationDialog;      // 12
  std::uint32_t updateCommandId;     // 16
  std::uint32_t checkinCommandId;    // 20
  std::uint32_t renameCommandId;     // 24
  std::uint32_t moveCommandId;       // 28
  std::uint32_t addCommandId;        // 32
  std::uint32_t deleteCommandId;     // 36
  std::uint32_t undoCommandId;       // 40
  std::uint32_t diffCommandId;       // 44
  std::uint32_t checkoutCommandId;   // 48
  std::uint32_t renameNoUiCommandId; // 52
  std::uint32_t moveNoUiCommandId;   // 56
  std::uint32_t reserved60;          // 60: the host's
  std::uint32_t deleteNoUiCommandId; // 64
  std::uint32_t reserved68;          // 68: the host's
  std::uint32_t reserved72;          // 72: the host's
  bool statusIconsAvailable;         // 76
};

static_assert(sizeof(void*) != 8 || offsetof(PluginInfo, version) == 8);
static_assert(offsetof(PluginInfo, showConfigurationDialog) == sizeof(BSTR) + 4);
static_assert(sizeof(void*) != 8 || offsetof(PluginInfo, updateCommandId) == 16);
static_assert(sizeof(void*) != 8 || offsetof(PluginInfo, moveNoUiCommandId) == 56);
static_assert(sizeof(void*) != 8 || offsetof(PluginInfo, deleteNoUiCommandId) == 64);
static_assert(sizeof(void*) != 8 || offsetof(PluginInfo, statusIconsAvailable) == 76);

} // namespace AK::Wwise

// The three exports, plain C functions exported by name.
using AkGetPluginIDListFunction = AK::Wwise::Position (*)(AK::Wwise::IPluginIDList* list);
using AkGetPluginInfoFunction = void (*)(const GUID* guid, AK::Wwise::PluginInfo* info);
using AkCreatePluginFunction = AK::Wwise::ISourceControl* (*)(const GUID* guid);

inline constexpr const char* AkGetPluginIDListName = "AkSourceControlGetPluginIDList";
inline constexpr const char* AkGetPluginInfoName = "AkSourceControlGetPluginInfo";
inline constexpr const char* AkCreatePluginName = "AkSourceControlCreatePlugin";
