// The tail of every operation whose command is only sent: its answer shown live in the log dialog.
#include "dialogs/DlgLog.h"
#include "plugin/TrellicSourceControl.h"

void TrellicSourceControl::RunInLogDialog(const Outcome& sendOutcome) {
  if (!sendOutcome.ok) {
    WriteLogBlock(sendOutcome);
    return;
  }
  // The command changes files: what the caches knew may be stale from here on.
  InvalidateCaches();
  if (hostUtilities_ == nullptr) {
    return;
  }
  DlgLog dialog(hostUtilities_, &session_);
  (void)hostUtilities_->ShowDialog(&dialog);
}
