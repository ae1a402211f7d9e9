/*
 * Launches the simulated client on pipes and recognises that it is ready when its comm file
 * disappears. Each start gets a comm file beside the workspace, whose path goes into the command
 * line. A polling wait then watches that file until it is gone or the time is up.
 */
#include "SessionSupport.h"

#include "Text.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace simtest {

bool WaitUntilGone(const std::string& path, int waitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (Exists(path)) {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool StartLikeThePlugin(SimProcess& process, const std::string& workspace, const Environment& environment,
                        std::string* commFile, int readyWaitMs) {
  static std::atomic<int> counter{0};
  const std::string parent = trcsim::Utf8FromPath(trcsim::PathFromUtf8(workspace).parent_path());
  const std::string comm =
      Join(parent, "temp dir " + std::to_string(++counter) + "/scm" + std::to_string(counter) + ".tmp");
  // The file must exist before the launch, or the wait would take its absence for readiness.
  WriteText(comm, "");
  // Quoted as the plug-in quotes a comm file path that holds a blank.
  const std::string line = "\"" + SimProgram() + "\" shell --encoding=UTF-8 --commfile=\"" + comm + "\" ";
  if (!process.Start(line, workspace, environment))
    return false;
  // Handed out before the wait, so the caller has the path even after a timeout.
  if (commFile != nullptr)
    *commFile = comm;
  return readyWaitMs <= 0 || WaitUntilGone(comm, readyWaitMs);
}

} // namespace simtest
