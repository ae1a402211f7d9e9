// update, getfile, history and lock list: the commands that read the repository.
#include "CommandSupport.h"
#include "Text.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <system_error>
#include <unordered_map>

namespace trcsim {
namespace fs = std::filesystem;
namespace {

// The switches of one update. Updater does not read ignoreChanges; RunUpdate uses it to let a
// workspace with pending changes through. The dontMerge switch makes no item merge: it only keeps
// a skipped item from counting as a failure.
struct UpdateOptions {
  bool dontMerge = false;
  bool ignoreChanges = false;
  bool cloaked = false;
  bool override = false;
};

// State of one item on disk, taken before the update touches anything. An absent item counts as
// changed too, so code that cares about content to lose must test both fields.
struct LocalState {
  bool present = false;
  bool changed = false;
};

LocalState LocalStateOf(Workspace& workspace, WorkspaceItem& item) {
  LocalState state;
  DirEntry disk;
  const fs::path path = workspace.DiskPath(item.path);
  state.present = StatEntry(path, disk) && disk.directory == (item.kind == Kind::Directory);
  bool refreshed = false;
  // The short circuit matters: ContentDiffers runs only when the file was found and disk is filled
  // in. A directory that is present is never changed. The refreshed flag can be dropped here
  // because both users of Updater save the workspace after a successful load anyway.
  state.changed = !state.present || (item.kind == Kind::File && ContentDiffers(item, disk, path, refreshed));
  return state;
}

// Looks at recorded flags only, not at the disk. A file edited without a checkout passes this test
// and is caught later by Updater, item by item.
bool HasPendingChanges(const Workspace& workspace) {
  for (const auto& item : workspace.items()) {
    if (item.added || item.checkedOut || item.deleted || item.moved) {
      return true;
    }
  }
  return false;
}

// Brings the items in scope to the repository's head, meant for a single Run. Both byItem_ and
// local_ hold positions in the workspace's item list, so that list must keep its size and order
// while head items are handled; new items wait in added_ for that reason. Scope, state and options
// are held by reference and must outlive the object.
class Updater {
public:
  Updater(Scope& scope, const RepositoryState& state, const UpdateOptions& options, std::string_view relative,
          Sink& out)
      : scope_(scope), workspace_(scope.workspace), state_(state), options_(options),
        scopeKey_(PathKey(relative)), out_(out) {}

  // Returns false when an item needed a merge that was not allowed to be skipped.
  bool Run() {
    auto& items = workspace_.items();
    local_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Items that are only added have no repository id yet and can match no head entry, so they
      // stay out of the map.
      if (items[i].item > 0) {
        byItem_.emplace(items[i].item, i);
      }
      // Measured for all items up front: once a directory has been moved, its children would no
      // longer be found at their recorded paths and would look changed.
      local_[i] = LocalStateOf(workspace_, items[i]);
    }
    std::vector<const HeadItem*> head;
    for (const auto& [id, item] : state_.head) {
      head.push_back(&item);
    }
    std::sort(head.begin(), head.end(),
              [](const HeadItem* a, const HeadItem* b) { return PathLess(a->path, b->path); });
    for (const HeadItem* item : head) {
      UpdateItem(*item);
    }
    // Removal comes first, while local_ still lines up with the item list. Only then are the new
    // items appended, and Reindex follows so that lookups by path see the final positions.
    RemoveDeleted();
    for (auto& item : added_) {
      workspace_.items().push_back(std::move(item));
    }
    workspace_.Reindex();
    return !mergeNeeded_;
  }

  bool changed() const { return changed_; }

private:
  bool InScope(std::string_view path) const { return IsSameOrBelow(PathKey(path), scopeKey_); }

  void Skip(const std::string& path, std::string_view why) {
    out_.Line("Skipped " + workspace_.Absolute(path) + ": " + std::string(why));
  }

