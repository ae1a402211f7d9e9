// The host stand-in's own system calls, for both systems (a tool, not part of the plug-in).
#include "HostOs.h"

#include "Utf8.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>
#else
#include <cstdlib>
#include <unistd.h>
#endif

namespace hostsim {

namespace {
std::filesystem::path ToPath(const std::wstring& path) {
#if defined(_WIN32)
  return std::filesystem::path(path);
#else
  return std::filesystem::path(ToUtf8(path));
#endif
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

bool RemoveFile(const std::wstring& path) {
  std::error_code error;
  return std::filesystem::remove(ToPath(path), error) && !error;
}

void SetEnvironment(const std::wstring& name, const std::wstring& value) {
#if defined(_WIN32)
  _wputenv_s(name.c_str(), value.c_str());
  SetEnvironmentVariableW(name.c_str(), value.c_str());
#else
  setenv(ToUtf8(name).c_str(), ToUtf8(value).c_str(), 1);
#endif
}

void UnsetEnvironment(const std::wstring& name) {
#if defined(_WIN32)
  _wputenv_s(name.c_str(), L"");
  SetEnvironmentVariableW(name.c_str(), nullptr);
#else
  unsetenv(ToUtf8(name).c_str());
#endif
}

bool ChangeDirectory(const std::wstring& path) {
  std::error_code error;
  std::filesystem::current_path(ToPath(path), error);
  return !error;
}

std::wstring ExecutableDirectory() {
#if defined(_WIN32)
  wchar_t buffer[32768];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, 32768);
  std::wstring path(buffer, length);
  return path.substr(0, path.find_last_of(L"\\/"));
#else
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return FromUtf8(path.parent_path().string());
#endif
}

std::wstring DefaultPluginPath() {
#if defined(_WIN32)
  return ExecutableDirectory() + L"\\TrellicSourceControl.dll";
#else
  return ExecutableDirectory() + L"/libTrellicSourceControl.so";
#endif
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
