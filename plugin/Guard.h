// The host boundary: no exception crosses it. Each export and interface slot runs its body through
// one of these guards, which turn any exception (std::bad_alloc included) into the slot's failure value.
#pragma once

#include <utility>

template <typename Result, typename Body> Result Guarded(Result failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failure;
  }
}

template <typename Body> void GuardedVoid(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}
