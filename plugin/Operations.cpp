// Carrying out an operation chosen by the user or by the host's own actions: the handler of its
// descriptor in the catalogue.
#include "plugin/FileOperationResult.h"
#include "plugin/OperationTable.h"
#include "plugin/TrellicSourceControl.h"

TrellicSourceControl::IOperationResult* TrellicSourceControl::PerformOperation(unsigned int operationId,
                                                                               const StringList& files,
                                                                               const StringList* targets) {
  return Slot<IOperationResult*>(nullptr, [&]() -> IOperationResult* {
    const OperationDescriptor* operation = FindOperation(operationId);
    if (operation == nullptr) {
      return nullptr;
    }
    // A change command always names the files it acts on: a client given none would act on its whole
    // working folder.
    if (operation->actsOnFiles && HostTexts(files).empty()) {
      WriteLogBlock(std::wstring(NoFileWarning));
      return nullptr;
    }
    // Nothing is sent while another command has the client; nothing changes either.
    if (ClientInUse()) {
      RefuseBusy();
      return nullptr;
    }
    return operation->handler(*this, files, targets);
  });
}
