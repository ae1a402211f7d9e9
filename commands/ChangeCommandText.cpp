// Texts of the change commands (add, checkin, undo, checkout). Pure text functions.
#include "commands/ChangeCommands.h"

#include "commands/Quoting.h"

namespace {

constexpr std::wstring_view PartialPrefix = L"partial ";

// A command word followed by the file list, in the partial form when asked.
std::wstring WordAndFiles(bool partial, std::wstring_view word, const std::vector<std::wstring>& files) {
  return AddPartialPrefix(std::wstring(word) + BuildFileList(files), partial);
}

} // namespace

std::wstring BuildFileList(const std::vector<std::wstring>& files) {
  // Sized first, so that a selection of many thousands of files is built in one pass.
  std::size_t length = 0;
  for (const std::wstring& file : files) {
    length += file.size() + 3;
  }
  std::wstring text;
  text.reserve(length);
  for (const std::wstring& file : files) {
    text += L' ';
    AppendQuoted(text, file);
  }
  return text;
}

std::wstring AddPartialPrefix(std::wstring_view command, bool partial) {
  if (!partial) {
    return std::wstring(command);
  }
  std::wstring text;
  text.reserve(PartialPrefix.size() + command.size());
  text += PartialPrefix;
  text += command;
  return text;
}

std::wstring AddCommandText(bool partial, const std::vector<std::wstring>& files) {
  return WordAndFiles(partial, L"add", files);
}

std::wstring UndoCommandText(bool partial, const std::vector<std::wstring>& files) {
  // The list's own leading blank follows the blank after -r.
  return WordAndFiles(partial, L"undo -r ", files);
}

std::wstring CheckoutCommandText(bool partial, const std::vector<std::wstring>& files) {
  return WordAndFiles(partial, L"checkout", files);
}

std::wstring CheckinCommandText(bool partial, const std::vector<std::wstring>& files,
                                std::wstring_view comment) {
  std::wstring text = partial ? std::wstring(PartialPrefix) : std::wstring();
  text += L"checkin --all";
  if (!partial) {
    text += L" --private";
  }
  text += BuildFileList(files);
  if (!comment.empty()) {
    text += L" -c=";
    AppendQuotedComment(text, comment);
  }
  return text;
}
