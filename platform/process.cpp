// Both builds: command-line splitting and the moves of the handle wrappers; no system calls.
#include "platform/process.h"

#include <utility>

namespace platform {
namespace {

// Splits a command line in one left-to-right pass, and moves or releases the wrappers of pipe ends
// and processes. The program name is read first under simpler rules, then the arguments with their
// backslashes and quotes. A wrapper's open flag travels with its handle, so a moved-from object no
// longer counts as holding it.
bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

} // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine) {
  std::vector<std::wstring> arguments;
  std::size_t pos = 0;
  const std::size_t end = commandLine.size();

  // The program: quotes group but are dropped, backslashes are plain characters.
  std::wstring program;
  bool inQuotes = false;
  for (; pos < end && (inQuotes || !IsBlank(commandLine[pos])); ++pos) {
    if (commandLine[pos] == L'"') {
      inQuotes = !inQuotes;
      continue;
    }
    program.push_back(commandLine[pos]);
  }
  // Pushed even when empty, so index 0 stands for the program even if the line is empty or starts
  // with a blank.
  arguments.push_back(std::move(program));

  while (true) {
    while (pos < end && IsBlank(commandLine[pos])) {
      ++pos;
    }
    if (pos == end) {
      break;
    }
    std::wstring argument;
    inQuotes = false;
    while (pos < end && (inQuotes || !IsBlank(commandLine[pos]))) {
      const wchar_t c = commandLine[pos];
      if (c == L'\\') {
        std::size_t count = 0;
        while (pos < end && commandLine[pos] == L'\\') {
          ++count;
          ++pos;
        }
        if (pos < end && commandLine[pos] == L'"') {
          // Three backslashes and a quote give one backslash and a literal quote. After two, the
          // quote is left unread, and the next pass lets it switch grouping.
          argument.append(count / 2, L'\\');
          if (count % 2 == 1) {
            argument.push_back(L'"');
            ++pos;
          }
        } else {
          argument.append(count, L'\\');
        }
        continue;
      }
      if (c == L'"') {
        // Grouping stays on after a doubled quote: "a""b" becomes a"b.
        if (inQuotes && pos + 1 < end && commandLine[pos + 1] == L'"') {
          argument.push_back(L'"');
          pos += 2;
          continue;
        }
        inQuotes = !inQuotes;
        ++pos;
        continue;
      }
      argument.push_back(c);
      ++pos;
    }
    // A bare pair of quotes also arrives here and yields an empty argument.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

PipeEnd::~PipeEnd() {
  (void)Close();
}

PipeEnd::PipeEnd(PipeEnd&& other) noexcept
    : native_(std::exchange(other.native_, 0)), open_(std::exchange(other.open_, false)) {}

PipeEnd& PipeEnd::operator=(PipeEnd&& other) noexcept {
  // Moving an object onto itself must not close the handle it keeps.
  if (this != &other) {
    (void)Close();
    native_ = std::exchange(other.native_, 0);
    open_ = std::exchange(other.open_, false);
  }
  return *this;
}

Process::~Process() {
  Release();
}

Process::Process(Process&& other) noexcept
    : native_(std::exchange(other.native_, 0)), open_(std::exchange(other.open_, false)),
      ended_(std::exchange(other.ended_, false)), exitCode_(std::exchange(other.exitCode_, std::nullopt)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // The old process has to be released before its handle is overwritten and lost.
    Release();
    native_ = std::exchange(other.native_, 0);
    open_ = std::exchange(other.open_, false);
    ended_ = std::exchange(other.ended_, false);
    exitCode_ = std::exchange(other.exitCode_, std::nullopt);
  }
  return *this;
}

} // namespace platform
