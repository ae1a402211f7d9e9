/*
 * Reads the fault switches from environment variables into one Faults value and tests whether a
 * command is the one a switch names. An unset variable reads as empty text, which leaves its fault
 * off or at its default. The switches that name a command are kept as raw text and split when
 * CommandStartsWith compares them.
 */
#include "Faults.h"

#include "SimOs.h"
#include "Text.h"

namespace trcsim {
namespace {

std::string Value(const char* name) {
  return EnvironmentValue(name).value_or(std::string());
}

std::optional<long long> Number(const char* name) {
  long long value = 0;
  if (!ParseInt(Value(name), value)) {
    return std::nullopt;
  }
  return value;
}

bool IsAllDigits(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

} // namespace

Faults ReadFaultsFromEnvironment() {
  Faults faults;
  if (const auto code = Number("TRCSIM_EXIT_AT_START")) {
    faults.exitAtStart = static_cast<int>(*code);
  }
  faults.exitBeforeReadyMs = Number("TRCSIM_EXIT_BEFORE_READY_MS");
  faults.neverDelete = Value("TRCSIM_NEVER_DELETE") == "1";
  faults.readyDelayMs = Number("TRCSIM_READY_DELAY_MS").value_or(0);
  faults.hangOn = Value("TRCSIM_HANG_ON");
  faults.dieOn = Value("TRCSIM_DIE_ON");
  faults.noMarkerOn = Value("TRCSIM_NO_MARKER");
  faults.lineDelayMs = Number("TRCSIM_LINE_DELAY_MS").value_or(0);
  faults.splitWrites = Value("TRCSIM_SPLIT_WRITES") == "1";
  const std::string marker = Value("TRCSIM_MARKER");
  if (marker == "nodigit") {
    faults.marker = MarkerForm::NoDigit;
  } else if (IsAllDigits(marker)) {
    faults.marker = MarkerForm::Digits;
    // Kept as text and not converted, so MarkerLine prints the digits exactly as given: 007 keeps
    // its zeros, and a number too long for any integer type still works.
    faults.markerDigits = marker;
  }
  faults.invalidUtf8 = Value("TRCSIM_INVALID_UTF8") == "1";
  faults.synthStatusLines = Number("TRCSIM_SYNTH_STATUS").value_or(-1);
  faults.floodBytes = Number("TRCSIM_FLOOD").value_or(0);
  faults.version = Value("TRCSIM_VERSION");
  faults.user = Value("TRCSIM_USER");
  faults.transcript = Value("TRCSIM_TRANSCRIPT");
  faults.times = Value("TRCSIM_TIMES");
  return faults;
}

bool CommandStartsWith(const std::vector<Argument>& arguments, std::string_view words) {
  std::vector<Argument> wanted;
  std::string error;
  // Empty words must match nothing; otherwise an unset switch would apply to every command.
  if (words.empty() || !SplitCommandLine(words, wanted, error) || wanted.empty()) {
    return false;
  }
  if (wanted.size() > arguments.size()) {
    return false;
  }
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // Whole words are compared, quoting aside: "lock list" matches lock list --machinereadable,
    // but "lo" does not match lock.
    if (wanted[i].text != arguments[i].text) {
      return false;
    }
  }
  return true;
}

} // namespace trcsim
