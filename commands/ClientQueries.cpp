// The configuration dialog's queries through the session.
#include "commands/ClientQueries.h"

#include "commands/CommandWords.h"

#include <utility>

Outcome QueryClientVersion(ShellSession& session, ClientVersion& versionOut) {
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, CommandText(words::Version), answer);
  if (!ran.ok) {
    return ran;
  }
  // The exchange being ok means only that an answer was read; a non-zero result code, such as 1,
  // becomes a failure here.
  return VersionOutcome(answer, versionOut);
}

Outcome CheckConnection(ShellSession& session, std::wstring& reply) {
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, CommandText(words::CheckConnection), answer);
  if (!ran.ok) {
    return ran;
  }
  // Moves the first line out of `answer`, so `answer` must not be read afterwards.
  return ConnectionOutcome(answer, reply);
}

Outcome QueryWorkspaceFromPath(ShellSession& session, std::wstring_view path, std::wstring& workspace) {
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, WorkspaceFromPathCommandText(path), answer);
  if (!ran.ok) {
    return ran;
  }
  // A non-zero code or an answer without lines clears `workspace` and still succeeds; the early
  // return above leaves it unchanged.
  workspace = WorkspaceOfAnswer(answer);
  return Outcome::Success();
}
