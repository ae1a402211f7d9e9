// Both builds: the plan of failing calls that a test sets; no system calls.
#include "platform/seam.h"

#include <array>
#include <atomic>

namespace platform::seam {
namespace {

// Holds up to eight planned failures, which FailCall adds and ShouldFail uses up. The active count
// follows the slots in use, so that with no plan ShouldFail returns without scanning them.
struct PlannedFailure {
  Call call;
  SystemErrorCode code;
  int skip;
  bool active;
};

std::array<PlannedFailure, 8> planned{};
std::atomic<int> activeCount{0};

} // namespace

void FailCall(Call call, SystemErrorCode code, int skip) {
  for (auto& entry : planned) {
    if (!entry.active) {
      entry = {call, code, skip, true};
      activeCount.fetch_add(1);
      return;
    }
  }
}

void ClearFailures() {
  for (auto& entry : planned) {
    entry.active = false;
  }
  activeCount.store(0);
}

bool ShouldFail(Call call) {
  if (activeCount.load(std::memory_order_relaxed) == 0) {
    return false;
  }
  for (auto& entry : planned) {
    if (!entry.active || entry.call != call) {
      continue;
    }
    if (entry.skip > 0) {
      // With skip 2, two matching calls pass and the third fails. Returning here means one call
      // counts against one plan only.
      --entry.skip;
      return false;
    }
    entry.active = false;
    activeCount.fetch_sub(1);
    SetLastSystemError(entry.code);
    return true;
  }
  return false;
}

} // namespace platform::seam
