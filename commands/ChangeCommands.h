// Commands that change the state of a list of files: add, checkin, undo (whose answers the log dialog
// reads) and checkout (read here). In a partial workspace each takes its partial form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/Quoting.h"
#include "commands/TextLines.h"
#include "shell/Outcome.h"
#include "shell/ShellSession.h"

// The command texts, or the refusal of the first file name (or the comment) that no command line can
// carry.
[[nodiscard]] CommandText AddCommandText(bool partial, const std::vector<std::wstring>& files);
[[nodiscard]] CommandText CheckinCommandText(bool partial, const std::vector<std::wstring>& files,
                                             std::wstring_view comment);
[[nodiscard]] CommandText UndoCommandText(bool partial, const std::vector<std::wstring>& files);
[[nodiscard]] CommandText CheckoutCommandText(bool partial, const std::vector<std::wstring>& files);

// Send only: the answer belongs to the log dialog. A refused command text is returned as the failure,
// and nothing is sent.
[[nodiscard]] Outcome StartAdd(ShellSession& session, bool partial, const std::vector<std::wstring>& files);
[[nodiscard]] Outcome StartCheckin(ShellSession& session, bool partial,
                                   const std::vector<std::wstring>& files, std::wstring_view comment);
[[nodiscard]] Outcome StartUndo(ShellSession& session, bool partial, const std::vector<std::wstring>& files);

// Read to completion: ok when the result code is 0; otherwise the failure's cause is every output line
// followed by CR LF.
[[nodiscard]] Outcome RunCheckout(ShellSession& session, bool partial,
                                  const std::vector<std::wstring>& files);