  void UpdateItem(const HeadItem& head) {
    if (!InScope(head.path) || head.path.empty()) {
      return;
    }
    // Applies to items already loaded as well as new ones: a cloaked item gets no newer revision
    // unless the cloaked option is given.
    if (!options_.cloaked && workspace_.cloaked().Covers(head.path)) {
      return;
    }
    const auto found = byItem_.find(head.item);
    if (found == byItem_.end()) {
      Download(head);
      return;
    }
    WorkspaceItem& item = workspace_.items()[found->second];
    const LocalState& local = local_[found->second];
    // Compares the origin, not the current path, so a move made locally does not look like a move
    // in the repository. A current item is left alone whatever its state on disk.
    if (item.revision == head.revision && item.origin == head.path) {
      return;
    }
    // Pending work is kept even with --override; that option only gives up changes found on disk,
    // which includes a missing file.
    const bool pending = item.checkedOut || item.deleted || item.moved;
    if (pending || (local.changed && !options_.override)) {
      SkipChanged(item);
      return;
    }
    // The move must precede the download, because it sets item.path, and the new content is
    // written to that path.
    if (item.origin != head.path && !MoveOnDisk(item, head.path)) {
      return;
    }
    // Directories have no content to fetch and just take the new revision number. If a file cannot
    // be written, the item keeps its old number, so the record does not claim content that was not
    // loaded.
    if (item.revision != head.revision && item.kind == Kind::File &&
        (!LoadRevision(scope_, head.revision, workspace_.DiskPath(item.path)) ||
         !workspace_.RecordDisk(item))) {
      Skip(item.path, "its new revision cannot be written.");
      return;
    }
    item.revision = head.revision;
    changed_ = true;
    out_.Line("Updated " + workspace_.Absolute(item.path));
  }

  // Both branches leave the item as it is; they differ in the result. Without --dontmerge,
  // mergeNeeded_ makes Run return false and the update command ends with code 1, although other
  // items may have been updated.
  void SkipChanged(const WorkspaceItem& item) {
    if (options_.dontMerge) {
      Skip(item.path, "it has local changes and a newer revision (not merged: --dontmerge).");
      return;
    }
    mergeNeeded_ = true;
    Skip(item.path, "it has local changes and a newer revision; this client does not merge.");
  }

  bool MoveOnDisk(WorkspaceItem& item, const std::string& to) {
    std::error_code code;
    const fs::path fromPath = workspace_.DiskPath(item.path);
    const fs::path toPath = workspace_.DiskPath(to);
    // When a directory was renamed just before, its children went along: with Audio now at Sound,
    // Audio/a.wav is gone and Sound/a.wav is there, so for the child only the record changes.
    if (fs::exists(fromPath, code) && !fs::exists(toPath, code)) {
      fs::create_directories(toPath.parent_path(), code);
      fs::rename(fromPath, toPath, code);
      // One check covers both calls: if the parent directory could not be made, the rename fails
      // as well and sets the code.
      if (code) {
        Skip(item.path, "it cannot be moved to " + workspace_.Absolute(to) + ".");
        return false;
      }
    }
    out_.Line("Moved " + workspace_.Absolute(item.path) + " to " + workspace_.Absolute(to));
    // Path and origin may be set alike because items with a pending local move were skipped before
    // this call.
    item.path = to;
    item.origin = to;
    changed_ = true;
    return true;
  }

  void Download(const HeadItem& head) {
    std::error_code code;
    const fs::path disk = workspace_.DiskPath(head.path);
    // A private file on the path is not overwritten. A private directory is no obstacle: it is
    // taken over as the controlled one, and its content stays.
    if (workspace_.Find(head.path) >= 0 || (head.kind == Kind::File && fs::exists(disk, code))) {
      Skip(head.path, "another item stands on its path.");
      return;
    }
    WorkspaceItem item;
    item.path = head.path;
    item.origin = head.path;
    item.kind = head.kind;
    item.item = head.item;
    item.revision = head.revision;
    if (head.kind == Kind::Directory) {
      fs::create_directories(disk, code);
    } else if (!LoadRevision(scope_, head.revision, disk)) {
      Skip(head.path, "its revision cannot be written.");
      return;
    }
    workspace_.RecordDisk(item);
    out_.Line("Downloaded " + workspace_.Absolute(item.path));
    added_.push_back(std::move(item));
    changed_ = true;
  }

