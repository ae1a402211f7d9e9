// POSIX build: no resources; an icon handle points to a record that names the resource id it stands for.
#include "platform/icons.h"

#include <algorithm>
#include <map>

struct HICON__ {
  int resourceId;
};

namespace platform {

HICON LoadSharedIcon(int resourceId) {
  if (resourceId <= 0) {
    return nullptr;
  }
  // Map nodes never move, so a handle stays valid and the same for the life of the module.
  static std::map<int, HICON__> icons;
  return &icons.try_emplace(resourceId, HICON__{resourceId}).first->second;
}

int SharedIconResourceId(HICON icon, const void*, std::span<const int> resourceIds) {
  if (icon == nullptr) {
    return 0;
  }
  const int id = icon->resourceId;
  return std::find(resourceIds.begin(), resourceIds.end(), id) != resourceIds.end() ? id : 0;
}

} // namespace platform
