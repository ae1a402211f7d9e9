// Test helper: trc-sim started on pipes exactly as the plug-in starts its client.
#pragma once

#include "SimFixture.h"
#include "SimProcess.h"

#include <string>

namespace simtest {

bool WaitUntilGone(const std::string& path, int waitMs);

// Starts `"<trc-sim>" shell --encoding=UTF-8 --commfile=<path> ` (trailing blank included) in
// `workspace`; the comm file is a new empty file in a folder with blanks beside the workspace.
// Waits up to `readyWaitMs` for the comm file to go (not at all when 0) and tells whether it went.
bool StartLikeThePlugin(SimProcess& process, const std::string& workspace, const Environment& environment,
                        std::string* commFile = nullptr, int readyWaitMs = 20000);

} // namespace simtest
