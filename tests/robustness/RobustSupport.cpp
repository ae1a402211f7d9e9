/*
 * Checks the command lines the client received and keeps a tally for the whole run.
 * OneCommandPerLine splits each transcript line with the quoting reference, looks up its first
 * word, then tests the arguments that mention the marker; the first failure ends the check and its
 * text is returned. CountBadInput adds to one shared tally, which a GoogleTest environment prints
 * after the tests have run.
 */
#include "RobustSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <string_view>

#include "BuildPaths.h"
#include "QuotingReference.h"
#include "platform/path_style.h"

namespace robust {
namespace {

// The first words of the commands the plug-in sends.
constexpr std::array<std::wstring_view, 14> CommandWords{
    L"status",  L"lock", L"checkout", L"add",     L"checkin", L"undo",    L"update",
    L"history", L"move", L"remove",   L"getfile", L"partial", L"version", L"checkconnection",
};

bool KnownCommand(const std::wstring& word) {
  for (const auto known : CommandWords) {
    if (word == known) {
      return true;
    }
  }
  return false;
}

// An argument that mentions a name is one of the names, or an option set to one.
bool WholeName(const std::wstring& argument, const Lines& wholeValues) {
  const std::size_t equals = argument.find(L'=');
  // Only the first equals sign splits, and only after a leading dash: "--file=a=b.wav" gives
  // "a=b.wav", while "a=b.wav" alone stays whole.
  const std::wstring value =
      argument.rfind(L"-", 0) == 0 && equals != std::wstring::npos ? argument.substr(equals + 1) : argument;
  return std::find(wholeValues.begin(), wholeValues.end(), argument) != wholeValues.end() ||
         std::find(wholeValues.begin(), wholeValues.end(), value) != wholeValues.end();
}

// Long names make long lines: enough of one to recognise it.
std::wstring Shortened(const std::wstring& line) {
  constexpr std::size_t Shown = 300;
  return line.size() <= Shown ? line : line.substr(0, Shown) + L"... (" + std::to_wstring(line.size()) + L")";
}

struct Tally {
  int tried = 0;
  int handled = 0;
};

Tally& TheTally() {
  // Built on first use, so the count does not depend on the initialization order of other
  // translation units.
  static Tally tally;
  return tally;
}

class TallyPrinter : public ::testing::Environment {
public:
  void TearDown() override {
    if (TheTally().tried > 0) {
      std::cout << "bad inputs: " << TheTally().tried << " tried, " << TheTally().handled << " handled\n";
    }
  }
};

// Registration happens during static initialization, before the tests run. GoogleTest owns the
// environment and deletes it, so nothing here may.
[[maybe_unused]] const auto* const printer = ::testing::AddGlobalTestEnvironment(new TallyPrinter);

} // namespace

std::wstring OneCommandPerLine(const Lines& transcript, const std::wstring& marker,
                               const Lines& wholeValues) {
  for (const auto& line : transcript) {
    std::vector<std::wstring> arguments;
    if (!quoting_reference::SplitArguments(line, arguments) || arguments.empty()) {
      return L"not one command line: " + Shortened(line);
    }
    if (!KnownCommand(arguments.front())) {
      return L"not a command of the plug-in: " + Shortened(line);
    }
    for (const auto& argument : arguments) {
      // An empty marker would be found in every argument, so it switches this check off instead.
      if (!marker.empty() && argument.find(marker) != std::wstring::npos &&
          !WholeName(argument, wholeValues)) {
        return L"a name did not travel whole: " + Shortened(line);
      }
    }
  }
  return {};
}

opstest::WorldOptions WithRecorderAsMergeTool(bool waveViewer) {
  const std::wstring recorder = std::wstring(buildpaths::BinDir()) + platform::PathSeparatorText +
                                L"operations-recorder" + (platform::PathSeparator == L'\\' ? L".exe" : L"");
  opstest::WorldOptions options;
  options.beforeInit = L"pref \"Version 1\\MergetoolPath\" " + opstest::Q(recorder) +
                       L"\npref-int \"Version 1\\UseWaveViewer\" " + (waveViewer ? L"1" : L"0");
  return options;
}

void CountBadInput(bool handled) {
  ++TheTally().tried;
  // Tried rises on every call, so handled can never exceed it.
  TheTally().handled += handled ? 1 : 0;
}

} // namespace robust
