// OS file of trc-sim: Win32 and POSIX calls for arguments, environment, raw stdio, sleeping, listing.
#include "SimOs.h"

#include "Text.h"

#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which declares what it uses.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace trcsim {

void SleepMilliseconds(long long milliseconds) {
  if (milliseconds > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

#ifdef _WIN32

namespace {

// FILETIME counts 100-nanosecond units in two 32-bit halves. They are joined through
// ULARGE_INTEGER because a FILETIME need not have the 8-byte alignment that a direct cast to a
// 64-bit integer would assume.
std::int64_t TicksOf(const FILETIME& time) {
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return static_cast<std::int64_t>(value.QuadPart);
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined. For
// example, high 1 and low 5 give 4294967301.
std::uint64_t SizeOf(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

} // namespace

// Both parameters are ignored: the narrow argv is in the process code page and may have lost
// characters, so the wide command line is split again. If that fails, the result is empty, without
// even a program name.
std::vector<std::string> Utf8Arguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return arguments;
  }
  for (int i = 0; i < count; ++i) {
    arguments.push_back(Utf8FromWide(wide[i]));
  }
  // The strings lie in the same block as the pointer array, so this one call releases them
  // together.
  LocalFree(wide);
  return arguments;
}

std::optional<std::string> EnvironmentValue(const char* name) {
  const std::wstring wideName = WideFromUtf8(name);
  // With no buffer the call returns the size needed including the terminating null, and 0 when the
  // variable is not set.
  const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (needed == 0) {
    return std::nullopt;
  }
  std::wstring value(needed, L'\0');
  const DWORD got = GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
  // The second call returns the length without the terminating null: "abc" needs 4 and gets 3. A
  // variable that is set but empty needs 1 and gets 0, so it yields an empty string and not
  // nullopt.
  value.resize(got);
  return Utf8FromWide(value);
}

void PrepareStandardStreams() {
  // Text mode would turn "\n" into "\r\n" on output and take Ctrl-Z as the end of input.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

long long ReadInput(char* buffer, std::size_t size) {
  DWORD got = 0;
  // ReadFile takes a 32-bit count. Without the limit, a size of 0x100000000 would be cut to 0, and
  // the empty read would look like the end of input.
  const DWORD want = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
  if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, want, &got, nullptr)) {
    // A pipe whose writer has closed its end fails with this error, which here is the normal end
    // of input.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return static_cast<long long>(got);
}

bool WriteOutput(const char* data, std::size_t size) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  // A write may take less than it was offered, so the loop moves on by what was accepted. A write
  // of zero bytes counts as a failure, because otherwise the loop could spin forever.
  while (size > 0) {
    DWORD written = 0;
    const DWORD want = size > 0x1000000 ? 0x1000000 : static_cast<DWORD>(size);
    if (!WriteFile(out, data, want, &written, nullptr) || written == 0) {
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

bool ListDirectory(const std::filesystem::path& directory, std::vector<DirEntry>& entries) {
  entries.clear();
  const std::wstring pattern = directory.native() + L"\\*";
  WIN32_FIND_DATAW data;
  // The search returns sizes and times along with the names, so no entry needs a call of its own.
  // The basic level leaves out the short 8.3 names, which nothing here reads.
  const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    // No match at all, not even ".", is possible in the root of an empty drive. That is an empty
    // listing and not an error.
    return GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  do {
    const std::wstring_view name(data.cFileName);
    if (name == L"." || name == L"..") {
      continue;
    }
    DirEntry entry;
    entry.name = Utf8FromWide(name);
    entry.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.size = entry.directory ? 0 : SizeOf(data.nFileSizeHigh, data.nFileSizeLow);
    entry.mtime = TicksOf(data.ftLastWriteTime);
    entries.push_back(std::move(entry));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return true;
}

bool StatEntry(const std::filesystem::path& path, DirEntry& entry) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    return false;
  }
  entry.name = Utf8FromPath(path.filename());
  entry.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.size = entry.directory ? 0 : SizeOf(data.nFileSizeHigh, data.nFileSizeLow);
  entry.mtime = TicksOf(data.ftLastWriteTime);
  return true;
}

std::int64_t FileTimeNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return TicksOf(now);
}

std::int64_t FileTicksPerSecond() {
  return 10000000;
}

#else

namespace {

// Nanoseconds, the unit that FileTimeNow and FileTicksPerSecond use in this branch too, so that
// the values can be subtracted and compared.
std::int64_t TicksOf(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

void Fill(DirEntry& entry, const struct stat& info) {
  entry.directory = S_ISDIR(info.st_mode);
  entry.size = entry.directory ? 0 : static_cast<std::uint64_t>(info.st_size);
  entry.mtime = TicksOf(info);
}

} // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

void PrepareStandardStreams() {
  // A reader that went away must end this program through a failed write, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
}

long long ReadInput(char* buffer, std::size_t size) {
  while (true) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, size);
    if (got >= 0) {
      return static_cast<long long>(got);
    }
    if (errno != EINTR) {
      return -1;
    }
  }
}

bool WriteOutput(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, data, size);
    // A signal that arrives before a byte was written is no failure, so the same range is offered
    // again.
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ListDirectory(const std::filesystem::path& directory, std::vector<DirEntry>& entries) {
  entries.clear();
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) {
    return false;
  }
  // The descriptor belongs to `dir` and is closed with it, so it must not be closed separately.
  const int dirFd = ::dirfd(dir);
  while (const dirent* item = ::readdir(dir)) {
    const std::string_view name(item->d_name);
    if (name == "." || name == "..") {
      continue;
    }
    struct stat info {};
    // Flag 0 follows symbolic links, so a link to a directory is listed as a directory. An entry
    // that cannot be examined, such as a dangling link or a file deleted since readdir, is left
    // out and the listing goes on.
    if (::fstatat(dirFd, item->d_name, &info, 0) != 0) {
      continue;
    }
    DirEntry entry;
    entry.name = std::string(name);
    Fill(entry, info);
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return true;
}

bool StatEntry(const std::filesystem::path& path, DirEntry& entry) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return false;
  }
  entry.name = path.filename().native();
  Fill(entry, info);
  return true;
}

std::int64_t FileTimeNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::int64_t FileTicksPerSecond() {
  return 1000000000;
}

#endif

} // namespace trcsim
