// The lock owners and the project root's states between two changes to the workspace's files.
#include "plugin/StatusCache.h"

#include "plugin/WorkspacePaths.h"

#include <algorithm>

void StatusCache::Invalidate() {
  locks_.clear();
  IndexLocks();
  status_.clear();
  MarkStale();
}

void StatusCache::MarkStale() {
  locksStale_ = true;
  statusStale_ = true;
}

const std::wstring* StatusCache::LockOwner(std::wstring_view relativePath) const {
  const auto found = locks_.find(relativePath);
  return found == locks_.end() ? nullptr : &found->second;
}

bool StatusCache::MayHoldLock(std::wstring_view file, std::wstring_view workspacePath) const {
  if (locks_.empty()) {
    return false;
  }
  // A file that names no more than the root, or lies outside it, has the relative path of the root.
  const std::size_t rootLength = WorkspaceRootLength(workspacePath);
  if (rootLocked_ || file.size() <= rootLength) {
    return true;
  }
  return lockPrints_.test(LockPrint(file.size() - rootLength, file));
}

std::size_t StatusCache::LockPrint(std::size_t length, std::wstring_view ending) {
  // The length and the last characters, where the names of one folder differ: they share the cache
  // line that ends the name, so a file that holds no lock costs no read of the rest of its name.
  std::size_t print = length;
  const std::size_t tail = std::min({length, ending.size(), LockPrintTail});
  for (const wchar_t c : ending.substr(ending.size() - tail)) {
    print = print * 31 + static_cast<std::size_t>(c);
  }
  return print % LockPrintBits;
}

void StatusCache::IndexLocks() {
  lockPrints_.reset();
  for (const auto& [path, owner] : locks_) {
    lockPrints_.set(LockPrint(path.size(), path));
  }
  // The relative path of nothing at all is the root's own.
  rootLocked_ = locks_.contains(WorkspaceRelativeView(std::wstring_view(), std::wstring_view()));
}

std::optional<StatusFlags> StatusCache::KnownStatus(const std::wstring& relativePath) const {
  if (const auto found = status_.find(relativePath); found != status_.end()) {
    return found->second;
  }
  if (statusStale_) {
    return std::nullopt;
  }
  return StatusFlags{};
}

void StatusCache::FillStatus(std::wstring_view workspacePath, const std::vector<std::wstring>& paths,
                             const std::vector<StatusFlags>& flags) {
  statusStale_ = false;
  status_.clear();
  status_.reserve(paths.size());
  for (std::size_t i = 0; i < paths.size() && i < flags.size(); ++i) {
    status_.try_emplace(WorkspaceRelativePath(paths[i], workspacePath), flags[i]);
  }
}
