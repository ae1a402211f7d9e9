// Commands that change the state of a list of files: add, checkin, undo (whose answers the log dialog
// reads) and checkout (read here). In a partial workspace each takes its partial form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/TextLines.h"
#include "shell/Outcome.h"
#include "shell/ShellSession.h"

// A blank and the quoted name for every file, in order; so the text starts with a blank unless the
// list is empty.
[[nodiscard]] std::wstring BuildFileList(const std::vector<std::wstring>& files);

// "partial " before the command when the workspace is partial.
[[nodiscard]] std::wstring AddPartialPrefix(std::wstring_view command, bool partial);

// The command texts (values checked with CheckCommandValues / CheckComment by the caller).
[[nodiscard]] std::wstring AddCommandText(bool partial, const std::vector<std::wstring>& files);
[[nodiscard]] std::wstring CheckinCommandText(bool partial, const std::vector<std::wstring>& files,
                                              std::wstring_view comment);
[[nodiscard]] std::wstring UndoCommandText(bool partial, const std::vector<std::wstring>& files);
[[nodiscard]] std::wstring CheckoutCommandText(bool partial, const std::vector<std::wstring>& files);

// Send only: the answer belongs to the log dialog. A file name holding CR, LF or NUL (or a comment
// holding NUL) is refused before anything is sent.
[[nodiscard]] Outcome StartAdd(ShellSession& session, bool partial, const std::vector<std::wstring>& files);
[[nodiscard]] Outcome StartCheckin(ShellSession& session, bool partial,
                                   const std::vector<std::wstring>& files, std::wstring_view comment);
[[nodiscard]] Outcome StartUndo(ShellSession& session, bool partial, const std::vector<std::wstring>& files);

// Read to completion: ok when the result code is 0; the message is every output line followed by
// CR LF, on success and on a non-zero result code alike.
[[nodiscard]] Outcome RunCheckout(ShellSession& session, bool partial,
                                  const std::vector<std::wstring>& files);
