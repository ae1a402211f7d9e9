// End-to-end fixture: the built plug-in loaded in-process through the host stand-in's library, one
// source-control object, and a real repository with two workspaces of the simulated client in a fresh
// folder (whose path holds a blank and a non-ASCII letter). The simulated client records every command
// line it receives, so a test can tell which commands a request cost.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HostUtilities.h"
#include "PluginLibrary.h"
#include "StandInContainers.h"
#include "host/ISourceControl.h"

// A status map entry as the host received it.
struct StatusRow {
  std::wstring file;
  std::wstring status;
  std::wstring owner;
  bool operator==(const StatusRow&) const = default;
};

// An icon map entry: the resource id of the icon (0 for none) and the tooltip ("(null)" for none).
struct IconRow {
  std::wstring file;
  int resourceId;
  std::wstring tooltip;
  bool operator==(const IconRow&) const = default;
};

void PrintTo(const StatusRow& row, std::ostream* out);
void PrintTo(const IconRow& row, std::ostream* out);

using StatusMap = hostsim::Map<AK::Wwise::ISourceControl::StatusEntry>;
using IconMap = hostsim::Map<AK::Wwise::ISourceControl::IconEntry>;

class ObjectTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // --- the workspaces, through the simulated client's core ---
  // A '/'-separated path inside a workspace, in this build's form (UTF-8 for the client's core).
  [[nodiscard]] std::string In(const std::string& workspace, std::string_view relative) const;
  // The same as the host writes it.
  [[nodiscard]] std::wstring File(std::string_view relative) const;
  void Write(const std::string& workspace, std::string_view relative, std::string_view content) const;
  void Write(std::string_view relative, std::string_view content) const { Write(ws, relative, content); }
  void RemoveFromDisk(std::string_view relative) const;
  // One command of the client in a workspace, as its shell mode would run it; the test fails unless
  // it succeeds.
  void Client(const std::string& workspace, const std::string& line) const;
  void Client(const std::string& line) const { Client(ws, line); }
  // Writes, adds and checks in the files of `ws`, then brings the second workspace up to date.
  void Commit(const std::vector<std::string>& relatives) const;
  // Another workspace of the repository in the test's folder, up to date.
  [[nodiscard]] std::string CreateWorkspace(std::string_view name, std::string_view user, bool partial) const;
  [[nodiscard]] static std::wstring Wide(const std::string& text);
  // A value in the client's double quotes.
  [[nodiscard]] static std::string Quote(std::string_view value);

  // --- the object ---
  // Stores the three path preferences (as the host would hold them) and initialises the object; the
  // commands of the initialisation are taken out of the transcript.
  void Initialize();
  void InitializeWith(const std::wstring& workspace, const std::wstring& project,
                      const std::wstring& trcPath);
  // The command lines the client received since the last call, as wide texts.
  std::vector<std::wstring> Sent();
  // What the plug-in sends for these requests.
  [[nodiscard]] static std::wstring StatusOf(const std::wstring& path);
  [[nodiscard]] static std::wstring LockList();

  // Copies the entries out of a map in the order the plug-in put them there, and frees their texts.
  static std::vector<StatusRow> Rows(const StatusMap& map);
  std::vector<IconRow> Rows(const IconMap& map) const;

  // The slots, with host containers made from wide names.
  std::vector<StatusRow> Status(const std::vector<std::wstring>& files, int expectedResult = 0);
  std::vector<IconRow> Icons(const std::vector<std::wstring>& files, int expectedResult = 0);

  std::string folder;
  std::string repository;
  std::string ws;    // alice's workspace, where the plug-in works
  std::string ws2;   // bob's workspace
  std::wstring root; // ws as the host writes it
  std::wstring transcript;
  std::size_t transcriptLinesSeen = 0;

  std::unique_ptr<hostsim::PluginLibrary> library;
  std::unique_ptr<hostsim::HostUtilities> utilities;
  std::vector<std::wstring> events; // everything the host stand-in showed (log lines, preference writes)
  AK::Wwise::ISourceControl* object = nullptr;
  bool initialized = false;

private:
  std::optional<std::wstring> savedTranscriptVariable;
};
