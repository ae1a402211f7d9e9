// The hooks before and after the host creates or modifies files.
#include "plugin/TrellicSourceControl.h"

TrellicSourceControl::OperationResult TrellicSourceControl::PreModificationHook(const StringList&, unsigned int,
                                                                                bool&) {
  return OperationResult_Failed;
}

TrellicSourceControl::OperationResult TrellicSourceControl::PostModificationHook(const StringList&, unsigned int,
                                                                                 bool&) {
  return OperationResult_Failed;
}
