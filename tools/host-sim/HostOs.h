// What the host stand-in needs for itself beyond the platform layer: whole files for its scripts,
// preferences and pictures, its current directory, and its own output.
#pragma once

#include <string>

namespace hostsim {
bool ReadWholeFile(const std::wstring& path, std::string& bytes);
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);
bool ChangeDirectory(const std::wstring& path);
// The folder that holds the running program, without a trailing separator.
std::wstring ExecutableDirectory();
// The plug-in library built beside the running program.
std::wstring DefaultPluginPath();
// Writes bytes to standard output at once (no text-mode translation).
void WriteOut(const std::string& bytes);
// Sets standard input and output to binary mode where the system distinguishes it.
void UseBinaryStdio();
} // namespace hostsim
