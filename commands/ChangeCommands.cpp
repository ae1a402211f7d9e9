// The change commands through the session.
#include "commands/ChangeCommands.h"

#include "commands/Exchange.h"

// Builds each command's text and passes it to the session; add, checkin and undo return once it is
// sent, leaving the answer unread, while checkout reads it too.
Outcome StartAdd(ShellSession& session, bool partial, const std::vector<std::wstring>& files) {
  return Send(session, AddCommandText(partial, files));
}

Outcome StartCheckin(ShellSession& session, bool partial, const std::vector<std::wstring>& files,
                     std::wstring_view comment) {
  return Send(session, CheckinCommandText(partial, files, comment));
}

Outcome StartUndo(ShellSession& session, bool partial, const std::vector<std::wstring>& files) {
  return Send(session, UndoCommandText(partial, files));
}

Outcome RunCheckout(ShellSession& session, bool partial, const std::vector<std::wstring>& files) {
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, CheckoutCommandText(partial, files), answer);
  if (!ran.ok) {
    return ran;
  }
  // Also reached with a non-zero result code, since `ran` reports only the exchange.
  return WholeOutputOutcome(answer);
}
