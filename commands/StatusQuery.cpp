// The status queries: one status command each, through the session.
#include "commands/StatusQuery.h"

#include "commands/CommandWords.h"

#include "commands/Exchange.h"

namespace {

// The answer of a status command already sent, its lines handed to `receiver` as they arrive; ok only
// with result code 0. The receiver's view counts only then: the caller takes its results after success
// alone.
Outcome ReadStatus(ShellSession& session, AnswerLineReceiver& receiver) {
  int resultCode = -1;
  Outcome read = session.ReadResponse(resultCode, receiver);
  if (!read.ok) {
    return read;
  }
  if (resultCode != 0) {
    return Outcome::Failure(std::wstring(StatusNotAnswered));
  }
  return Outcome::Success();
}

// The status command for `path`, read through `receiver`.
Outcome RunStatus(ShellSession& session, std::wstring_view path, AnswerLineReceiver& receiver) {
  Outcome sent = Send(session, StatusCommandText(path));
  if (!sent.ok) {
    return sent;
  }
  return ReadStatus(session, receiver);
}

// The answer through `match`, whose result `flagsOut` takes on success only.
Outcome ReadMatched(ShellSession& session, FilesStatusMatch& match, std::vector<StatusFlags>& flagsOut) {
  Outcome read = ReadStatus(session, match);
  if (!read.ok) {
    return read;
  }
  match.Result(flagsOut);
  return Outcome::Success();
}

} // namespace

bool QueryPartialWorkspace(ShellSession& session) {
  CommandAnswer answer;
  if (!SendAndRead(session, CommandText(words::WorkspaceChangeset), answer).ok) {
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
  LastLineStatus last;
  Outcome ran = RunStatus(session, path, last);
  if (ran.ok && last.any()) {
    // No path is compared: for a file its own line is the last, for a directory whatever came last.
    flagsOut = last.flags();
  }
  return ran;
}

// The requests are the map's keys, so each line is looked up while its piece of the answer is in the
// cache and nothing of the answer is kept.
Outcome QueryFilesStatus(ShellSession& session, std::wstring_view rootPath,
                         const std::vector<std::wstring>& files, std::vector<StatusFlags>& flagsOut) {
  FilesStatusMatch match(files);
  Outcome sent = Send(session, StatusCommandText(rootPath));
  if (!sent.ok) {
    return sent;
  }
  return ReadMatched(session, match, flagsOut);
}

Outcome QueryFilesStatus(ShellSession& session, std::wstring_view rootPath,
                         std::span<const wchar_t* const> names, std::vector<std::wstring_view>& namesOut,
                         std::vector<StatusFlags>& flagsOut) {
  // What the match needs is allocated before the command goes out, and the names go into it while the
  // client works on the command: for a list of the whole project they cost about what the client's
  // answer costs the plug-in.
  FilesStatusMatch match(names, namesOut, FilesStatusMatch::EnterLater{});
  Outcome sent = Send(session, StatusCommandText(rootPath));
  if (!sent.ok) {
    return sent;
  }
  match.EnterNames();
  return ReadMatched(session, match, flagsOut);
}

Outcome QueryChangedItems(ShellSession& session, std::wstring_view rootPath,
                          std::vector<std::wstring>& pathsOut, std::vector<StatusFlags>& flagsOut) {
  ChangedItemsList list;
  Outcome ran = RunStatus(session, rootPath, list);
  if (!ran.ok) {
    return ran;
  }
  list.AppendTo(pathsOut, flagsOut);
  return Outcome::Success();
}
