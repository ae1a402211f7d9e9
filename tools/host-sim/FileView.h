// The authoring tool's view of the project's files as a real window: each file's name beside the
// plug-in's overlay icon, its status text and its lock owner, as the system draws them.
#pragma once

#include <string>
#include <vector>

#include "host/HostTypes.h"

namespace hostsim {

struct FileViewRow {
  std::wstring name;
  std::wstring status;
  std::wstring owner;
  HICON icon = nullptr; // the plug-in's shared icon, or none
};

// Shows the rows in a list window titled `title` and saves a picture of it as a 24-bit bitmap file.
// Only the Windows build has such a window; elsewhere the answer is false with a reason.
bool SaveFileViewPicture(const std::wstring& title, const std::vector<FileViewRow>& rows,
                         const std::wstring& path, std::wstring& error);

} // namespace hostsim
