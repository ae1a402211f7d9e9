// Whole-project questions: missing, changed and controlled files.
#include "commands/StatusQuery.h"
#include "platform/files.h"
#include "plugin/ProjectRules.h"
#include "plugin/TrellicSourceControl.h"
#include "plugin/WorkspacePaths.h"

namespace {

bool IsExistingDirectory(const std::wstring& path) {
  return platform::QueryPath(path) == platform::PathState::Directory;
}

// Appends the items of a status answer that are missing files directly inside `directory`, as the
// client printed them.
void AppendMissing(const std::vector<std::wstring>& paths, const std::vector<StatusFlags>& flags,
                   const std::wstring& directory, AK::Wwise::IStringList& missing) {
  const std::size_t depth = BackslashDepth(directory);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (IsMissingState(flags[i]) && BackslashDepth(paths[i]) == depth + 1 &&
        PathWithin(paths[i], directory)) {
      missing.AddTail(paths[i].c_str());
    }
  }
}

} // namespace

TrellicSourceControl::OperationResult TrellicSourceControl::GetMissingFiles(const StringList& directories,
                                                                            StringList& missing) {
  return Slot(OperationResult_Succeed, [&] {
    // Without the client nothing can be listed, and the caches stay as they are.
    if (ClientInUse()) {
      return OperationResult_Succeed;
    }
    // The one request that refills both caches, whatever they held.
    caches_.MarkStale();
    std::vector<std::wstring> rootPaths;
    std::vector<StatusFlags> rootFlags;
    const bool rootListed = RefreshStatusCache(rootPaths, rootFlags);
    RefreshLocks();
    for (const std::wstring& directory : ToArray(directories)) {
      if (!IsExistingDirectory(directory)) {
        continue;
      }
      // The project root's answer already lists every item of a folder inside it.
      if (rootListed && PathWithin(directory, settings_.projectPath)) {
        AppendMissing(rootPaths, rootFlags, directory, missing);
        continue;
      }
      std::vector<std::wstring> paths;
      std::vector<StatusFlags> flags;
      // A failed query reports no item, which only leaves files out.
      (void)QueryChangedItems(session_, directory, paths, flags);
      AppendMissing(paths, flags, directory, missing);
    }
    return OperationResult_Succeed;
  });
}

TrellicSourceControl::OperationResult TrellicSourceControl::GetChangedFiles(unsigned int, const StringList*,
                                                                            StringList& files,
                                                                            FilenameToStatusMap& statusMap) {
  return Slot(OperationResult_Failed, [&] {
    std::vector<std::wstring> paths;
    std::vector<StatusFlags> flags;
    if (ClientInUse() || !QueryChangedItems(session_, settings_.projectPath, paths, flags).ok) {
      return OperationResult_Failed;
    }
    // The lock map is read as it stands: this request never refreshes it.
    for (std::size_t i = 0; i < paths.size(); ++i) {
      // A path that no longer exists, such as a deleted file, stays in the answer.
      if (IsUnchangedState(flags[i]) || IsExistingDirectory(paths[i])) {
        continue;
      }
      files.AddTail(paths[i].c_str());
      PutStatusEntry(statusMap, paths[i], flags[i]);
    }
    return OperationResult_Succeed;
  });
}

TrellicSourceControl::OperationResult TrellicSourceControl::GetControlledStates(const StringList& files,
                                                                                BooleanList& controlled) {
  return Slot(OperationResult_Failed, [&] {
    std::vector<StatusFlags> values;
    // No session check: on a session that has not started, the client command fails by itself.
    const std::vector<const wchar_t*> names = HostTexts(files);
    HostNames views;
    if (!FindStatus(RootRoute, names, views, values)) {
      return OperationResult_Failed;
    }
    for (const StatusFlags value : values) {
      controlled.AddTail(!IsUncontrolledState(value));
    }
    return OperationResult_Succeed;
  });
}
