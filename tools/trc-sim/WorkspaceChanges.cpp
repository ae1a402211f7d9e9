// add, checkin, checkout, undo, move and remove: the commands that change what a workspace holds.
#include "ArgumentSplitting.h"
#include "CommandSupport.h"
#include "Text.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <system_error>
#include <unordered_map>

namespace trcsim {
namespace fs = std::filesystem;
namespace {

// The steps every change command starts with: options, workspace, form, targets.
struct Prepared {
  // Prepare fills these in order and stops at the first failure, so scope and targets may be used
  // only after it returned true.
  Options options;
  std::optional<Scope> scope;
  std::vector<Target> targets;
};

// `form` is whether the command came in its partial form; commands without one pass nullopt.
bool Prepare(const Context& context, const std::vector<Argument>& arguments, std::size_t first,
             std::initializer_list<std::string_view> allowed, std::optional<bool> form,
             std::string_view command, Prepared& prepared, Sink& out) {
  // Each step prints its own message before the false return, so callers hand back a failing
  // answer without adding text.
  std::string error;
  if (!ReadOptions(arguments, first, allowed, prepared.options, error)) {
    out.Line(error);
    return false;
  }
  if (prepared.options.positional.empty()) {
    out.Line("The command " + std::string(command) + " needs at least one path.");
    return false;
  }
  // The first path alone decides which workspace the command works in; the other paths are then
  // resolved against that same scope.
  const std::string firstPath = AbsoluteArgument(context, prepared.options.positional[0]);
  if (!OpenScope(context, firstPath, prepared.scope, out)) {
    return false;
  }
  // This tests whether a form was given at all, not its value: false still runs the check, and
  // only nullopt skips it.
  if (form && !CheckForm(*prepared.scope, *form, command, out)) {
    return false;
  }
  return ResolveTargets(context, *prepared.scope, prepared.options.positional, prepared.targets, out);
}

// The index has to come from a successful Find or a scan, as a negative one is not caught here.
// The reference and the index both go stale once items are appended, erased or reindexed.
WorkspaceItem& ItemAt(Workspace& workspace, long long index) {
  return workspace.items()[static_cast<std::size_t>(index)];
}

// A removed item stays in the list, marked deleted, until its removal is checked in. Finding a
// path is therefore not enough to call it controlled.
bool IsControlled(const Workspace& workspace, std::string_view relative) {
  const long long index = workspace.Find(relative);
  return index >= 0 && !workspace.items()[static_cast<std::size_t>(index)].deleted;
}

using LockIndex = std::unordered_map<long long, const Lock*>;

// Maps a repository item id to its lock. The values point into the given vector, so the index must
// not be used after a lock is added to or erased from it. If an item had two locks, the first
// would be kept.
LockIndex IndexLocks(const std::vector<Lock>& locks) {
  LockIndex index;
  for (const auto& lock : locks) {
    index.emplace(lock.item, &lock);
  }
  return index;
}

// Returns null when nobody holds the item, so callers test the pointer before reading the owner or
// the workspace.
const Lock* LockOf(const LockIndex& locks, long long item) {
  const auto found = locks.find(item);
  return found == locks.end() ? nullptr : found->second;
}

// The set holds repository item ids, not workspace indices. A lock that another workspace holds on
// one of these items stays in place.
void ReleaseLocks(std::vector<Lock>& locks, const std::string& workspaceId,
                  const std::set<long long>& items) {
  locks.erase(std::remove_if(locks.begin(), locks.end(),
                             [&](const Lock& lock) {
                               return lock.workspaceId == workspaceId && items.count(lock.item) > 0;
                             }),
              locks.end());
}

std::string LockedText(const std::string& absolute, const Lock& lock) {
  return "The item " + absolute + " is locked by " + lock.owner + " in the workspace " + lock.workspaceName +
         ".";
}

// Drops the items at `indices` in one pass (the workspace is reindexed by the caller).
void EraseItems(Workspace& workspace, const std::vector<long long>& indices) {
  // Marking first lets the indices come in any order and repeat. With items A B C D and indices 3
  // and 1, C moves into slot 1 and the list is cut to A C.
  std::vector<bool> drop(workspace.items().size(), false);
  for (const long long index : indices) {
    drop[static_cast<std::size_t>(index)] = true;
  }
  std::size_t kept = 0;
  auto& items = workspace.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (drop[i]) {
      continue;
    }
    // Up to the first dropped item both positions are equal, and moving an item onto itself could
    // lose its strings.
    if (kept != i) {
      items[kept] = std::move(items[i]);
    }
    ++kept;
  }
  items.resize(kept);
}

WorkspaceItem NewItem(std::string relative, Kind kind) {
  WorkspaceItem item;
  // The origin is copied before the next line moves the string away; swapped, the origin would be
  // left with a moved-from value.
  item.origin = relative;
  item.path = std::move(relative);
  item.kind = kind;
  item.added = true;
  return item;
}

// ---- add ----

// Collects the items that an add makes, so that the workspace is sorted once at the end.
class Adder {
public:
  explicit Adder(Workspace& workspace) : workspace_(workspace) {}

