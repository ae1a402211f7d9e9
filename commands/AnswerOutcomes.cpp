// How the answers of the commands read to completion become their outcomes. Pure functions.
#include "commands/ClientQueries.h"
#include "commands/Exchange.h"
#include "commands/TextLines.h"

bool IsPartialWorkspaceAnswer(const CommandAnswer& answer) {
  return answer.resultCode == 0 && !answer.lines.empty() && answer.lines.front().starts_with(L"cs:-1");
}

Outcome FirstLineOutcome(CommandAnswer& answer, std::wstring_view noOutput) {
  if (answer.lines.empty()) {
    return Outcome::Failure(std::wstring(noOutput));
  }
  return Outcome{answer.resultCode == 0, std::move(answer.lines.front())};
}

Outcome WholeOutputOutcome(const CommandAnswer& answer) {
  return Outcome{answer.resultCode == 0, JoinLines(answer.lines)};
}

Outcome VersionOutcome(const CommandAnswer& answer, ClientVersion& versionOut) {
  if (answer.resultCode != 0 || answer.lines.empty()) {
    return Outcome::Failure(L"No version returned by version command");
  }
  if (!ParseVersionText(answer.lines.front(), versionOut)) {
    return Outcome::Failure(L"Could not parse version number");
  }
  return Outcome::Success();
}

Outcome ConnectionOutcome(CommandAnswer& answer) {
  // The client's own words are the answer, whether or not it could connect: the code is not read.
  if (answer.lines.empty()) {
    return Outcome::Failure(L"checkconnection did not produce a response");
  }
  return Outcome::Success(std::move(answer.lines.front()));
}

Outcome WorkspaceOutcome(CommandAnswer& answer) {
  if (answer.resultCode != 0 || answer.lines.empty()) {
    return Outcome::Failure(L"No workspace returned");
  }
  return Outcome::Success(std::move(answer.lines.front()));
}
