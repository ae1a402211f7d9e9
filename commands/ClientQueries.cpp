// The configuration dialog's queries through the session.
#include "commands/ClientQueries.h"

#include "commands/Exchange.h"
#include "commands/Quoting.h"

Outcome QueryClientVersion(ShellSession& session, ClientVersion& versionOut) {
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, L"version", answer);
  if (!ran.ok) {
    return ran;
  }
  if (answer.resultCode != 0 || answer.lines.empty()) {
    return Outcome::Failure(L"No version returned by version command");
  }
  if (!ParseVersionText(answer.lines.front(), versionOut)) {
    return Outcome::Failure(L"Could not parse version number");
  }
  return Outcome::Success();
}

Outcome CheckConnection(ShellSession& session) {
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, L"checkconnection", answer);
  if (!ran.ok) {
    return ran;
  }
  // The client's own words are the answer, whether or not it could connect: the code is not read.
  if (answer.lines.empty()) {
    return Outcome::Failure(L"checkconnection did not produce a response");
  }
  return Outcome::Success(std::move(answer.lines.front()));
}

Outcome QueryWorkspaceFromPath(ShellSession& session, std::wstring_view path) {
  Outcome checked = CheckCommandValue(path);
  if (!checked.ok) {
    return checked;
  }
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, WorkspaceFromPathCommandText(path), answer);
  if (!ran.ok) {
    return ran;
  }
  if (answer.resultCode != 0 || answer.lines.empty()) {
    return Outcome::Failure(L"No workspace returned");
  }
  return Outcome::Success(std::move(answer.lines.front()));
}
