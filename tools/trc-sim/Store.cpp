/*
 * Keeps repositories and workspaces as tab-separated and key=value text files and turns them into
 * objects and back. A repository's history is an append-only list of revision and changeset lines,
 * which Load replays to get the current head. A workspace reads its configuration, items and
 * pattern files together, builds an index by path, and writes configuration and items back as a
 * whole in Save. WorkspaceCache spares a running shell the parsing when those files still have the
 * same bytes. Free text passes through EscapeField and UnescapeField, as tabs and newlines are the
 * separators.
 */
#include "Store.h"

#include "SimOs.h"
#include "Text.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <system_error>

namespace trcsim {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view RepositoryConfigFile = "repository.txt";
constexpr std::string_view HistoryFile = "changesets.txt";
constexpr std::string_view LocksFile = "locks.txt";
constexpr std::string_view RevisionFolder = "revisions";
constexpr std::string_view WorkspaceConfigFile = "workspace.txt";
constexpr std::string_view ItemsFile = "items.txt";

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// Splits at the first "=", so a value may contain more of them: "name=a=b" gives "a=b". Lines
// without one are skipped.
void ParseKeyValues(std::string_view content, KeyValues& values) {
  std::vector<std::string_view> lines;
  SplitOn(content, '\n', lines);
  for (const auto line : lines) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      continue;
    }
    values.emplace_back(std::string(line.substr(0, equals)), UnescapeField(line.substr(equals + 1)));
  }
}

bool ReadKeyValues(const fs::path& file, KeyValues& values) {
  std::string content;
  if (!ReadFileBytes(file, content)) {
    return false;
  }
  ParseKeyValues(content, values);
  return true;
}

// The first entry with the key wins. A missing key and an empty value both give an empty string,
// so callers cannot tell them apart.
std::string Lookup(const KeyValues& values, std::string_view key) {
  for (const auto& [name, value] : values) {
    if (name == key) {
      return value;
    }
  }
  return std::string();
}

// Overwrites the fields even when keys are missing: text becomes empty, partial becomes false, and
// an absent or unreadable changeset becomes 0.
void ApplyConfig(const KeyValues& values, WorkspaceConfig& config) {
  config.repository = Lookup(values, "repository");
  config.user = Lookup(values, "user");
  config.id = Lookup(values, "id");
  config.name = Lookup(values, "name");
  config.version = Lookup(values, "version");
  config.partial = Lookup(values, "partial") == "1";
  if (!ParseInt(Lookup(values, "changeset"), config.changeset)) {
    config.changeset = 0;
  }
}

// Produces the one-line form that Open hands to PatternList::FromList.
std::string JoinPatterns(const PatternList& list) {
  std::string joined;
  for (const auto& pattern : list.patterns()) {
    if (!joined.empty()) {
      joined += ';';
    }
    joined += pattern;
  }
  return joined;
}

// Mixes two draws from the random device with the clock, so that ids still differ over time where
// the device gives the same sequence on each run.
std::string NewWorkspaceId() {
  std::random_device device;
  std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device() ^
                            static_cast<std::uint64_t>(FileTimeNow()));
  return HexOf(generator());
}

bool IsFieldCount(const std::vector<std::string_view>& fields, std::size_t count) {
  return fields.size() == count;
}

// Reads the nine fields that RevisionLine writes, with the "R" mark as field 0. On false the
// revision may be partly filled and must be dropped. Kind and operation are stored as the single
// character of their enum value, hence the length checks.
bool ParseRevision(const std::vector<std::string_view>& fields, Revision& revision) {
  std::uint64_t size = 0;
  long long sizeValue = 0;
  if (!IsFieldCount(fields, 9) || fields[4].size() != 1 || fields[5].size() != 1) {
    return false;
  }
  if (!ParseInt(fields[1], revision.changeset) || !ParseInt(fields[2], revision.item) ||
      !ParseInt(fields[3], revision.revision) || !ParseInt(fields[6], sizeValue) ||
      !ParseHex(fields[7], revision.hash)) {
    return false;
  }
  size = static_cast<std::uint64_t>(sizeValue);
  revision.kind = static_cast<Kind>(fields[4][0]);
  revision.op = static_cast<RevisionOp>(fields[5][0]);
  revision.size = size;
  revision.path = UnescapeField(fields[8]);
  return true;
}

