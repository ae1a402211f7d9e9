// Texts of the workspace commands (update, history, move, remove, getfile). Pure text functions.
#include "commands/WorkspaceCommands.h"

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
  // The partial form returns before any option is looked at, so `options` has no effect on it.
  if (partial) {
    return HeadAndQuoted(L"partial update ", workspacePath);
  }
  // Each option brings its own leading blank. With dontMerge and override set, the text is the
  // update head, the path, then --dontmerge --override.
  CommandText text = HeadAndQuoted(L"update ", workspacePath);
  if (options.dontMerge) {
    text.Add(L" --dontmerge");
  }
  if (options.ignoreChanges) {
    text.Add(L" --ignorechanges");
  }
  if (options.cloaked) {
    text.Add(L" --cloaked");
  }
  if (options.override) {
    text.Add(L" --override");
  }
  return text;
}

CommandText HistoryCommandText(std::wstring_view path) {
  // The format holds blanks and single quotes, so it is added as a value, like a path, and not as
  // plain command text.
  CommandText text = HeadAndQuoted(L"history --format=", HistoryFormat);
  text.Add(L" ").AddValue(path);
  return text;
}

CommandText MoveCommandText(std::wstring_view source, std::wstring_view destination) {
  CommandText text = HeadAndQuoted(L"move ", source);
  text.Add(L" ").AddValue(destination);
  return text;
}

CommandText RemoveControlledCommandText(std::wstring_view path) {
  return HeadAndQuoted(L"remove controlled ", path);
}

CommandText RemovePrivateCommandText(std::wstring_view path) {
  // RunRemovePrivate takes the first output line as its message and fails when there is none, so a
  // change here that silences the client would turn a successful removal into a failure.
  return HeadAndQuoted(L"remove private --verbose ", path);
}

CommandText GetFileCommandText(std::wstring_view path, std::wstring_view destinationFile) {
  CommandText text = HeadAndQuoted(L"getfile ", path);
  // The destination follows the equals sign without a blank, which keeps option and value
  // together.
  text.Add(L" --file=").AddValue(destinationFile);
  return text;
}
