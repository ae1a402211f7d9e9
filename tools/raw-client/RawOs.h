// The few operating-system services of raw-client; RawOs.cpp is its only OS file and holds the entry.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rawclient {

// The program's body. The entry point in RawOs.cpp hands it the arguments exactly as the C runtime
// split them (argv[0] included), as UTF-8; on Windows a lone surrogate half keeps its own three
// bytes instead of turning into U+FFFD, so the transcript shows what really arrived.
int Run(const std::vector<std::string>& arguments);

std::optional<std::string> EnvironmentValue(const char* name);
// UTF-8 (with the lone halves above) to the system's own path form.
std::filesystem::path PathFromUtf8(std::string_view text);

// Reads what is there, blocking until at least one byte or the end; 0 at the end, -1 on error.
long long ReadInput(char* buffer, std::size_t size);
// One system write call for the whole buffer (more only if the system takes part of it), so a
// reader sees the bytes arrive as a real client's single write would deliver them.
bool WriteOutput(std::string_view bytes);

// Starts a process that keeps this one's standard handles open for the given time, then ends.
bool StartHolder(long long milliseconds);

} // namespace rawclient
