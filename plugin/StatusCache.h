// What the object remembers of the workspace between two changes to its files: the lock owners and the
// states of the project root's items, each with whether the client must be asked again.
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commands/LockQuery.h"
#include "commands/StatusFlags.h"
#include "shell/Outcome.h"

class StatusCache {
public:
  // Both empty and stale, as after construction; every change to the workspace's files ends here.
  void Invalidate();
  // Both stale, each keeping what it holds until it is refilled.
  void MarkStale();

  // --- the lock owners ---
  // When stale: empties the map and refills it through `query(LockMap&) -> Outcome`. The map counts as
  // fresh afterwards even when the query failed, so that files show no owner until the next
  // invalidation instead of every request asking again; the failure is returned for the caller to
  // tell. Success when nothing had to be asked.
  template <typename Query> Outcome RefreshLocks(Query&& query);
  [[nodiscard]] bool LocksStale() const { return locksStale_; }
  // The owner of a workspace-relative path, compared as written; null when nobody holds a lock on it.
  [[nodiscard]] const std::wstring* LockOwner(std::wstring_view relativePath) const;
  // Whether a file named by its full path may hold a lock, told from its name's end alone: false is sure,
  // true asks LockOwner with its path relative to `workspacePath` (WorkspaceRelativeView).
  [[nodiscard]] bool MayHoldLock(std::wstring_view file, std::wstring_view workspacePath) const;

  // --- the states of the project root's items ---
  // When stale: lists the project root through `query(paths, flags) -> Outcome`. On success the cache
  // holds each listed item under its path relative to `workspacePath` (the first line of a path wins)
  // and is fresh; on failure it keeps what it held and stays stale. `paths` and `flags` receive the
  // answer as printed, for a caller that reads it further. Success when nothing had to be asked.
  template <typename Query>
  Outcome RefreshStatus(std::wstring_view workspacePath, std::vector<std::wstring>& paths,
                        std::vector<StatusFlags>& flags, Query&& query);
  [[nodiscard]] bool StatusStale() const { return statusStale_; }
  // The flags of a workspace-relative path as far as the cache can tell: its entry when it has one, 0
  // when the cache is fresh (it then lists every item that has a state), none when the client must be
  // asked.
  [[nodiscard]] std::optional<StatusFlags> KnownStatus(const std::wstring& relativePath) const;

private:
  static constexpr std::size_t LockPrintBits = 4096;
  static constexpr std::size_t LockPrintTail = 8;
  // The length of a relative path and its last few characters, as a bit of lockPrints_.
  static std::size_t LockPrint(std::size_t length, std::wstring_view ending);
  void IndexLocks();
  void FillStatus(std::wstring_view workspacePath, const std::vector<std::wstring>& paths,
                  const std::vector<StatusFlags>& flags);

  LockMap locks_;
  // Most files hold no lock, and their relative path (the root compared in any letter case) and its hash
  // would be most of the lookup: a file whose print is not among the locks' is none of them.
  std::bitset<LockPrintBits> lockPrints_;
  // A lock on the workspace root's own path, which every file outside the root also names.
  bool rootLocked_ = false;
  bool locksStale_ = true;
  std::unordered_map<std::wstring, StatusFlags> status_;
  bool statusStale_ = true;
};

template <typename Query> Outcome StatusCache::RefreshLocks(Query&& query) {
  if (!locksStale_) {
    return Outcome::Success();
  }
  locksStale_ = false;
  locks_.clear();
  Outcome outcome = std::forward<Query>(query)(locks_);
  IndexLocks();
  return outcome;
}

template <typename Query>
Outcome StatusCache::RefreshStatus(std::wstring_view workspacePath, std::vector<std::wstring>& paths,
                                   std::vector<StatusFlags>& flags, Query&& query) {
  if (!statusStale_) {
    return Outcome::Success();
  }
  Outcome outcome = std::forward<Query>(query)(paths, flags);
  if (outcome.ok) {
    FillStatus(workspacePath, paths, flags);
  }
  return outcome;
}
