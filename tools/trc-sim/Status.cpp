/*
 * Works out how a workspace differs from its recorded state and prints the result as the status
 * answer. RunStatus reads the options, opens the workspace and calls ScanStatus, where a Scan
 * object walks the disk once and compares it with the recorded items. Its passes run in a fixed
 * order over one shared entry list, each relying on what the earlier ones left there.
 * ContentDiffers decides whether a file has changed and may update recorded times on the way, in
 * which case the workspace is saved after printing. Option filters apply at printing, so the scan
 * itself finds the same things whatever was asked for.
 */
#include "CommandSupport.h"
#include "Text.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace trcsim {
namespace fs = std::filesystem;
namespace {

// One object found by the walk. What is still unclaimed after the controlled items were scanned is
// reported as private or ignored.
struct DiskItem {
  std::string relative;
  DirEntry entry;
  bool claimed = false; // a controlled item stands here
};

struct CodeName {
  unsigned code;
  std::string_view name;
};

// The order in which codes are printed in the status field.
constexpr CodeName CodeOrder[] = {{CodePR, "PR"}, {CodeIG, "IG"}, {CodeAD, "AD"}, {CodeCO, "CO"},
                                  {CodeCP, "CP"}, {CodeRP, "RP"}, {CodeMV, "MV"}, {CodeLM, "LM"},
                                  {CodeDE, "DE"}, {CodeLD, "LD"}, {CodeCH, "CH"}, {CodeHC, "HC"},
                                  {CodeCL, "CL"}, {CodeDC, "DC"}};

// Only the path is lowered on Windows, so MetadataFolder itself has to be spelled in lower case to
// match.
bool IsMetadataFolder(std::string_view relative) {
  if constexpr (WindowsPaths) {
    return AsciiLower(relative) == MetadataFolder;
  } else {
    return relative == MetadataFolder;
  }
}

// Collects the scope itself and then what lies below it, in no particular order, since Run sorts
// at the end. A scope that is not on disk leaves the list empty, and its controlled items then
// come out as missing.
void WalkDisk(const Workspace& workspace, std::string_view scope, std::vector<DiskItem>& disk) {
  DiskItem top;
  if (!StatEntry(workspace.DiskPath(scope), top.entry)) {
    return;
  }
  top.relative = std::string(scope);
  const bool isDirectory = top.entry.directory;
  disk.push_back(std::move(top));
  if (!isDirectory) {
    return;
  }
  // Directories still to be read are kept on an explicit stack, so deep trees do not use up the
  // call stack.
  std::vector<std::string> pending{std::string(scope)};
  std::vector<DirEntry> entries;
  while (!pending.empty()) {
    const std::string directory = std::move(pending.back());
    pending.pop_back();
    // The contents of a directory that cannot be listed stay unknown, and controlled items below
    // it will be reported as LD.
    if (!ListDirectory(workspace.DiskPath(directory), entries)) {
      continue;
    }
    for (auto& entry : entries) {
      DiskItem item;
      item.relative = JoinRelative(directory, entry.name);
      // Tested at the workspace root alone: a folder of the same name further down is listed like
      // others.
      if (directory.empty() && IsMetadataFolder(item.relative)) {
        continue;
      }
      if (entry.directory) {
        // The path is copied here because the item, with its string, is moved away below.
        pending.push_back(item.relative);
      }
      item.entry = std::move(entry);
      disk.push_back(std::move(item));
    }
  }
}

// One status run over one scope. The entry list belongs to the caller and must start empty, since
// the passes walk it from index 0 and keep positions in it. The workspace's items must not be
// reordered meanwhile, because diskOf_ and StatusEntry::item hold indexes into them.
class Scan {
public:
  Scan(Workspace& workspace, std::string_view scope, std::vector<StatusEntry>& entries)
      : workspace_(workspace), scopeKey_(PathKey(scope)), entries_(entries) {
    WalkDisk(workspace, scope, disk_);
    diskOf_.assign(workspace.items().size(), -1);
    for (std::size_t i = 0; i < disk_.size(); ++i) {
      const long long index = workspace.Find(disk_[i].relative);
      if (index >= 0) {
        diskOf_[static_cast<std::size_t>(index)] = static_cast<long long>(i);
      }
    }
  }

