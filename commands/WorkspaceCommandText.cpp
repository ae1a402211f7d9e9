// Texts of the workspace commands (update, history, move, remove, getfile). Pure text functions.
#include "commands/WorkspaceCommands.h"

#include "commands/Quoting.h"

namespace {

// A command head followed by one quoted value.
std::wstring HeadAndQuoted(std::wstring_view head, std::wstring_view value) {
  std::wstring text;
  text.reserve(head.size() + value.size() + 2);
  text += head;
  AppendQuoted(text, value);
  return text;
}

} // namespace

std::wstring UpdateCommandText(bool partial, const UpdateOptions& options, std::wstring_view workspacePath) {
  if (partial) {
    return HeadAndQuoted(L"partial update ", workspacePath);
  }
  std::wstring text = HeadAndQuoted(L"update ", workspacePath);
  if (options.dontMerge) {
    text += L" --dontmerge";
  }
  if (options.ignoreChanges) {
    text += L" --ignorechanges";
  }
  if (options.cloaked) {
    text += L" --cloaked";
  }
  if (options.override) {
    text += L" --override";
  }
  return text;
}

std::wstring HistoryCommandText(std::wstring_view path) {
  std::wstring text = HeadAndQuoted(L"history --format=", HistoryFormat);
  text += L' ';
  AppendQuoted(text, path);
  return text;
}

std::wstring MoveCommandText(std::wstring_view source, std::wstring_view destination) {
  std::wstring text = HeadAndQuoted(L"move ", source);
  text += L' ';
  AppendQuoted(text, destination);
  return text;
}

std::wstring RemoveControlledCommandText(std::wstring_view path) {
  return HeadAndQuoted(L"remove controlled ", path);
}

std::wstring RemovePrivateCommandText(std::wstring_view path) {
  return HeadAndQuoted(L"remove private --verbose ", path);
}

std::wstring GetFileCommandText(std::wstring_view path, std::wstring_view destinationFile) {
  std::wstring text = HeadAndQuoted(L"getfile ", path);
  text += L" --file=";
  AppendQuoted(text, destinationFile);
  return text;
}
