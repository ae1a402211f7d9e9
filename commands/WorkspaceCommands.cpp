// The workspace commands through the session.
#include "commands/WorkspaceCommands.h"

#include "commands/Exchange.h"

namespace {

// A command whose first output line is what the user reads of it; no output at all fails with `noOutput`.
Outcome RunFirstLine(ShellSession& session, const CommandText& command, std::wstring_view noOutput,
                     std::wstring& reply) {
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, command, answer);
  if (!ran.ok) {
    return ran;
  }
  return FirstLineOutcome(answer, noOutput, reply);
}

} // namespace

Outcome StartUpdate(ShellSession& session, bool partial, const UpdateOptions& options,
                    std::wstring_view workspacePath) {
  return Send(session, UpdateCommandText(partial, options, workspacePath));
}

Outcome StartHistory(ShellSession& session, std::wstring_view path) {
  return Send(session, HistoryCommandText(path));
}

Outcome RunMove(ShellSession& session, std::wstring_view source, std::wstring_view destination,
                std::wstring& reply) {
  return RunFirstLine(session, MoveCommandText(source, destination), L"No output from move command", reply);
}

Outcome RunRemoveControlled(ShellSession& session, std::wstring_view path, std::wstring& reply) {
  return RunFirstLine(session, RemoveControlledCommandText(path), L"No output from remove controlled command",
                      reply);
}

Outcome RunRemovePrivate(ShellSession& session, std::wstring_view path, std::wstring& reply) {
  return RunFirstLine(session, RemovePrivateCommandText(path), L"No output from remove private command",
                      reply);
}

Outcome RunGetFile(ShellSession& session, std::wstring_view path, std::wstring_view destinationFile) {
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, GetFileCommandText(path, destinationFile), answer);
  if (!ran.ok) {
    return ran;
  }
  // The output is dropped: the caller words its own failure text.
  return answer.resultCode == 0 ? Outcome::Success() : Outcome::Failure({});
}
