// Whole-project questions: missing, changed and controlled files.
#include "plugin/TrellicSourceControl.h"

TrellicSourceControl::OperationResult TrellicSourceControl::GetMissingFiles(const StringList&, StringList&) {
  return OperationResult_Failed;
}

TrellicSourceControl::OperationResult TrellicSourceControl::GetChangedFiles(unsigned int, const StringList*,
                                                                            StringList&,
                                                                            FilenameToStatusMap&) {
  return OperationResult_Failed;
}

TrellicSourceControl::OperationResult TrellicSourceControl::GetControlledStates(const StringList&,
                                                                                BooleanList&) {
  return OperationResult_Failed;
}
