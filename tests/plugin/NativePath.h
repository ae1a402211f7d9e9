// Paths in the tests are written as the Windows host writes them; this build's separator replaces the
// backslash, so the same cases hold for both builds.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/path_style.h"

inline std::wstring Native(std::wstring_view windowsForm) {
  std::wstring path(windowsForm);
  std::replace(path.begin(), path.end(), L'\\', platform::PathSeparator);
  return path;
}
