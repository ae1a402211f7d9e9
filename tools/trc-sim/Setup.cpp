// The subcommands outside the shell: repositories, workspaces, one command at a time, test flags.
#include "CommandSupport.h"
#include "Text.h"

namespace trcsim {
namespace fs = std::filesystem;
namespace {

// Applies only when a repository is created without --lockable. CreateWorkspace does not fall back
// to it, so a repository that is already there keeps its own patterns.
constexpr std::string_view DefaultLockable = "*.wav;*.wwu";

// Gives the program's own arguments the form that ReadOptions expects. A leading dash alone
// decides what is an option, so "-" and "-5" count as options too, while an empty text is
// positional.
std::vector<Argument> AsArguments(const std::vector<std::string>& texts, std::size_t first) {
  std::vector<Argument> arguments;
  for (std::size_t i = first; i < texts.size(); ++i) {
    arguments.push_back({texts[i], !texts[i].empty() && texts[i][0] == '-'});
  }
  return arguments;
}

bool ReadSetupOptions(const std::vector<std::string>& texts, std::size_t first,
                      std::initializer_list<std::string_view> allowed, Options& options, Sink& out) {
  // ReadOptions names the command in its error from element 0, so the first word is put there and
  // reading starts at 1. With first = 2 the word "create" is skipped: "repository create d --foo"
  // reports --foo as unknown for the command repository. texts must not be empty.
  std::vector<Argument> arguments{{texts[0], false}};
  for (auto& argument : AsArguments(texts, first)) {
    arguments.push_back(std::move(argument));
  }
  std::string error;
  if (ReadOptions(arguments, 1, allowed, options, error)) {
    return true;
  }
  out.Line(error);
  return false;
}

// Supplies the default name of a repository or workspace: "/work/bank" gives "bank". Both callers
// pass a path that has already been through AbsoluteArgument, so a relative argument is named
// after the directory it resolves to.
std::string DirectoryName(const std::string& path) {
  return Utf8FromPath(PathFromUtf8(path).filename());
}

int CreateRepository(const Context& context, const std::vector<std::string>& arguments, Sink& out) {
  Options options;
  if (!ReadSetupOptions(arguments, 2, {"--name", "--lockable"}, options, out)) {
    return 1;
  }
  if (options.positional.size() != 1) {
    out.Line("Usage: trc-sim repository create <directory> [--name=<name>] [--lockable=<patterns>]");
    return 1;
  }
  const std::string directory = AbsoluteArgument(context, options.positional[0]);
  // The pointers lead into options and are null only when the option is absent. A bare --name or
  // "--name=" therefore gives an empty name and not the directory name.
  const std::string* name = options.Value("--name");
  const std::string* lockable = options.Value("--lockable");
  std::string error;
  if (!Repository::Create(directory, name ? *name : DirectoryName(directory),
                          PatternList::FromList(lockable ? *lockable : DefaultLockable), error)) {
    out.Line(error);
    return 1;
  }
  out.Line("Created the repository " + directory);
  return 0;
}

// Opens the repository before anything is created, so a wrong repository path ends the command
// without a new workspace. After that the new workspace is opened like an existing one and filled
// with the repository's content through LoadWholeHead.
int CreateWorkspace(const Context& context, const std::vector<std::string>& arguments, Sink& out) {
  Options options;
  if (!ReadSetupOptions(arguments, 2, {"--user", "--name", "--partial", "--lockable"}, options, out)) {
    return 1;
  }
  if (options.positional.size() != 2) {
    out.Line("Usage: trc-sim workspace create <directory> <repository> [--user=<name>] [--name=<name>] "
             "[--partial] [--lockable=<patterns>]");
    return 1;
  }
  const std::string root = AbsoluteArgument(context, options.positional[0]);
  WorkspaceConfig config;
  config.repository = AbsoluteArgument(context, options.positional[1]);
  config.name = options.Value("--name") ? *options.Value("--name") : DirectoryName(root);
  // The user falls back to the workspace name, so config.name must be set first. With the
  // directory "/work/mix" and neither option given, name and user are both "mix"; with --name=desk
  // both are "desk".
  config.user = options.Value("--user") ? *options.Value("--user") : config.name;
  config.partial = options.Has("--partial");
  std::string error;
  auto repository = Repository::Open(config.repository, error);
  if (!repository) {
    out.Line(error);
    return 1;
  }
  // The patterns belong to the repository, not to the workspace, so this changes them for other
  // workspaces on the same repository as well. Without the option they stay as they are.
  if (const std::string* lockable = options.Value("--lockable")) {
    if (!repository->SetLockable(PatternList::FromList(*lockable), error)) {
      out.Line(error);
      return 1;
    }
  }
  if (!Workspace::Create(root, config, error)) {
    out.Line(error);
    return 1;
  }
  std::optional<Scope> scope;
  if (!OpenScope(context, root, scope, out)) {
    return 1;
  }
  // The new workspace gets an entry for its top directory before the content is loaded: item 1 in
  // revision 1, with the path left at its default. The entry goes straight into items(), so
  // Reindex has to follow before LoadWholeHead works with the workspace.
  WorkspaceItem top;
  top.kind = Kind::Directory;
  top.item = 1;
  top.revision = 1;
  scope->workspace.items().push_back(top);
  scope->workspace.Reindex();
  if (LoadWholeHead(*scope, out).code != 0) {
    return 1;
  }
  out.Line("Created the " + std::string(config.partial ? "partial " : "") + "workspace " + root + " for " +
           config.user + " on " + config.repository);
  return 0;
}

// Runs one shell command without a shell session and returns its code as the result of the
// program.
int Exec(const Context& context, const std::vector<std::string>& arguments, Sink& out) {
  if (arguments.size() < 3) {
    out.Line("Usage: trc-sim exec <workspace directory> <command line>");
    return 1;
  }
  // Works on a copy so that the caller's context keeps its directory. The workspace argument is
  // resolved against the old directory; relative paths inside the command line are then resolved
  // against the workspace directory.
  Context inside = context;
  inside.cwd = AbsoluteArgument(context, arguments[1]);
  std::string line;
  // The words are joined with single blanks and split again by RunCommandLine, so the borders
  // between the original arguments are lost. One argument "a b" ends up in the line just like the
  // two arguments "a" and "b".
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    if (i > 2) {
      line += ' ';
    }
    line += arguments[i];
  }
  const Answer answer = RunCommandLine(inside, line, out);
  // Only an answer that asks for a marker gets one. _raw and _chunks end without it, and so do
  // exit and _exit, whose code is still returned below.
  if (answer.ending == Ending::Marker) {
    out.Raw(MarkerLine(Faults(), answer.code));
  }
  return answer.code;
}

int SetFlag(const Context& context, const std::vector<std::string>& arguments, Sink& out) {
  if (arguments.size() != 3 || (arguments[2] != "CP" && arguments[2] != "RP" && arguments[2] != "none")) {
    out.Line("Usage: trc-sim setflag <path> CP|RP|none");
    return 1;
  }
  std::optional<Scope> scope;
  std::vector<Target> targets;
  const std::string path = AbsoluteArgument(context, arguments[1]);
  // The order matters: ResolveTargets dereferences scope, which has a value only after OpenScope
  // succeeded. One path goes in, so on success targets holds exactly one element.
  if (!OpenScope(context, path, scope, out) || !ResolveTargets(context, *scope, {path}, targets, out)) {
    return 1;
  }
  // Find reports an unknown path with a negative index, which must be caught before the cast to an
  // unsigned type.
  const long long index = scope->workspace.Find(targets[0].relative);
  if (index < 0) {
    out.Line("The item " + path + " is not under source control.");
    return 1;
  }
  WorkspaceItem& item = scope->workspace.items()[static_cast<std::size_t>(index)];
  // The two flags exclude each other here: CP sets copied and clears replaced, RP does the
  // reverse, and none clears both. The change is made in memory and needs the Save below to last.
  item.copied = arguments[2] == "CP";
  item.replaced = arguments[2] == "RP";
  std::string error;
  if (!scope->workspace.Save(error)) {
    out.Line(error);
    return 1;
  }
  out.Line("Set " + arguments[2] + " on " + path);
  return 0;
}

int SetVersion(const Context& context, const std::vector<std::string>& arguments, Sink& out) {
  if (arguments.size() != 3) {
    out.Line("Usage: trc-sim set-version <workspace directory> <version text>");
    return 1;
  }
  std::optional<Scope> scope;
  if (!OpenScope(context, AbsoluteArgument(context, arguments[1]), scope, out)) {
    return 1;
  }
  // This text is what the version command prints while the context brings no version of its own.
  // An empty text is accepted and makes that command fall back to DefaultVersion.
  scope->workspace.config().version = arguments[2];
  std::string error;
  if (!scope->workspace.Save(error)) {
    out.Line(error);
    return 1;
  }
  out.Line("The version of " + scope->workspace.root() + " is now " + arguments[2]);
  return 0;
}

void Usage(Sink& out) {
  for (const char* line :
       {"trc-sim: a simulated Trellic command-line client with a real workspace behind it.",
        "  trc-sim shell --encoding=UTF-8 --commfile=<path>",
        "  trc-sim repository create <directory> [--name=<name>] [--lockable=<p1;p2>]",
        "  trc-sim workspace create <directory> <repository> [--user=<name>] [--name=<name>] [--partial]",
        "                           [--lockable=<p1;p2>]",
        "  trc-sim exec <workspace directory> <command line>", "  trc-sim setflag <path> CP|RP|none",
        "  trc-sim set-version <workspace directory> <version text>", "See tools/trc-sim/README.md."}) {
    out.Line(line);
  }
}

} // namespace

// Missing words are read as empty strings, so the comparisons need no length checks and a call
// without arguments ends at the usage text.
int RunSetup(const Context& context, const std::vector<std::string>& arguments, Sink& out) {
  const std::string first = arguments.empty() ? std::string() : arguments[0];
  const std::string second = arguments.size() > 1 ? arguments[1] : std::string();
  if (first == "repository" && second == "create") {
    return CreateRepository(context, arguments, out);
  }
  if (first == "workspace" && second == "create") {
    return CreateWorkspace(context, arguments, out);
  }
  if (first == "exec") {
    return Exec(context, arguments, out);
  }
  if (first == "setflag") {
    return SetFlag(context, arguments, out);
  }
  if (first == "set-version") {
    return SetVersion(context, arguments, out);
  }
  Usage(out);
  // The usage text counts as success only when it was asked for; an unknown or incomplete command
  // prints the same text but returns 1.
  return first == "help" || first == "--help" ? 0 : 1;
}

} // namespace trcsim
