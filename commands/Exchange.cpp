// One command and its whole answer through the session.
#include "commands/Exchange.h"

Outcome SendAndRead(ShellSession& session, std::wstring_view command, CommandAnswer& answer) {
  Outcome sent = session.SendCommand(command);
  if (!sent.ok) {
    return sent;
  }
  return session.ReadResponse(answer.resultCode, answer.lines);
}