  // The order matters. ScanItem claims disk entries, and ScanPrivate reports the rest.
  // MatchLocalMoves needs both the missing and the private entries, and removes some.
  // MarkDirectoriesWithChanges then also sees the new paths of local moves. Sorting comes last
  // because the earlier passes hold positions in the list.
  bool Run() {
    auto& items = workspace_.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      ScanItem(i);
    }
    ScanPrivate();
    MatchLocalMoves();
    MarkDirectoriesWithChanges();
    std::sort(entries_.begin(), entries_.end(), [](const StatusEntry& a, const StatusEntry& b) {
      return PathLess(a.newPath.empty() ? a.path : a.newPath, b.newPath.empty() ? b.path : b.newPath);
    });
    return refreshed_;
  }

private:
  // A moved item belongs to the scope if either end of the move does, so status on the old folder
  // still shows what left it.
  bool InScope(const WorkspaceItem& item) const {
    if (PathWithin(item.path, scopeKey_)) {
      return true;
    }
    return item.moved && PathWithin(item.origin, scopeKey_);
  }

  // The disk entry at the item's present path, claimed so that it is not also private.
  const DirEntry* DiskFor(std::size_t index, const WorkspaceItem& item, DirEntry& single) {
    if (diskOf_[index] >= 0) {
      DiskItem& disk = disk_[static_cast<std::size_t>(diskOf_[index])];
      if (item.deleted) {
        disk.claimed = true; // hides what stands on its path until checked in
      }
      // A file whose path now holds a directory, or the reverse, counts as missing. The disk entry
      // stays unclaimed, so the same path appears twice: as LD and as private.
      if ((disk.entry.directory) != (item.kind == Kind::Directory)) {
        return nullptr;
      }
      disk.claimed = true;
      return &disk.entry;
    }
    // The walk covered the whole scope, so an item inside it without a disk entry is missing. The
    // call below is left for items moved out of the scope, whose present path was not walked.
    if (PathWithin(item.path, scopeKey_)) {
      return nullptr;
    }
    if (!StatEntry(workspace_.DiskPath(item.path), single)) {
      return nullptr;
    }
    if (single.directory != (item.kind == Kind::Directory)) {
      return nullptr;
    }
    return &single;
  }

  void ScanItem(std::size_t index) {
    WorkspaceItem& item = workspace_.items()[index];
    if (!InScope(item)) {
      return;
    }
    DirEntry single;
    const DirEntry* disk = DiskFor(index, item, single);
    const unsigned codes = CodesFor(item, disk);
    if (codes == 0) {
      return;
    }
    StatusEntry entry;
    entry.codes = codes;
    entry.item = static_cast<long long>(index);
    entry.revision = item.revision;
    entry.kind = item.kind;
    if (item.moved) {
      entry.path = item.origin;
      entry.newPath = item.path;
    } else {
      entry.path = item.path;
    }
    entries_.push_back(std::move(entry));
  }

  // Combines the pending operations on an item with what the disk shows; 0 means nothing to
  // report. DE and CL stand alone. Cloaking is tested before the disk, so that a cloaked item
  // absent from disk is CL and not LD.
  unsigned CodesFor(WorkspaceItem& item, const DirEntry* disk) {
    if (item.deleted) {
      return CodeDE;
    }
    if (!item.added && workspace_.cloaked().Covers(item.path)) {
      return CodeCL;
    }
    unsigned codes = 0;
    if (item.moved) {
      codes |= CodeMV;
    }
    if (item.copied) {
      codes |= CodeCP;
    }
    if (item.replaced) {
      codes |= CodeRP;
    }
    if (item.added) {
      codes |= CodeAD;
    }
    if (item.checkedOut) {
      codes |= CodeCO;
    }
    if (disk == nullptr) {
      return codes | CodeLD;
    }
    // Directories have no content to compare, and an added file has no checked-in content to
    // differ from.
    if (item.kind == Kind::Directory || item.added) {
      return codes;
    }
    if (!ContentDiffers(item, *disk, workspace_.DiskPath(item.path), refreshed_)) {
      return codes;
    }
    // A checked-out file shows its change as CH even if a hidden-changes pattern covers it.
    const bool hidden = !item.checkedOut && workspace_.hidden().Covers(item.path);
    return codes | (hidden ? CodeHC : CodeCH);
  }

