// The lock owners and the project root's states between two changes to the workspace's files.
#include "plugin/StatusCache.h"

#include "plugin/WorkspacePaths.h"

void StatusCache::Invalidate() {
  lockIndex_.clear();
  lockPrints_.reset();
  locks_.clear();
  status_.clear();
  MarkStale();
}

void StatusCache::MarkStale() {
  locksStale_ = true;
  statusStale_ = true;
}

const std::wstring* StatusCache::LockOwner(std::wstring_view relativePath) const {
  if (lockIndex_.empty() || !lockPrints_.test(LockPrint(relativePath))) {
    return nullptr;
  }
  const auto found = lockIndex_.find(relativePath);
  return found == lockIndex_.end() ? nullptr : found->second;
}

std::size_t StatusCache::LockPrint(std::wstring_view path) {
  if (path.empty()) {
    return 0;
  }
  const auto code = [&](std::size_t i) { return static_cast<std::size_t>(path[i]); };
  return (path.size() * 131 + code(path.size() - 1) * 31 + code(path.size() / 2)) % 4096;
}

void StatusCache::IndexLocks() {
  lockIndex_.clear();
  lockPrints_.reset();
  lockIndex_.reserve(locks_.size());
  for (const auto& [path, owner] : locks_) {
    lockIndex_.emplace(path, &owner);
    lockPrints_.set(LockPrint(path));
  }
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
