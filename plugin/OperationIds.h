// The numbers by which the host names the plug-in's operations.
#pragma once

#include <cstdint>

namespace OperationId {
// The ids are also array indices and bit positions in OperationTable.cpp, so they must run from 0
// without gaps.
inline constexpr std::uint32_t Add = 0;
inline constexpr std::uint32_t Checkin = 1;
inline constexpr std::uint32_t Checkout = 2;
inline constexpr std::uint32_t Update = 3;
inline constexpr std::uint32_t Move = 4;
inline constexpr std::uint32_t Rename = 5;
inline constexpr std::uint32_t Delete = 6;
inline constexpr std::uint32_t Diff = 7;
inline constexpr std::uint32_t Undo = 8;
inline constexpr std::uint32_t History = 9;
inline constexpr std::uint32_t MoveNoUi = 10;
inline constexpr std::uint32_t RenameNoUi = 11;
inline constexpr std::uint32_t DeleteNoUi = 12;
// Sizes the descriptor and record arrays; a new operation takes this number and raises it by one.
inline constexpr std::uint32_t Count = 13;
} // namespace OperationId
