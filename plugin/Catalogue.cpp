// The operation catalogue: menu entries, names, effects and availability.
#include "commands/StatusQuery.h"
#include "plugin/Guard.h"
#include "plugin/OperationTable.h"
#include "plugin/TrellicSourceControl.h"

TrellicSourceControl::OperationResult TrellicSourceControl::GetOperationList(unsigned int menuType,
                                                                             const StringList& files,
                                                                             OperationList& operations) {
  return Guarded(OperationResult_Failed, [&] {
    if (!SessionStarted()) {
      return OperationResult_Failed;
    }
    // A menu costs one client command and never touches the status caches.
    const std::size_t count = files.GetCount();
    SelectionStates states;
    if (count == 1) {
      const wchar_t* head = files.GetHead();
      states.insert(QueryPathStatus(*session, head == nullptr ? L"" : head));
    } else {
      std::vector<StatusFlags> values;
      // A failed query collects no state, which leaves every entry that the selection size permits on.
      (void)QueryListStatus(files, values);
      states.insert(values.begin(), values.end());
    }
    OperationRecords& table = OperationTable();
    UpdateOperationTable(table, states, count, partialWorkspace);
    for (const std::uint32_t id : MenuOperations(menuType)) {
      operations.AddTail(table[id]);
    }
    return OperationResult_Succeed;
  });
}

const wchar_t* TrellicSourceControl::GetOperationName(unsigned int operationId) {
  return OperationName(operationId);
}

unsigned int TrellicSourceControl::GetOperationEffect(unsigned int operationId) {
  return OperationEffect(operationId);
}

TrellicSourceControl::OperationResult TrellicSourceControl::GetOperationAvailability(unsigned int operationId,
                                                                                     const StringList& files,
                                                                                     BooleanList& allowed) {
  return Guarded(OperationResult_Failed, [&] {
    std::vector<StatusFlags> values;
    if (const OperationResult collected = CollectFileStatus(files, nullptr, &values);
        collected != OperationResult_Succeed) {
      return collected;
    }
    // Only the rule table decides here: neither the several-files limit nor the partial-workspace
    // Checkin test applies.
    for (const StatusFlags value : values) {
      allowed.AddTail(IsOperationAllowed(operationId, value));
    }
    return OperationResult_Succeed;
  });
}
