// The lock owners and the project root's states between two changes to the workspace's files.
#include "plugin/StatusCache.h"

#include "plugin/WorkspacePaths.h"

void StatusCache::Invalidate() {
  locks_.clear();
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
