// Shared by the command files: option reading, target resolution, the status scan.
#pragma once

#include "ShellCommands.h"
#include "SimOs.h"
#include "Store.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trcsim {

struct Options {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> named; // "--format" -> value ("" without '=')

  bool Has(std::string_view name) const;
  const std::string* Value(std::string_view name) const;
};

// Arguments from `first` on; an option not in `allowed` is an error. Names are given without
// their value: "--format", "-c", "-r".
bool ReadOptions(const std::vector<Argument>& arguments, std::size_t first,
                 std::initializer_list<std::string_view> allowed, Options& options, std::string& error);

Answer Fail(Sink& out, std::string_view message);

struct Target {
  std::string absolute;
  std::string relative;
};

// The workspace and repository one command acts on.
struct Scope {
  Workspace workspace;
  std::optional<Repository> repository;
  std::string user;
};

// Opens the workspace holding `absolutePath` (the working directory when empty); prints why not.
bool OpenScope(const Context& context, const std::string& absolutePath, std::optional<Scope>& scope,
               Sink& out);
// Hands the scope's workspace back to the running shell for the next command; only for a command that
// changed none of it since OpenScope.
void KeepUnchanged(const Context& context, Scope& scope);
// The same with the workspace's settings only (Workspace::OpenConfig), for a command that asks the
// repository and reads none of the workspace's items.
bool OpenSettingsScope(const Context& context, std::optional<Scope>& scope, Sink& out);
bool OpenRepository(Scope& scope, Sink& out);
// Makes every path absolute and relative to the scope's workspace; prints the first one outside.
bool ResolveTargets(const Context& context, const Scope& scope, const std::vector<std::string>& paths,
                    std::vector<Target>& targets, Sink& out);
std::string AbsoluteArgument(const Context& context, const std::string& argument);

// ---- status ----

enum StatusCode : unsigned {
  CodePR = 0x1,
  CodeAD = 0x2,
  CodeDE = 0x4,
  CodeLD = 0x8,
  CodeCH = 0x10,
  CodeCO = 0x20,
  CodeCP = 0x40,
  CodeRP = 0x80,
  CodeLM = 0x100,
  CodeMV = 0x200,
  CodeIG = 0x400,
  CodeCL = 0x800,
  CodeDC = 0x1000,
  CodeHC = 0x2000
};
inline constexpr unsigned ChangeCodes =
    CodePR | CodeAD | CodeDE | CodeLD | CodeCH | CodeCO | CodeCP | CodeRP | CodeLM | CodeMV;

struct StatusEntry {
  std::string path;    // field 1: where the item stood (for MV, LM) or stands
  std::string newPath; // field 3: where a moved item stands now
  unsigned codes = 0;
  long long revision = -1;
  long long item = -1; // index into the workspace's items, -1 for a private entry
  Kind kind = Kind::File;
};

std::string CodesText(unsigned codes);

// Computes the state of everything at or below `scope` (a relative path). May refresh the
// recorded times of unchanged files; `refreshed` tells the caller to save the workspace.
void ScanStatus(Workspace& workspace, std::string_view scope, std::vector<StatusEntry>& entries,
                bool& refreshed);

// Whether a controlled file's disk content differs from its loaded revision.
bool ContentDiffers(WorkspaceItem& item, const DirEntry& disk, const std::filesystem::path& file,
                    bool& refreshed);

Answer RunStatus(const Context& context, const std::vector<Argument>& arguments, Sink& out);
void WriteSyntheticStatus(const std::string& root, const std::string& separator, long long lines, Sink& out);

// ---- commands ----

// The commands that have a partial form get `first` (the index after their own word) and whether
// they were given in that form; each refuses the form that does not fit its workspace.
Answer RunAdd(const Context& context, const std::vector<Argument>& arguments, std::size_t first, bool partial,
              Sink& out);
Answer RunCheckin(const Context& context, const std::vector<Argument>& arguments, std::size_t first,
                  bool partial, Sink& out);
Answer RunCheckout(const Context& context, const std::vector<Argument>& arguments, std::size_t first,
                   bool partial, Sink& out);
Answer RunUndo(const Context& context, const std::vector<Argument>& arguments, std::size_t first,
               bool partial, Sink& out);
Answer RunUpdate(const Context& context, const std::vector<Argument>& arguments, std::size_t first,
                 bool partial, Sink& out);
bool CheckForm(const Scope& scope, bool partial, std::string_view command, Sink& out);
Answer RunMove(const Context& context, const std::vector<Argument>& arguments, Sink& out);
Answer RunRemove(const Context& context, const std::vector<Argument>& arguments, Sink& out);
Answer RunGetFile(const Context& context, const std::vector<Argument>& arguments, Sink& out);
Answer RunHistory(const Context& context, const std::vector<Argument>& arguments, Sink& out);
Answer RunLockList(const Context& context, const std::vector<Argument>& arguments, Sink& out);

// Brings a new workspace to the repository's newest changeset.
Answer LoadWholeHead(Scope& scope, Sink& out);

// Writes a repository revision's content to `file` and records it as the item's loaded content.
bool LoadRevision(const Scope& scope, long long revision, const std::filesystem::path& file);

} // namespace trcsim
