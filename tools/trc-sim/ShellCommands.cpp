/*
 * Turns a command line into output on a Sink and an Answer, which carries the exit code and says
 * whether a marker line, no marker or the end of the shell follows. RunCommandLine splits the
 * text, RunCommand picks a handler by the first word, and the handlers read their options with
 * ReadOptions. Commands that need a workspace first fill a Scope through OpenScope;
 * OpenRepository, ResolveTargets and CheckForm rely on that. If the context has a workspace store,
 * the workspace comes from there, and KeepUnchanged hands it back. The words with a leading
 * underscore produce scripted output, delays and exits for tests.
 */
#include "ShellCommands.h"

#include "CommandSupport.h"
#include "SimOs.h"
#include "Text.h"

namespace trcsim {
namespace {

constexpr std::size_t FloodLineLength = 98; // plus CR LF: lines of 100 bytes

// Cuts at the first equals sign, so a value may contain more of them: "--format=a=b" has the name
// "--format". The result is a view into text and lives no longer than it.
std::string_view OptionName(std::string_view text) {
  const auto equals = text.find('=');
  return equals == std::string_view::npos ? text : text.substr(0, equals);
}

std::string Replace(std::string text, std::string_view placeholder, std::string_view value) {
  std::size_t pos = 0;
  while ((pos = text.find(placeholder, pos)) != std::string::npos) {
    text.replace(pos, placeholder.size(), value);
    // Continues behind the inserted value. Otherwise a value that contains the placeholder would
    // be replaced again without end. The placeholder must not be empty.
    pos += value.size();
  }
  return text;
}

// The version comes from the first source that has one: the context, then the workspace around the
// current directory, then DefaultVersion. The command therefore cannot fail.
Answer RunVersion(const Context& context, Sink& out) {
  if (!context.version.empty()) {
    out.Line(context.version);
    return {};
  }
  std::optional<Scope> scope;
  // Being outside a workspace is no error for this command, so the message from OpenScope goes to
  // a sink that nobody reads.
  CollectingSink ignored;
  if (OpenScope(context, std::string(), scope, ignored)) {
    // Must be a copy: KeepUnchanged moves the workspace away, and a reference into its config
    // would no longer be usable afterwards.
    const std::string version = scope->workspace.config().version;
    KeepUnchanged(context, *scope);
    if (!version.empty()) {
      out.Line(version);
      return {};
    }
  }
  out.Line(DefaultVersion);
  return {};
}

Answer RunCheckConnection(const Context& context, Sink& out) {
  std::optional<Scope> scope;
  if (!OpenScope(context, std::string(), scope, out)) {
    // OpenScope has already written the reason, so the answer is built by hand; Fail would add a
    // second line.
    return {1, Ending::Marker};
  }
  const std::string& directory = scope->workspace.config().repository;
  std::string error;
  const auto repository = Repository::Open(directory, error);
  // A repository that does not open and one that opens but is not reachable get the same message.
  // The detailed text in error is not shown.
  if (!repository || !repository->Reachable()) {
    return Fail(out, "Unable to connect to the repository " + directory +
                         ": the repository directory cannot be reached.");
  }
  out.Line("Connection to the repository " + repository->name() + " (" + directory + ") is working.");
  return {};
}

Answer RunWorkspaceFromPath(const Context& context, const std::vector<Argument>& arguments, Sink& out) {
  Options options;
  std::string error;
  if (!ReadOptions(arguments, 1, {"--format"}, options, error)) {
    return Fail(out, error);
  }
  if (options.positional.size() != 1) {
    return Fail(out, "Usage: getworkspacefrompath <path> [--format=...]");
  }
  const std::string path = AbsoluteArgument(context, options.positional[0]);
  // The search starts at the given path, so the current directory need not be in a workspace. The
  // workspace is opened directly and not through the store in the context.
  const auto root = Workspace::FindRoot(path);
  if (!root) {
    return Fail(out, "The path " + path + " is not in a workspace.");
  }
  const auto workspace = Workspace::Open(*root, error);
  if (!workspace) {
    return Fail(out, error);
  }
  const std::string* format = options.Value("--format");
  // A placeholder may be repeated or left out. For a workspace "mix" in "/work/mix", the format
  // "{1}|{0}" prints "/work/mix|mix". A bare --format counts as an empty format and prints an
  // empty line.
  std::string text = format ? *format : "{0} {1} {2}";
  text = Replace(text, "{0}", workspace->config().name);
  text = Replace(text, "{1}", *root);
  text = Replace(text, "{2}", workspace->config().repository);
  out.Line(text);
  return {};
}

// Options are joined like other words, and the gap between two arguments becomes one blank
// whatever it was in the command line. If first is past the end, the result is empty.
std::string JoinTexts(const std::vector<Argument>& arguments, std::size_t first) {
  std::string joined;
  for (std::size_t i = first; i < arguments.size(); ++i) {
    if (i > first) {
      joined += ' ';
    }
    joined += arguments[i].text;
  }
  return joined;
}

Answer RunRaw(const std::vector<Argument>& arguments, Sink& out) {
  out.Raw(DecodeTestEscapes(JoinTexts(arguments, 1)));
  // Without a marker the test decides the whole response, including whether and how it ends.
  return {0, Ending::NoMarker};
}

Answer RunChunks(const std::vector<Argument>& arguments, Sink& out) {
  long long pause = 0;
  if (arguments.size() < 2 || !ParseInt(arguments[1].text, pause)) {
    return Fail(out, "Usage: _chunks <ms> \"<part>\" ...");
  }
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    out.Raw(DecodeTestEscapes(arguments[i].text));
    // Pauses only between parts: three parts with 50 ms make two pauses, 100 ms in all. The last
    // part is followed at once by the end of the command.
    if (i + 1 < arguments.size()) {
      out.Pause(pause);
    }
  }
  return {0, Ending::NoMarker};
}

Answer RunFlood(const std::vector<Argument>& arguments, Sink& out) {
  long long bytes = 0;
  if (arguments.size() != 2 || !ParseInt(arguments[1].text, bytes)) {
    return Fail(out, "Usage: _flood <bytes>");
  }
  WriteFloodLines(out, bytes);
  return {};
}

// Ends the shell with a chosen code, or with 0 if none is given. A wrong argument is an ordinary
// failure and leaves the shell running.
Answer RunExit(const std::vector<Argument>& arguments, Sink& out) {
  long long code = 0;
  if (arguments.size() > 2 || (arguments.size() == 2 && !ParseInt(arguments[1].text, code))) {
    return Fail(out, "Usage: _exit <code>");
  }
  return {static_cast<int>(code), Ending::Exit};
}

Answer RunSleep(const std::vector<Argument>& arguments, Sink& out) {
  long long pause = 0;
  if (arguments.size() != 2 || !ParseInt(arguments[1].text, pause)) {
    return Fail(out, "Usage: _sleep <ms>");
  }
  // Waits before the answer is returned, so the whole response is late. The pauses in RunChunks,
  // by contrast, go through the sink and fall between pieces of output.
  SleepMilliseconds(pause);
  return {};
}

// Calls the same functions as the normal commands, but with the flag for the partial form and with
// 2 as the first index, because "partial" and the command word both come before the arguments.
Answer RunPartial(const Context& context, const std::vector<Argument>& arguments, Sink& out) {
  const std::string word = arguments.size() > 1 ? arguments[1].text : std::string();
  if (word == "add") {
    return RunAdd(context, arguments, 2, true, out);
  }
  if (word == "checkin") {
    return RunCheckin(context, arguments, 2, true, out);
  }
  if (word == "checkout") {
    return RunCheckout(context, arguments, 2, true, out);
  }
  if (word == "undo") {
    return RunUndo(context, arguments, 2, true, out);
  }
  if (word == "update") {
    return RunUpdate(context, arguments, 2, true, out);
  }
  return Fail(out, "Unknown partial command '" + word +
                       "'. The partial commands are add, checkin, "
                       "checkout, undo and update.");
}

} // namespace

