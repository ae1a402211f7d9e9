// One command and its whole answer through the session.
#include "commands/Exchange.h"

Outcome SendAndRead(ShellSession& session, std::wstring_view command, CommandAnswer& answer) {
  Outcome sent = SendCommand(session, command);
  if (!sent.ok) {
    return sent;
  }
  return ReadResponse(session, answer.resultCode, answer.lines);
}
