// The state behind the simulated client: the repository directory and a workspace's metadata.
#pragma once

#include "Patterns.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trcsim {

enum class Kind : char { File = 'f', Directory = 'd' };
enum class RevisionOp : char { Add = 'a', Change = 'c', Delete = 'd', Move = 'm' };

struct Revision {
  long long changeset = 0;
  long long item = 0;
  long long revision = 0;
  Kind kind = Kind::File;
  RevisionOp op = RevisionOp::Add;
  std::string path; // from the repository root, '/' separated
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
};

struct Changeset {
  long long id = 0;
  std::string user;
  long long time = 0; // seconds since 1970, UTC
  std::string workspace;
  std::string comment;
};

struct HeadItem {
  long long item = 0;
  long long revision = 0;
  Kind kind = Kind::File;
  std::string path;
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
};

struct Lock {
  long long item = 0;
  std::string owner;
  std::string workspaceId;
  std::string workspaceName;
  std::string path;
};

struct RepositoryState {
  std::vector<Changeset> changesets;
  std::vector<Revision> revisions;
  std::unordered_map<long long, HeadItem> head; // live items by item id
  long long lastChangeset = 0;
  long long lastRevision = 0;
  long long lastItem = 0;
};

class Repository {
public:
  static bool Create(const std::string& directory, const std::string& name, const PatternList& lockable,
                     std::string& error);
  static std::optional<Repository> Open(const std::string& directory, std::string& error);

  const std::string& directory() const { return directory_; }
  const std::string& name() const { return name_; }
  const PatternList& lockable() const { return lockable_; }
  bool SetLockable(const PatternList& lockable, std::string& error);

  bool Load(RepositoryState& state, std::string& error) const;
  // Stores the contents first and the changeset record last, so a torn write leaves no changeset.
  bool Commit(const Changeset& changeset, const std::vector<Revision>& revisions, std::string& error) const;
  std::filesystem::path RevisionFile(long long revision) const;
  bool LoadLocks(std::vector<Lock>& locks, std::string& error) const;
  bool SaveLocks(const std::vector<Lock>& locks, std::string& error) const;
  bool Reachable() const;

private:
  bool SaveConfig(std::string& error) const;

  std::string directory_;
  std::filesystem::path root_;
  std::string name_;
  PatternList lockable_;
};

struct WorkspaceItem {
  std::string path;   // where the item stands now, from the workspace root, '/' separated
  std::string origin; // where it stands in its loaded revision (differs after a move)
  Kind kind = Kind::File;
  long long item = 0;     // 0 until the first checkin
  long long revision = 0; // loaded revision, 0 until the first checkin
  std::uint64_t size = 0; // size, time and hash of the loaded content as written to disk
  std::int64_t mtime = 0;
  std::uint64_t hash = 0;
  bool added = false;
  bool checkedOut = false;
  bool deleted = false;
  bool moved = false;
  bool copied = false;
  bool replaced = false;
  bool racy = false; // time too close to the write to prove the content unchanged
};

struct WorkspaceConfig {
  std::string repository;
  std::string user;
  std::string id;
  std::string name;
  std::string version;
  bool partial = false;
  long long changeset = 0;
};

inline constexpr std::string_view MetadataFolder = ".trcsim";

// The bytes of a workspace's metadata files, as read; a pattern file that is missing reads as empty,
// which is what it means.
struct WorkspaceFiles {
  std::string config;
  std::string items;
  std::string ignored;
  std::string cloaked;
  std::string hidden;

  bool operator==(const WorkspaceFiles&) const = default;
};

class Workspace {
public:
  // Finds the workspace that holds `absolutePath` (platform form), walking up its parents.
  static std::optional<std::string> FindRoot(const std::string& absolutePath);
  static bool Create(const std::string& root, const WorkspaceConfig& config, std::string& error);
  static std::optional<Workspace> Open(const std::string& root, std::string& error);
  // Its settings alone (repository, user, name, changeset), without reading its items: what a command
  // needs that asks the repository only and never looks at the workspace's files.
  static std::optional<Workspace> OpenConfig(const std::string& root, std::string& error);
  static bool ReadFiles(const std::string& root, WorkspaceFiles& files, std::string& error);
  static Workspace FromFiles(const std::string& root, const WorkspaceFiles& files);

  const std::string& root() const { return root_; }
  const std::filesystem::path& rootPath() const { return rootPath_; }
  WorkspaceConfig& config() { return config_; }
  const WorkspaceConfig& config() const { return config_; }
  std::vector<WorkspaceItem>& items() { return items_; }
  const std::vector<WorkspaceItem>& items() const { return items_; }

  const PatternList& ignored() const { return ignored_; }
  const PatternList& cloaked() const { return cloaked_; }
  const PatternList& hidden() const { return hidden_; }

  // Index of the item that now stands at `relative`, or -1.
  long long Find(std::string_view relative) const;
  void Reindex();
  bool Save(std::string& error);

  // Relative path of an absolute one inside this workspace; false when it lies outside.
  bool Relative(const std::string& absolutePath, std::string& relative) const;
  std::string Absolute(std::string_view relative) const;
  std::filesystem::path DiskPath(std::string_view relative) const;
  // Stores the size, time and hash of what stands on disk now as the item's loaded content.
  bool RecordDisk(WorkspaceItem& item) const;

private:
  friend class WorkspaceCache;

  std::string root_;
  std::filesystem::path rootPath_;
  std::uint64_t loan_ = 0; // which loan of a WorkspaceCache this is, 0 when it is none
  WorkspaceConfig config_;
  std::vector<WorkspaceItem> items_;
  std::unordered_map<std::string, std::size_t> index_;
  PatternList ignored_;
  PatternList cloaked_;
  PatternList hidden_;
};

// What a running shell keeps between commands, as a real client's shell keeps the workspace it has
// loaded: the bytes of the last workspace's metadata files and the workspace they parse to. A command
// borrows the parsed workspace while the files still hold exactly those bytes, and gives it back only
// when it changed nothing; otherwise the next command reads and parses the files again.
class WorkspaceCache {
public:
  std::optional<Workspace> Open(const std::string& root, std::string& error);
  // Keeps `workspace` for the next command when it is the last one Open lent.
  void GiveBack(Workspace&& workspace);

private:
  std::string root_;
  WorkspaceFiles files_;
  std::optional<Workspace> kept_;
  std::uint64_t loans_ = 0;
};

// Absolute, lexically normal, in the platform's own form, without a trailing separator.
std::string NormalizeAbsolute(std::string_view path, const std::string& base);

} // namespace trcsim
