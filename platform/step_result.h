// The result of one call of the platform layer (a process operation, a pipe write or read): what the
// layers above take at once into their own results.
#pragma once

#include <string>

struct [[nodiscard]] StepResult {
  bool ok = true;
  bool timedOut = false; // a write made no progress within the idle limit
  std::wstring text;     // empty on success; the cause on failure

  static StepResult Success() { return {}; }
  static StepResult Failure(std::wstring cause) { return {false, false, std::move(cause)}; }
};
