// Workspace-relative paths and path depth. Pure text functions.
#include "plugin/WorkspacePaths.h"

#include "commands/LetterCase.h"
#include "platform/path_style.h"

namespace {

constexpr std::wstring_view SeparatorOnly{platform::PathSeparatorText};

// Paths compare in the letter case of the status match, so that a file that matches its status line
// also finds its workspace-relative key.
bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  // Every file of a list usually spells the root exactly as the settings do.
  const std::wstring_view start = text.substr(0, prefix.size());
  // The exact comparison runs first, so letters are folded only when the spelling differs.
  return start == prefix || EqualInLetterCase(start, prefix);
}

} // namespace

std::wstring_view WorkspaceRelativeView(std::wstring_view path, std::wstring_view root) {
  if (path.empty() || root.empty()) {
    return SeparatorOnly;
  }
  const std::wstring_view base = root.substr(0, WorkspaceRootLength(root));
  if (!StartsWithIgnoringCase(path, base)) {
    return SeparatorOnly;
  }
  const std::wstring_view rest = path.substr(base.size());
  return rest.empty() ? SeparatorOnly : rest;
}

std::size_t WorkspaceRootLength(std::wstring_view root) {
  return !root.empty() && root.back() == platform::PathSeparator ? root.size() - 1 : root.size();
}

std::wstring WorkspaceRelativePath(std::wstring_view path, std::wstring_view root) {
  return std::wstring(WorkspaceRelativeView(path, root));
}

std::size_t BackslashDepth(std::wstring_view path) {
  std::size_t depth = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Only the first separator of a run counts, so \Audio\\a.wav has depth 2.
    if (path[i] == platform::PathSeparator && (i == 0 || path[i - 1] != platform::PathSeparator)) {
      ++depth;
    }
  }
  return depth;
}

bool PathWithin(std::wstring_view path, std::wstring_view folder) {
  const auto trimmed = [](std::wstring_view text) {
    while (!text.empty() && text.back() == platform::PathSeparator) {
      text.remove_suffix(1);
    }
    return text;
  };
  path = trimmed(path);
  folder = trimmed(folder);
  // A folder made up only of separators is empty after trimming and is refused here too.
  if (folder.empty()) {
    return false;
  }
  std::size_t p = 0;
  std::size_t f = 0;
  while (f < folder.size()) {
    if (p == path.size()) {
      return false;
    }
    const bool separator = folder[f] == platform::PathSeparator;
    if (separator != (path[p] == platform::PathSeparator)) {
      return false;
    }
    // Both indexes pass their whole run, however long each is, so C:\\WS\a.wav lies within C:\WS.
    // After trimming, neither text ends in a separator, so a character follows each run.
    if (separator) {
      while (f < folder.size() && folder[f] == platform::PathSeparator) {
        ++f;
      }
      while (p < path.size() && path[p] == platform::PathSeparator) {
        ++p;
      }
      continue;
    }
    if (path[p] != folder[f] && FoldLetterCase(path[p]) != FoldLetterCase(folder[f])) {
      return false;
    }
    ++p;
    ++f;
  }
  // The folder's text must end where a path component ends: for C:\WSX under C:\WS, p stops at 5
  // on the X, and the answer is false.
  return p == path.size() || path[p] == platform::PathSeparator;
}
