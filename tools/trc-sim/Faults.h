// The environment switches that the shell mode reads: identity overrides and fault injection.
#pragma once

#include "ArgumentSplitting.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trcsim {

enum class MarkerForm { Normal, NoDigit, Digits };

struct Faults {
  std::optional<int> exitAtStart;             // TRCSIM_EXIT_AT_START
  std::optional<long long> exitBeforeReadyMs; // TRCSIM_EXIT_BEFORE_READY_MS
  bool neverDelete = false;                   // TRCSIM_NEVER_DELETE
  long long readyDelayMs = 0;                 // TRCSIM_READY_DELAY_MS
  std::string hangOn;                         // TRCSIM_HANG_ON
  std::string dieOn;                          // TRCSIM_DIE_ON
  std::string noMarkerOn;                     // TRCSIM_NO_MARKER
  long long lineDelayMs = 0;                  // TRCSIM_LINE_DELAY_MS
  bool splitWrites = false;                   // TRCSIM_SPLIT_WRITES
  MarkerForm marker = MarkerForm::Normal;     // TRCSIM_MARKER
  std::string markerDigits;
  bool invalidUtf8 = false;        // TRCSIM_INVALID_UTF8
  long long synthStatusLines = -1; // TRCSIM_SYNTH_STATUS
  long long floodBytes = 0;        // TRCSIM_FLOOD
  std::string version;             // TRCSIM_VERSION
  std::string user;                // TRCSIM_USER
  std::string transcript;          // TRCSIM_TRANSCRIPT
  std::string times;               // TRCSIM_TIMES
};

Faults ReadFaultsFromEnvironment();

// True when the command's leading words are `words` (one word, or several separated by blanks).
bool CommandStartsWith(const std::vector<Argument>& arguments, std::string_view words);

} // namespace trcsim