  // Adds one path after its missing parents, then its content if asked. A path that is already
  // known is not appended again, but its folder is still walked, so a recursive add of a
  // controlled folder picks up what is new inside it.
  void Add(const std::string& relative, bool recursive) {
    DirEntry entry;
    StatEntry(workspace_.DiskPath(relative), entry);
    if (!Known(relative)) {
      AddParents(relative);
      Append(relative, entry.directory ? Kind::Directory : Kind::File);
    }
    if (!recursive || !entry.directory) {
      return;
    }
    std::vector<DirEntry> children;
    if (!ListDirectory(workspace_.DiskPath(relative), children)) {
      return;
    }
    // Sorting by name makes the order of the added paths, and so of the printed lines, independent
    // of how the disk lists them.
    std::sort(children.begin(), children.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    for (const auto& child : children) {
      const std::string path = JoinRelative(relative, child.name);
      // Only the metadata folder directly in the workspace root is skipped; a folder of that name
      // deeper down is treated like any other.
      if (relative.empty() && path == MetadataFolder) {
        continue;
      }
      // The ignore rules are applied to children found by the walk. A path handed to Add directly
      // is not tested, so an ignored item can still be added by naming it.
      if (workspace_.ignored().Covers(path)) {
        continue;
      }
      Add(path, true);
    }
  }

  // Sorts the new items in; returns their paths in the order they were added.
  const std::vector<std::string>& Finish() {
    // Call this once after the last Add. It makes the new items findable through the workspace,
    // and indices taken before it no longer hold. The returned list belongs to the adder and lives
    // as long as it does.
    workspace_.Reindex();
    return added_;
  }

private:
  // Items appended during this run are looked up in fresh_, since the workspace is reindexed only
  // in Finish. An item marked deleted counts as known too.
  bool Known(std::string_view relative) const {
    return workspace_.Find(relative) >= 0 || fresh_.count(PathKey(relative)) > 0;
  }

  // Walks up until it meets a known folder or the root, which collects the deepest folder first;
  // the second loop reverses that. For a/b/c.txt with neither folder known, missing becomes a/b, a
  // and the items are appended as a, then a/b.
  void AddParents(std::string_view relative) {
    std::vector<std::string> missing;
    for (auto parent = ParentOf(relative); !parent.empty() && !Known(parent); parent = ParentOf(parent)) {
      missing.emplace_back(parent);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      Append(*it, Kind::Directory);
    }
  }

  // The item list, the keys and the result list have to grow together: without the key, a second
  // file in the same new folder would append that folder again.
  void Append(const std::string& relative, Kind kind) {
    workspace_.items().push_back(NewItem(relative, kind));
    fresh_.insert(PathKey(relative));
    added_.push_back(relative);
  }

  Workspace& workspace_;
  // Keys of the items appended so far, in the form PathKey gives, so that lookups follow the
  // platform's rule for letter case.
  std::set<std::string> fresh_;
  std::vector<std::string> added_;
};

// ---- checkin ----

// The named paths of a command, to pick the entries of one status scan over their common folder.
class Targets {
public:
  explicit Targets(const std::vector<Target>& targets) {
    for (const auto& target : targets) {
      keys_.insert(PathKey(target.relative));
    }
    // Starts from the first target and cuts off the last name until every target lies within. For
    // src/a/x.c and src/b it goes from src/a/x.c to src/a to src, and paths with nothing in common
    // end at the root.
    common_ = targets.empty() ? std::string() : targets[0].relative;
    for (const auto& target : targets) {
      while (!PathWithin(target.relative, PathKey(common_))) {
        common_ = std::string(ParentOf(common_));
      }
    }
  }

  const std::string& common() const { return common_; }
  // True only for a path given on the command line itself, while Covers also accepts what lies
  // below one. TakePrivate needs the difference to tell a named private item from one that merely
  // sits in a named folder.
  bool Names(std::string_view path) const { return keys_.count(PathKey(path)) > 0; }

  // The entry lies at or below one of the paths (either of its paths, for a move).
  bool Covers(const StatusEntry& entry) const {
    return CoversPath(entry.path) || (!entry.newPath.empty() && CoversPath(entry.newPath));
  }

private:
  bool CoversPath(std::string_view path) const {
    // The loop below ends before it would look up the empty path, so a target that is the root has
    // to be tested here.
    if (keys_.count(std::string()) > 0) {
      return true;
    }
    // Looking up the path and then each of its parents costs one lookup per level, however many
    // targets were named.
    for (; !path.empty(); path = ParentOf(path)) {
      if (keys_.count(PathKey(path)) > 0) {
        return true;
      }
    }
    return false;
  }

  std::set<std::string> keys_;
  std::string common_;
};

// One status scan of everything the targets name.
std::vector<StatusEntry> ScanTargets(Workspace& workspace, const Targets& targets) {
  std::vector<StatusEntry> entries;
  bool refreshed = false;
  ScanStatus(workspace, targets.common(), entries, refreshed);
  // The common folder can be wider than the targets: for src/a and src/b the scan covers all of
  // src, so entries of src/c have to go.
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const StatusEntry& entry) { return !targets.Covers(entry); }),
                entries.end());
  return entries;
}

// Release stands for a checkout without any change: it gives up the lock and the checked-out mark
// but stores no revision, so it takes no place in the list of revisions.
enum class Step { Add, Change, Delete, Move, Release };

struct Planned {
  Step step = Step::Change;
  // Valid only until the next reindex, which is why the plan is made after the private items have
  // been sorted in.
  long long index = -1; // workspace item
  std::string newPath;  // for a move found on disk only (LM)
};

struct CheckinPlan {
  std::vector<Planned> steps;
  // The workspace indices already in steps, so that an item met twice is planned once.
  std::set<long long> chosen;
};

// Turns one status entry into at most one step. The tests run from the strongest code to the
// weakest: an entry with both CodeDE and CodeCO becomes a Delete, and only one with CodeCO and
// none of the codes tested before it becomes a Release.
void PlanEntry(const StatusEntry& entry, bool all, CheckinPlan& plan) {
  const unsigned c = entry.codes;
  // An entry without a workspace item has nothing to plan; private items get theirs in TakePrivate
  // before the plan is made.
  if (entry.item < 0 || plan.chosen.count(entry.item) > 0) {
    return;
  }
  Planned planned;
  planned.index = entry.item;
  if (c & CodeDE) {
    planned.step = Step::Delete;
  } else if (c & CodeAD) {
    // An added item that also carries CodeLD gives no step and keeps its added state in the
    // workspace.
    if (c & CodeLD) {
      return;
    }
    planned.step = Step::Add;
  } else if (c & CodeMV) {
    planned.step = Step::Move;
  } else if (c & CodeLM) {
    // A move that was found on disk only is taken just with `all`. The item still holds its old
    // path then, so the new one travels in the step.
    if (!all) {
      return;
    }
    planned.step = Step::Move;
    planned.newPath = entry.newPath;
  } else if (c & (CodeCH | CodeHC | CodeCP | CodeRP)) {
    // Without `all` a bare CodeCH is left alone, while CodeCH together with CodeCO is taken.
    // CodeCP and CodeRP are enough by themselves.
    if (!all && (c & (CodeCO | CodeCP | CodeRP)) == 0) {
      return;
    }
    planned.step = Step::Change;
  } else if (c & CodeLD) {
    // The same rule for CodeLD: without `all` it becomes a Delete only when the item was checked
    // out.
    if (!all && (c & CodeCO) == 0) {
      return;
    }
    planned.step = Step::Delete;
  } else if (c & CodeCO) {
    planned.step = Step::Release;
  } else {
    return;
  }
  // Marked only here, after the early returns, so an entry that was passed over does not block a
  // later entry of the same item.
  plan.chosen.insert(entry.item);
  plan.steps.push_back(std::move(planned));
}

