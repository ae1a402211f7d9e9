// How the answers of the commands read to completion become their outcomes. Pure functions.
#include "commands/ClientQueries.h"
#include "commands/Exchange.h"
#include "commands/TextLines.h"

bool IsPartialWorkspaceAnswer(const CommandAnswer& answer) {
  return answer.resultCode == 0 && !answer.lines.empty() && answer.lines.front().starts_with(L"cs:-1");
}

Outcome FirstLineOutcome(CommandAnswer& answer, std::wstring_view noOutput, std::wstring& reply) {
  if (answer.lines.empty()) {
    return Outcome::Failure(std::wstring(noOutput));
  }
  if (answer.resultCode != 0) {
    return Outcome::Failure(std::move(answer.lines.front()));
  }
  reply = std::move(answer.lines.front());
  return Outcome::Success();
}

Outcome WholeOutputOutcome(const CommandAnswer& answer) {
  if (answer.resultCode != 0) {
    return Outcome::Failure({}, JoinLines(answer.lines));
  }
  return Outcome::Success();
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

Outcome ConnectionOutcome(CommandAnswer& answer, std::wstring& reply) {
  // The client's own words are the answer, whether or not it could connect: the code is not read.
  if (answer.lines.empty()) {
    return Outcome::Failure(L"checkconnection did not produce a response");
  }
  reply = std::move(answer.lines.front());
  return Outcome::Success();
}

std::wstring WorkspaceOfAnswer(CommandAnswer& answer) {
  if (answer.resultCode != 0 || answer.lines.empty()) {
    return {};
  }
  return std::move(answer.lines.front());
}
