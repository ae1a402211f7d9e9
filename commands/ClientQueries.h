// The small queries of the configuration dialog: client version, connection, workspace of a path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/Exchange.h"
#include "shell/Outcome.h"
#include "shell/ShellSession.h"

// A dotted client version; parts missing from the text are 0.
struct ClientVersion {
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t patch = 0;
  std::int32_t build = 0;
};

// True when `text` is one to four dot-separated decimal numbers, each fitting a signed 32-bit number;
// `versionOut` is filled only then.
[[nodiscard]] bool ParseVersionText(std::wstring_view text, ClientVersion& versionOut);

// The answers of the configuration dialog's queries (the failure texts are theirs).
[[nodiscard]] Outcome VersionOutcome(const CommandAnswer& answer, ClientVersion& versionOut);
// Ok with the client's first line in `reply`.
[[nodiscard]] Outcome ConnectionOutcome(CommandAnswer& answer, std::wstring& reply);
// The workspace that the answer names; empty when the client says that none holds the path.
[[nodiscard]] std::wstring WorkspaceOfAnswer(CommandAnswer& answer);

// "version"; on success `versionOut` holds the client's version.
[[nodiscard]] Outcome QueryClientVersion(ShellSession& session, ClientVersion& versionOut);

// "checkconnection": ok with the client's first line in `reply`, whatever the result code.
[[nodiscard]] Outcome CheckConnection(ShellSession& session, std::wstring& reply);

// The getworkspacefrompath command for `path`, or the refusal of a path no command line can carry.
[[nodiscard]] CommandText WorkspaceFromPathCommandText(std::wstring_view path);

// The workspace that holds `path`, as the client says: ok with its root in `workspace`, which is empty when
// the client answers that none holds the path; a failure when no answer came (a value no command line can
// carry, a failed exchange), saying why.
[[nodiscard]] Outcome QueryWorkspaceFromPath(ShellSession& session, std::wstring_view path,
                                             std::wstring& workspace);