bool ParseChangeset(const std::vector<std::string_view>& fields, Changeset& changeset) {
  if (!IsFieldCount(fields, 6)) {
    return false;
  }
  if (!ParseInt(fields[1], changeset.id) || !ParseInt(fields[2], changeset.time)) {
    return false;
  }
  changeset.user = UnescapeField(fields[3]);
  changeset.workspace = UnescapeField(fields[4]);
  changeset.comment = UnescapeField(fields[5]);
  return true;
}

// Replays one revision onto the head, where a later revision of an item replaces the earlier one.
// The highest numbers are updated before a delete returns, so they still count items no longer in
// the head: after item 7 is deleted, lastItem stays at 7.
void Apply(RepositoryState& state, const Revision& revision) {
  state.lastRevision = std::max(state.lastRevision, revision.revision);
  state.lastItem = std::max(state.lastItem, revision.item);
  if (revision.op == RevisionOp::Delete) {
    state.head.erase(revision.item);
    return;
  }
  HeadItem& head = state.head[revision.item];
  head.item = revision.item;
  head.revision = revision.revision;
  head.kind = revision.kind;
  head.path = revision.path;
  head.size = revision.size;
  head.hash = revision.hash;
}

// The field order must match ParseRevision, which reads by position.
std::string RevisionLine(const Revision& r) {
  return "R\t" + std::to_string(r.changeset) + '\t' + std::to_string(r.item) + '\t' +
         std::to_string(r.revision) + '\t' + static_cast<char>(r.kind) + '\t' + static_cast<char>(r.op) +
         '\t' + std::to_string(r.size) + '\t' + HexOf(r.hash) + '\t' + EscapeField(r.path) + '\n';
}

std::string ChangesetLine(const Changeset& c) {
  return "C\t" + std::to_string(c.id) + '\t' + std::to_string(c.time) + '\t' + EscapeField(c.user) + '\t' +
         EscapeField(c.workspace) + '\t' + EscapeField(c.comment) + '\n';
}

// One letter per state, where case matters: 'R' is replaced and 'r' is racy. A moved and
// checked-out item gives "om". The "-" stands for no state and is ignored by SetFlags, like other
// unknown letters.
std::string Flags(const WorkspaceItem& item) {
  std::string flags;
  if (item.added) {
    flags += 'a';
  }
  if (item.checkedOut) {
    flags += 'o';
  }
  if (item.deleted) {
    flags += 'd';
  }
  if (item.moved) {
    flags += 'm';
  }
  if (item.copied) {
    flags += 'C';
  }
  if (item.replaced) {
    flags += 'R';
  }
  if (item.racy) {
    flags += 'r';
  }
  return flags.empty() ? "-" : flags;
}

// Sets states without clearing others, so it expects a fresh item.
void SetFlags(WorkspaceItem& item, std::string_view flags) {
  for (const char flag : flags) {
    switch (flag) {
    case 'a':
      item.added = true;
      break;
    case 'o':
      item.checkedOut = true;
      break;
    case 'd':
      item.deleted = true;
      break;
    case 'm':
      item.moved = true;
      break;
    case 'C':
      item.copied = true;
      break;
    case 'R':
      item.replaced = true;
      break;
    case 'r':
      item.racy = true;
      break;
    default:
      break;
    }
  }
}

// Reads a line written by AppendItem. `fields` is scratch space kept by the caller to save
// allocations, and its views point into `line`. On false the item may be half filled.
bool ParseItem(std::string_view line, std::vector<std::string_view>& fields, WorkspaceItem& item) {
  SplitOn(line, '\t', fields);
  long long size = 0;
  long long mtime = 0;
  if (fields.size() != 9 || fields[0].size() != 1) {
    return false;
  }
  if (!ParseInt(fields[1], item.item) || !ParseInt(fields[2], item.revision) || !ParseInt(fields[3], size) ||
      !ParseInt(fields[4], mtime) || !ParseHex(fields[5], item.hash)) {
    return false;
  }
  item.kind = static_cast<Kind>(fields[0][0]);
  item.size = static_cast<std::uint64_t>(size);
  item.mtime = mtime;
  SetFlags(item, fields[6]);
  item.path = UnescapeField(fields[7]);
  // An empty last field means that the item stands where it came from, as AppendItem leaves the
  // origin out in that case.
  item.origin = fields[8].empty() ? item.path : UnescapeField(fields[8]);
  return true;
}

