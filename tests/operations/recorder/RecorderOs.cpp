// The recorder's system calls, for both builds.
#include "RecorderOs.h"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace recorder {

#if defined(_WIN32)

namespace {

// Gives the recorder its arguments, raw command line, environment values and file append, once
// over the Windows wide-character calls and once over the C library. The Windows half converts at
// its edges: names and paths go in through Wide and results come out through Utf8. Both converters
// ask for the size first, and that size counts the terminating null, so 1 means an empty text and
// 0 a failure; both give an empty result.
std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) {
    return {};
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  // The converter wrote the terminating null too: "abc" has size 4, and this leaves 3 bytes.
  bytes.pop_back();
  return bytes;
}

std::wstring Wide(const std::string& bytes) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.c_str(), -1, nullptr, 0);
  if (size <= 1) {
    return {};
  }
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.c_str(), -1, text.data(), size);
  text.pop_back();
  return text;
}

} // namespace

// Ignores argc and argv, which main receives in the ANSI code page, where characters outside it
// are lost; the wide command line is split instead.
std::vector<std::string> Arguments(int, char**) {
  int count = 0;
  wchar_t** values = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; values != nullptr && i < count; ++i) {
    arguments.push_back(Utf8(values[i]));
  }
  LocalFree(values);
  return arguments;
}

std::string RawCommandLine() {
  return Utf8(GetCommandLineW());
}

std::string EnvironmentValue(const char* name) {
  const std::wstring wideName = Wide(name);
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) {
    return {};
  }
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  // The first call's size counted the null, the second's length does not.
  value.resize(length);
  return Utf8(value.c_str());
}

bool AppendToFile(const std::string& path, const std::string& bytes) {
  FILE* file = _wfopen(Wide(path).c_str(), L"ab");
  if (file == nullptr) {
    return false;
  }
  // Closing comes whatever was written, and its result counts too, because buffered bytes may fail
  // only then.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

#else

std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.emplace_back(argv[i]);
  }
  return arguments;
}

std::string RawCommandLine() {
  return {};
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool AppendToFile(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

#endif

} // namespace recorder
