// The status queries: one status command each, through the session.
#include "commands/StatusQuery.h"

#include "commands/Exchange.h"
#include "commands/Quoting.h"

namespace {

constexpr std::wstring_view PartialWorkspaceCommand = L"status --cset";
constexpr std::wstring_view NonZeroResult = L"status command returned non-zero result code";

// The status command for `path`, read to completion; ok only with result code 0.
Outcome RunStatus(ShellSession& session, std::wstring_view path, CommandAnswer& answer) {
  Outcome checked = CheckCommandValue(path);
  if (!checked.ok) {
    return checked;
  }
  Outcome ran = SendAndRead(session, StatusCommandText(path), answer);
  if (!ran.ok) {
    return ran;
  }
  if (answer.resultCode != 0) {
    return Outcome::Failure(std::wstring(NonZeroResult));
  }
  return Outcome::Success();
}

} // namespace

bool QueryPartialWorkspace(ShellSession& session) {
  CommandAnswer answer;
  if (!SendAndRead(session, PartialWorkspaceCommand, answer).ok) {
    return false;
  }
  return IsPartialWorkspaceAnswer(answer);
}

StatusFlags QueryPathStatus(ShellSession& session, std::wstring_view path) {
  StatusFlags flags;
  (void)QueryPathStatus(session, path, flags);
  return flags;
}

Outcome QueryPathStatus(ShellSession& session, std::wstring_view path, StatusFlags& flagsOut) {
  flagsOut = {};
  CommandAnswer answer;
  Outcome ran = RunStatus(session, path, answer);
  if (ran.ok && !answer.lines.empty()) {
    // No path is compared: for a file its own line is the last, for a directory whatever came last.
    flagsOut = ParseStatusCodes(answer.lines.back());
  }
  return ran;
}

Outcome QueryFilesStatus(ShellSession& session, std::wstring_view rootPath,
                         const std::vector<std::wstring>& files, std::vector<StatusFlags>& flagsOut) {
  CommandAnswer answer;
  Outcome ran = RunStatus(session, rootPath, answer);
  if (!ran.ok) {
    return ran;
  }
  MatchFilesStatus(answer.lines, files, flagsOut);
  return Outcome::Success();
}

Outcome QueryChangedItems(ShellSession& session, std::wstring_view rootPath,
                          std::vector<std::wstring>& pathsOut, std::vector<StatusFlags>& flagsOut) {
  CommandAnswer answer;
  Outcome ran = RunStatus(session, rootPath, answer);
  if (!ran.ok) {
    return ran;
  }
  CollectChangedItems(answer.lines, pathsOut, flagsOut);
  return Outcome::Success();
}
