// Texts of the workspace commands (update, history, move, remove, getfile). Pure text functions.
#include "commands/WorkspaceCommands.h"

#include "commands/CommandWords.h"

namespace {

// A command head followed by one quoted value.
CommandText HeadAndQuoted(CommandWord head, std::wstring_view value) {
  // The value is appended directly to the head, so a head has to end with its own blank or equals
  // sign.
  CommandText text(head);
  text.AddValue(value);
  return text;
}

} // namespace

CommandText UpdateCommandText(bool partial, const UpdateOptions& options, std::wstring_view workspacePath) {
  if (partial) {
    return HeadAndQuoted(words::PartialUpdate, workspacePath);
  }
  CommandText text = HeadAndQuoted(words::Update, workspacePath);
  if (options.dontMerge) {
    text.Add(words::DontMerge);
  }
  if (options.ignoreChanges) {
    text.Add(words::IgnoreChanges);
  }
  if (options.cloaked) {
    text.Add(words::Cloaked);
  }
  if (options.override) {
    text.Add(words::Override);
  }
  return text;
}

CommandText HistoryCommandText(std::wstring_view path) {
  CommandText text = HeadAndQuoted(words::HistoryWithFormat, HistoryFormat);
  text.Add(words::Blank).AddValue(path);
  return text;
}

CommandText MoveCommandText(std::wstring_view source, std::wstring_view destination) {
  CommandText text = HeadAndQuoted(words::Move, source);
  text.Add(words::Blank).AddValue(destination);
  return text;
}

CommandText RemoveControlledCommandText(std::wstring_view path) {
  return HeadAndQuoted(words::RemoveControlled, path);
}

CommandText RemovePrivateCommandText(std::wstring_view path) {
  return HeadAndQuoted(words::RemovePrivate, path);
}

CommandText GetFileCommandText(std::wstring_view path, std::wstring_view destinationFile) {
  CommandText text = HeadAndQuoted(words::GetFile, path);
  text.Add(words::FileOption).AddValue(destinationFile);
  return text;
}
