// The workspace commands through the session.
#include "commands/WorkspaceCommands.h"

#include "commands/Exchange.h"
#include "commands/Quoting.h"

namespace {

// A command whose first output line is its message; no output at all fails with `noOutput`.
Outcome RunFirstLine(ShellSession& session, const std::wstring& command, std::wstring_view noOutput) {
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
  Outcome checked = CheckCommandValue(workspacePath);
  if (!checked.ok) {
    return checked;
  }
  return session.SendCommand(UpdateCommandText(partial, options, workspacePath));
}

Outcome StartHistory(ShellSession& session, std::wstring_view path) {
  Outcome checked = CheckCommandValue(path);
  if (!checked.ok) {
    return checked;
  }
  return session.SendCommand(HistoryCommandText(path));
}

Outcome RunMove(ShellSession& session, std::wstring_view source, std::wstring_view destination) {
  Outcome checked = CheckCommandValue(source);
  if (checked.ok) {
    checked = CheckCommandValue(destination);
  }
  if (!checked.ok) {
    return checked;
  }
  return RunFirstLine(session, MoveCommandText(source, destination), L"No output from move command");
}

Outcome RunRemoveControlled(ShellSession& session, std::wstring_view path) {
  Outcome checked = CheckCommandValue(path);
  if (!checked.ok) {
    return checked;
  }
  return RunFirstLine(session, RemoveControlledCommandText(path),
                      L"No output from remove controlled command");
}

Outcome RunRemovePrivate(ShellSession& session, std::wstring_view path) {
  Outcome checked = CheckCommandValue(path);
  if (!checked.ok) {
    return checked;
  }
  return RunFirstLine(session, RemovePrivateCommandText(path), L"No output from remove private command");
}

Outcome RunGetFile(ShellSession& session, std::wstring_view path, std::wstring_view destinationFile) {
  Outcome checked = CheckCommandValue(path);
  if (checked.ok) {
    checked = CheckCommandValue(destinationFile);
  }
  if (!checked.ok) {
    return checked;
  }
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, GetFileCommandText(path, destinationFile), answer);
  if (!ran.ok) {
    return ran;
  }
  // The output is dropped: the caller words its own failure text.
  return Outcome{answer.resultCode == 0, {}};
}
