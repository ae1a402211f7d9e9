// Carrying out an operation chosen by the user or by the host's own actions.
#include "plugin/TrellicSourceControl.h"

TrellicSourceControl::IOperationResult* TrellicSourceControl::PerformOperation(unsigned int, const StringList&,
                                                                               const StringList*) {
  return nullptr;
}
