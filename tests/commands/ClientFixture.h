// A session with the simulated client in a workspace of its own: a fresh repository, a workspace owned
// by alice in which the shell runs, and the client's transcript of every command line it received.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/Quoting.h"
#include "shell/ShellSession.h"

// A value as the command texts quote it.
inline std::wstring Quoted(std::wstring_view value) {
  return CommandText().AddValue(value).Text();
}

class ClientTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `trc-sim <arguments>` outside the shell (repository and workspace creation) to its end.
  bool RunSetup(const std::vector<std::wstring>& arguments, std::string* output = nullptr);
  // Starts a session in `directory`; the fixture's own session runs in its workspace.
  bool StartIn(ShellSession& shell, const std::filesystem::path& directory);
  // Sets a variable that the client started next reads; the old value comes back after the test.
  void SetVariable(const std::wstring& name, std::optional<std::wstring> value);

  // A path in the workspace from a '/' separated relative one, in this build's form.
  [[nodiscard]] std::wstring In(std::wstring_view relative) const;
  static void WriteFile(const std::wstring& path, std::string_view content);
  [[nodiscard]] static std::string ReadFile(const std::wstring& path);
  // Creates the files, adds them and checks them in, through the session.
  void Commit(const std::vector<std::wstring>& relatives);
  // One command through the session, read to its end; fails the test when the exchange fails.
  std::vector<std::wstring> Run(std::wstring_view command, int* resultCode = nullptr);
  // Reads the answer of a command that a start function sent.
  std::vector<std::wstring> ReadStarted(int* resultCode = nullptr);

  // The command lines that reached the client since the last call, each as the text it decoded.
  std::vector<std::wstring> TakeTranscript();

  std::filesystem::path root;
  std::filesystem::path repository;
  std::filesystem::path workspace;
  std::filesystem::path transcript;
  ShellSession session{ShortLimits()};

private:
  static Timings ShortLimits();
  std::size_t transcriptSeen_ = 0;
  std::map<std::wstring, std::optional<std::wstring>> saved_;
};
