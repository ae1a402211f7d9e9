// Every word and option that the plug-in writes into the client's command lines, in one place, and the
// type that only such constants can make: each command text is built from these and from checked values.
#pragma once

#include <string_view>

// A part of a command that the plug-in writes itself (a command name, an option, a fixed format). It
// can only be made from a constant, so no value from a file name or the user ever passes as one.
class CommandWord {
public:
  consteval CommandWord(const wchar_t* text) : text_(text) {}
  consteval CommandWord(std::wstring_view text) : text_(text) {}

  [[nodiscard]] constexpr std::wstring_view Text() const { return text_; }

private:
  std::wstring_view text_;
};

namespace words {

// Queries.
inline constexpr CommandWord Status = L"status --noheader --machinereadable --controlledchanged --changed "
                                      L"--private --ignored --hiddenchanged --dirwithchanges --cloaked "
                                      L"--fieldseparator=";
inline constexpr CommandWord WorkspaceChangeset = L"status --cset";
inline constexpr CommandWord LockList = L"lock list --machinereadable --fieldseparator=";
inline constexpr CommandWord Version = L"version";
inline constexpr CommandWord CheckConnection = L"checkconnection";
inline constexpr CommandWord WorkspaceFromPath = L"getworkspacefrompath ";
inline constexpr CommandWord WorkspaceRootFormat = L" --format={1}";

// Changes to a list of files.
inline constexpr CommandWord Add = L"add";
inline constexpr CommandWord UndoRecursive = L"undo -r ";
inline constexpr CommandWord Checkout = L"checkout";
inline constexpr CommandWord CheckinAll = L"checkin --all";
inline constexpr CommandWord CheckinPrivate = L" --private";
inline constexpr CommandWord CheckinComment = L" -c=";
// Before a command in a partial workspace.
inline constexpr CommandWord Partial = L"partial ";

// The workspace and single items.
inline constexpr CommandWord Update = L"update ";
inline constexpr CommandWord PartialUpdate = L"partial update ";
inline constexpr CommandWord DontMerge = L" --dontmerge";
inline constexpr CommandWord IgnoreChanges = L" --ignorechanges";
inline constexpr CommandWord Cloaked = L" --cloaked";
inline constexpr CommandWord Override = L" --override";
inline constexpr CommandWord HistoryWithFormat = L"history --format=";
inline constexpr CommandWord Move = L"move ";
inline constexpr CommandWord RemoveControlled = L"remove controlled ";
inline constexpr CommandWord RemovePrivate = L"remove private --verbose ";
inline constexpr CommandWord GetFile = L"getfile ";
inline constexpr CommandWord FileOption = L" --file=";

// Between two values.
inline constexpr CommandWord Blank = L" ";

} // namespace words
