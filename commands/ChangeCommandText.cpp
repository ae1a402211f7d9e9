// Texts of the change commands (add, checkin, undo, checkout). Pure text functions.
#include "commands/ChangeCommands.h"

#include "commands/CommandWords.h"

namespace {

// A command word followed by the file list, in the partial form when asked.
CommandText WordAndFiles(bool partial, CommandWord word, const std::vector<std::wstring>& files) {
  CommandText text(word);
  text.AddValues(files).AddPartialPrefix(partial);
  return text;
}

} // namespace

CommandText AddCommandText(bool partial, const std::vector<std::wstring>& files) {
  return WordAndFiles(partial, words::Add, files);
}

CommandText UndoCommandText(bool partial, const std::vector<std::wstring>& files) {
  // The list's own leading blank follows the blank after -r.
  return WordAndFiles(partial, words::UndoRecursive, files);
}

CommandText CheckoutCommandText(bool partial, const std::vector<std::wstring>& files) {
  return WordAndFiles(partial, words::Checkout, files);
}

CommandText CheckinCommandText(bool partial, const std::vector<std::wstring>& files,
                               std::wstring_view comment) {
  CommandText text(words::CheckinAll);
  if (!partial) {
    text.Add(words::CheckinPrivate);
  }
  text.AddValues(files);
  if (!comment.empty()) {
    text.Add(words::CheckinComment).AddComment(comment);
  }
  text.AddPartialPrefix(partial);
  return text;
}
