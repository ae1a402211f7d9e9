// POSIX build: no resources; an icon handle points to a record that names the resource id it stands for.
#include "platform/icons.h"

#include <map>

namespace platform {

HICON LoadSharedIcon(int resourceId) {
  if (resourceId <= 0) {
    return nullptr;
  }
  // Map nodes never move, so a handle stays valid and the same for the life of the module.
  static std::map<int, HICON__> icons;
  return &icons.try_emplace(resourceId, HICON__{resourceId}).first->second;
}

} // namespace platform
