// What the host stand-in needs for itself beyond the platform layer: loading the plug-in library,
// telling its icons apart, its environment, whole files for its scripts, preferences and pictures, its
// current directory, and its own output.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/HostTypes.h"

namespace hostsim {

// A library loaded by path (LoadLibrary / dlopen), unloaded when destroyed.
class Library {
public:
  // Loads the library; on failure the result is empty and error holds the system's reason.
  static std::unique_ptr<Library> Open(const std::wstring& path, std::wstring& error);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The address of an exported name, or null.
  [[nodiscard]] void* Symbol(const char* name) const;

private:
  explicit Library(void* handle) : handle_(handle) {}
  void* handle_;
};

// The id among `resourceIds` whose shared icon, in the module that holds `addressInModule`, is `icon`;
// 0 when it is none of them (and for null).
[[nodiscard]] int SharedIconResourceId(HICON icon, const void* addressInModule,
                                       std::span<const int> resourceIds);

// This process's environment, which the programs it launches inherit.
[[nodiscard]] std::optional<std::wstring> EnvironmentValue(std::wstring_view name);
// Sets (or, with no value, removes) a variable.
bool SetEnvironmentValue(std::wstring_view name, std::optional<std::wstring_view> value);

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
