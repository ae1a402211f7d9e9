// raw-client: plays one section of a script per start, as a client in shell mode would behave.
#include "ClientScript.h"
#include "RawOs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

namespace rawclient {

namespace {

constexpr std::string_view CommFileOption = "--commfile=";
constexpr std::string_view HoldOption = "--hold=";
// Fail() returns this code for bad set-up, a comm file that cannot be deleted or a holder that
// does not start; a failed write to standard output has the separate code below.
constexpr int FailureCode = 2;
constexpr int WriteFailureCode = 3;
constexpr std::size_t ReadSize = 1 << 16;

void SleepMilliseconds(long long milliseconds) {
  if (milliseconds > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

[[noreturn]] void SleepForever() {
  while (true) {
    std::this_thread::sleep_for(std::chrono::hours(1));
  }
}

// The message goes to standard error because standard output carries the scripted answers.
// Returning the code lets callers write `return Fail(...)`.
int Fail(const std::string& message) {
  std::fprintf(stderr, "raw-client: %s\n", message.c_str());
  return FailureCode;
}

bool ReadWhole(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Opened and closed for every line: the lines are on disk at once, even if the process is killed
// right after, and no handle of it is left for a holder process to inherit.
class Transcript {
public:
  explicit Transcript(std::optional<std::string> name) {
    if (name && !name->empty()) {
      path_ = PathFromUtf8(*name);
    }
  }

  void Line(std::string_view text) const {
    if (!path_) {
      return;
    }
    std::ofstream out(*path_, std::ios::binary | std::ios::app);
    out.write(text.data(), static_cast<std::streamsize>(text.size())).put('\n');
  }

private:
  std::optional<std::filesystem::path> path_;
};

// The count lives beside the script, so that each test's script counts its own starts.
bool CountStart(const std::filesystem::path& file, long long& start, std::string& error) {
  long long previous = 0;
  std::string text;
  if (ReadWhole(file, text)) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
      text.pop_back();
    }
    std::size_t used = 0;
    try {
      previous = text.empty() ? 0 : std::stoll(text, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (!text.empty() && used != text.size()) {
      error = "the start count is no number: " + text;
      return false;
    }
  }
  start = previous + 1;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << start << '\n';
  if (out.flush()) {
    return true;
  }
  error = "cannot write the start count";
  return false;
}

std::optional<std::string> CommFileArgument(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i].starts_with(CommFileOption)) {
      return arguments[i].substr(CommFileOption.size());
    }
  }
  return std::nullopt;
}

class Player {
public:
  Player(const Section& section, const Transcript& transcript) : section_(section), transcript_(transcript) {}

  int Play(const std::filesystem::path& commFile) {
    if (const auto code = Perform(section_.start)) {
      return *code;
    }
    if (neverReady_) {
      SleepForever();
    }
    std::error_code failure;
    if (!std::filesystem::remove(commFile, failure)) {
      transcript_.Line("comm file not deleted: " + failure.message());
      return Fail("cannot delete the comm file: " + failure.message());
    }
    if (const auto code = Perform(section_.ready)) {
      return *code;
    }
    return Serve();
  }

private:
  int Serve() {
    std::size_t next = 0;
    std::string line;
    while (ReadLine(line)) {
      transcript_.Line("command: " + line);
      const ActionList* actions = &standard_;
      if (section_.fallback) {
        actions = &*section_.fallback;
      }
      if (next < section_.answers.size()) {
        const Answer& answer = section_.answers[next++];
        if (answer.prefix && !line.starts_with(*answer.prefix)) {
          if (!Write("raw-client: unexpected command: " + line + "\r\nCommandResult 9\r\n")) {
            return WriteFailureCode;
          }
          continue;
        }
        actions = &answer.actions;
      }
      if (const auto code = Perform(*actions)) {
        return *code;
      }
    }
    return 0;
  }

