// Carrying out an operation chosen by the user or by the host's own actions: one handler per id.
#include <array>

#include "plugin/FileOperationResult.h"
#include "plugin/Guard.h"
#include "plugin/OperationIds.h"
#include "plugin/TrellicSourceControl.h"

TrellicSourceControl::IOperationResult* TrellicSourceControl::PerformOperation(unsigned int operationId,
                                                                               const StringList& files,
                                                                               const StringList* targets) {
  using Handler = IOperationResult* (*)(TrellicSourceControl&, const StringList&, const StringList*);
  // Indexed by the operation id; the handlers without a result object answer null.
  static constexpr std::array<Handler, OperationId::Count> handlers{{
      [](TrellicSourceControl& self, const StringList& list, const StringList*) -> IOperationResult* {
        self.AddFiles(list);
        return nullptr;
      },
      [](TrellicSourceControl& self, const StringList& list, const StringList*) -> IOperationResult* {
        self.CheckinFiles(list);
        return nullptr;
      },
      [](TrellicSourceControl& self, const StringList& list, const StringList*) -> IOperationResult* {
        (void)self.CheckoutFiles(list);
        return nullptr;
      },
      [](TrellicSourceControl& self, const StringList&, const StringList*) -> IOperationResult* {
        self.UpdateWorkspace();
        return nullptr;
      },
      [](TrellicSourceControl& self, const StringList& list, const StringList*) -> IOperationResult* {
        return self.MoveFiles(list);
      },
      [](TrellicSourceControl& self, const StringList& list, const StringList*) -> IOperationResult* {
        return self.RenameFile(list);
      },
      [](TrellicSourceControl& self, const StringList& list, const StringList*) -> IOperationResult* {
        return self.DeleteFiles(list, true);
      },
      [](TrellicSourceControl& self, const StringList& list, const StringList*) -> IOperationResult* {
        self.DiffFile(list);
        return nullptr;
      },
      [](TrellicSourceControl& self, const StringList& list, const StringList*) -> IOperationResult* {
        self.UndoFiles(list);
        return nullptr;
      },
      [](TrellicSourceControl& self, const StringList& list, const StringList*) -> IOperationResult* {
        self.ShowHistory(list);
        return nullptr;
      },
      [](TrellicSourceControl& self, const StringList& list,
         const StringList* newPaths) -> IOperationResult* { return self.MoveToTargets(list, newPaths); },
      [](TrellicSourceControl& self, const StringList& list,
         const StringList* newPaths) -> IOperationResult* { return self.MoveToTargets(list, newPaths); },
      [](TrellicSourceControl& self, const StringList& list, const StringList*) -> IOperationResult* {
        return self.DeleteFiles(list, false);
      },
  }};
  return Guarded<IOperationResult*>(nullptr, [&]() -> IOperationResult* {
    if (operationId >= handlers.size()) {
      return nullptr;
    }
    return handlers[operationId](*this, files, targets);
  });
}