  // Items that the repository no longer has leave the disk, unless they carry local work.
  void RemoveDeleted() {
    auto& items = workspace_.items();
    std::vector<std::size_t> gone;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const WorkspaceItem& item = items[i];
      // Passes over items without a repository id, the root, items still in the head and those
      // outside the scope. The scope is tested on the origin, the repository's path, since a local
      // move may have changed the other.
      if (item.item <= 0 || item.path.empty() || state_.head.count(item.item) > 0 || !InScope(item.origin)) {
        continue;
      }
      // A file that is already missing counts as changed but has nothing to lose, so its record
      // may go.
      if (item.checkedOut || item.moved || (local_[i].changed && local_[i].present)) {
        Skip(item.path, "it was deleted in the repository but has local changes.");
        continue;
      }
      gone.push_back(i);
    }
    std::error_code code;
    // Erases from the back so that the positions still to come stay valid: with 2 and 5 in the
    // list, erasing 2 first would shift 5 to 4. The line is printed before the erase because item
    // refers to the erased element.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
      const WorkspaceItem& item = items[*it];
      // A directory goes only when empty: private content in it stays.
      fs::remove(workspace_.DiskPath(item.path), code);
      out_.Line("Removed " + workspace_.Absolute(item.path));
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(*it));
      changed_ = true;
    }
  }

  Scope& scope_;
  Workspace& workspace_;
  const RepositoryState& state_;
  const UpdateOptions& options_;
  std::string scopeKey_;
  Sink& out_;
  std::unordered_map<long long, std::size_t> byItem_;
  std::vector<LocalState> local_;
  std::vector<WorkspaceItem> added_;
  bool mergeNeeded_ = false;
  bool changed_ = false;
};

// The item a path names: a controlled item with a repository history.
const WorkspaceItem* HistoryItem(const Scope& scope, const Target& target, Sink& out) {
  const Workspace& workspace = scope.workspace;
  const long long index = workspace.Find(target.relative);
  const WorkspaceItem* item = index >= 0 ? &workspace.items()[static_cast<std::size_t>(index)] : nullptr;
  if (item == nullptr) {
    for (const auto& candidate : workspace.items()) {
      // Lets a locally moved item be named by its old path too, as long as no other item now
      // stands there.
      if (candidate.moved && PathKey(candidate.origin) == PathKey(target.relative)) {
        item = &candidate;
      }
    }
  }
  if (item == nullptr) {
    out.Line("The item " + target.absolute + " is not under source control.");
    return nullptr;
  }
  if (item->item <= 0) {
    out.Line("The item " + target.absolute + " is added and has no revision in the repository yet.");
    return nullptr;
  }
  return item;
}

// Opens the workspace, the repository's state and the controlled item that `path` names.
const WorkspaceItem* OpenItem(const Context& context, const std::string& path, std::optional<Scope>& scope,
                              Target& target, RepositoryState& state, Sink& out) {
  // The returned pointer points into the item list inside scope, so the caller must keep scope
  // alive and must not change that list while using it.
  std::vector<Target> targets;
  std::string error;
  if (!OpenScope(context, AbsoluteArgument(context, path), scope, out) ||
      !ResolveTargets(context, *scope, {path}, targets, out) || !OpenRepository(*scope, out)) {
    return nullptr;
  }
  if (!scope->repository->Load(state, error)) {
    out.Line(error);
    return nullptr;
  }
  target = targets[0];
  return HistoryItem(*scope, target, out);
}

std::string DateText(long long seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  // The date is in UTC, so it does not depend on the machine's time zone. The result of gmtime is
  // copied at once because it lives in a buffer the library may reuse.
  std::tm parts{};
  if (const std::tm* utc = std::gmtime(&time)) {
    parts = *utc;
  }
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// Replaces {0} to {6} and copies everything else as it is, {7} and lone braces included. With
// revision 12 in changeset 5, "{0} cs:{1}" gives "12 cs:5". If the changeset is unknown, its date,
// comment and user become empty text.
std::string FormatRevision(std::string_view format, const Revision& revision, const Changeset* changeset) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const bool field = format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}';
    if (!field || format[i + 1] < '0' || format[i + 1] > '6') {
      out += format[i];
      continue;
    }
    switch (format[i + 1]) {
    case '0':
      out += std::to_string(revision.revision);
      break;
    case '1':
      out += std::to_string(revision.changeset);
      break;
    case '2':
      out += changeset ? DateText(changeset->time) : std::string();
      break;
    case '3':
      out += "/main";
      break;
    case '4':
      out += changeset ? changeset->comment : std::string();
      break;
    case '5':
      out += changeset ? changeset->user : std::string();
      break;
    // The range test above leaves only {6} for this case.
    default:
      out += "/" + revision.path;
      break;
    }
    i += 2;
  }
  return out;
}

} // namespace

