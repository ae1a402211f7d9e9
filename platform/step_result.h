// The result of one low-level step of the client session: a process operation, a pipe write or read.
#pragma once

#include <string>

struct [[nodiscard]] StepResult {
  bool ok = true;
  bool timedOut = false; // a read waited longer than the idle limit
  std::wstring text;     // empty on success; the cause on failure

  static StepResult Success() { return {}; }
  static StepResult Failure(std::wstring cause) { return {false, false, std::move(cause)}; }
};
