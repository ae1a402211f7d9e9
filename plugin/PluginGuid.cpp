/*
 * Holds the value of the plug-in's GUID and compares whole structures bytewise, which the size
 * assertion backs by ruling out padding.
 */
#include "plugin/PluginGuid.h"

#include <cstring>

const GUID PluginGuid = {0x5A3C9E21, 0x4B7D, 0x4F18, {0x9C, 0x62, 0xD0, 0xE4, 0xA7, 0xB3, 0x1F, 0x95}};

static_assert(sizeof(GUID) == 16);

bool IsPluginGuid(const GUID* guid) {
  return guid != nullptr && std::memcmp(guid, &PluginGuid, sizeof(GUID)) == 0;
}
