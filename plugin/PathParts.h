// Splitting paths into drive, directory, name and extension the way the system's own path functions
// do, for either path style, so that both styles can be tested on any build.
#pragma once

#include <string>
#include <string_view>

#include "platform/path_style.h"

struct PathStyle {
  wchar_t separator; // the separator the plug-in writes
  bool windows;      // drive letters, and '/' separates as well as '\'
};

inline constexpr PathStyle WindowsPathStyle{L'\\', true};
inline constexpr PathStyle PosixPathStyle{L'/', false};
inline constexpr PathStyle NativePathStyle =
    platform::PathSeparator == L'\\' ? WindowsPathStyle : PosixPathStyle;

struct PathParts {
  std::wstring drive;     // "C:" or empty
  std::wstring directory; // up to and including the last separator, or empty
  std::wstring name;      // the last element up to its last dot
  std::wstring extension; // from that dot, or empty
};

// The four parts of `path`; joined in order they give the path back.
[[nodiscard]] PathParts SplitPath(std::wstring_view path, PathStyle style = NativePathStyle);

// Drive and directory: the folder that holds the last element, with its final separator.
[[nodiscard]] std::wstring PathLocation(std::wstring_view path, PathStyle style = NativePathStyle);
// Name and extension: the last element.
[[nodiscard]] std::wstring PathFileName(std::wstring_view path, PathStyle style = NativePathStyle);

// The extension as the system's extension lookup finds it: from the last dot of the last element, but
// none when a blank follows that dot. Only the written separator ends an element here.
[[nodiscard]] std::wstring_view FindExtension(std::wstring_view path, PathStyle style = NativePathStyle);

// `folder` with the separator at its end; an empty folder stays empty.
[[nodiscard]] std::wstring WithFinalSeparator(std::wstring folder, PathStyle style = NativePathStyle);