void AppendItem(std::string& out, const WorkspaceItem& item) {
  out += static_cast<char>(item.kind);
  out.append(1, '\t').append(std::to_string(item.item));
  out.append(1, '\t').append(std::to_string(item.revision));
  out.append(1, '\t').append(std::to_string(item.size));
  out.append(1, '\t').append(std::to_string(item.mtime));
  out.append(1, '\t').append(HexOf(item.hash));
  out.append(1, '\t').append(Flags(item));
  out.append(1, '\t').append(EscapeField(item.path));
  // The origin is written only when it differs: most items never moved.
  out.append(1, '\t');
  if (item.origin != item.path) {
    out.append(EscapeField(item.origin));
  }
  out += '\n';
}

// On Windows ASCII letters compare without regard to case, so "C:\Work" is a prefix of
// "c:\work\a".
bool PrefixEquals(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  if constexpr (WindowsPaths) {
    return AsciiLower(text.substr(0, prefix.size())) == AsciiLower(prefix);
  } else {
    return text.compare(0, prefix.size(), prefix) == 0;
  }
}

} // namespace

// Gives a path one spelling without touching the disk, so links are not resolved and the path need
// not exist. With base "/work", the path "a/../b/" becomes "/work/b".
std::string NormalizeAbsolute(std::string_view path, const std::string& base) {
  std::string text(path);
  if constexpr (WindowsPaths) {
    for (char& c : text) {
      if (c == '/') {
        c = '\\';
      }
    }
  }
  fs::path p = PathFromUtf8(text);
  if (!p.is_absolute()) {
    p = PathFromUtf8(base) / p;
  }
  p = p.lexically_normal();
  std::string normal = Utf8FromPath(p);
  const std::size_t rootLength = Utf8FromPath(p.root_path()).size();
  // Trailing separators go, except the one that belongs to the root: "/" and "C:\" stay whole.
  while (normal.size() > rootLength && normal.back() == NativeSeparator) {
    normal.pop_back();
  }
  return normal;
}

// ---- Repository ----

bool Repository::Create(const std::string& directory, const std::string& name, const PatternList& lockable,
                        std::string& error) {
  Repository repository;
  repository.directory_ = directory;
  repository.root_ = PathFromUtf8(directory);
  repository.name_ = name;
  repository.lockable_ = lockable;
  std::error_code code;
  fs::create_directories(repository.root_ / RevisionFolder, code);
  if (code) {
    error = "Cannot create the repository directory " + directory + ": " + code.message();
    return false;
  }
  // create_directories succeeds on a directory that is already there, so the history file is what
  // tells an existing repository. Testing it before the first write keeps that repository's
  // configuration from being replaced.
  if (fs::exists(repository.root_ / HistoryFile)) {
    error = "A repository already exists in " + directory + ".";
    return false;
  }
  if (!repository.SaveConfig(error)) {
    return false;
  }
  // History starts with changeset 0, which adds the root directory as item 1, revision 1, with an
  // empty path. This gives Load a head to start from and highest numbers above zero.
  Changeset first;
  first.id = 0;
  first.user = "trc-sim";
  first.time =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  first.comment = "Root directory";
  Revision root;
  root.changeset = 0;
  root.item = 1;
  root.revision = 1;
  root.kind = Kind::Directory;
  root.op = RevisionOp::Add;
  // An empty lock file is written as well, because LoadLocks treats a missing one as an error.
  return repository.Commit(first, {root}, error) && repository.SaveLocks({}, error);
}

