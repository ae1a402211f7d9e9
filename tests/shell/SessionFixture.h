// A session against the simulated client, in a folder of its own with its own temporary directory, and
// with every switch of the simulated client cleared unless a test sets it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/ShellSession.h"

struct Exchange {
  Outcome sent;
  Outcome read;
  int resultCode = -100;
  std::vector<std::wstring> lines;
};

// A failed start's headline and cause. Both
// empty after a start that succeeded.
struct StartFailure {
  std::wstring headline;
  std::wstring detail;
};
StartFailure SplitStartFailure(const Outcome& started);

class SessionTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Short limits, so that a failing wait ends soon; generous enough for a slow start under wine.
  static Timings Fast(int idleLimitMs = 3000, int commFileChecks = 1500);

  // Sets a variable for this test; the old value comes back at the end of the test.
  void SetVariable(const std::wstring& name, std::optional<std::wstring> value);
  void UseTemporaryDirectory(const std::filesystem::path& directory);

  bool StartClient(ShellSession& session, StartFailure& failure, const std::wstring& program = SimPath(),
                   const std::wstring& extraArguments = L"");
  static std::wstring SimPath();

  [[nodiscard]] std::vector<std::string> TranscriptLines() const;
  [[nodiscard]] std::size_t CommFilesLeft() const;

  std::filesystem::path root;
  std::filesystem::path temporaryDirectory;
  std::filesystem::path transcript;

private:
  std::map<std::wstring, std::optional<std::wstring>> saved_;
};

Exchange RunCommand(ShellSession& session, std::wstring_view command);
// Live reads onto the end of `text` every few milliseconds until the answer is done, a read fails or a
// few seconds passed.
Outcome ReadLiveToEnd(ShellSession& session, std::wstring& text, bool& done);
// A text for a failure message: non-ASCII characters as '?'.
std::string Shown(const std::wstring& text);

// `_raw "<text>"` for the simulated client: the text comes back exactly, without a marker line.
std::wstring RawCommand(std::wstring_view text);
