// Commands on the workspace or one item: update and history (whose answers the log dialog reads),
// move, the two removes and getfile (read here).
#pragma once

#include <string>
#include <string_view>

#include "shell/Outcome.h"
#include "shell/ShellSession.h"

// The options of an update; the command writes them in another order than this record holds them.
struct UpdateOptions {
  bool cloaked = false;
  bool dontMerge = false;
  bool ignoreChanges = false;
  bool override = false;
};

// The output format that the history command asks for; the log dialog shows it unparsed.
inline constexpr std::wstring_view HistoryFormat = L"{0} cs:{1} User:{5} '{4}'";

// The command texts (values checked with CheckCommandValue by the caller).
[[nodiscard]] std::wstring UpdateCommandText(bool partial, const UpdateOptions& options,
                                             std::wstring_view workspacePath);
[[nodiscard]] std::wstring HistoryCommandText(std::wstring_view path);
[[nodiscard]] std::wstring MoveCommandText(std::wstring_view source, std::wstring_view destination);
[[nodiscard]] std::wstring RemoveControlledCommandText(std::wstring_view path);
[[nodiscard]] std::wstring RemovePrivateCommandText(std::wstring_view path);
[[nodiscard]] std::wstring GetFileCommandText(std::wstring_view path, std::wstring_view destinationFile);

// Send only: the answer belongs to the log dialog. A path holding CR, LF or NUL is refused before
// anything is sent.
[[nodiscard]] Outcome StartUpdate(ShellSession& session, bool partial, const UpdateOptions& options,
                                  std::wstring_view workspacePath);
[[nodiscard]] Outcome StartHistory(ShellSession& session, std::wstring_view path);

// Read to completion: ok when the result code is 0, with the client's first output line as message;
// a command that printed nothing fails with its no-output text whatever the code.
[[nodiscard]] Outcome RunMove(ShellSession& session, std::wstring_view source, std::wstring_view destination);
[[nodiscard]] Outcome RunRemoveControlled(ShellSession& session, std::wstring_view path);
[[nodiscard]] Outcome RunRemovePrivate(ShellSession& session, std::wstring_view path);

// Ok when the client wrote the revision of `path` into `destinationFile`; the message is always empty.
[[nodiscard]] Outcome RunGetFile(ShellSession& session, std::wstring_view path,
                                 std::wstring_view destinationFile);