// Reads the configuration alone. History and locks are read from disk on each call of Load and
// LoadLocks, so the object holds no copy that could grow stale.
std::optional<Repository> Repository::Open(const std::string& directory, std::string& error) {
  Repository repository;
  repository.directory_ = directory;
  repository.root_ = PathFromUtf8(directory);
  KeyValues values;
  if (!ReadKeyValues(repository.root_ / RepositoryConfigFile, values)) {
    error = "Cannot reach the repository " + directory + ".";
    return std::nullopt;
  }
  repository.name_ = Lookup(values, "name");
  repository.lockable_ = PatternList::FromList(Lookup(values, "lockable"));
  return repository;
}

bool Repository::SaveConfig(std::string& error) const {
  const std::string text =
      "format=1\nname=" + EscapeField(name_) + "\nlockable=" + EscapeField(JoinPatterns(lockable_)) + "\n";
  if (ReplaceFileBytes(root_ / RepositoryConfigFile, text)) {
    return true;
  }
  error = "Cannot write the configuration of the repository " + directory_ + ".";
  return false;
}

// The new patterns take effect in this object even if writing them fails.
bool Repository::SetLockable(const PatternList& lockable, std::string& error) {
  lockable_ = lockable;
  return SaveConfig(error);
}

// The overloads with an error code report a vanished drive or share as false, where the others
// would throw.
bool Repository::Reachable() const {
  std::error_code code;
  return fs::is_regular_file(root_ / RepositoryConfigFile, code) &&
         fs::is_regular_file(root_ / HistoryFile, code);
}

fs::path Repository::RevisionFile(long long revision) const {
  return root_ / RevisionFolder / PathFromUtf8(std::to_string(revision));
}

// Rebuilds the state from the whole history, replacing what `state` held. Once the history file
// has been read, damaged lines are skipped and do not make the load fail.
bool Repository::Load(RepositoryState& state, std::string& error) const {
  std::string content;
  if (!ReadFileBytes(root_ / HistoryFile, content)) {
    error = "Cannot reach the repository " + directory_ + ".";
    return false;
  }
  state = RepositoryState();
  // Revision lines come before their changeset line and wait here until it appears. Those at the
  // end of the file with no changeset line after them are not applied.
  std::vector<Revision> pending;
  std::vector<std::string_view> lines;
  std::vector<std::string_view> fields;
  SplitOn(content, '\n', lines);
  for (const auto line : lines) {
    if (line.empty()) {
      continue;
    }
    SplitOn(line, '\t', fields);
    if (fields[0] == "R") {
      Revision revision;
      if (ParseRevision(fields, revision)) {
        pending.push_back(std::move(revision));
      }
      continue;
    }
    Changeset changeset;
    if (fields[0] != "C" || !ParseChangeset(fields, changeset)) {
      continue;
    }
    for (auto& revision : pending) {
      // A waiting revision with another number belongs to no completed changeset: a line for
      // changeset 8 in front of the line for changeset 7 is dropped by the clear below.
      if (revision.changeset != changeset.id) {
        continue;
      }
      Apply(state, revision);
      state.revisions.push_back(std::move(revision));
    }
    pending.clear();
    state.lastChangeset = std::max(state.lastChangeset, changeset.id);
    state.changesets.push_back(std::move(changeset));
  }
  return true;
}

bool Repository::Commit(const Changeset& changeset, const std::vector<Revision>& revisions,
                        std::string& error) const {
  std::string text;
  for (const auto& revision : revisions) {
    text += RevisionLine(revision);
  }
  // The changeset line must come last, as it is what makes Load accept the revisions before it.
  text += ChangesetLine(changeset);
  std::ofstream out(root_ / HistoryFile, std::ios::binary | std::ios::app);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so a full disk may show up only here, and the state is tested
  // afterwards. A failed open also ends in that test, since writing to an unopened stream does
  // nothing but keep it failed.
  out.close();
  if (!out.fail()) {
    return true;
  }
  error = "Cannot write to the repository " + directory_ + ".";
  return false;
}

