// File status texts, lock owners and overlay icons, with the lock and status caches.
#include "commands/LockQuery.h"
#include "commands/StatusQuery.h"
#include "platform/system_string.h"
#include "plugin/Guard.h"
#include "plugin/StatusText.h"
#include "plugin/TrellicSourceControl.h"
#include "plugin/WorkspacePaths.h"

namespace {
constexpr const wchar_t* NoFileWarning = L"Warning: no file in the list";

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
  if (session == nullptr) {
    return false;
  }
  if (session->started()) {
    return true;
  }
  // The first request after a start that failed says why; the later ones fail quietly.
  if (const auto failure = session->TakeUnreportedStartFailure()) {
    WriteNotice(failure->message);
  }
  return false;
}

std::wstring TrellicSourceControl::LockOwnerText(std::wstring_view relativePath) const {
  const std::wstring* owner = caches.LockOwner(relativePath);
  return owner == nullptr ? std::wstring() : LockedByText(*owner);
}

std::wstring TrellicSourceControl::FileOwnerText(std::wstring_view file) const {
  // Most files hold no lock, and most workspaces none at all; then no file needs its relative path.
  if (!caches.MayHoldLock(file, WorkspaceRootLength(settings.workspacePath))) {
    return {};
  }
  return LockOwnerText(WorkspaceRelativeView(file, settings.workspacePath));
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
  return IconEntry{statusIcons[choice->index], AllocSystemString(choice->tooltip)};
}

const std::vector<std::wstring_view>*
TrellicSourceControl::QueryListStatus(const StringList& files, std::vector<StatusFlags>& values) {
  if (session == nullptr) {
    return nullptr;
  }
  std::vector<const wchar_t*>& texts = statusListTexts_;
  texts.clear();
  texts.reserve(files.GetCount());
  for (AK::Wwise::Position position = files.GetHeadPosition(); position != nullptr;) {
    const wchar_t* value = files.GetNext(position);
    texts.push_back(value == nullptr ? L"" : value);
  }
  // The query reads each name once, for its length as well.
  if (!QueryFilesStatus(*session, settings.projectPath, texts, statusListViews_, values).ok) {
    return nullptr;
  }
  return &statusListViews_;
}

void TrellicSourceControl::RefreshLocks() {
  const Outcome refreshed = caches.RefreshLocks(
      [&](LockMap& locks) { return session == nullptr ? Outcome::Success() : QueryLocks(*session, locks); });
  // Files then show no owner until the next invalidation; the log says why. A client that is not
  // running has said so once already, through the first request after its start failed.
  if (!refreshed.ok && session != nullptr && session->started()) {
    WriteNotice(refreshed.message);
  }
}

bool TrellicSourceControl::RefreshStatusCache(std::vector<std::wstring>& paths,
                                              std::vector<StatusFlags>& flags) {
  if (session == nullptr) {
    return false;
  }
  return caches
      .RefreshStatus(settings.workspacePath, paths, flags,
                     [&](std::vector<std::wstring>& listed, std::vector<StatusFlags>& states) {
                       return QueryChangedItems(*session, settings.projectPath, listed, states);
                     })
      .ok;
}

void TrellicSourceControl::InvalidateCaches() {
  caches.Invalidate();
}

TrellicSourceControl::OperationResult
TrellicSourceControl::CollectFileStatus(const StringList& files, FilenameToStatusMap* statusMap,
                                        std::vector<StatusFlags>* flags) {
  if (!SessionStarted()) {
    return OperationResult_Failed;
  }
  RefreshLocks();
  const unsigned int count = files.GetCount();
  if (count > 1) {
    std::vector<StatusFlags> local;
    std::vector<StatusFlags>& values = flags != nullptr ? *flags : local;
    const std::vector<std::wstring_view>* listed = QueryListStatus(files, values);
    if (listed == nullptr) {
      return OperationResult_Failed;
    }
    const std::vector<std::wstring_view>& names = *listed;
    if (statusMap == nullptr) {
      return OperationResult_Succeed;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      PutStatusEntry(*statusMap, names[i], values[i]);
    }
    return OperationResult_Succeed;
  }
  if (count == 0) {
    AddLogLine(NoFileWarning);
    return OperationResult_Succeed;
  }

  const wchar_t* head = files.GetHead();
  const std::wstring file = head == nullptr ? L"" : head;
  const std::wstring key = WorkspaceRelativePath(file, settings.workspacePath);
  StatusFlags value;
  if (const auto known = caches.KnownStatus(key)) {
    value = *known;
  } else if (const Outcome read = QueryPathStatus(*session, file, value); !read.ok) {
    // The file still shows as controlled and unchanged; the log tells that its state is not known.
    WriteNotice(read.message + L"\r\n" + file);
  }
  if (flags != nullptr) {
    flags->push_back(value);
  }
  if (statusMap != nullptr) {
    const std::wstring owner = LockOwnerText(key);
    const std::wstring& status = StatusText(value);
    HandOver(*statusMap, file.c_str(), StatusEntry{AllocSystemString(status), AllocSystemString(owner)});
  }
  return OperationResult_Succeed;
}

TrellicSourceControl::OperationResult
TrellicSourceControl::GetFileStatus(const StringList& files, FilenameToStatusMap& statusMap, unsigned int) {
  return Guarded(OperationResult_Failed, [&] { return CollectFileStatus(files, &statusMap, nullptr); });
}

TrellicSourceControl::OperationResult
TrellicSourceControl::GetFileStatusIcons(const StringList& files, FilenameToIconMap& iconMap, unsigned int) {
  return Guarded(OperationResult_Failed, [&] {
    if (!SessionStarted()) {
      return OperationResult_Failed;
    }
    // Always the project root, also for one file: the status cache is not consulted here.
    std::vector<StatusFlags> values;
    const std::vector<std::wstring_view>* listed = QueryListStatus(files, values);
    if (listed == nullptr) {
      return OperationResult_Failed;
    }
    const std::vector<std::wstring_view>& names = *listed;
    for (std::size_t i = 0; i < names.size(); ++i) {
      HandOver(iconMap, names[i].data(), MakeIconEntry(values[i]));
    }
    return OperationResult_Succeed;
  });
}

TrellicSourceControl::OperationResult
TrellicSourceControl::GetFileStatusAndIcons(const StringList& files, FilenameToStatusMap& statusMap,
                                            FilenameToIconMap& iconMap, unsigned int) {
  return Guarded(OperationResult_Failed, [&] {
    if (!SessionStarted()) {
      return OperationResult_Failed;
    }
    std::vector<StatusFlags> values;
    const std::vector<std::wstring_view>* listed = QueryListStatus(files, values);
    if (listed == nullptr) {
      return OperationResult_Failed;
    }
    const std::vector<std::wstring_view>& names = *listed;
    // The lock map is read as it stands: this request never refreshes it.
    for (std::size_t i = 0; i < names.size(); ++i) {
      HandOver(iconMap, names[i].data(), MakeIconEntry(values[i]));
      PutStatusEntry(statusMap, names[i], values[i]);
    }
    return OperationResult_Succeed;
  });
}
