// A plug-in library loaded by path, with its three exports resolved, as the authoring tool loads it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HostOs.h"
#include "host/PluginRegistration.h"

namespace hostsim {

class PluginLibrary {
public:
  // Loads the library and resolves the exports; empty with error set when any step fails.
  static std::unique_ptr<PluginLibrary> Load(const std::wstring& path, std::wstring& error);

  // The GUIDs the library lists.
  [[nodiscard]] std::vector<GUID> PluginIds() const;
  void GetInfo(const GUID& guid, AK::Wwise::PluginInfo& info) const { getInfo_(&guid, &info); }
  [[nodiscard]] AK::Wwise::ISourceControl* Create(const GUID& guid) const { return create_(&guid); }

  [[nodiscard]] AkGetPluginIDListFunction GetIdListExport() const { return getIdList_; }

private:
  std::unique_ptr<Library> library_;
  AkGetPluginIDListFunction getIdList_ = nullptr;
  AkGetPluginInfoFunction getInfo_ = nullptr;
  AkCreatePluginFunction create_ = nullptr;
};

// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} in upper case.
std::wstring FormatGuid(const GUID& guid);
// Reads the braced form back; false when the text is not a GUID.
bool ParseGuid(const std::wstring& text, GUID& guid);

} // namespace hostsim
