// The exchange that every command read to completion shares: one send, then one read of its answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/Outcome.h"
#include "shell/ShellSession.h"

// The answer to one command. The result code starts out non-zero, so an answer that somehow set none
// never reads as a success.
struct CommandAnswer {
  int resultCode = -1;
  std::vector<std::wstring> lines;
};

// Sends `command` and reads its whole answer; the Outcome of the failing step otherwise, unchanged.
[[nodiscard]] Outcome SendAndRead(ShellSession& session, std::wstring_view command, CommandAnswer& answer);