// Private items become added ones (with their parents), so the plan can take them like any add.
// Without --private a named private item is an error; private items below a named folder are left.
bool TakePrivate(Workspace& workspace, const std::vector<StatusEntry>& entries, const Targets& targets,
                 bool withPrivate, Sink& out) {
  Adder adder(workspace);
  for (const auto& entry : entries) {
    // Compared as a whole, not as a bit: an entry with a further code beside CodePR is not taken
    // here.
    if (entry.codes != CodePR) {
      continue;
    }
    if (!withPrivate) {
      if (!targets.Names(entry.path)) {
        continue;
      }
      // This point is reached only without --private, where the adder has been given nothing, so
      // leaving without Finish keeps the workspace as it was.
      out.Line("The item " + workspace.Absolute(entry.path) +
               " is not under source control; add it or check in with --private.");
      return false;
    }
    // Not recursive, since each private entry of the scan comes through this loop itself and a
    // walk would also take content the targets do not cover.
    adder.Add(entry.path, false);
  }
  // This sorts the items anew, so the item indices in `entries` are stale from here on and the
  // caller has to scan again.
  adder.Finish();
  return true;
}

// Added parents of anything added go in too: the repository needs them first.
void AddAddedParents(Workspace& workspace, CheckinPlan& plan) {
  // Collected aside because appending to plan.steps inside the loop over it would invalidate that
  // loop.
  std::vector<long long> extra;
  for (const auto& planned : plan.steps) {
    if (planned.step != Step::Add) {
      continue;
    }
    for (auto parent = ParentOf(ItemAt(workspace, planned.index).path); !parent.empty();
         parent = ParentOf(parent)) {
      const long long index = workspace.Find(parent);
      // The first parent that is not itself an add ends the walk: it is in the repository already,
      // and so are the folders above it.
      if (index < 0 || !ItemAt(workspace, index).added) {
        break;
      }
      // The set lets a parent shared by several added files in once. For a/b/x and a/b/y with both
      // folders new, the second file contributes nothing.
      if (plan.chosen.insert(index).second) {
        extra.push_back(index);
      }
    }
  }
  // These land at the end, children before parents; the sort by path in RunCheckin brings them in
  // front of their content.
  for (const long long index : extra) {
    plan.steps.push_back({Step::Add, index, std::string()});
  }
}

// Checks the whole plan against the repository's head before anything is written, and stops at the
// first step that conflicts.
bool ValidateCheckin(const Scope& scope, const RepositoryState& state, const LockIndex& locks,
                     const CheckinPlan& plan, Sink& out) {
  const Workspace& workspace = scope.workspace;
  // Head paths as lookup keys, built once so that each add costs one lookup instead of a pass over
  // the head.
  std::set<std::string> headPaths;
  for (const auto& [id, head] : state.head) {
    headPaths.insert(PathKey(head.path));
  }
  for (const auto& planned : plan.steps) {
    const WorkspaceItem& item = workspace.items()[static_cast<std::size_t>(planned.index)];
    const std::string absolute = workspace.Absolute(item.path);
    if (planned.step == Step::Add) {
      // An add has no repository id yet, so it can clash only by path: someone else has checked in
      // an item of the same name.
      if (headPaths.count(PathKey(item.path)) > 0) {
        out.Line("An item " + absolute + " already exists in the repository; update the workspace first.");
        return false;
      }
      continue;
    }
    if (planned.step == Step::Release) {
      continue;
    }
    // Changes, deletes and moves are matched by item id, so an item that was moved in the
    // repository is still found.
    const auto head = state.head.find(item.item);
    if (head == state.head.end()) {
      out.Line("The item " + absolute + " was deleted in the repository; update the workspace first.");
      return false;
    }
    // The stored revision must be the one this workspace started from. With revision 40 here and
    // 45 at the head, storing the file would silently drop what came in between.
    if (head->second.revision != item.revision) {
      out.Line("The item " + absolute +
               " has a newer revision in the repository; update the workspace first.");
      return false;
    }
    const Lock* lock = LockOf(locks, item.item);
    // Compared by workspace, not by user: a lock the same person holds from another workspace also
    // stops the checkin.
    if (lock != nullptr && lock->workspaceId != workspace.config().id) {
      out.Line(LockedText(absolute, *lock));
      return false;
    }
  }
  return true;
}

// What the disk showed when the content was stored; ApplyCheckin copies its size and time into the
// item afterwards.
struct Captured {
  long long index;
  DirEntry disk;
};