// Tests presence alone and ignores the value, so "--partial=no" still counts as given.
bool Options::Has(std::string_view name) const {
  return Value(name) != nullptr;
}

// The first entry wins when an option is repeated. The pointer leads into named and is valid until
// that changes; null means absent, while an option without a value gives a pointer to an empty
// string.
const std::string* Options::Value(std::string_view name) const {
  for (const auto& [key, value] : named) {
    if (key == name) {
      return &value;
    }
  }
  return nullptr;
}

// Sorts the arguments from first on into positional texts and named options, each in their given
// order. Element 0 must exist, since the error names it as the command. Reading stops at the first
// unknown option, and what was read before it stays in options.
bool ReadOptions(const std::vector<Argument>& arguments, std::size_t first,
                 std::initializer_list<std::string_view> allowed, Options& options, std::string& error) {
  for (std::size_t i = first; i < arguments.size(); ++i) {
    const Argument& argument = arguments[i];
    if (!argument.option) {
      options.positional.push_back(argument.text);
      continue;
    }
    const std::string_view name = OptionName(argument.text);
    bool known = false;
    for (const auto candidate : allowed) {
      known = known || candidate == name;
    }
    if (!known) {
      error = "Unknown option " + std::string(name) + " for the command " + arguments[0].text + ".";
      return false;
    }
    // The name is shorter than the text only if there was an equals sign. "--name=abc" has a name
    // of 6 characters, so the value starts at 7 and is "abc"; "--name=" gives an empty value, the
    // same as a bare "--name".
    const std::string value =
        name.size() < argument.text.size() ? argument.text.substr(name.size() + 1) : std::string();
    options.named.emplace_back(std::string(name), value);
  }
  return true;
}

