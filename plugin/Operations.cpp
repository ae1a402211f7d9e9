// Carrying out an operation chosen by the user or by the host's own actions: the handler of its
// descriptor in the catalogue.
#include "plugin/FileOperationResult.h"
#include "plugin/Guard.h"
#include "plugin/OperationTable.h"
#include "plugin/TrellicSourceControl.h"

TrellicSourceControl::IOperationResult* TrellicSourceControl::PerformOperation(unsigned int operationId,
                                                                               const StringList& files,
                                                                               const StringList* targets) {
  return Guarded<IOperationResult*>(nullptr, [&]() -> IOperationResult* {
    const OperationDescriptor* operation = FindOperation(operationId);
    if (operation == nullptr) {
      return nullptr;
    }
    return operation->handler(*this, files, targets);
  });
}
