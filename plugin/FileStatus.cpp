// File status texts, lock owners and overlay icons, with the lock and status caches.
#include <algorithm>

#include "commands/LockQuery.h"
#include "commands/StatusQuery.h"
#include "platform/files.h"
#include "platform/system_string.h"
#include "plugin/StatusFolder.h"
#include "plugin/StatusText.h"
#include "plugin/TrellicSourceControl.h"
#include "plugin/WorkspacePaths.h"

namespace {

using StatusEntry = AK::Wwise::ISourceControl::StatusEntry;
using IconEntry = AK::Wwise::ISourceControl::IconEntry;

// The host owns an entry's texts once its map holds the entry; a map whose allocation fails keeps
// nothing (as the standard containers do), so the texts are freed here, or nobody would.
void HandOver(AK::Wwise::IMap<StatusEntry>& map, const wchar_t* file, const StatusEntry& entry) {
  try {
    map.SetAt(file, entry);
  } catch (...) {
    FreeSystemString(entry.status);
    FreeSystemString(entry.owner);
    throw;
  }
}

void HandOver(AK::Wwise::IMap<IconEntry>& map, const wchar_t* file, const IconEntry& entry) {
  try {
    map.SetAt(file, entry);
  } catch (...) {
    FreeSystemString(entry.tooltip);
    throw;
  }
}
} // namespace

bool TrellicSourceControl::SessionStarted() {
  if (session_.Started()) {
    return true;
  }
  // The first request after a start that failed says why; the later ones fail quietly.
  if (const Outcome& failure = session_.StartFailure();
      !failure.ok && session_.StartFailureNumber() != toldStartFailure_) {
    toldStartFailure_ = session_.StartFailureNumber();
    WriteNotice(failure);
  }
  return false;
}

std::wstring TrellicSourceControl::LockOwnerText(std::wstring_view relativePath) const {
  const std::wstring* owner = caches_.LockOwner(relativePath);
  return owner == nullptr ? std::wstring() : LockedByText(*owner);
}

std::wstring TrellicSourceControl::FileOwnerText(std::wstring_view file) const {
  // Most files hold no lock, and most workspaces none at all; then no file needs its relative path.
  if (!caches_.MayHoldLock(file, settings_.workspacePath)) {
    return {};
  }
  return LockOwnerText(WorkspaceRelativeView(file, settings_.workspacePath));
}

void TrellicSourceControl::PutStatusEntry(FilenameToStatusMap& statusMap, std::wstring_view file,
                                          StatusFlags flags) const {
  // Both texts are made before either system string, so that a failing allocation leaks neither.
  const std::wstring owner = FileOwnerText(file);
  const std::wstring& status = StatusText(flags);
  HandOver(statusMap, file.data(), StatusEntry{AllocSystemString(status), AllocSystemString(owner)});
}

TrellicSourceControl::IconEntry TrellicSourceControl::MakeIconEntry(StatusFlags flags) const {
  const auto choice = StatusIcon(flags);
  if (!choice) {
    return IconEntry{nullptr, nullptr};
  }
  return IconEntry{statusIcons_[choice->index], AllocSystemString(choice->tooltip)};
}

bool TrellicSourceControl::QueryListStatus(std::span<const wchar_t* const> names, HostNames& views,
                                           std::vector<StatusFlags>& values) {
  // Files that lie below one folder are answered by that folder's status, which costs the client that
  // folder instead of the whole project.
  std::wstring_view folder = StatusFolderOf(names, settings_.projectPath);
  // A folder whose name no command line can carry, or that is not there as the host spells it (in another
  // letter case, on a file system that tells them apart), says nothing of the files: the root answers.
  if (folder.data() != settings_.projectPath.data() &&
      (StatusCommandText(folder).Refused() ||
       platform::QueryPath(std::wstring(folder)) != platform::PathState::Directory)) {
    folder = settings_.projectPath;
  }
  const Outcome asked = QueryFilesStatus(session_, folder, names, views, values);
  if (folder.data() == settings_.projectPath.data()) {
    return asked.ok;
  }
  // A folder the client would not answer for, and a file that may be one half of a move made on disk,
  // are told as the root tells them.
  const bool rootAnswersOtherwise = asked.ok
                                        ? std::any_of(values.begin(), values.end(), MayBeHalfOfALocalMove)
                                        : asked.headline == StatusNotAnswered;
  if (!rootAnswersOtherwise) {
    return asked.ok;
  }
  return QueryFilesStatus(session_, settings_.projectPath, names, views, values).ok;
}

bool TrellicSourceControl::CachedStatus(std::span<const wchar_t* const> names, HostNames& views,
                                        std::vector<StatusFlags>& values) const {
  views.assign(names.begin(), names.end());
  values.clear();
  values.reserve(names.size());
  for (const std::wstring_view name : views) {
    const auto known = caches_.KnownStatus(WorkspaceRelativePath(name, settings_.workspacePath));
    if (!known) {
      return false;
    }
    values.push_back(*known);
  }
  return true;
}

