// The operation catalogue: names, effects, the menus, and which operations the selected files' states
// allow. Pure functions, apart from the process-wide table of menu entries.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "commands/StatusFlags.h"
#include "host/ISourceControl.h"
#include "plugin/OperationIds.h"

using OperationEntry = AK::Wwise::ISourceControl::OperationEntry;
using OperationRecords = std::array<OperationEntry, OperationId::Count>;

// The menu entries handed to the host: one record per id, shared by every source-control object of
// the module. The ids are written by the first menu built with a started client.
[[nodiscard]] OperationRecords& OperationTable();

// The ids that may be enabled for a selection of several files: Add, Checkin, Checkout, Move, Delete
// and Undo.
inline constexpr std::uint32_t MultiSelectionOperations = 0x157;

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