  void ScanPrivate() {
    for (std::size_t i = 0; i < disk_.size(); ++i) {
      const DiskItem& disk = disk_[i];
      if (disk.claimed) {
        continue;
      }
      StatusEntry entry;
      entry.path = disk.relative;
      entry.codes = workspace_.ignored().Covers(disk.relative) ? CodeIG : CodePR;
      entry.kind = disk.entry.directory ? Kind::Directory : Kind::File;
      entry.revision = static_cast<long long>(i); // index into disk_ until local moves are matched
      entries_.push_back(std::move(entry));
    }
  }

  // A controlled file missing from disk whose content stands at a private path was moved there
  // without the client: that pair becomes one LM entry.
  void MatchLocalMoves() {
    // Keyed by size, so that a private file is read and hashed only when some missing file has the
    // same size.
    std::unordered_multimap<std::uint64_t, std::size_t> missingBySize;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const StatusEntry& entry = entries_[i];
      // Exact equality: a missing file that is also checked out or moved carries further codes and
      // is not matched.
      if (entry.codes == CodeLD && entry.kind == Kind::File) {
        missingBySize.emplace(workspace_.items()[static_cast<std::size_t>(entry.item)].size, i);
      }
    }
    std::vector<bool> used(entries_.size(), false);
    for (std::size_t i = 0; i < entries_.size() && !missingBySize.empty(); ++i) {
      StatusEntry& candidate = entries_[i];
      if (candidate.codes != CodePR || candidate.kind != Kind::File) {
        continue;
      }
      const DiskItem& disk = disk_[static_cast<std::size_t>(candidate.revision)];
      auto [first, last] = missingBySize.equal_range(disk.entry.size);
      if (first == last) {
        continue;
      }
      std::uint64_t hash = 0;
      if (!HashFile(workspace_.DiskPath(disk.relative), hash)) {
        continue;
      }
      for (auto it = first; it != last; ++it) {
        StatusEntry& missing = entries_[it->second];
        if (workspace_.items()[static_cast<std::size_t>(missing.item)].hash != hash) {
          continue;
        }
        // The missing item's entry survives and gains the new path, while the private entry is
        // dropped below. Erasing the match lets each missing file pair up once: of two private
        // copies, the first in the list becomes the target and the second stays PR.
        missing.codes = CodeLM;
        missing.newPath = disk.relative;
        used[i] = true;
        missingBySize.erase(it);
        break;
      }
    }
    // Closes the gaps in place while keeping the order. Private entries lose their borrowed disk_
    // index here and get revision -1, which the machine-readable form prints.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (used[i]) {
        continue;
      }
      if (entries_[i].item < 0) {
        entries_[i].revision = -1;
      }
      if (kept != i) {
        entries_[kept] = std::move(entries_[i]);
      }
      ++kept;
    }
    entries_.resize(kept);
  }

  // Adds DC to controlled directories that have a change somewhere below them. A directory already
  // listed gets the code on its present entry, and others get a new one.
  void MarkDirectoriesWithChanges() {
    std::unordered_set<std::string> withChanges;
    for (const auto& entry : entries_) {
      if ((entry.codes & ChangeCodes) == 0) {
        continue;
      }
      // Both ends of a move count, so the folder that lost the file is marked as well as the one
      // that received it.
      AddParents(entry.path, withChanges);
      if (!entry.newPath.empty()) {
        AddParents(entry.newPath, withChanges);
      }
    }
    if (withChanges.empty()) {
      return;
    }
    std::unordered_map<long long, std::size_t> listed;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].item >= 0) {
        listed.emplace(entries_[i].item, i);
      }
    }
    const auto& items = workspace_.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const WorkspaceItem& item = items[i];
      if (item.kind != Kind::Directory || item.added || item.deleted) {
        continue;
      }
      // Parents are collected up to the workspace root, but those above the scope are not
      // reported: a change in "src/a" does not list "src" when the scope is "src/a".
      if (!PathWithin(item.path, scopeKey_) || withChanges.count(PathKey(item.path)) == 0) {
        continue;
      }
      const auto found = listed.find(static_cast<long long>(i));
      if (found != listed.end()) {
        unsigned& codes = entries_[found->second].codes;
        if ((codes & (CodeCL | CodeLD)) == 0) {
          codes |= CodeDC;
        }
        continue;
      }
      if (workspace_.cloaked().Covers(item.path)) {
        continue;
      }
      StatusEntry entry;
      entry.path = item.path;
      entry.codes = CodeDC;
      entry.item = static_cast<long long>(i);
      entry.revision = item.revision;
      entry.kind = Kind::Directory;
      entries_.push_back(std::move(entry));
    }
  }

  // Adds the keys of the folders above a path, up to the empty root path. It stops at a parent
  // already in the set, because that parent's own ancestors went in with it. After "a/b/x", the
  // path "a/b/y" costs one lookup.
  static void AddParents(std::string_view path, std::unordered_set<std::string>& parents) {
    while (!path.empty()) {
      path = ParentOf(path);
      if (!parents.insert(PathKey(path)).second) {
        return;
      }
    }
  }

  Workspace& workspace_;
  std::string scopeKey_;
  std::vector<StatusEntry>& entries_;
  std::vector<DiskItem> disk_;
  std::vector<long long> diskOf_; // per workspace item: its entry in disk_, or -1
  bool refreshed_ = false;
};

