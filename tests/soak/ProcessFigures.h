// What the soak test reads about its own process, and the one thing it does to the client: kill it.
// The system calls behind these live in posix/ and win32/, one file each, picked by the build.
#pragma once

#include <string>

namespace soak {

struct ProcessFigures {
  long long handles = 0;       // open handles (Windows) or file descriptors (POSIX)
  long long residentBytes = 0; // the working set, or the resident set
  long long privateBytes = -1; // committed private memory (Windows), -1 where the system gives none
  long long heapBytes = -1;    // bytes of live blocks as the allocator counts them, -1 where it does not
  int clients = 0;             // child processes of the simulated client, ended or not
};

// Measures after handing the allocator's free pages back to the system, so that the resident figure
// follows live memory rather than what the allocator keeps for later.
[[nodiscard]] ProcessFigures MeasureProcess();

// "handles" or "descriptors": what `handles` counts on this system.
[[nodiscard]] std::wstring HandleKind();

// True when the allocator keeps freed blocks resident on purpose (AddressSanitizer's quarantine,
// memcheck's queue of freed blocks), so that only `heapBytes` follows live memory.
[[nodiscard]] bool AllocatorQuarantines();

// Kills every child process of the simulated client at once, as a crash or the task manager would, and
// waits until each has ended; the number killed.
int KillClients();

} // namespace soak
