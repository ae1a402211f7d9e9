// Windows build: LoadImage of shared icons.
#include "platform/icons.h"

#include <windows.h>

#include "platform/module.h"

namespace platform {

HICON LoadSharedIcon(int resourceId) {
  return static_cast<HICON>(
      LoadImageW(ThisModule(), MAKEINTRESOURCEW(resourceId), IMAGE_ICON, 16, 16, LR_SHARED));
}

} // namespace platform
