// What every command read to completion shares: one send, then one read of its answer, and the rules
// by which an answer becomes the command's outcome (pure, so that tests give them any answer).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/Quoting.h"
#include "shell/Outcome.h"
#include "shell/ShellSession.h"

// The answer to one command. The result code starts out non-zero, so an answer that somehow set none
// never reads as a success.
struct CommandAnswer {
  int resultCode = -1;
  std::vector<std::wstring> lines;
};

// The answer of a command whose first output line is what the user reads of it (move, remove): ok with
// result code 0 and that line in `reply`; otherwise a failure whose headline is that line, or `noOutput`
// when the client printed nothing, whatever the code.
[[nodiscard]] Outcome FirstLineOutcome(CommandAnswer& answer, std::wstring_view noOutput,
                                       std::wstring& reply);

// The answer of a checkout: ok with result code 0; otherwise a failure whose cause is the client's whole
// output, every line followed by CR LF, so that it carries the client's own explanation.
[[nodiscard]] Outcome WholeOutputOutcome(const CommandAnswer& answer);

// The answer of "status --cset": a partial workspace answers with a first line starting "cs:-1".
[[nodiscard]] bool IsPartialWorkspaceAnswer(const CommandAnswer& answer);

// Sends `command`; a refused command is not sent, and its refusal is the Outcome.
[[nodiscard]] Outcome Send(ShellSession& session, const CommandText& command);

// Sends `command` and reads its whole answer; the refusal or the Outcome of the failing step otherwise,
// unchanged.
[[nodiscard]] Outcome SendAndRead(ShellSession& session, const CommandText& command, CommandAnswer& answer);
