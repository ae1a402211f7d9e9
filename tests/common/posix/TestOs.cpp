// POSIX: the descriptors and unreaped children of this process, as /proc shows them (0 elsewhere).
#include "TestOs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <unistd.h>

namespace testing_support {

wchar_t SearchPathSeparator() {
  return L':';
}

std::size_t OpenHandleCount() {
  DIR* directory = opendir("/proc/self/fd");
  if (directory == nullptr) {
    return 0;
  }
  std::size_t count = 0;
  while (const dirent* entry = readdir(directory)) {
    if (entry->d_name[0] != '.') {
      ++count;
    }
  }
  (void)closedir(directory);
  return count - 1; // the directory's own descriptor
}

std::size_t ZombieChildCount() {
  DIR* directory = opendir("/proc");
  if (directory == nullptr) {
    return 0;
  }
  const long self = static_cast<long>(getpid());
  std::size_t count = 0;
  while (const dirent* entry = readdir(directory)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
      continue;
    }
    const std::string statPath = std::string("/proc/") + entry->d_name + "/stat";
    FILE* file = std::fopen(statPath.c_str(), "r");
    if (file == nullptr) {
      continue;
    }
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    (void)std::fclose(file);
    // pid (comm) state ppid ...: the command may hold blanks and parentheses, so go from the last ')'.
    const char* close = read ? std::strrchr(line, ')') : nullptr;
    char state = 0;
    long parent = 0;
    if (close != nullptr && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2 && parent == self &&
        state == 'Z') {
      ++count;
    }
  }
  (void)closedir(directory);
  return count;
}

} // namespace testing_support