  // A line ends at LF; a CR right before it belongs to the line end.
  bool ReadLine(std::string& line) {
    while (true) {
      const std::size_t end = pending_.find('\n');
      if (end != std::string::npos) {
        line.assign(pending_, 0, end);
        pending_.erase(0, end + 1);
        if (line.ends_with('\r')) {
          line.pop_back();
        }
        return true;
      }
      const long long got = ReadInput(buffer_.data(), buffer_.size());
      if (got <= 0) {
        return EndOfInput(got);
      }
      pending_.append(buffer_.data(), static_cast<std::size_t>(got));
    }
  }

  bool EndOfInput(long long got) {
    if (got < 0) {
      transcript_.Line("read failed");
    }
    if (!pending_.empty()) {
      transcript_.Line("unfinished: " + pending_);
    }
    return false;
  }

  bool Write(std::string_view bytes) {
    if (WriteOutput(bytes)) {
      return true;
    }
    transcript_.Line("write failed");
    return false;
  }

  // A value means the program ends with that code now.
  std::optional<int> Perform(const ActionList& actions) {
    for (const Action& action : actions) {
      if (const auto code = PerformOne(action)) {
        return code;
      }
    }
    if (stopReading_) {
      SleepForever();
    }
    return std::nullopt;
  }

  std::optional<int> PerformOne(const Action& action) {
    switch (action.kind) {
    case ActionKind::Write:
      if (!Write(action.bytes)) {
        return WriteFailureCode;
      }
      return std::nullopt;
    case ActionKind::Pause:
      SleepMilliseconds(action.number);
      return std::nullopt;
    case ActionKind::Exit:
      return static_cast<int>(action.number);
    case ActionKind::Hang:
      SleepForever();
    case ActionKind::Hold:
      if (StartHolder(action.number)) {
        return std::nullopt;
      }
      transcript_.Line("hold failed");
      return Fail("cannot start the holder process");
    case ActionKind::StopReading:
      stopReading_ = true;
      return std::nullopt;
    case ActionKind::NeverReady:
      neverReady_ = true;
      return std::nullopt;
    }
    return std::nullopt;
  }

  const Section& section_;
  const Transcript& transcript_;
  const ActionList standard_ = StandardAnswer();
  std::vector<char> buffer_ = std::vector<char>(ReadSize);
  std::string pending_;
  bool neverReady_ = false;
  bool stopReading_ = false;
};

// std::stoll throws on text without a number and on one too large, which ends here as a failure
// message.
int Hold(std::string_view argument) {
  const std::string value(argument.substr(HoldOption.size()));
  try {
    SleepMilliseconds(std::stoll(value));
  } catch (const std::exception&) {
    return Fail("bad " + std::string(argument));
  }
  return 0;
}

} // namespace

int Run(const std::vector<std::string>& arguments) {
  if (arguments.size() == 2 && arguments[1].starts_with(HoldOption)) {
    return Hold(arguments[1]);
  }

  const auto scriptName = EnvironmentValue("RAWCLIENT_SCRIPT");
  if (!scriptName || scriptName->empty()) {
    return Fail("RAWCLIENT_SCRIPT names no script");
  }
  std::string text;
  if (!ReadWhole(PathFromUtf8(*scriptName), text)) {
    return Fail("cannot read the script " + *scriptName);
  }
  Script script;
  std::string error;
  if (!ParseScript(text, script, error)) {
    return Fail(*scriptName + ": " + error);
  }
  long long start = 0;
  if (!CountStart(PathFromUtf8(*scriptName + ".starts"), start, error)) {
    return Fail(error);
  }

  const Transcript transcript(EnvironmentValue("RAWCLIENT_TRANSCRIPT"));
  transcript.Line("start " + std::to_string(start));
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    transcript.Line("arg: " + arguments[i]);
  }

  const auto commName = CommFileArgument(arguments);
  if (!commName) {
    transcript.Line("no --commfile= argument");
    return Fail("no --commfile= argument");
  }
  const std::filesystem::path commFile = PathFromUtf8(*commName);
  std::error_code failure;
  if (!std::filesystem::exists(commFile, failure)) {
    transcript.Line("comm file does not exist: " + *commName);
    return Fail("comm file does not exist: " + *commName);
  }

  const auto index = std::min(static_cast<std::size_t>(start), script.sections.size()) - 1;
  Player player(script.sections[index], transcript);
  return player.Play(commFile);
}

} // namespace rawclient
