// Commands on the workspace or one item: update and history (whose answers the log dialog reads),
// move, the two removes and getfile (read here).
#pragma once

#include <string>
#include <string_view>

#include "commands/Quoting.h"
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

// The command texts, or the refusal of the first path that no command line can carry.
[[nodiscard]] CommandText UpdateCommandText(bool partial, const UpdateOptions& options,
                                            std::wstring_view workspacePath);
[[nodiscard]] CommandText HistoryCommandText(std::wstring_view path);
[[nodiscard]] CommandText MoveCommandText(std::wstring_view source, std::wstring_view destination);
[[nodiscard]] CommandText RemoveControlledCommandText(std::wstring_view path);
[[nodiscard]] CommandText RemovePrivateCommandText(std::wstring_view path);
[[nodiscard]] CommandText GetFileCommandText(std::wstring_view path, std::wstring_view destinationFile);

// Send only: the answer belongs to the log dialog. A refused path is returned as the failure, and
// nothing is sent.
[[nodiscard]] Outcome StartUpdate(ShellSession& session, bool partial, const UpdateOptions& options,
                                  std::wstring_view workspacePath);
[[nodiscard]] Outcome StartHistory(ShellSession& session, std::wstring_view path);

// Read to completion (a refused path fails before anything is sent): ok when the result code is 0, with
// the client's first output line in `reply`; otherwise that line is the failure's headline, and a command
// that printed nothing fails with its no-output text whatever the code.
[[nodiscard]] Outcome RunMove(ShellSession& session, std::wstring_view source, std::wstring_view destination,
                              std::wstring& reply);
[[nodiscard]] Outcome RunRemoveControlled(ShellSession& session, std::wstring_view path, std::wstring& reply);
[[nodiscard]] Outcome RunRemovePrivate(ShellSession& session, std::wstring_view path, std::wstring& reply);

// Ok when the client wrote the revision of `path` into `destinationFile`; a failure says nothing more.
[[nodiscard]] Outcome RunGetFile(ShellSession& session, std::wstring_view path,
                                 std::wstring_view destinationFile);