bool TrellicSourceControl::FindStatus(const StatusRoute& route, std::span<const wchar_t* const> names,
                                      HostNames& views, std::vector<StatusFlags>& values) {
  if (ClientInUse()) {
    if (route.needsOwners && caches_.LocksStale()) {
      return false;
    }
    if (CachedStatus(names, views, values)) {
      return true;
    }
    if (!route.failsWhenUnknown && names.size() == 1) {
      values.assign(1, StatusFlags{});
      return true;
    }
    return false;
  }
  if (route.refreshesLocks) {
    RefreshLocks();
  }
  if (names.size() != 1 || route.oneFile == StatusRoute::OneFile::Root) {
    return QueryListStatus(names, views, values);
  }
  views.assign(names.begin(), names.end());
  const std::wstring_view file = views.front();
  StatusFlags value;
  const auto known = route.oneFile == StatusRoute::OneFile::Cached
                         ? caches_.KnownStatus(WorkspaceRelativePath(file, settings_.workspacePath))
                         : std::nullopt;
  if (known) {
    value = *known;
  } else if (const Outcome read = QueryPathStatus(session_, file, value); !read.ok && route.tellsUnreadable) {
    // The file still shows as controlled and unchanged; the log tells that its state is not known.
    WriteNotice(read.Text() + L"\r\n" + std::wstring(file));
  }
  values.assign(1, value);
  return true;
}

void TrellicSourceControl::RefreshLocks() {
  const Outcome refreshed = caches_.RefreshLocks([&](LockMap& locks) { return QueryLocks(session_, locks); });
  // Files then show no owner until the next invalidation; the log says why. A client that is not
  // running has said so once already, through the first request after its start failed.
  if (!refreshed.ok && session_.Started()) {
    WriteNotice(refreshed);
  }
}

bool TrellicSourceControl::RefreshStatusCache(std::vector<std::wstring>& paths,
                                              std::vector<StatusFlags>& flags) {
  return caches_
      .RefreshStatus(settings_.workspacePath, paths, flags,
                     [&](std::vector<std::wstring>& listed, std::vector<StatusFlags>& states) {
                       return QueryChangedItems(session_, settings_.projectPath, listed, states);
                     })
      .ok;
}

void TrellicSourceControl::InvalidateCaches() {
  caches_.Invalidate();
}

TrellicSourceControl::OperationResult TrellicSourceControl::ServeStatus(const StatusRoute& route,
                                                                        const StringList& files,
                                                                        FilenameToStatusMap* statusMap,
                                                                        FilenameToIconMap* iconMap,
                                                                        std::vector<StatusFlags>* flags) {
  if (!SessionStarted()) {
    return OperationResult_Failed;
  }
  const std::vector<const wchar_t*> names = HostTexts(files);
  if (names.empty() && route.warnsWhenEmpty) {
    // The lock map is refreshed first, as for any list.
    if (route.refreshesLocks && !ClientInUse()) {
      RefreshLocks();
    }
    AddLogLine(std::wstring(NoFileWarning));
    return OperationResult_Succeed;
  }
  std::vector<StatusFlags> local;
  std::vector<StatusFlags>& values = flags != nullptr ? *flags : local;
  HostNames views;
  if (!FindStatus(route, names, views, values)) {
    values.clear();
    return OperationResult_Failed;
  }
  // The lock map is read as it stands: only the routes that refresh it read it anew.
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (iconMap != nullptr) {
      HandOver(*iconMap, views[i].data(), MakeIconEntry(values[i]));
    }
    if (statusMap != nullptr) {
      PutStatusEntry(*statusMap, views[i], values[i]);
    }
  }
  return OperationResult_Succeed;
}

TrellicSourceControl::OperationResult
TrellicSourceControl::GetFileStatus(const StringList& files, FilenameToStatusMap& statusMap, unsigned int) {
  return Slot(OperationResult_Failed,
              [&] { return ServeStatus(FileStatusRoute, files, &statusMap, nullptr, nullptr); });
}

TrellicSourceControl::OperationResult
TrellicSourceControl::GetFileStatusIcons(const StringList& files, FilenameToIconMap& iconMap, unsigned int) {
  return Slot(OperationResult_Failed,
              [&] { return ServeStatus(RootRoute, files, nullptr, &iconMap, nullptr); });
}

TrellicSourceControl::OperationResult
TrellicSourceControl::GetFileStatusAndIcons(const StringList& files, FilenameToStatusMap& statusMap,
                                            FilenameToIconMap& iconMap, unsigned int) {
  return Slot(OperationResult_Failed,
              [&] { return ServeStatus(RootRoute, files, &statusMap, &iconMap, nullptr); });
}
