// Results of the session and command functions, as values.
#pragma once

#include <string>

// ok with an empty message on success (unless a command returns its output in it); on failure a fixed
// headline and the cause joined by CR LF.
struct [[nodiscard]] Outcome {
  bool ok = true;
  std::wstring message;

  static Outcome Success(std::wstring text = {}) { return {true, std::move(text)}; }
  static Outcome Failure(std::wstring text) { return {false, std::move(text)}; }
  static Outcome Failure(const std::wstring& headline, const std::wstring& cause) {
    return {false, headline + L"\r\n" + cause};
  }
};
