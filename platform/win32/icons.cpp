// Windows build: LoadImage of shared icons, and GetModuleHandleEx to find the module of an address.
#include "platform/icons.h"

#include <windows.h>

#include "platform/module.h"

namespace platform {

namespace {
HICON LoadShared(HINSTANCE module, int resourceId) {
  return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(resourceId), IMAGE_ICON, 16, 16, LR_SHARED));
}
} // namespace

HICON LoadSharedIcon(int resourceId) {
  return LoadShared(ThisModule(), resourceId);
}

int SharedIconResourceId(HICON icon, const void* addressInModule, std::span<const int> resourceIds) {
  if (icon == nullptr) {
    return 0;
  }
  HMODULE module = nullptr;
  const auto flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (GetModuleHandleExW(flags, static_cast<LPCWSTR>(addressInModule), &module) == 0) {
    return 0;
  }
  // The system hands out one handle per shared resource, so the plug-in's icon is the one loaded here.
  for (const int id : resourceIds) {
    if (LoadShared(module, id) == icon) {
      return id;
    }
  }
  return 0;
}

} // namespace platform
