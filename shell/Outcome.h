// Results of the session and command functions, as values.
#pragma once

#include <string>
#include <utility>

// ok on success. A failure has a headline, the fixed line that says what could not be done, and a cause
// when one is known: the system's or the client's own words, which may run to several lines. What shows
// a failure (the operation log, a message box, a dialog's status line) puts the two together itself.
struct [[nodiscard]] Outcome {
  bool ok = true;
  std::wstring headline;
  std::wstring cause;

  static Outcome Success() { return {}; }
  static Outcome Failure(std::wstring headline, std::wstring cause = {}) {
    return {false, std::move(headline), std::move(cause)};
  }

  // The headline with the cause on the lines after it: how the operation log shows a failure.
  [[nodiscard]] std::wstring Text() const {
    if (cause.empty()) {
      return headline;
    }
    if (headline.empty()) {
      return cause;
    }
    return headline + L"\r\n" + cause;
  }
};
