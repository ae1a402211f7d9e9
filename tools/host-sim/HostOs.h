// The few operating-system services the host stand-in needs for itself.
#pragma once

#include <string>

namespace hostsim {
bool ReadWholeFile(const std::wstring& path, std::string& bytes);
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);
bool RemoveFile(const std::wstring& path);
void SetEnvironment(const std::wstring& name, const std::wstring& value);
void UnsetEnvironment(const std::wstring& name);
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
