// Script commands for the operations and the modification hooks: perform an operation by id or name,
// print every pair of the result object the plug-in returns, then destroy it as the host does.
#include "Script.h"
#include "StandInContainers.h"

#include <algorithm>
#include <array>
#include <optional>

namespace hostsim {

namespace {

using SourceControl = AK::Wwise::ISourceControl;

// The operation names of the scripts, indexed by operation id.
constexpr std::array<const wchar_t*, 13> OperationNames{
    L"add",  L"checkin", L"checkout", L"update",     L"move",         L"rename",       L"delete",
    L"diff", L"undo",    L"history",  L"move-no-ui", L"rename-no-ui", L"delete-no-ui",
};

// The system's ids of the message box buttons that decline.
constexpr int AnswerCancel = 2;
constexpr int AnswerNo = 7;

// The host's paths pass through buffers of this many characters.
constexpr unsigned int PathBufferSize = 260;

// Accepts a name from the table or a plain decimal id: "checkout" and "2" both give 2. Names must
// match exactly, in lower case. An id beyond the table, such as 40, is let through, so a script
// can try how the plug-in answers an unknown operation.
bool OperationIdArgument(ScriptContext& context, const std::wstring& text, unsigned int& id) {
  for (std::size_t i = 0; i < OperationNames.size(); ++i) {
    if (text == OperationNames[i]) {
      id = static_cast<unsigned int>(i);
      return true;
    }
  }
  unsigned long long number = 0;
  // Tested before ParseNumber so that a misspelt name is answered with the list of names. It also
  // keeps out signs and prefixes.
  if (text.empty() || text.find_first_not_of(L"0123456789") != std::wstring::npos) {
    std::wstring names;
    for (const wchar_t* name : OperationNames) {
      names += (names.empty() ? L"" : L", ") + std::wstring(name);
    }
    context.Error(L"unknown operation: " + text + L" (the operations: " + names + L"; or an id)");
    return false;
  }
  // The limit is the largest 32-bit value, so the cast below loses nothing.
  if (!ParseNumber(context, text, number, 0xFFFFFFFFull)) {
    return false;
  }
  id = static_cast<unsigned int>(number);
  return true;
}

// The operation as the result line names it: its id, or in plain words the name the plug-in gives it.
std::wstring OperationLabel(ScriptContext& context, unsigned int id) {
  if (!context.plainWords) {
    return L"perform " + std::to_wstring(id);
  }
  const wchar_t* name = context.plugin->GetOperationName(id);
  if (name != nullptr && *name != L'\0') {
    return name;
  }
  return id < OperationNames.size() ? std::wstring(OperationNames[id]) : std::to_wstring(id);
}

// What the user met while an operation ran, which is all a host knows of an operation that returns no
// result object: the plug-in writes why into the operation log when it could not do it.
struct UserSaw {
  std::size_t logBlocks = 0;
  std::size_t dialogs = 0;
  std::size_t messageBoxes = 0;

  static UserSaw Now(HostUtilities& utilities) {
    const auto& calls = utilities.Log().calls;
    return {static_cast<std::size_t>(std::count(calls.begin(), calls.end(), L"begin")),
            utilities.dialogsShown, utilities.messageBoxesShown};
  }
};

// An operation without a result object, in plain words: done, or not done and why, as the host saw it.
std::wstring OutcomeWithoutObject(HostUtilities& utilities, const UserSaw& before) {
  const UserSaw after = UserSaw::Now(utilities);
  const bool declined =
      after.messageBoxes > before.messageBoxes &&
      (utilities.lastMessageBoxAnswer == AnswerNo || utilities.lastMessageBoxAnswer == AnswerCancel);
  if (declined) {
    return L"not done, the user said no";
  }
  if (after.logBlocks > before.logBlocks) {
    return L"not done, the operation log says why";
  }
  if (after.dialogs > before.dialogs) {
    return utilities.lastDialogResult == AnswerCancel ? L"the user cancelled the dialog"
                                                      : L"the log dialog showed the client's answer";
  }
  return L"done";
}

void PrintResultObject(ScriptContext& context, unsigned int id, SourceControl::IOperationResult* result,
                       const UserSaw& before) {
  const std::wstring label = OperationLabel(context, id);
  if (result == nullptr) {
    context.Print(
        L"result",
        label + (context.plainWords ? L": " + OutcomeWithoutObject(context.Utilities(), before) : L" null"));
    return;
  }
  // Only the moves, renames and deletes return an object, and theirs has the file pairs.
  auto* files = static_cast<SourceControl::IFileOperationResult*>(result);
  const unsigned int count = files->GetFileCount();
  for (unsigned int i = 0; i < count; ++i) {
    std::array<wchar_t, PathBufferSize> from{};
    std::array<wchar_t, PathBufferSize> to{};
    files->GetFilePair(i, from.data(), to.data(), PathBufferSize);
    const bool removed = to[0] == L'\0' && context.plainWords;
    context.Print(L"pair",
                  std::wstring(from.data()) + L" -> " + (removed ? L"(deleted)" : std::wstring(to.data())));
    std::array<wchar_t, PathBufferSize> path{};
    files->GetFilePath(i, path.data(), PathBufferSize);
    if (std::wstring(path.data()) != std::wstring(from.data())) {
      context.Error(L"GetFilePath " + std::to_wstring(i) + L" gives \"" + path.data() +
                    L"\", not the pair's \"" + from.data() + L"\"");
    }
  }
  if (context.plainWords) {
    context.Print(L"result", label + L": " + std::to_wstring(count) +
                                 (count == 1 ? L" file, " : L" files, ") +
                                 ResultText(context, result->GetResultCode()));
  } else {
    context.Print(L"result", label + L" count=" + std::to_wstring(count) + L" code=" +
                                 std::to_wstring(result->GetResultCode()));
  }
  result->Destroy();
}

void Perform(ScriptContext& context, const Arguments& arguments) {
  auto* plugin = context.RequirePlugin();
  unsigned int id = 0;
  if (plugin == nullptr) {
    return;
  }
  if (arguments.empty() || !OperationIdArgument(context, arguments[0], id)) {
    context.Error(L"usage: perform <id|name> <file>... [--targets <path>...]");
    return;
  }
  Arguments files;
  std::optional<Arguments> targets;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == L"--targets" && !targets) {
      targets.emplace();
      continue;
    }
    (targets ? *targets : files).push_back(arguments[i]);
  }
  StringList fileList(files);
  std::optional<StringList> targetList;
  if (targets) {
    targetList.emplace(*targets);
  }
  const UserSaw before = UserSaw::Now(context.Utilities());
  SourceControl::IOperationResult* result =
      plugin->PerformOperation(id, fileList, targetList ? &*targetList : nullptr);
  PrintResultObject(context, id, result, before);
}

