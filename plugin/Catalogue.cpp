// The operation catalogue: menu entries, names, effects and availability.
#include "plugin/OperationTable.h"
#include "plugin/TrellicSourceControl.h"

// Answers the host about operations: the entries of a menu, and the name, effect and availability
// of one operation. The list and the availability run inside Slot, given the failed result as its
// fallback, and read file statuses first; name and effect are plain lookups by id. The list weighs
// the selection as a whole, whereas availability gives an answer for each status.
TrellicSourceControl::OperationResult TrellicSourceControl::GetOperationList(unsigned int menuType,
                                                                             const StringList& files,
                                                                             OperationList& operations) {
  return Slot(OperationResult_Failed, [&] {
    // A client that is not running fails the list before anything is added to it; SessionStarted
    // also logs a new start failure once.
    if (!SessionStarted()) {
      return OperationResult_Failed;
    }
    const std::vector<const wchar_t*> names = HostTexts(files);
    const std::size_t count = names.size();
    SelectionStates states;
    std::vector<StatusFlags> values;
    HostNames views;
    // A failed query collects no state, which leaves every entry that the selection size permits on.
    if (FindStatus(MenuRoute, names, views, values)) {
      states.insert(values.begin(), values.end());
    }
    OperationRecords& table = OperationTable();
    // Must come before the loop, which hands out the table's records as they stand. The count goes
    // in separately because a failed query leaves no states: three files then still count as
    // three.
    UpdateOperationTable(table, states, count, partialWorkspace_);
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
  return Slot(OperationResult_Failed, [&] {
    std::vector<StatusFlags> values;
    // With both maps null, only the statuses are collected; on failure the host's list stays
    // untouched.
    if (const OperationResult collected = ServeStatus(FlagsRoute, files, nullptr, nullptr, &values);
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
