// The operation catalogue: one descriptor per operation (name, effect, the states that enable it, its
// menu places, its handler), the menus, and which operations the selected files' states allow. Pure
// functions, apart from the process-wide table of menu entries.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "commands/StatusFlags.h"
#include "host/ISourceControl.h"
#include "plugin/OperationIds.h"

class TrellicSourceControl;

using OperationEntry = AK::Wwise::ISourceControl::OperationEntry;
using OperationRecords = std::array<OperationEntry, OperationId::Count>;

// Carries an operation out: the files it applies to and, for the moves without a dialog, the new paths
// (may be null). The result object for the operations that move, rename or delete files, else null.
using OperationHandler =
    AK::Wwise::ISourceControl::IOperationResult* (*)(TrellicSourceControl& object,
                                                     const AK::Wwise::IStringList& files,
                                                     const AK::Wwise::IStringList* targets);

struct OperationDescriptor {
  std::uint32_t id = 0;
  const wchar_t* name = L"";   // the menu text, a module constant; empty for the host's own actions
  std::uint32_t effect = 0;    // what the host learns the operation does to the project's files
  bool severalFiles = false;   // may be enabled for a selection of several files
  std::uint32_t allowedIn = 0; // one bit per rule row whose states allow it (OperationTable.cpp)
  bool privateNeedsFullWorkspace = false; // off for a private file in a partial workspace
  std::uint8_t fullMenuPlace = 0;         // 1-based place in menus 0 and 1; 0 when not offered there
  std::uint8_t shortMenuPlace = 0;        // 1-based place in menu 3; 0 when not offered there
  bool actsOnFiles = true;                // needs a file: an empty list sends nothing
  OperationHandler handler = nullptr;
};

// The descriptor of an operation; null for an id the catalogue does not name.
[[nodiscard]] const OperationDescriptor* FindOperation(std::uint32_t id);

// The menu entries handed to the host: one record per id, shared by every source-control object of
// the module. The ids are written by the first menu built with a started client.
[[nodiscard]] OperationRecords& OperationTable();

// The ids that may be enabled for a selection of several files, as a bit mask over the ids.
[[nodiscard]] std::uint32_t MultiSelectionOperations();

// The distinct states of the selected files.
using SelectionStates = std::set<std::uint32_t>;

// The menu text of an operation; empty for the operations without a menu entry and for unknown ids.
// The texts live as long as the module.
[[nodiscard]] const wchar_t* OperationName(std::uint32_t id);

// 2 for Checkin, 1 for the operations that rewrite, move or remove files, else 0.
[[nodiscard]] std::uint32_t OperationEffect(std::uint32_t id);

// The rule of the catalogue: the first row whose flags test matches decides.
[[nodiscard]] bool IsOperationAllowed(std::uint32_t id, StatusFlags flags);

// The ids a kind of menu lists, in menu order; none for a kind the catalogue does not name.
[[nodiscard]] std::span<const std::uint32_t> MenuOperations(std::uint32_t menuType);

// Whether a menu entry is enabled: for several files only MultiSelectionOperations, and then only
// when every distinct state allows it (in a partial workspace Checkin also needs no private file).
[[nodiscard]] bool IsEntryEnabled(std::uint32_t id, const SelectionStates& states, std::size_t fileCount,
                                  bool partialWorkspace);

// Gives record i the id i and its enabled flag for the selection.
void UpdateOperationTable(OperationRecords& table, const SelectionStates& states, std::size_t fileCount,
                          bool partialWorkspace);