// pre-modify and post-modify: the change kind, then the files; the host's flag starts as --proceed says.
void ModifyHook(ScriptContext& context, const Arguments& arguments, bool before) {
  auto* plugin = context.RequirePlugin();
  if (plugin == nullptr) {
    return;
  }
  const wchar_t* usage = before ? L"usage: pre-modify <kind> [--proceed 0|1] <file>..."
                                : L"usage: post-modify <kind> [--proceed 0|1] <file>...";
  unsigned long long kind = 0;
  if (arguments.empty() || !ParseNumber(context, arguments[0], kind, 0xFFFFFFFFull)) {
    context.Error(usage);
    return;
  }
  bool proceed = true;
  std::size_t first = 1;
  if (arguments.size() >= 3 && arguments[1] == L"--proceed") {
    unsigned long long initial = 0;
    if (!ParseNumber(context, arguments[2], initial) || initial > 1) {
      context.Error(usage);
      return;
    }
    proceed = initial == 1;
    first = 3;
  }
  StringList files(Arguments(arguments.begin() + static_cast<std::ptrdiff_t>(first), arguments.end()));
  const auto changeKind = static_cast<unsigned int>(kind);
  const int result = before ? plugin->PreModificationHook(files, changeKind, proceed)
                            : plugin->PostModificationHook(files, changeKind, proceed);
  if (context.plainWords) {
    const std::wstring slotResult =
        std::wstring(before ? L"PreModificationHook " : L"PostModificationHook ") +
        ResultText(context, result);
    context.Detail(L"result", slotResult);
    // Before the change what counts for the user is whether the host goes on with it.
    if (before) {
      context.Print(L"result", proceed ? L"the host goes on and changes the files"
                                       : L"the host leaves the files as they are");
    }
    return;
  }
  context.Print(L"result", std::wstring(before ? L"PreModificationHook " : L"PostModificationHook ") +
                               std::to_wstring(result) + L" proceed=" + (proceed ? L"1" : L"0"));
}

// Takes the same names and ids as perform, but just asks about the operation and does not run it.
void Effect(ScriptContext& context, const Arguments& arguments) {
  auto* plugin = context.RequirePlugin();
  unsigned int id = 0;
  if (plugin == nullptr) {
    return;
  }
  if (arguments.size() != 1 || !OperationIdArgument(context, arguments[0], id)) {
    context.Error(L"usage: effect <id|name>");
    return;
  }
  const unsigned int effect = plugin->GetOperationEffect(id);
  const wchar_t* name = plugin->GetOperationName(id);
  // A null name is printed as "(null)", since appending a null pointer to a wide string is
  // undefined.
  context.Print(L"effect", std::to_wstring(id) + L" " + (name == nullptr ? L"(null)" : name) + L" " +
                               std::to_wstring(effect));
  context.Print(L"result", L"GetOperationEffect " + std::to_wstring(effect));
}

void PreModify(ScriptContext& context, const Arguments& arguments) {
  ModifyHook(context, arguments, true);
}

void PostModify(ScriptContext& context, const Arguments& arguments) {
  ModifyHook(context, arguments, false);
}

// The names listed in the help of perform repeat OperationNames, so a change to that table belongs
// here too.
const CommandRegistrar registrars[] = {
    {L"perform",
     L"<id|name> <file>... [--targets <path>...] - perform an operation (add, checkin, checkout, update, "
     L"move, "
     L"rename, delete, diff, undo, history, move-no-ui, rename-no-ui, delete-no-ui) and print its result "
     L"pairs",
     Perform},
    {L"effect", L"<id|name> - GetOperationEffect: the effect of an operation on the project", Effect},
    {L"pre-modify", L"<kind> [--proceed 0|1] <file>... - the hook before the host modifies files", PreModify},
    {L"post-modify", L"<kind> [--proceed 0|1] <file>... - the hook after the host modified files",
     PostModify},
};

} // namespace

} // namespace hostsim
