// POSIX build: the headless window behind the owner answers the file-open dialog.
#include "platform/file_picker.h"

#include "platform/posix/headless_window.h"

namespace platform {

namespace {
// What the system answers for a missing owner: an invalid pointer.
constexpr PickResult InvalidPointer = static_cast<PickResult>(0x80004003u);
} // namespace

PickResult ShowFileOpenDialog(HWND owner, const std::wstring& title, bool pickFolders, std::wstring& path) {
  if (owner == nullptr) {
    return InvalidPointer;
  }
  return static_cast<PickResult>(owner->PickPath(title, pickFolders, path));
}

} // namespace platform
