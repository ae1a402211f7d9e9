/*
 * Loads a plug-in library by path, resolves its three entry points, and turns GUIDs into text and
 * back. PluginIds and the header's inline methods call straight through the pointers that Load
 * resolved, which is why Load hands out an object only when all three were found. FormatGuid and
 * ParseGuid share one braced layout of 38 characters.
 */
#include "PluginLibrary.h"

#include "StandInContainers.h"

#include <cstdio>
#include <cwchar>

namespace hostsim {

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::wstring& path, std::wstring& error) {
  auto library = Library::Open(path, error);
  if (!library) {
    return nullptr;
  }
  auto plugin = std::unique_ptr<PluginLibrary>(new PluginLibrary());
  plugin->getIdList_ = reinterpret_cast<AkGetPluginIDListFunction>(library->Symbol(AkGetPluginIDListName));
  plugin->getInfo_ = reinterpret_cast<AkGetPluginInfoFunction>(library->Symbol(AkGetPluginInfoName));
  plugin->create_ = reinterpret_cast<AkCreatePluginFunction>(library->Symbol(AkCreatePluginName));
  if (plugin->getIdList_ == nullptr || plugin->getInfo_ == nullptr || plugin->create_ == nullptr) {
    error = L"the library does not export the three source-control entry points";
    return nullptr;
  }
  // The pointers stay valid only while the library is loaded, so the object takes ownership of it
  // here.
  plugin->library_ = std::move(library);
  return plugin;
}

std::vector<GUID> PluginLibrary::PluginIds() const {
  List<GUID> list;
  getIdList_(&list);
  return list.Items();
}

std::wstring FormatGuid(const GUID& guid) {
  wchar_t text[64];
  std::swprintf(text, 64, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned int>(guid.Data1), static_cast<unsigned int>(guid.Data2),
                static_cast<unsigned int>(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

bool ParseGuid(const std::wstring& text, GUID& guid) {
  unsigned int d1 = 0;
  unsigned int d2 = 0;
  unsigned int d3 = 0;
  unsigned int b[8] = {};
  const int read = std::swscanf(text.c_str(), L"{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &d1, &d2, &d3,
                                &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7]);
  // All eleven fields must convert, but %8x and %4x also accept fewer digits:
  // {1-2-3-0405-060708090A0B} converts eleven and is refused for its 25 characters. The caller's
  // guid is untouched on failure.
  if (read != 11 || text.size() != 38) {
    return false;
  }
  guid.Data1 = d1;
  guid.Data2 = static_cast<unsigned short>(d2);
  guid.Data3 = static_cast<unsigned short>(d3);
  for (int i = 0; i < 8; ++i) {
    guid.Data4[i] = static_cast<unsigned char>(b[i]);
  }
  return true;
}

} // namespace hostsim