Answer LoadWholeHead(Scope& scope, Sink& out) {
  RepositoryState state;
  std::string error;
  if (!OpenRepository(scope, out)) {
    return {1, Ending::Marker};
  }
  if (!scope.repository->Load(state, error)) {
    return Fail(out, error);
  }
  const UpdateOptions options;
  // The empty relative path stands for the workspace root and puts everything in scope.
  Updater updater(scope, state, options, std::string_view(), out);
  updater.Run();
  scope.workspace.config().changeset = state.lastChangeset;
  if (!scope.workspace.Save(error)) {
    return Fail(out, error);
  }
  return {};
}

Answer RunUpdate(const Context& context, const std::vector<Argument>& arguments, std::size_t first,
                 bool partial, Sink& out) {
  Options options;
  std::string error;
  if (!ReadOptions(arguments, first,
                   {"--dontmerge", "--ignorechanges", "--cloaked", "--override", "--silent"}, options,
                   error)) {
    return Fail(out, error);
  }
  if (options.positional.size() > 1) {
    return Fail(out, "Usage: update [<path>] [--dontmerge] [--ignorechanges]");
  }
  // Without a path the working directory is the target, so a run from a subfolder updates just
  // that subfolder.
  const std::string path =
      options.positional.empty() ? context.cwd : AbsoluteArgument(context, options.positional[0]);
  std::optional<Scope> scope;
  std::vector<Target> targets;
  if (!OpenScope(context, path, scope, out) || !CheckForm(*scope, partial, "update", out) ||
      !ResolveTargets(context, *scope, {path}, targets, out) || !OpenRepository(*scope, out)) {
    return {1, Ending::Marker};
  }
  UpdateOptions update;
  update.dontMerge = options.Has("--dontmerge");
  update.ignoreChanges = options.Has("--ignorechanges");
  update.cloaked = options.Has("--cloaked");
  update.override = options.Has("--override");
  Workspace& workspace = scope->workspace;
  // The partial form goes ahead despite pending changes; Updater then skips the items concerned
  // one by one.
  if (!partial && !update.ignoreChanges && HasPendingChanges(workspace)) {
    return Fail(
        out, "The workspace has pending changes: check them in, undo them, or update with --ignorechanges.");
  }
  RepositoryState state;
  if (!scope->repository->Load(state, error)) {
    return Fail(out, error);
  }
  Updater updater(*scope, state, update, targets[0].relative, out);
  const bool merged = updater.Run();
  // The workspace's changeset number advances only when the root was the target. After an update
  // of a subfolder the rest may still be older, so the number stays.
  if (targets[0].relative.empty()) {
    workspace.config().changeset = state.lastChangeset;
  }
  // Saved even when some items were skipped, since the others have already changed on disk and the
  // records must follow.
  if (!workspace.Save(error)) {
    return Fail(out, error);
  }
  const std::string changeset = "cs:" + std::to_string(state.lastChangeset);
  out.Line(updater.changed() ? "Updated the workspace to " + changeset + "."
                             : "The workspace is up to date (" + changeset + ").");
  return {merged ? 0 : 1, Ending::Marker};
}