// Stores the content of every changed file as a new revision; records what was stored.
bool WriteRevisions(Scope& scope, RepositoryState& state, const CheckinPlan& plan, long long changeset,
                    std::vector<Revision>& revisions, std::vector<Captured>& captured, Sink& out) {
  Workspace& workspace = scope.workspace;
  for (const auto& planned : plan.steps) {
    // A Release yields no revision, so `revisions` can be shorter than the plan; later loops over
    // both must skip it in the same way.
    if (planned.step == Step::Release) {
      continue;
    }
    WorkspaceItem& item = ItemAt(workspace, planned.index);
    Revision revision;
    revision.changeset = changeset;
    // Only an item without a repository id draws a new one, while every revision draws a number.
    // With lastItem 12 and lastRevision 30, a first added file becomes item 13 with revision 31.
    revision.item = item.item > 0 ? item.item : ++state.lastItem;
    revision.revision = ++state.lastRevision;
    revision.kind = item.kind;
    // For a move found on disk only, the content lies at the new path, and so the file below is
    // read from there.
    revision.path = planned.newPath.empty() ? item.path : planned.newPath;
    revision.op = planned.step == Step::Add      ? RevisionOp::Add
                  : planned.step == Step::Delete ? RevisionOp::Delete
                  : planned.step == Step::Move   ? RevisionOp::Move
                                                 : RevisionOp::Change;
    // Directories and deletions have no content to store; their revisions carry only the kind, the
    // path and the operation.
    if (planned.step != Step::Delete && item.kind == Kind::File) {
      Captured capture{planned.index, DirEntry()};
      std::string bytes;
      const fs::path file = workspace.DiskPath(revision.path);
      // The time is taken before the content is read. If the file is written in between, the older
      // time gets recorded and the next comparison can notice the difference.
      if (!StatEntry(file, capture.disk) || !ReadFileBytes(file, bytes)) {
        out.Line("Cannot read " + workspace.Absolute(revision.path) + ".");
        return false;
      }
      revision.size = bytes.size();
      revision.hash = HashBytes(bytes);
      // The size of the bytes really read replaces the one from the stat, so that the recorded
      // size and hash describe the same content.
      capture.disk.size = revision.size;
      // Contents are written before RunCheckin commits the revisions that refer to them, so a
      // committed revision has its file in place.
      if (!WriteFileBytes(scope.repository->RevisionFile(revision.revision), bytes)) {
        out.Line("Cannot write to the repository " + scope.repository->directory() + ".");
        return false;
      }
      captured.push_back(capture);
    }
    revisions.push_back(std::move(revision));
  }
  return true;
}

void ApplyCheckin(Workspace& workspace, const CheckinPlan& plan, const std::vector<Revision>& revisions,
                  const std::vector<Captured>& captured) {
  // Runs only over steps that produced a revision. For the steps Add, Release, Change the add uses
  // revisions[0] and the change revisions[1].
  std::size_t next = 0;
  std::vector<long long> deleted;
  for (const auto& planned : plan.steps) {
    WorkspaceItem& item = ItemAt(workspace, planned.index);
    item.checkedOut = false;
    if (planned.step == Step::Release) {
      continue;
    }
    const Revision& revision = revisions[next++];
    if (planned.step == Step::Delete) {
      // Erasing is put off until both loops are done, because it would shift the indices that the
      // remaining steps and captures use.
      deleted.push_back(planned.index);
      continue;
    }
    item.item = revision.item;
    item.revision = revision.revision;
    item.path = revision.path;
    // The checked-in path becomes the new starting point for moves, so a later move or undo is
    // measured from here.
    item.origin = revision.path;
    item.added = item.moved = item.copied = item.replaced = false;
    item.hash = revision.hash;
  }
  for (const auto& capture : captured) {
    WorkspaceItem& item = ItemAt(workspace, capture.index);
    item.size = capture.disk.size;
    item.mtime = capture.disk.mtime;
    // Marks a file written less than two seconds ago: another write could follow so soon that time
    // and size stay the same. A file last written three seconds ago is not marked.
    item.racy = FileTimeNow() - capture.disk.mtime < 2 * FileTicksPerSecond();
  }
  // Last on purpose: after these two calls no index in the plan or in `captured` can be used.
  EraseItems(workspace, deleted);
  workspace.Reindex();
}

// Has to run before ApplyCheckin, which overwrites the origin that the text of a move shows and
// erases deleted items. The revision is null for a Release.
std::string StepText(const Workspace& workspace, const Planned& planned, const Revision* revision) {
  const WorkspaceItem& item = workspace.items()[static_cast<std::size_t>(planned.index)];
  switch (planned.step) {
  case Step::Add:
    return "Added " + workspace.Absolute(item.path);
  case Step::Change:
    return "Changed " + workspace.Absolute(item.path);
  case Step::Delete:
    return "Deleted " + workspace.Absolute(item.path);
  case Step::Move:
    // For a move found on disk only, item.path is still the old place, so the destination is read
    // from the revision.
    return "Moved " + workspace.Absolute(item.origin) + " to " +
           workspace.Absolute(revision != nullptr ? revision->path : item.path);
  case Step::Release:
    return "Unchanged " + workspace.Absolute(item.path) + " (its checkout was undone)";
  }
  return std::string();
}

long long NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// ---- undo ----

bool RestoreContent(const Scope& scope, WorkspaceItem& item) {
  const fs::path file = scope.workspace.DiskPath(item.path);
  // A directory has no stored content: creating it is all there is to restore, and one that exists
  // already is no error.
  if (item.kind == Kind::Directory) {
    std::error_code code;
    fs::create_directories(file, code);
    return !code && scope.workspace.RecordDisk(item);
  }
  // Takes the revision the workspace had, not the newest one, so an undo never updates. The disk
  // state is recorded after the write, else the item would keep the size and time of the content
  // just replaced.
  return LoadRevision(scope, item.revision, file) && scope.workspace.RecordDisk(item);
}

bool UndoMove(Workspace& workspace, WorkspaceItem& item) {
  std::error_code code;
  const fs::path now = workspace.DiskPath(item.path);
  const fs::path before = workspace.DiskPath(item.origin);
  // Renames only when the item is at its new place and the old one is free. Otherwise just the
  // record goes back, and UndoItem then looks at what is on disk at the old path.
  if (fs::exists(now, code) && !fs::exists(before, code)) {
    // The folder the item came from may have been removed since; the rename would fail without it.
    fs::create_directories(before.parent_path(), code);
    fs::rename(now, before, code);
    if (code) {
      return false;
    }
  }
  // Changed only after the rename worked, so a failed undo leaves the item recorded as moved.
  item.path = item.origin;
  item.moved = false;
  return true;
}

void PickBelow(const Workspace& workspace, const std::string& key, std::set<long long>& picked) {
  const auto& items = workspace.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const WorkspaceItem& item = items[i];
    // A moved item is matched by its old path as well, so undoing a folder also brings back what
    // was moved out of it.
    if (IsSameOrBelow(PathKey(item.path), key) || (item.moved && IsSameOrBelow(PathKey(item.origin), key))) {
      picked.insert(static_cast<long long>(i));
    }
  }
}