struct StatusRequest {
  bool machine = false;
  bool header = true;
  bool cset = false;
  std::string separator = " ";
  unsigned shown = 0;
  std::string path;
};

bool ReadStatusRequest(const std::vector<Argument>& arguments, StatusRequest& request, std::string& error) {
  Options options;
  if (!ReadOptions(arguments, 1,
                   {"--noheader", "--machinereadable", "--controlledchanged", "--changed", "--private",
                    "--ignored", "--hiddenchanged", "--dirwithchanges", "--cloaked", "--fieldseparator",
                    "--cset", "--all"},
                   options, error)) {
    return false;
  }
  if (options.positional.size() > 1) {
    error = "The status command takes at most one path.";
    return false;
  }
  request.machine = options.Has("--machinereadable");
  request.header = !options.Has("--noheader");
  request.cset = options.Has("--cset");
  if (const std::string* separator = options.Value("--fieldseparator")) {
    request.separator = *separator;
  }
  if (options.Has("--controlledchanged")) {
    request.shown |= CodeAD | CodeCO | CodeDE | CodeMV | CodeCP | CodeRP;
  }
  if (options.Has("--changed")) {
    request.shown |= CodeCH | CodeLD | CodeLM;
  }
  if (options.Has("--private")) {
    request.shown |= CodePR;
  }
  if (options.Has("--ignored")) {
    request.shown |= CodeIG;
  }
  if (options.Has("--hiddenchanged")) {
    request.shown |= CodeHC;
  }
  if (options.Has("--dirwithchanges")) {
    request.shown |= CodeDC;
  }
  if (options.Has("--cloaked")) {
    request.shown |= CodeCL;
  }
  // Without a filter option every code is shown, and --all overrides the filters given with it.
  if (request.shown == 0 || options.Has("--all")) {
    request.shown = ~0u;
  }
  if (!options.positional.empty()) {
    request.path = options.positional[0];
  }
  return true;
}

// Builds a line such as "cs:12@main" for changeset 12 of a repository whose path ends in "main". A
// partial workspace prints -1, as its items need not belong to a single changeset.
std::string ChangesetLine(const Workspace& workspace) {
  const auto& config = workspace.config();
  const std::string changeset = config.partial ? std::string("-1") : std::to_string(config.changeset);
  return "cs:" + changeset + "@" + Utf8FromPath(PathFromUtf8(config.repository).filename());
}

