// The change commands through the session.
#include "commands/ChangeCommands.h"

#include "commands/Exchange.h"
#include "commands/Quoting.h"

Outcome StartAdd(ShellSession& session, bool partial, const std::vector<std::wstring>& files) {
  Outcome checked = CheckCommandValues(files);
  if (!checked.ok) {
    return checked;
  }
  return session.SendCommand(AddCommandText(partial, files));
}

Outcome StartCheckin(ShellSession& session, bool partial, const std::vector<std::wstring>& files,
                     std::wstring_view comment) {
  Outcome checked = CheckCommandValues(files);
  if (!checked.ok) {
    return checked;
  }
  checked = CheckComment(comment);
  if (!checked.ok) {
    return checked;
  }
  return session.SendCommand(CheckinCommandText(partial, files, comment));
}

Outcome StartUndo(ShellSession& session, bool partial, const std::vector<std::wstring>& files) {
  Outcome checked = CheckCommandValues(files);
  if (!checked.ok) {
    return checked;
  }
  return session.SendCommand(UndoCommandText(partial, files));
}

Outcome RunCheckout(ShellSession& session, bool partial, const std::vector<std::wstring>& files) {
  Outcome checked = CheckCommandValues(files);
  if (!checked.ok) {
    return checked;
  }
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, CheckoutCommandText(partial, files), answer);
  if (!ran.ok) {
    return ran;
  }
  return WholeOutputOutcome(answer);
}