// The usual way for a command to fail: one line in the normal output, code 1, and a marker so that
// the reader knows the response is complete.
Answer Fail(Sink& out, std::string_view message) {
  out.Line(message);
  return {1, Ending::Marker};
}

std::string AbsoluteArgument(const Context& context, const std::string& argument) {
  return NormalizeAbsolute(argument, context.cwd);
}

namespace {

// The common part of OpenScope and OpenSettingsScope, which differ only in how the workspace is
// opened. The opener takes the root and an error text and returns a result that can be tested and
// dereferenced.
template <typename Opener>
bool OpenScopeWith(const Context& context, const std::string& absolutePath, std::optional<Scope>& scope,
                   Sink& out, Opener&& open) {
  // An empty path stands for the current directory. Commands without a path argument use this.
  const std::string& where = absolutePath.empty() ? context.cwd : absolutePath;
  const auto root = Workspace::FindRoot(where);
  if (!root) {
    out.Line("The path " + where + " is not in a workspace.");
    return false;
  }
  std::string error;
  auto workspace = open(*root, error);
  if (!workspace) {
    out.Line(error);
    return false;
  }
  // The scope is filled only now that opening succeeded; on the earlier returns the caller's
  // optional stays untouched.
  scope.emplace();
  scope->workspace = std::move(*workspace);
  // A user in the context overrides the one stored in the workspace.
  scope->user = context.user.empty() ? scope->workspace.config().user : context.user;
  return true;
}

} // namespace

bool OpenScope(const Context& context, const std::string& absolutePath, std::optional<Scope>& scope,
               Sink& out) {
  // Without a store the workspace is opened anew for each call. With one, the store supplies it
  // and a command that changed nothing can give it back.
  if (context.workspaces == nullptr) {
    return OpenScopeWith(context, absolutePath, scope, out, Workspace::Open);
  }
  return OpenScopeWith(context, absolutePath, scope, out,
                       [&context](const std::string& root, std::string& error) {
                         return context.workspaces->Open(root, error);
                       });
}

// Moves the workspace out of the scope, so nothing may read scope.workspace or keep references
// into it after this call. Without a store it does nothing.
void KeepUnchanged(const Context& context, Scope& scope) {
  if (context.workspaces != nullptr) {
    context.workspaces->GiveBack(std::move(scope.workspace));
  }
}

// Starts at the current directory and opens with Workspace::OpenConfig, even when the context has
// a store.
bool OpenSettingsScope(const Context& context, std::optional<Scope>& scope, Sink& out) {
  return OpenScopeWith(context, std::string(), scope, out, Workspace::OpenConfig);
}

// Needs a scope that is already open, because the repository path comes from the workspace config.
// On failure scope.repository is empty and the message has been written.
bool OpenRepository(Scope& scope, Sink& out) {
  std::string error;
  scope.repository = Repository::Open(scope.workspace.config().repository, error);
  if (!scope.repository) {
    out.Line(error);
  }
  return scope.repository.has_value();
}

