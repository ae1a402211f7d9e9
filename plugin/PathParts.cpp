// Path splitting as pure text functions.
#include "plugin/PathParts.h"

namespace {

// A Windows style accepts the forward slash in addition to its own separator.
bool IsSeparator(wchar_t c, PathStyle style) {
  return c == style.separator || (style.windows && c == L'/');
}

// The size is tested before path[1] is read, so empty and one-character paths have no drive.
std::size_t DriveLength(std::wstring_view path, PathStyle style) {
  return style.windows && path.size() >= 2 && path[1] == L':' ? 2 : 0;
}

// Where the last element starts: after the last separator, or after the drive.
std::size_t LastElementStart(std::wstring_view path, PathStyle style) {
  // The index runs one past the character examined, so the value returned is already the start of
  // the element. The loop stops at the drive: "C:a" gives 2.
  for (std::size_t i = path.size(); i > DriveLength(path, style); --i) {
    if (IsSeparator(path[i - 1], style)) {
      return i;
    }
  }
  return DriveLength(path, style);
}

} // namespace

// The four parts joined give the path back: "C:\a\b.txt" becomes "C:", "\a\", "b" and ".txt".
PathParts SplitPath(std::wstring_view path, PathStyle style) {
  const std::size_t driveEnd = DriveLength(path, style);
  const std::size_t nameStart = LastElementStart(path, style);
  const std::wstring_view element = path.substr(nameStart);
  // Searched in the last element only, so a dot in a folder name does not count. For ".cfg" the
  // name is empty.
  const std::size_t dot = element.rfind(L'.');
  const std::size_t nameLength = dot == std::wstring_view::npos ? element.size() : dot;
  return PathParts{std::wstring(path.substr(0, driveEnd)),
                   std::wstring(path.substr(driveEnd, nameStart - driveEnd)),
                   std::wstring(element.substr(0, nameLength)), std::wstring(element.substr(nameLength))};
}

std::wstring PathLocation(std::wstring_view path, PathStyle style) {
  return std::wstring(path.substr(0, LastElementStart(path, style)));
}

std::wstring PathFileName(std::wstring_view path, PathStyle style) {
  return std::wstring(path.substr(LastElementStart(path, style)));
}

// A separator or space after a dot cancels it, so "a.b c" has no extension. The result is a view
// into the caller's path and must not outlive it.
std::wstring_view FindExtension(std::wstring_view path, PathStyle style) {
  std::size_t dot = std::wstring_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == style.separator || path[i] == L' ') {
      dot = std::wstring_view::npos;
    } else if (path[i] == L'.') {
      dot = i;
    }
  }
  return dot == std::wstring_view::npos ? path.substr(path.size()) : path.substr(dot);
}

std::wstring WithFinalSeparator(std::wstring folder, PathStyle style) {
  // An empty folder stays empty; a lone separator would turn it into the root.
  if (!folder.empty() && folder.back() != style.separator) {
    folder.push_back(style.separator);
  }
  return folder;
}