Answer RunGetFile(const Context& context, const std::vector<Argument>& arguments, Sink& out) {
  Options options;
  std::string error;
  if (!ReadOptions(arguments, 1, {"--file"}, options, error)) {
    return Fail(out, error);
  }
  const std::string* file = options.Value("--file");
  if (options.positional.size() != 1 || file == nullptr || file->empty()) {
    return Fail(out, "Usage: getfile <path> --file=<destination>");
  }
  std::optional<Scope> scope;
  Target target;
  RepositoryState state;
  const WorkspaceItem* item = OpenItem(context, options.positional[0], scope, target, state, out);
  if (item == nullptr) {
    return {1, Ending::Marker};
  }
  // Looks up the head by item id, so the newest revision is found even if the item was moved
  // locally or in the repository. The workspace is not saved, and its loaded revision stays as it
  // was.
  const auto head = state.head.find(item->item);
  if (head == state.head.end()) {
    return Fail(out, "The item " + target.absolute + " was deleted in the repository.");
  }
  if (head->second.kind != Kind::File) {
    return Fail(out, "The item " + target.absolute + " is a directory.");
  }
  const std::string destination = AbsoluteArgument(context, *file);
  if (!LoadRevision(*scope, head->second.revision, PathFromUtf8(destination))) {
    return Fail(out, "Cannot write the revision to " + destination + ".");
  }
  out.Line("Revision " + std::to_string(head->second.revision) + " of " + target.absolute + " written to " +
           destination);
  return {};
}

Answer RunHistory(const Context& context, const std::vector<Argument>& arguments, Sink& out) {
  Options options;
  std::string error;
  if (!ReadOptions(arguments, 1, {"--format"}, options, error)) {
    return Fail(out, error);
  }
  if (options.positional.size() != 1) {
    return Fail(out, "Usage: history [--format=<format>] <path>");
  }
  std::optional<Scope> scope;
  Target target;
  RepositoryState state;
  const WorkspaceItem* item = OpenItem(context, options.positional[0], scope, target, state, out);
  if (item == nullptr) {
    return {1, Ending::Marker};
  }
  std::unordered_map<long long, const Changeset*> changesets;
  for (const auto& changeset : state.changesets) {
    // The map stores pointers into state.changesets, which must not change while the map is in
    // use.
    changesets.emplace(changeset.id, &changeset);
  }
  const std::string* format = options.Value("--format");
  const std::string_view pattern =
      format ? std::string_view(*format) : std::string_view("{0} cs:{1} {2} {5} '{4}'");
  for (const auto& revision : state.revisions) {
    // Selecting by item id and not by path keeps the revisions from before a rename in the list;
    // each can print its own path through {6}.
    if (revision.item != item->item) {
      continue;
    }
    const auto found = changesets.find(revision.changeset);
    out.Line(FormatRevision(pattern, revision, found == changesets.end() ? nullptr : found->second));
  }
  return {};
}

Answer RunLockList(const Context& context, const std::vector<Argument>& arguments, Sink& out) {
  if (arguments.size() < 2 || arguments[1].text != "list") {
    return Fail(out, "Usage: lock list [--machinereadable] [--fieldseparator=<text>]");
  }
  Options options;
  std::string error;
  if (!ReadOptions(arguments, 2, {"--machinereadable", "--fieldseparator"}, options, error)) {
    return Fail(out, error);
  }
  std::optional<Scope> scope;
  std::vector<Lock> locks;
  // The locks live with the repository (the server): listing them reads none of the workspace's items.
  if (!OpenSettingsScope(context, scope, out) || !OpenRepository(*scope, out)) {
    return {1, Ending::Marker};
  }
  if (!scope->repository->LoadLocks(locks, error)) {
    return Fail(out, error);
  }
  const std::string* separator = options.Value("--fieldseparator");
  const std::string sep = separator ? *separator : std::string(" ");
  const bool machine = options.Has("--machinereadable");
  std::sort(locks.begin(), locks.end(),
            [](const Lock& a, const Lock& b) { return PathLess(a.path, b.path); });
  for (const auto& lock : locks) {
    if (machine) {
      // With the separator ; a lock reads 7;maya;ws;/Audio/a.wav: item id, owner, workspace name
      // and the path from the repository root. The path comes last.
      std::string line = std::to_string(lock.item);
      line.append(sep).append(lock.owner).append(sep).append(lock.workspaceName).append(sep);
      line.append("/").append(lock.path);
      out.Line(line);
    } else {
      out.Line("/" + lock.path + " locked by " + lock.owner + " in the workspace " + lock.workspaceName);
    }
  }
  return {};
}

} // namespace trcsim