// Reverts one item; returns what was undone, empty when nothing was pending.
std::string UndoItem(Scope& scope, long long index, std::set<long long>& released,
                     std::vector<long long>& dropped) {
  Workspace& workspace = scope.workspace;
  WorkspaceItem& item = ItemAt(workspace, index);
  const std::string absolute = workspace.Absolute(item.path);
  // Undoing an add only forgets the item; its file stays on disk. The index is collected rather
  // than erased, since the caller still holds indices of further items.
  if (item.added) {
    dropped.push_back(index);
    return "Undone the add of " + absolute;
  }
  std::string done;
  // The move goes first because the checks below look at item.path, which is the old place again
  // once it has been undone.
  if (item.moved) {
    if (!UndoMove(workspace, item)) {
      return "Cannot move " + absolute + " back to " + workspace.Absolute(item.origin);
    }
    done = "Undone the move of " + workspace.Absolute(item.path);
  }
  DirEntry disk;
  bool refreshed = false;
  // Something of the other kind at the path, such as a folder where a file belongs, counts as not
  // present.
  const bool present =
      StatEntry(workspace.DiskPath(item.path), disk) && disk.directory == (item.kind == Kind::Directory);
  // The content is compared only for a file that is there; the earlier conditions keep the
  // comparison from running on anything else.
  const bool changed = present && item.kind == Kind::File &&
                       ContentDiffers(item, disk, workspace.DiskPath(item.path), refreshed);
  const bool pending = item.deleted || item.checkedOut || item.copied || item.replaced || !present || changed;
  if (!pending) {
    return done;
  }
  // Content is written back only where it is gone or different. A file that was merely checked out
  // keeps its bytes and time and just loses its marks. On failure the marks stay, so the item is
  // still pending.
  if ((item.deleted || !present || changed) && !RestoreContent(scope, item)) {
    return "Cannot restore " + workspace.Absolute(item.path);
  }
  if (item.checkedOut) {
    // Records the repository id for ReleaseLocks; the lock itself goes when RunUndo saves.
    released.insert(item.item);
  }
  item.deleted = item.checkedOut = item.copied = item.replaced = false;
  return "Undone the changes of " + workspace.Absolute(item.path);
}

// ---- move and remove ----

bool CheckMoveDestination(const Workspace& workspace, const Target& source, const Target& destination,
                          Sink& out) {
  const std::string sourceKey = PathKey(source.relative);
  const std::string destinationKey = PathKey(destination.relative);
  if (source.relative.empty()) {
    out.Line("The workspace root cannot be moved.");
    return false;
  }
  // Moving src to src/old is refused, while equal keys pass: on Windows, Readme to README is the
  // same key and a valid change of letter case.
  if (IsSameOrBelow(destinationKey, sourceKey) && destinationKey != sourceKey) {
    out.Line("The item " + source.absolute + " cannot be moved into itself.");
    return false;
  }
  // A destination that is merely marked deleted does not block the move, and neither does the
  // source itself under another letter case.
  if (destinationKey != sourceKey && IsControlled(workspace, destination.relative)) {
    out.Line("The destination " + destination.absolute + " already exists.");
    return false;
  }
  const std::string parent(ParentOf(destination.relative));
  // For a destination directly in the root the parent is the empty path, so the root itself must
  // be found as a directory item.
  const long long parentIndex = workspace.Find(parent);
  if (parentIndex < 0 || workspace.items()[static_cast<std::size_t>(parentIndex)].deleted ||
      workspace.items()[static_cast<std::size_t>(parentIndex)].kind != Kind::Directory) {
    out.Line("The destination directory " + workspace.Absolute(parent) + " is not under source control.");
    return false;
  }
  return true;
}

void RekeyMoved(Workspace& workspace, const std::string& from, const std::string& to) {
  const std::string fromKey = PathKey(from);
  for (auto& item : workspace.items()) {
    const std::string key = PathKey(item.path);
    if (!IsSameOrBelow(key, fromKey)) {
      continue;
    }
    item.path = to + item.path.substr(from.size());
    // An added item is unknown to the repository, so there is no old place to remember: its origin
    // follows along and it stays a plain add.
    if (item.added) {
      item.origin = item.path;
      continue;
    }
    // Computed anew instead of being set to true: moving a to b and then b back to a leaves the
    // item unmoved.
    item.moved = PathKey(item.path) != PathKey(item.origin);
  }
  workspace.Reindex();
}

