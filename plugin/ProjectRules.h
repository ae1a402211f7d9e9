// Which reported items the whole-project questions keep: exact flags values, not bits.
#pragma once

#include "commands/StatusFlags.h"

// A missing file is one the client reports as deleted and nothing else.
[[nodiscard]] constexpr bool IsMissingState(StatusFlags flags) {
  return flags.bits == StatusFlags::Deleted || flags.bits == StatusFlags::LocallyDeleted;
}

// States that are no pending change of the project on their own; combined with any other bit they are.
[[nodiscard]] constexpr bool IsUnchangedState(StatusFlags flags) {
  return flags.bits == 0 || flags.bits == StatusFlags::Ignored || flags.bits == StatusFlags::Cloaked ||
         flags.bits == StatusFlags::HiddenChanged;
}

// Only a file that is exactly private or exactly ignored is outside version control.
[[nodiscard]] constexpr bool IsUncontrolledState(StatusFlags flags) {
  return flags.bits == StatusFlags::Private || flags.bits == StatusFlags::Ignored;
}