// Appends one target per path in the same order and keeps duplicates, so with an empty list at the
// start targets[i] belongs to paths[i]. The first path outside the workspace ends the work, with
// the earlier targets still in the list. No paths is a success.
bool ResolveTargets(const Context& context, const Scope& scope, const std::vector<std::string>& paths,
                    std::vector<Target>& targets, Sink& out) {
  for (const auto& path : paths) {
    Target target;
    target.absolute = AbsoluteArgument(context, path);
    if (!scope.workspace.Relative(target.absolute, target.relative)) {
      out.Line("The path " + target.absolute + " is not in the workspace " + scope.workspace.root() + ".");
      return false;
    }
    targets.push_back(std::move(target));
  }
  return true;
}

// The form of the command and the kind of workspace must agree in both directions: "partial add"
// is refused in a normal workspace and plain "add" in a partial one. The message names the
// mismatch.
bool CheckForm(const Scope& scope, bool partial, std::string_view command, Sink& out) {
  const bool isPartial = scope.workspace.config().partial;
  if (isPartial == partial) {
    return true;
  }
  if (partial) {
    out.Line("The command 'partial " + std::string(command) + "' works only in a partial workspace; " +
             scope.workspace.root() + " is a normal workspace.");
    return false;
  }
  out.Line("The workspace " + scope.workspace.root() + " is a partial workspace: use 'partial " +
           std::string(command) + "'.");
  return false;
}

void WriteFloodLines(Sink& out, long long bytes) {
  std::string line(FloodLineLength, 'x');
  // Writes whole lines until the requested size is reached, so the total is rounded up: 250 bytes
  // give three lines, 300 bytes. Zero or a negative number writes nothing.
  for (long long written = 0, number = 0; written < bytes; written += FloodLineLength + 2, ++number) {
    const std::string label = "flood line " + std::to_string(number) + ' ';
    // Overwrites as many characters as the label has, which keeps the line length fixed. The
    // buffer can be reused because the numbers never get shorter, so each label covers the one
    // before it.
    line.replace(0, label.size(), label);
    out.Line(line);
  }
}

Answer RunCommandLine(const Context& context, std::string_view line, Sink& out) {
  std::vector<Argument> arguments;
  std::string error;
  if (!SplitCommandLine(line, arguments, error)) {
    return Fail(out, error);
  }
  return RunCommand(context, arguments, out);
}

// Compares the first word exactly, including case. The 1 passed to several handlers is the index
// of the first argument behind the command word, and false marks the normal form; RunPartial
// passes 2 and true.
Answer RunCommand(const Context& context, const std::vector<Argument>& arguments, Sink& out) {
  if (arguments.empty()) {
    return Fail(out, "Empty command line.");
  }
  const std::string& word = arguments[0].text;
  if (word == "status") {
    return RunStatus(context, arguments, out);
  }
  if (word == "add") {
    return RunAdd(context, arguments, 1, false, out);
  }
  if (word == "checkin") {
    return RunCheckin(context, arguments, 1, false, out);
  }
  if (word == "checkout") {
    return RunCheckout(context, arguments, 1, false, out);
  }
  if (word == "undo") {
    return RunUndo(context, arguments, 1, false, out);
  }
  if (word == "update") {
    return RunUpdate(context, arguments, 1, false, out);
  }
  if (word == "partial") {
    return RunPartial(context, arguments, out);
  }
  if (word == "move") {
    return RunMove(context, arguments, out);
  }
  if (word == "remove") {
    return RunRemove(context, arguments, out);
  }
  if (word == "getfile") {
    return RunGetFile(context, arguments, out);
  }
  if (word == "history") {
    return RunHistory(context, arguments, out);
  }
  if (word == "lock") {
    return RunLockList(context, arguments, out);
  }
  if (word == "version") {
    return RunVersion(context, out);
  }
  if (word == "checkconnection") {
    return RunCheckConnection(context, out);
  }
  if (word == "getworkspacefrompath") {
    return RunWorkspaceFromPath(context, arguments, out);
  }
  // Further arguments are ignored here and the code is 0; _exit is the way to end with another
  // code.
  if (word == "exit") {
    return {0, Ending::Exit};
  }
  if (word == "_raw") {
    return RunRaw(arguments, out);
  }
  if (word == "_chunks") {
    return RunChunks(arguments, out);
  }
  if (word == "_flood") {
    return RunFlood(arguments, out);
  }
  if (word == "_exit") {
    return RunExit(arguments, out);
  }
  if (word == "_sleep") {
    return RunSleep(arguments, out);
  }
  return Fail(out, "Unknown command '" + word + "'.");
}

} // namespace trcsim