void ListForRemoval(const fs::path& path, const std::string& absolute, std::vector<std::string>& removed) {
  // Lists the content before the folder that holds it: a folder d with files a and b gives d/a,
  // d/b, d. It reads the disk, so it has to run before the removal.
  std::vector<DirEntry> children;
  DirEntry entry;
  if (StatEntry(path, entry) && entry.directory && ListDirectory(path, children)) {
    std::sort(children.begin(), children.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    for (const auto& child : children) {
      ListForRemoval(path / PathFromUtf8(child.name), absolute + NativeSeparator + child.name, removed);
    }
  }
  removed.push_back(absolute);
}

Answer RemoveControlled(Scope& scope, const Target& target, Sink& out) {
  Workspace& workspace = scope.workspace;
  const long long index = workspace.Find(target.relative);
  std::error_code code;
  // An item already marked deleted is treated like an unknown one. What is still on disk only
  // selects the message.
  if (index < 0 || ItemAt(workspace, index).deleted) {
    if (fs::exists(workspace.DiskPath(target.relative), code)) {
      return Fail(out, "The item " + target.absolute + " is not under source control; use 'remove private'.");
    }
    return Fail(out, "The item " + target.absolute + " does not exist.");
  }
  if (target.relative.empty()) {
    return Fail(out, "The workspace root cannot be removed.");
  }
  // Both values are copied now, because the erase below shifts the items and the index would then
  // name another one.
  const bool added = ItemAt(workspace, index).added;
  const std::string key = PathKey(ItemAt(workspace, index).path);
  auto& items = workspace.items();
  // Added items at or below the path vanish from the list, as the repository has nothing to delete
  // for them. The rest stay, marked deleted, so that the next checkin can store the deletion.
  items.erase(std::remove_if(items.begin(), items.end(),
                             [&](const WorkspaceItem& item) {
                               return item.added && IsSameOrBelow(PathKey(item.path), key);
                             }),
              items.end());
  for (auto& item : items) {
    if (IsSameOrBelow(PathKey(item.path), key)) {
      item.deleted = true;
    }
  }
  workspace.Reindex();
  fs::remove_all(workspace.DiskPath(target.relative), code);
  std::string error;
  if (!workspace.Save(error)) {
    return Fail(out, error);
  }
  out.Line((added ? "The added item " : "The item ") + target.absolute + " has been removed.");
  return {};
}

Answer RemovePrivate(Scope& scope, const Target& target, bool verbose, Sink& out) {
  Workspace& workspace = scope.workspace;
  const std::string key = PathKey(target.relative);
  // A single live controlled item at or below the path refuses the whole removal. Items marked
  // deleted do not count, so leftovers at a removed path can be cleared this way.
  for (const auto& item : workspace.items()) {
    if (!item.deleted && IsSameOrBelow(PathKey(item.path), key)) {
      return Fail(out, "The item " + target.absolute + " is under source control; use 'remove controlled'.");
    }
  }
  const fs::path disk = workspace.DiskPath(target.relative);
  std::error_code code;
  if (!fs::exists(disk, code)) {
    return Fail(out, "The item " + target.absolute + " does not exist.");
  }
  std::vector<std::string> removed;
  // The names have to be gathered while the files still exist; they are printed only after the
  // removal succeeded.
  if (verbose) {
    ListForRemoval(disk, target.absolute, removed);
  }
  fs::remove_all(disk, code);
  if (code) {
    return Fail(out, "Cannot remove " + target.absolute + ": " + code.message());
  }
  if (!verbose) {
    removed.push_back(target.absolute);
  }
  for (const auto& path : removed) {
    out.Line((verbose ? "Removed " : "The private item ") + path + (verbose ? "" : " has been removed."));
  }
  return {};
}

// Opens the scope's repository and reads its head and its locks; false after printing why it could not.
bool LoadHeadAndLocks(Scope& scope, RepositoryState& state, std::vector<Lock>& locks, Sink& out) {
  // Opening comes first because it provides scope.repository, which the loads below use. If the
  // head cannot be loaded, the locks are not tried and the error is the one from the head.
  if (!OpenRepository(scope, out)) {
    return false;
  }
  std::string error;
  if (!scope.repository->Load(state, error) || !scope.repository->LoadLocks(locks, error)) {
    out.Line(error);
    return false;
  }
  return true;
}

} // namespace

bool LoadRevision(const Scope& scope, long long revision, const fs::path& file) {
  std::string bytes;
  // The stored content is read completely before the target is touched, so a revision that cannot
  // be read leaves the present file alone.
  if (!ReadFileBytes(scope.repository->RevisionFile(revision), bytes)) {
    return false;
  }
  std::error_code code;
  // A restored file may belong in a folder that is gone from disk; the write needs that folder.
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), code);
  }
  return WriteFileBytes(file, bytes);
}

Answer RunAdd(const Context& context, const std::vector<Argument>& arguments, std::size_t first, bool partial,
              Sink& out) {
  Prepared prepared;
  if (!Prepare(context, arguments, first, {"-R", "--recursive", "--parents", "--silent"}, partial, "add",
               prepared, out)) {
    // Prepare has printed the reason already, so the failing answer is returned directly rather
    // than through Fail, which would print another line.
    return {1, Ending::Marker};
  }
  Workspace& workspace = prepared.scope->workspace;
  const bool recursive = prepared.options.Has("-R") || prepared.options.Has("--recursive");
  // All targets are checked before the first is added, so one wrong path leaves the workspace
  // unchanged.
  for (const auto& target : prepared.targets) {
    DirEntry entry;
    if (!StatEntry(workspace.DiskPath(target.relative), entry)) {
      return Fail(out, "The item " + target.absolute + " does not exist.");
    }
    const long long index = workspace.Find(target.relative);
    if (index >= 0 && ItemAt(workspace, index).deleted) {
      return Fail(out, "The item " + target.absolute +
                           " is removed; undo the removal instead of adding it again.");
    }
  }
  Adder adder(workspace);
  for (const auto& target : prepared.targets) {
    // Without recursion a known target has nothing to add. With it, a known folder still goes to
    // the adder, which looks for new content below.
    if (workspace.Find(target.relative) >= 0 && !recursive) {
      out.Line("The item " + target.absolute + " is already under source control.");
      continue;
    }
    adder.Add(target.relative, recursive);
  }
  const std::vector<std::string>& added = adder.Finish();
  std::string error;
  if (!workspace.Save(error)) {
    return Fail(out, error);
  }
  // The list includes parent folders that came in along with a target, and it is printed only
  // after the workspace was saved.
  for (const auto& path : added) {
    out.Line("Added " + workspace.Absolute(path));
  }
  return {};
}

