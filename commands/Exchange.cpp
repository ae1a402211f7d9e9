// One command and its whole answer through the session.
#include "commands/Exchange.h"

Outcome Send(ShellSession& session, const CommandText& command) {
  if (command.Refused()) {
    return command.Refusal();
  }
  return session.SendCommand(command.Text());
}

Outcome SendAndRead(ShellSession& session, const CommandText& command, CommandAnswer& answer) {
  Outcome sent = Send(session, command);
  if (!sent.ok) {
    return sent;
  }
  return session.ReadResponse(answer.resultCode, answer.lines);
}