// An empty file means no locks, while a missing one is an error. Lines without exactly five fields
// are skipped, which also disposes of the empty piece after the last newline.
bool Repository::LoadLocks(std::vector<Lock>& locks, std::string& error) const {
  std::string content;
  locks.clear();
  if (!ReadFileBytes(root_ / LocksFile, content)) {
    error = "Cannot read the locks of the repository " + directory_ + ".";
    return false;
  }
  std::vector<std::string_view> lines;
  std::vector<std::string_view> fields;
  SplitOn(content, '\n', lines);
  for (const auto line : lines) {
    SplitOn(line, '\t', fields);
    Lock lock;
    if (fields.size() != 5 || !ParseInt(fields[0], lock.item)) {
      continue;
    }
    lock.owner = UnescapeField(fields[1]);
    lock.workspaceId = UnescapeField(fields[2]);
    lock.workspaceName = UnescapeField(fields[3]);
    lock.path = UnescapeField(fields[4]);
    locks.push_back(std::move(lock));
  }
  return true;
}

// Replaces the whole file, so `locks` must be the full list and not just the changed entries.
bool Repository::SaveLocks(const std::vector<Lock>& locks, std::string& error) const {
  std::string text;
  for (const auto& lock : locks) {
    text += std::to_string(lock.item) + '\t' + EscapeField(lock.owner) + '\t' +
            EscapeField(lock.workspaceId) + '\t' + EscapeField(lock.workspaceName) + '\t' +
            EscapeField(lock.path) + '\n';
  }
  if (ReplaceFileBytes(root_ / LocksFile, text)) {
    return true;
  }
  error = "Cannot write the locks of the repository " + directory_ + ".";
  return false;
}

// ---- Workspace ----

std::optional<std::string> Workspace::FindRoot(const std::string& absolutePath) {
  // Tries the path itself and then each parent, so the innermost workspace wins when they are
  // nested. The path may name a file or something that does not exist, as only the metadata below
  // it is tested. The loop ends at the root, which is its own parent.
  fs::path p = PathFromUtf8(absolutePath);
  std::error_code code;
  while (true) {
    if (fs::is_regular_file(p / MetadataFolder / WorkspaceConfigFile, code)) {
      return Utf8FromPath(p);
    }
    fs::path parent = p.parent_path();
    if (parent == p || parent.empty()) {
      return std::nullopt;
    }
    p = std::move(parent);
  }
}

bool Workspace::Create(const std::string& root, const WorkspaceConfig& config, std::string& error) {
  Workspace workspace;
  workspace.root_ = root;
  workspace.rootPath_ = PathFromUtf8(root);
  workspace.config_ = config;
  if (workspace.config_.id.empty()) {
    workspace.config_.id = NewWorkspaceId();
  }
  std::error_code code;
  fs::create_directories(workspace.rootPath_ / MetadataFolder, code);
  if (code) {
    error = "Cannot create the workspace directory " + root + ": " + code.message();
    return false;
  }
  // The items file marks an existing workspace. The test comes before Save, which would replace
  // its items with an empty list.
  if (fs::exists(workspace.rootPath_ / MetadataFolder / ItemsFile)) {
    error = "A workspace already exists in " + root + ".";
    return false;
  }
  return workspace.Save(error);
}

// Loads no items and no patterns, for callers that need the configuration alone. Saving the result
// would write an empty item list.
std::optional<Workspace> Workspace::OpenConfig(const std::string& root, std::string& error) {
  Workspace workspace;
  workspace.root_ = root;
  workspace.rootPath_ = PathFromUtf8(root);
  KeyValues values;
  if (!ReadKeyValues(workspace.rootPath_ / MetadataFolder / WorkspaceConfigFile, values)) {
    error = "Cannot read the workspace metadata in " + root + ".";
    return std::nullopt;
  }
  ApplyConfig(values, workspace.config_);
  return workspace;
}