Answer RunCheckin(const Context& context, const std::vector<Argument>& arguments, std::size_t first,
                  bool partial, Sink& out) {
  Prepared prepared;
  if (!Prepare(context, arguments, first, {"--all", "-a", "--private", "-c", "--comment"}, partial, "checkin",
               prepared, out)) {
    return {1, Ending::Marker};
  }
  Scope& scope = *prepared.scope;
  Workspace& workspace = scope.workspace;
  // The partial form behaves as if --all and --private had been given; the full form needs them
  // spelled out.
  const bool all = partial || prepared.options.Has("--all") || prepared.options.Has("-a");
  const bool withPrivate = partial || prepared.options.Has("--private");
  const std::string* rawComment = prepared.options.Value("-c");
  if (rawComment == nullptr) {
    rawComment = prepared.options.Value("--comment");
  }
  const std::string comment = rawComment != nullptr ? DecodeCommentEscapes(*rawComment) : std::string();
  RepositoryState state;
  std::vector<Lock> locks;
  if (!LoadHeadAndLocks(scope, state, locks, out)) {
    return {1, Ending::Marker};
  }
  std::string error;
  const Targets targets(prepared.targets);
  if (!TakePrivate(workspace, ScanTargets(workspace, targets), targets, withPrivate, out)) {
    return {1, Ending::Marker};
  }
  CheckinPlan plan;
  // A second scan is needed: TakePrivate may have added items and has reindexed, so the item
  // indices of the first scan no longer fit.
  for (const auto& entry : ScanTargets(workspace, targets)) {
    PlanEntry(entry, all, plan);
  }
  AddAddedParents(workspace, plan);
  // Puts a folder before its content, the order in which the repository needs added items.
  // WriteRevisions numbers revisions in this order too.
  std::stable_sort(plan.steps.begin(), plan.steps.end(), [&](const Planned& a, const Planned& b) {
    return PathLess(ItemAt(workspace, a.index).path, ItemAt(workspace, b.index).path);
  });
  if (plan.steps.empty()) {
    out.Line("There are no changes to check in.");
    return {};
  }
  if (!ValidateCheckin(scope, state, IndexLocks(locks), plan, out)) {
    return {1, Ending::Marker};
  }
  // Kept to decide below whether the workspace was up to date before this checkin.
  const long long headBefore = state.lastChangeset;
  Changeset changeset{headBefore + 1, scope.user, NowSeconds(), workspace.config().name, comment};
  std::vector<Revision> revisions;
  std::vector<Captured> captured;
  if (!WriteRevisions(scope, state, plan, changeset.id, revisions, captured, out)) {
    return {1, Ending::Marker};
  }
  // A plan made only of Release steps creates no changeset; it still gives back the locks and
  // clears the checked-out marks.
  const bool anyRevision = !revisions.empty();
  if (anyRevision && !scope.repository->Commit(changeset, revisions, error)) {
    return Fail(out, error);
  }
  // The texts are built while the items hold their old paths, but printed only once everything has
  // been saved.
  std::vector<std::string> lines;
  std::size_t next = 0;
  for (const auto& planned : plan.steps) {
    const Revision* revision = planned.step == Step::Release ? nullptr : &revisions[next++];
    lines.push_back(StepText(workspace, planned, revision));
  }
  std::set<long long> released;
  // The ids are gathered before ApplyCheckin, which erases deleted items and makes the plan's
  // indices useless.
  for (const auto& planned : plan.steps) {
    released.insert(ItemAt(workspace, planned.index).item);
  }
  ReleaseLocks(locks, workspace.config().id, released);
  ApplyCheckin(workspace, plan, revisions, captured);
  // The workspace moves forward only if it stood at the head. At 7 with head 7 it goes to 8; at 5
  // with head 7 it stays at 5, as it has not received 6 and 7.
  if (anyRevision && workspace.config().changeset == headBefore) {
    workspace.config().changeset = changeset.id;
  }
  if (!scope.repository->SaveLocks(locks, error) || !workspace.Save(error)) {
    return Fail(out, error);
  }
  for (const auto& line : lines) {
    out.Line(line);
  }
  if (anyRevision) {
    out.Line("Created changeset cs:" + std::to_string(changeset.id));
  }
  return {};
}

Answer RunCheckout(const Context& context, const std::vector<Argument>& arguments, std::size_t first,
                   bool partial, Sink& out) {
  Prepared prepared;
  if (!Prepare(context, arguments, first, {"--silent"}, partial, "checkout", prepared, out)) {
    return {1, Ending::Marker};
  }
  Scope& scope = *prepared.scope;
  Workspace& workspace = scope.workspace;
  RepositoryState state;
  std::vector<Lock> locks;
  if (!LoadHeadAndLocks(scope, state, locks, out)) {
    return {1, Ending::Marker};
  }
  std::string error;
  // The first loop only checks and collects; marks and locks are set after every target has
  // passed, so a refused target leaves nothing half done.
  std::vector<long long> chosen;
  const LockIndex held = IndexLocks(locks);
  for (const auto& target : prepared.targets) {
    const long long index = workspace.Find(target.relative);
    if (index < 0 || ItemAt(workspace, index).deleted) {
      return Fail(out, "The item " + target.absolute + " is not under source control.");
    }
    const WorkspaceItem& item = ItemAt(workspace, index);
    if (item.added || item.checkedOut || item.kind != Kind::File) {
      continue;
    }
    // The lock rules are matched against the origin, the path the repository knows, so moving a
    // file locally does not free it from them.
    if (scope.repository->lockable().Covers(item.origin)) {
      const Lock* lock = LockOf(held, item.item);
      if (lock != nullptr && lock->workspaceId != workspace.config().id) {
        return Fail(out, LockedText(target.absolute, *lock) + " It cannot be checked out.");
      }
      const auto head = state.head.find(item.item);
      // A lockable file must be at its head revision, because ValidateCheckin would later refuse a
      // change based on an older one.
      if (head == state.head.end() || head->second.revision != item.revision) {
        return Fail(out, "The item " + target.absolute +
                             " is not at its latest revision; update the workspace before checking it out.");
      }
    }
    chosen.push_back(index);
  }
  // Holds the ids that have a lock, including this workspace's own, so neither an existing lock
  // nor a target named twice leads to a second entry.
  std::set<long long> locked;
  for (const auto& lock : locks) {
    locked.insert(lock.item);
  }
  for (const long long index : chosen) {
    WorkspaceItem& item = ItemAt(workspace, index);
    item.checkedOut = true;
    // Every chosen file is marked checked out, but only a lockable one without a lock gets one.
    // The order of the test matters: other files must not enter the set.
    if (!scope.repository->lockable().Covers(item.origin) || !locked.insert(item.item).second) {
      continue;
    }
    // Adding may move the vector's storage, so the pointers in `held` must not be used from here
    // on.
    locks.push_back({item.item, scope.user, workspace.config().id, workspace.config().name, item.origin});
  }
  if (!scope.repository->SaveLocks(locks, error) || !workspace.Save(error)) {
    return Fail(out, error);
  }
  for (const auto& target : prepared.targets) {
    out.Line("The item " + target.absolute + " is checked out.");
  }
  return {};
}

