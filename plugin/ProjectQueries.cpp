// Whole-project questions: missing, changed and controlled files.
#include "commands/StatusQuery.h"
#include "platform/files.h"
#include "plugin/Guard.h"
#include "plugin/ProjectRules.h"
#include "plugin/TrellicSourceControl.h"
#include "plugin/WorkspacePaths.h"

namespace {

bool IsExistingDirectory(const std::wstring& path) {
  return platform::QueryPath(path) == platform::PathState::Directory;
}

} // namespace

TrellicSourceControl::OperationResult TrellicSourceControl::GetMissingFiles(const StringList& directories,
                                                                            StringList& missing) {
  return Guarded(OperationResult_Succeed, [&] {
    // The one request that refills both caches, whatever they held.
    lockMapStale = true;
    statusCacheStale = true;
    RefreshStatusCache();
    RefreshLocks();
    if (session == nullptr) {
      return OperationResult_Succeed;
    }
    for (const std::wstring& directory : ToArray(directories)) {
      if (!IsExistingDirectory(directory)) {
        continue;
      }
      const std::size_t depth = BackslashDepth(directory);
      std::vector<std::wstring> paths;
      std::vector<StatusFlags> flags;
      // A failed query reports no item, which only leaves files out.
      (void)QueryChangedItems(*session, directory, paths, flags);
      for (std::size_t i = 0; i < paths.size(); ++i) {
        if (IsMissingState(flags[i]) && BackslashDepth(paths[i]) == depth + 1) {
          missing.AddTail(paths[i].c_str());
        }
      }
    }
    return OperationResult_Succeed;
  });
}

TrellicSourceControl::OperationResult TrellicSourceControl::GetChangedFiles(unsigned int, const StringList*,
                                                                            StringList& files,
                                                                            FilenameToStatusMap& statusMap) {
  return Guarded(OperationResult_Failed, [&] {
    std::vector<std::wstring> paths;
    std::vector<StatusFlags> flags;
    if (session == nullptr || !QueryChangedItems(*session, settings.projectPath, paths, flags).ok) {
      return OperationResult_Failed;
    }
    // The lock map is read as it stands: this request never refreshes it.
    std::wstring key;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      // A path that no longer exists, such as a deleted file, stays in the answer.
      if (IsUnchangedState(flags[i]) || IsExistingDirectory(paths[i])) {
        continue;
      }
      files.AddTail(paths[i].c_str());
      PutStatusEntry(statusMap, paths[i], flags[i], key);
    }
    return OperationResult_Succeed;
  });
}

TrellicSourceControl::OperationResult TrellicSourceControl::GetControlledStates(const StringList& files,
                                                                                BooleanList& controlled) {
  return Guarded(OperationResult_Failed, [&] {
    std::vector<StatusFlags> values;
    if (!QueryProjectStatus(ToArray(files), values)) {
      return OperationResult_Failed;
    }
    for (const StatusFlags value : values) {
      controlled.AddTail(!IsUncontrolledState(value));
    }
    return OperationResult_Succeed;
  });
}