// `codes` are those left after filtering, which may be fewer than the entry has. `line` is the
// caller's buffer, passed in to reuse its memory from entry to entry.
void WriteEntry(const Workspace& workspace, const StatusRequest& request, const StatusEntry& entry,
                unsigned codes, std::string& line, Sink& out) {
  line = CodesText(codes);
  if (request.machine) {
    line.append(request.separator).append(workspace.Absolute(entry.path));
    line.append(request.separator).append(std::to_string(entry.revision));
    // The last separator is written even without a new path, so that the field is present but
    // empty.
    line.append(request.separator);
    if (!entry.newPath.empty()) {
      line.append(workspace.Absolute(entry.newPath));
    }
  } else {
    // Short codes are padded to eight characters, the width of three codes such as "CO MV CH".
    // Longer lists are not cut.
    line.resize(std::max<std::size_t>(line.size(), 8), ' ');
    line.append(" ").append(workspace.Absolute(entry.path));
    if (!entry.newPath.empty()) {
      line.append(" -> ").append(workspace.Absolute(entry.newPath));
    }
  }
  out.Line(line);
}

} // namespace

// Joins the names in table order, whatever order the bits were set in: CodeCH | CodeCO gives "CO
// CH".
std::string CodesText(unsigned codes) {
  std::string text;
  for (const auto& [code, name] : CodeOrder) {
    if ((codes & code) == 0) {
      continue;
    }
    if (!text.empty()) {
      text += ' ';
    }
    text.append(name);
  }
  return text;
}

// Goes from cheap to costly: size, then time, then a hash of the whole file. An equal time settles
// the matter unless the item is racy, meaning that it was recorded so soon after a write that
// another write could have left the same time. A file that cannot be read counts as changed.
// `refreshed` is set but not cleared here, so one flag can gather the result of many calls.
bool ContentDiffers(WorkspaceItem& item, const DirEntry& disk, const fs::path& file, bool& refreshed) {
  if (disk.size != item.size) {
    return true;
  }
  if (disk.mtime == item.mtime && !item.racy) {
    return false;
  }
  std::uint64_t hash = 0;
  if (!HashFile(file, hash)) {
    return true;
  }
  if (hash != item.hash) {
    return true;
  }
  // Same content under a new time: remember the time once it is old enough to prove anything,
  // so that the next status does not read the file again.
  if (FileTimeNow() - disk.mtime >= 2 * FileTicksPerSecond()) {
    item.mtime = disk.mtime;
    item.racy = false;
    refreshed = true;
  }
  return false;
}

void ScanStatus(Workspace& workspace, std::string_view scope, std::vector<StatusEntry>& entries,
                bool& refreshed) {
  Scan scan(workspace, scope, entries);
  refreshed = scan.Run();
}

Answer RunStatus(const Context& context, const std::vector<Argument>& arguments, Sink& out) {
  StatusRequest request;
  std::string error;
  if (!ReadStatusRequest(arguments, request, error)) {
    return Fail(out, error);
  }
  const std::string path = request.path.empty() ? context.cwd : AbsoluteArgument(context, request.path);
  // Made-up lines are answered before a workspace is opened, so none has to exist. --cset still
  // gets its real answer.
  if (context.synthStatusLines >= 0 && !request.cset) {
    WriteSyntheticStatus(path, request.separator, context.synthStatusLines, out);
    return {};
  }
  std::optional<Scope> scope;
  if (!OpenScope(context, path, scope, out)) {
    return {1, Ending::Marker};
  }
  Workspace& workspace = scope->workspace;
  if (request.cset || request.header) {
    out.Line(ChangesetLine(workspace));
  }
  if (request.cset) {
    KeepUnchanged(context, *scope);
    return {};
  }
  std::string relative;
  workspace.Relative(path, relative);
  std::vector<StatusEntry> entries;
  bool refreshed = false;
  ScanStatus(workspace, relative, entries, refreshed);
  std::string line;
  for (const auto& entry : entries) {
    // An entry is printed with the requested codes alone: CO CH under --changed becomes CH.
    const unsigned codes = entry.codes & request.shown;
    if (codes != 0) {
      WriteEntry(workspace, request, entry, codes, line, out);
    }
  }
  // Saving stores the new file times, which only spare the next status from hashing again, so the
  // answer does not depend on its success. A workspace left unmodified is handed back for reuse
  // instead.
  if (refreshed) {
    workspace.Save(error);
  } else {
    KeepUnchanged(context, *scope);
  }
  return {};
}

} // namespace trcsim
