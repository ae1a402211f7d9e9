// The file operations: add, checkin, checkout, update, undo, history and delete.
#include <memory>

#include "commands/ChangeCommands.h"
#include "commands/StatusQuery.h"
#include "commands/WorkspaceCommands.h"
#include "dialogs/DlgCheckinComment.h"
#include "host/HostValues.h"
#include "plugin/FileOperationResult.h"
#include "plugin/TrellicSourceControl.h"

// Turns the host's file requests into client commands on the shared session. Update, undo and, on
// request, delete first ask through Confirm, where a missing host or an answer other than Yes
// counts as no; checkin asks for its comment instead. Add, checkin, update, undo and history hand
// a started command to RunInLogDialog, while checkout and delete run theirs directly and do their
// own logging and cache invalidation.
bool TrellicSourceControl::Confirm(const wchar_t* text, const wchar_t* caption) {
  if (hostUtilities_ == nullptr) {
    return false;
  }
  return hostUtilities_->ShowMessageBox(nullptr, text, caption, AK::Wwise::YesNoButtons) ==
         AK::Wwise::AnswerYes;
}

void TrellicSourceControl::AddFiles(const StringList& files) {
  RunInLogDialog(StartAdd(session_, partialWorkspace_, ToArray(files)));
}

void TrellicSourceControl::CheckinFiles(const StringList& files) {
  if (hostUtilities_ == nullptr) {
    return;
  }
  DlgCheckinComment dialog(hostUtilities_);
  // A dialog result other than 1 ends the checkin before a command is started.
  if (hostUtilities_->ShowDialog(&dialog) != 1) {
    return;
  }
  RunInLogDialog(StartCheckin(session_, partialWorkspace_, ToArray(files), dialog.comment));
}

bool TrellicSourceControl::CheckoutFiles(const StringList& files) {
  return CheckoutList(ToArray(files));
}

// The caches are dropped only after success, since the checkout may have changed the states they
// hold; a failure goes to the log and returns false.
bool TrellicSourceControl::CheckoutList(const std::vector<std::wstring>& files) {
  const Outcome checkedOut = RunCheckout(session_, partialWorkspace_, files);
  if (checkedOut.ok) {
    InvalidateCaches();
    return true;
  }
  WriteLogBlock(checkedOut);
  return false;
}

void TrellicSourceControl::UpdateWorkspace() {
  if (!Confirm(L"Are you sure you want to update your workspace?", L"Update confirmation")) {
    return;
  }
  UpdateOptions options;
  options.dontMerge = true;
  options.ignoreChanges = true;
  RunInLogDialog(StartUpdate(session_, partialWorkspace_, options, settings_.workspacePath));
}

void TrellicSourceControl::UndoFiles(const StringList& files) {
  if (!Confirm(L"Are you sure you want to undo the selected file(s)?", L"Undo confirmation")) {
    return;
  }
  RunInLogDialog(StartUndo(session_, partialWorkspace_, ToArray(files)));
}

void TrellicSourceControl::ShowHistory(const StringList& files) {
  const std::vector<std::wstring> array = ToArray(files);
  // History is for exactly one file: an empty or a longer selection does nothing.
  if (array.size() != 1) {
    return;
  }
  RunInLogDialog(StartHistory(session_, array.front()));
}

FileOperationResult* TrellicSourceControl::DeleteFiles(const StringList& files, bool confirm) {
  if (confirm && !Confirm(L"Are you sure you want to delete the selected file(s)?", L"Delete confirmation")) {
    return nullptr;
  }
  // Owned here until release, so an exception during a removal frees it; afterwards the receiver
  // ends it through Destroy. Null is returned only when the user declines.
  auto result = std::make_unique<FileOperationResult>();
  BeginLog();
  for (const std::wstring& file : ToArray(files)) {
    RemoveOneFile(file, *result);
  }
  EndLog();
  // Runs even when some removals failed, because the others did change the workspace.
  InvalidateCaches();
  return result.release();
}

// A failure is logged and leaves no pair, and the caller goes on with the next file: of three
// files with the second failing, the result holds the first and third.
void TrellicSourceControl::RemoveOneFile(const std::wstring& file, FileOperationResult& result) {
  // A status that cannot be read is 0, so such a file is removed as a controlled one.
  const bool isPrivate = HasAny(QueryPathStatus(session_, file), StatusFlags::Private);
  std::wstring reply;
  const Outcome removed =
      isPrivate ? RunRemovePrivate(session_, file, reply) : RunRemoveControlled(session_, file, reply);
  if (!removed.ok) {
    WriteFailure(removed);
    return;
  }
  result.Add(file, std::wstring());
  AddLogLine(reply);
}
