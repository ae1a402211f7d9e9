// The host stand-in's own file and console services, for both systems (a tool, not part of the plug-in).
#include "HostOs.h"

#include "Utf8.h"
#include "platform/executable.h"
#include "platform/path_style.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace hostsim {

namespace {
// A UTF-8 path means the same file on both systems, whatever the C library's locale.
std::filesystem::path ToPath(const std::wstring& path) {
  const std::string bytes = ToUtf8(path);
  return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
}
} // namespace

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
  std::ifstream in(ToPath(path), std::ios::binary);
  if (!in) {
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(ToPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool ChangeDirectory(const std::wstring& path) {
  std::error_code error;
  std::filesystem::current_path(ToPath(path), error);
  return !error;
}

std::wstring ExecutableDirectory() {
  const std::wstring path = platform::ExecutablePath();
  const auto separator = path.find_last_of(platform::PathSeparator);
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

std::wstring DefaultPluginPath() {
  return ExecutableDirectory() + platform::PathSeparatorText + FromUtf8(HOSTSIM_PLUGIN_FILE_NAME);
}

void WriteOut(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void UseBinaryStdio() {
#if defined(_WIN32)
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

} // namespace hostsim
