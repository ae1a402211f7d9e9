// The workspace commands through the session.
#include "commands/WorkspaceCommands.h"

#include "commands/Exchange.h"

namespace {

// A command whose first output line is its message; no output at all fails with `noOutput`.
Outcome RunFirstLine(ShellSession& session, const CommandText& command, std::wstring_view noOutput) {
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, command, answer);
  if (!ran.ok) {
    return ran;
  }
  return FirstLineOutcome(answer, noOutput);
}

} // namespace

Outcome StartUpdate(ShellSession& session, bool partial, const UpdateOptions& options,
                    std::wstring_view workspacePath) {
  return Send(session, UpdateCommandText(partial, options, workspacePath));
}

Outcome StartHistory(ShellSession& session, std::wstring_view path) {
  return Send(session, HistoryCommandText(path));
}

Outcome RunMove(ShellSession& session, std::wstring_view source, std::wstring_view destination) {
  return RunFirstLine(session, MoveCommandText(source, destination), L"No output from move command");
}

Outcome RunRemoveControlled(ShellSession& session, std::wstring_view path) {
  return RunFirstLine(session, RemoveControlledCommandText(path),
                      L"No output from remove controlled command");
}

Outcome RunRemovePrivate(ShellSession& session, std::wstring_view path) {
  return RunFirstLine(session, RemovePrivateCommandText(path), L"No output from remove private command");
}

Outcome RunGetFile(ShellSession& session, std::wstring_view path, std::wstring_view destinationFile) {
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, GetFileCommandText(path, destinationFile), answer);
  if (!ran.ok) {
    return ran;
  }
  // The output is dropped: the caller words its own failure text.
  return Outcome{answer.resultCode == 0, {}};
}
