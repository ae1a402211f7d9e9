// POSIX build: there is no system list window to draw the file view with.
#if !defined(_WIN32)

#include "FileView.h"

namespace hostsim {

bool SaveFileViewPicture(const std::wstring&, const std::vector<FileViewRow>&, const std::wstring&,
                         std::wstring& error) {
  error = L"a picture of the file view needs the Windows build";
  return false;
}

} // namespace hostsim

#endif
