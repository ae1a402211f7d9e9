// What the session and the client agree on: the start command line, the result marker, and how an
// answer is cut into lines and ended by its marker line. Pure functions and small state machines over
// text, so that the framing can be tested without a client.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text that starts the line ending each answer, before a separator and the result code.
inline constexpr std::wstring_view ResultMarker = L"CommandResult";
// The result code of a marker line that has no code, or one that is not a number: never success.
inline constexpr int NoResultCode = -1;
// How many characters may follow the marker on its line: the separator and up to 16 code characters.
inline constexpr std::size_t MarkerCodeRoom = 17;

// "\"<program or trc>\" shell --encoding=UTF-8 --commfile=<commFile> <extraArguments>"; the comm file
// path goes in as it is, without quotes.
[[nodiscard]] std::wstring BuildShellCommandLine(std::wstring_view program, std::wstring_view commFile,
                                                 std::wstring_view extraArguments);

// The result code when `line` (without its CR LF) is a marker line: the marker, near the end of the
// line, then at most MarkerCodeRoom characters: the separator and a code of one word. A code of digits gives
// its number; no code, or one that is not all digits, gives NoResultCode. A line that has not ended yet (no
// CR LF so far) counts only as marker, separator and at least one digit at its very end.
[[nodiscard]] std::optional<int> MarkerLineCode(std::wstring_view line, bool lineEnded);

// Whether `text` (the end of everything read for one answer) ends with a marker line; `lineEnded`
// tells whether that line has its CR LF.
[[nodiscard]] std::optional<int> FinalMarkerLineCode(std::wstring_view text, bool& lineEnded);

// The lines of one answer as they arrive. Every CR LF ends a line (a lone CR or LF stays inside its
// line); the answer ends when the text read so far ends with a marker line, which is not kept.
class AnswerCollector {
public:
  // Takes the next text of the answer; true when it completes the answer.
  bool Append(std::wstring_view text);

  [[nodiscard]] std::vector<std::wstring>& lines() { return lines_; }
  [[nodiscard]] int resultCode() const { return resultCode_; }
  // The marker line ended the answer before its CR LF arrived.
  [[nodiscard]] bool markerLineOpen() const { return markerLineOpen_; }

private:
  std::vector<std::wstring> lines_;
  std::wstring partial_; // the line that has no CR LF yet
  int resultCode_ = NoResultCode;
  bool markerLineOpen_ = false;
};

// Answers still owed by earlier commands: after a command was written behind an unfinished answer,
// that answer's text, up to and including its marker line, is not the next command's.
class OwedAnswers {
public:
  [[nodiscard]] int count() const { return count_; }
  void Add() { ++count_; }
  void Clear();
  // Drops the owed text at the front of `text` and gives what follows the last owed marker line
  // (empty while an answer is still owed). `markerLineOpen` tells that an owed marker line ended the
  // text before its CR LF.
  std::wstring_view Skip(std::wstring_view text, bool& markerLineOpen);
  // The unfinished line of an owed answer holds the marker: its marker line is arriving.
  [[nodiscard]] bool MarkerArriving() const;

private:
  int count_ = 0;
  std::wstring partial_; // the end of the owed line that has no CR LF yet
};

// The rest of a marker line that ended an answer before its CR LF: more code digits and the CR LF
// that arrive with the next read belong to that line, not to the next answer.
class MarkerLineRest {
public:
  void Open() { open_ = true; }
  void Reset() { open_ = false; }
  // Removes that rest from the front of `text`.
  void Strip(std::wstring& text);

private:
  bool open_ = false;
  bool sawCarriageReturn_ = false;
};