Answer RunUndo(const Context& context, const std::vector<Argument>& arguments, std::size_t first,
               bool partial, Sink& out) {
  Prepared prepared;
  if (!Prepare(context, arguments, first, {"-r", "-R", "--recursive", "--silent"}, partial, "undo", prepared,
               out)) {
    return {1, Ending::Marker};
  }
  Scope& scope = *prepared.scope;
  Workspace& workspace = scope.workspace;
  const bool recursive =
      prepared.options.Has("-r") || prepared.options.Has("-R") || prepared.options.Has("--recursive");
  std::vector<Lock> locks;
  std::string error;
  if (!OpenRepository(scope, out) || !scope.repository->LoadLocks(locks, error)) {
    return Fail(out, error);
  }
  // A set, so that an item reached through overlapping targets is undone once.
  std::set<long long> picked;
  // Lets a moved item be named by its old path, which Find no longer knows.
  std::unordered_map<std::string, long long> byOrigin;
  const auto& items = workspace.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].moved) {
      byOrigin.emplace(PathKey(items[i].origin), static_cast<long long>(i));
    }
  }
  for (const auto& target : prepared.targets) {
    const std::size_t before = picked.size();
    const long long exact = workspace.Find(target.relative);
    const auto moved = byOrigin.find(PathKey(target.relative));
    // Both lookups can succeed: after moving a to b and adding a new a, undoing a picks the new
    // item and the moved one.
    if (exact >= 0) {
      picked.insert(exact);
    }
    if (moved != byOrigin.end()) {
      picked.insert(moved->second);
    }
    // Only a target that is now a file skips the search below it. A path without an item of its
    // own may still be the old folder of moved items.
    const bool file = exact >= 0 && items[static_cast<std::size_t>(exact)].kind == Kind::File;
    if (recursive && !file) {
      PickBelow(workspace, PathKey(target.relative), picked);
    }
    if (picked.size() == before) {
      out.Line("The item " + target.absolute + " is not under source control.");
    }
  }
  std::set<long long> released;
  std::vector<long long> dropped;
  std::vector<std::string> lines;
  // UndoItem changes items in place and erases none, so the picked indices stay valid through the
  // whole loop.
  for (const long long index : picked) {
    std::string done = UndoItem(scope, index, released, dropped);
    if (!done.empty()) {
      lines.push_back(std::move(done));
    }
  }
  // Erasing comes first because it uses the old indices. The reindex is needed even if nothing was
  // dropped, since undone moves have changed paths.
  EraseItems(workspace, dropped);
  workspace.Reindex();
  ReleaseLocks(locks, workspace.config().id, released);
  if (!scope.repository->SaveLocks(locks, error) || !workspace.Save(error)) {
    return Fail(out, error);
  }
  for (const auto& line : lines) {
    out.Line(line);
  }
  if (lines.empty()) {
    out.Line("There is nothing to undo.");
  }
  return {};
}

Answer RunMove(const Context& context, const std::vector<Argument>& arguments, Sink& out) {
  Prepared prepared;
  if (!Prepare(context, arguments, 1, {"--silent"}, std::nullopt, "move", prepared, out)) {
    return {1, Ending::Marker};
  }
  if (prepared.targets.size() != 2) {
    return Fail(out, "Usage: move <source> <destination>");
  }
  Workspace& workspace = prepared.scope->workspace;
  const Target& source = prepared.targets[0];
  const Target& destination = prepared.targets[1];
  const long long index = workspace.Find(source.relative);
  if (index < 0 || ItemAt(workspace, index).deleted) {
    return Fail(out,
                "The item " + source.absolute + " is not under source control; move it on disk instead.");
  }
  if (!CheckMoveDestination(workspace, source, destination, out)) {
    return {1, Ending::Marker};
  }
  std::error_code code;
  const fs::path from = workspace.DiskPath(source.relative);
  const fs::path to = workspace.DiskPath(destination.relative);
  const bool sourceThere = fs::exists(from, code);
  // On Windows a change of letter case finds the source itself under the new name; equal keys
  // therefore do not count as an existing destination.
  const bool destinationThere =
      fs::exists(to, code) && PathKey(source.relative) != PathKey(destination.relative);
  if (sourceThere && destinationThere) {
    return Fail(out, "The destination " + destination.absolute + " already exists.");
  }
  if (!sourceThere && !destinationThere) {
    return Fail(out, "The item " + source.absolute + " does not exist on disk.");
  }
  // If the source is gone but the destination is there, the move was already made on disk and only
  // the records follow. Renaming before the records change means that a failed rename leaves them
  // as they were.
  if (sourceThere) {
    fs::rename(from, to, code);
    if (code) {
      return Fail(out,
                  "Cannot move " + source.absolute + " to " + destination.absolute + ": " + code.message());
    }
  }
  RekeyMoved(workspace, ItemAt(workspace, index).path, destination.relative);
  std::string error;
  if (!workspace.Save(error)) {
    return Fail(out, error);
  }
  out.Line("The item " + source.absolute + " has been moved to " + destination.absolute + ".");
  return {};
}

Answer RunRemove(const Context& context, const std::vector<Argument>& arguments, Sink& out) {
  std::size_t first = 1;
  bool controlled = true;
  // The word after the command is optional and defaults to controlled. In `remove private x` the
  // options start at 2, in `remove x` at 1.
  if (arguments.size() > 1 && (arguments[1].text == "controlled" || arguments[1].text == "private")) {
    controlled = arguments[1].text == "controlled";
    first = 2;
  }
  Options options;
  std::string error;
  if (!ReadOptions(arguments, first, {"--verbose", "--silent"}, options, error)) {
    return Fail(out, error);
  }
  if (options.positional.size() != 1) {
    return Fail(out, "Usage: remove controlled|private [--verbose] <path>");
  }
  std::optional<Scope> scope;
  std::vector<Target> targets;
  // The order matters: the scope may be dereferenced only after OpenScope succeeded, and the short
  // circuit guarantees that.
  if (!OpenScope(context, AbsoluteArgument(context, options.positional[0]), scope, out) ||
      !ResolveTargets(context, *scope, options.positional, targets, out)) {
    return {1, Ending::Marker};
  }
  if (controlled) {
    return RemoveControlled(*scope, targets[0], out);
  }
  return RemovePrivate(*scope, targets[0], options.Has("--verbose"), out);
}

} // namespace trcsim
