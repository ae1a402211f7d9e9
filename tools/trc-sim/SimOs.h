// The few operating-system services of the simulated client; SimOs.cpp is its only OS file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trcsim {

struct DirEntry {
  std::string name; // UTF-8
  bool directory = false;
  std::uint64_t size = 0;
  std::int64_t mtime = 0; // in FileTicksPerSecond() units
};

// Arguments as UTF-8, whatever the system's own code page.
std::vector<std::string> Utf8Arguments(int argc, char** argv);
std::optional<std::string> EnvironmentValue(const char* name);

// Standard input and output as raw bytes: no text-mode translation, no C buffering.
void PrepareStandardStreams();
// Reads what is there, blocking until at least one byte or the end; 0 at the end, -1 on error.
long long ReadInput(char* buffer, std::size_t size);
bool WriteOutput(const char* data, std::size_t size);

void SleepMilliseconds(long long milliseconds);

// One directory level with sizes and modification times, read in one pass where the system can.
bool ListDirectory(const std::filesystem::path& directory, std::vector<DirEntry>& entries);
bool StatEntry(const std::filesystem::path& path, DirEntry& entry);
std::int64_t FileTimeNow();
std::int64_t FileTicksPerSecond();

} // namespace trcsim