// Configuration and items are required, while the three pattern files may be absent and then count
// as empty.
bool Workspace::ReadFiles(const std::string& root, WorkspaceFiles& files, std::string& error) {
  const fs::path meta = PathFromUtf8(root) / MetadataFolder;
  if (!ReadFileBytes(meta / WorkspaceConfigFile, files.config) ||
      !ReadFileBytes(meta / ItemsFile, files.items)) {
    error = "Cannot read the workspace metadata in " + root + ".";
    return false;
  }
  for (const auto& [name, content] :
       {std::pair{"ignore.conf", &files.ignored}, std::pair{"cloaked.conf", &files.cloaked},
        std::pair{"hidden_changes.conf", &files.hidden}}) {
    if (!ReadFileBytes(meta / name, *content)) {
      // Drops what a failed read may have left, so that absent files compare equal from one read
      // to the next in WorkspaceCache.
      content->clear();
    }
  }
  return true;
}

// Builds the workspace purely from the given contents without reading the disk. Equal contents
// therefore mean an equal workspace, which is what lets WorkspaceCache reuse one.
Workspace Workspace::FromFiles(const std::string& root, const WorkspaceFiles& files) {
  Workspace workspace;
  workspace.root_ = root;
  workspace.rootPath_ = PathFromUtf8(root);
  KeyValues values;
  ParseKeyValues(files.config, values);
  ApplyConfig(values, workspace.config_);
  std::vector<std::string_view> lines;
  std::vector<std::string_view> fields;
  SplitOn(files.items, '\n', lines);
  workspace.items_.reserve(lines.size());
  for (const auto line : lines) {
    WorkspaceItem item;
    if (!line.empty() && ParseItem(line, fields, item)) {
      workspace.items_.push_back(std::move(item));
    }
  }
  // Find depends on the index, so this has to follow the loading of the items.
  workspace.Reindex();
  workspace.ignored_ = PatternList::FromText(files.ignored);
  workspace.cloaked_ = PatternList::FromText(files.cloaked);
  workspace.hidden_ = PatternList::FromText(files.hidden);
  return workspace;
}

std::optional<Workspace> Workspace::Open(const std::string& root, std::string& error) {
  WorkspaceFiles files;
  if (!ReadFiles(root, files, error)) {
    return std::nullopt;
  }
  return FromFiles(root, files);
}

// Returns the position in items(), or -1. The position holds until items are added, removed or
// reordered, after which Reindex must run before the next lookup.
long long Workspace::Find(std::string_view relative) const {
  const auto found = index_.find(PathKey(relative));
  return found == index_.end() ? -1 : static_cast<long long>(found->second);
}

void Workspace::Reindex() {
  const auto less = [](const WorkspaceItem& a, const WorkspaceItem& b) { return PathLess(a.path, b.path); };
  // Saved metadata is already in order; checking is much cheaper than sorting again.
  if (!std::is_sorted(items_.begin(), items_.end(), less)) {
    std::sort(items_.begin(), items_.end(), less);
  }
  index_.clear();
  index_.reserve(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // With two items on one path, emplace keeps the first, and Find does not reach the second.
    index_.emplace(PathKey(items_[i].path), i);
  }
}

// Writes configuration and items but not the pattern files. The two files are replaced one after
// the other, and the items are left alone if the configuration cannot be written.
bool Workspace::Save(std::string& error) {
  const fs::path meta = rootPath_ / MetadataFolder;
  const std::string config =
      "repository=" + EscapeField(config_.repository) + "\nuser=" + EscapeField(config_.user) +
      "\nid=" + EscapeField(config_.id) + "\nname=" + EscapeField(config_.name) +
      "\nversion=" + EscapeField(config_.version) + "\npartial=" + (config_.partial ? "1" : "0") +
      "\nchangeset=" + std::to_string(config_.changeset) + "\n";
  std::string items;
  // An estimate of the line length that avoids repeated growth; longer lines still fit.
  items.reserve(items_.size() * 96);
  for (const auto& item : items_) {
    AppendItem(items, item);
  }
  if (ReplaceFileBytes(meta / WorkspaceConfigFile, config) && ReplaceFileBytes(meta / ItemsFile, items)) {
    return true;
  }
  error = "Cannot write the workspace metadata in " + root_ + ".";
  return false;
}

