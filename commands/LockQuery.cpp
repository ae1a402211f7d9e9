// The lock list query through the session.
#include "commands/LockQuery.h"

#include "commands/Exchange.h"

// Fetches the lock list in one exchange and merges it into the caller's map.
Outcome QueryLocks(ShellSession& session, LockMap& lockMap) {
  CommandAnswer answer;
  Outcome ran = SendAndRead(session, LockListCommandText(), answer);
  if (!ran.ok) {
    return ran;
  }
  // Checked before parsing, so lines of a failed command never reach the map.
  if (answer.resultCode != 0) {
    return Outcome::Failure(L"lock list command returned non-zero result code");
  }
  ParseLockLines(answer.lines, lockMap);
  return Outcome::Success();
}