// Expects a path spelled as NormalizeAbsolute leaves it. With root "/w", the path "/w/src/a" gives
// "src/a" and "/w" itself gives an empty string. On false `relative` is left as it was.
bool Workspace::Relative(const std::string& absolutePath, std::string& relative) const {
  if (!PrefixEquals(absolutePath, root_)) {
    return false;
  }
  std::string_view rest = std::string_view(absolutePath).substr(root_.size());
  // A root such as "/" or "C:\" already ends with the separator, so nothing is left to strip from
  // the rest.
  const bool rootEndsWithSeparator = !root_.empty() && root_.back() == NativeSeparator;
  if (!rest.empty() && !rootEndsWithSeparator) {
    // Equal leading characters are not enough: "/work/a" begins with "/w", but what follows is no
    // separator, so it lies outside.
    if (rest.front() != NativeSeparator) {
      return false;
    }
    rest.remove_prefix(1);
  }
  relative.assign(rest);
  if constexpr (WindowsPaths) {
    for (char& c : relative) {
      if (c == '\\') {
        c = '/';
      }
    }
  }
  return true;
}

// The reverse of Relative. Separators are converted in the appended part only, and the root keeps
// its spelling.
std::string Workspace::Absolute(std::string_view relative) const {
  std::string path = root_;
  if (relative.empty()) {
    return path;
  }
  if (path.empty() || path.back() != NativeSeparator) {
    path += NativeSeparator;
  }
  const std::size_t start = path.size();
  path.append(relative);
  if constexpr (WindowsPaths) {
    for (std::size_t i = start; i < path.size(); ++i) {
      if (path[i] == '/') {
        path[i] = '\\';
      }
    }
  }
  return path;
}

fs::path Workspace::DiskPath(std::string_view relative) const {
  // Appending an empty path would add a trailing separator to the root.
  if (relative.empty()) {
    return rootPath_;
  }
  return rootPath_ / PathFromUtf8(relative).make_preferred();
}

// Makes the present disk state the one that ContentDiffers compares with. On a false return caused
// by hashing, size and time are already overwritten.
bool Workspace::RecordDisk(WorkspaceItem& item) const {
  DirEntry entry;
  const fs::path disk = DiskPath(item.path);
  // The time is taken before hashing, so a write during the hashing leaves a newer time on disk
  // than the recorded one, and the next comparison reads the file again.
  if (!StatEntry(disk, entry)) {
    return false;
  }
  item.size = entry.size;
  item.mtime = entry.mtime;
  item.hash = 0;
  item.racy = false;
  if (entry.directory) {
    return true;
  }
  if (!HashFile(disk, item.hash)) {
    return false;
  }
  // A file written less than two seconds ago could be written again without its time changing. It
  // is marked so that an equal time is not taken as proof later.
  item.racy = FileTimeNow() - entry.mtime < 2 * FileTicksPerSecond();
  return true;
}

// The files are read on each call, and only parsing and indexing are spared. The kept workspace is
// reused if root and contents equal those it was built from, so a change made by another process
// is noticed.
std::optional<Workspace> WorkspaceCache::Open(const std::string& root, std::string& error) {
  WorkspaceFiles files;
  if (!Workspace::ReadFiles(root, files, error)) {
    return std::nullopt;
  }
  std::optional<Workspace> workspace;
  if (kept_ && root == root_ && files == files_) {
    workspace = std::move(kept_);
  } else {
    // The workspace is built before `files` is moved into the cache, as the move empties it.
    workspace = Workspace::FromFiles(root, files);
    root_ = root;
    files_ = std::move(files);
  }
  // Moving out of an optional leaves it engaged, so without the reset the emptied workspace would
  // pass for a kept one at the next call.
  kept_.reset();
  // Each loan gets its own number, which GiveBack uses to recognise the latest one.
  workspace->loan_ = ++loans_;
  return workspace;
}

// Accepts the latest loan alone, because files_ describes that one: with loans 4 and 5 handed out,
// number 4 is ignored. Number 0 marks a workspace that did not come from the cache. The caller
// must return it unmodified, since the next Open compares only the files with files_ and not the
// object itself.
void WorkspaceCache::GiveBack(Workspace&& workspace) {
  if (workspace.loan_ != 0 && workspace.loan_ == loans_) {
    kept_ = std::move(workspace);
  }
}

} // namespace trcsim
