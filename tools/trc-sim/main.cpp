// trc-sim: the shell mode loop and the entry of the setup subcommands.
#include "Faults.h"
#include "Output.h"
#include "ShellCommands.h"
#include "SimOs.h"
#include "Store.h"
#include "Text.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

using namespace trcsim;

// Runs either as a long-lived shell that answers commands line by line, or as a one-shot setup
// run. In shell mode the faults read from the environment are applied first, then the comm file is
// removed, and then input is cut into lines that are each split, run and answered through one
// writer. The workspace cache and context live as long as the shell, so state carries from one
// command to the next. Configured faults can delay, hang, flood or cut short an answer along the
// way.
constexpr std::string_view CommFileOption = "--commfile=";
constexpr std::size_t ReadSize = 1 << 16;

// The comm file is the value of the argument that starts with the option, exactly as the system split
// the command line: a path with blanks arrives whole only when it was quoted.
std::string CommFileFrom(const std::vector<std::string>& arguments) {
  for (const auto& argument : arguments) {
    // The first match wins: "--commfile=/tmp/a" gives "/tmp/a". A bare "--commfile=" gives an
    // empty string, the same as no option, and RunShell then removes nothing.
    if (argument.compare(0, CommFileOption.size(), CommFileOption) == 0) {
      return argument.substr(CommFileOption.size());
    }
  }
  return {};
}

// Holds the faults by reference, so the caller's Faults must outlive it.
class Shell {
public:
  Shell(const Faults& faults, Context context)
      : faults_(faults), context_(std::move(context)), writer_(faults) {
    // Points into this same object, so a copied or moved Shell would still refer to the old one's
    // cache.
    context_.workspaces = &workspaces_;
    if (!faults.transcript.empty()) {
      transcript_.open(PathFromUtf8(faults.transcript), std::ios::binary | std::ios::app);
    }
    if (!faults.times.empty()) {
      times_.open(PathFromUtf8(faults.times), std::ios::binary | std::ios::app);
    }
  }

  // Serves commands until the input ends; returns the exit code.
  int Serve() {
    std::string pending;
    std::vector<char> buffer(ReadSize);
    while (true) {
      const long long got = ReadInput(buffer.data(), buffer.size());
      if (got <= 0) {
        break;
      }
      pending.append(buffer.data(), static_cast<std::size_t>(got));
      std::size_t start = 0;
      // One read may hold several lines or only part of one. With "a\nb\nc" pending, a and b are
      // handled and c waits for the next read.
      for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
        std::string_view line(pending.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') {
          line.remove_suffix(1);
        }
        start = end + 1;
        if (const auto code = Handle(line)) {
          return *code;
        }
      }
      // Erased only after the loop, because each line handed to Handle is a view into this buffer.
      pending.erase(0, start);
    }
    // Input that ends without a newline still counts as a last command.
    if (!pending.empty()) {
      if (const auto code = Handle(pending)) {
        return *code;
      }
    }
    return 0;
  }

private:
  // Answers one command; a value means the program ends with that code.
  std::optional<int> Handle(std::string_view line) {
    // Taking the writing time here discards what earlier commands left, so the later subtraction
    // covers this command only.
    const auto start = std::chrono::steady_clock::now();
    (void)writer_.TakeWritingTime();
    if (transcript_.is_open()) {
      transcript_.write(line.data(), static_cast<std::streamsize>(line.size())).put('\n');
      // Flushed before the command runs, so one that hangs or dies is still on record.
      transcript_.flush();
    }
    std::vector<Argument> arguments;
    std::string error;
    const bool split = SplitCommandLine(line, arguments, error);
    if (split && CommandStartsWith(arguments, faults_.hangOn)) {
      while (true) {
        SleepMilliseconds(60000);
      }
    }
    // The command still runs with its full effects; only its answer is cut in half before the exit
    // with code 1.
    const bool die = split && CommandStartsWith(arguments, faults_.dieOn);
    const bool noMarker = split && CommandStartsWith(arguments, faults_.noMarkerOn);
    writer_.Begin(die);
    // A line that can't be split runs nothing: it is answered with code 1, the error text and
    // normally the marker.
    const Answer answer = split ? RunCommand(context_, arguments, writer_) : Answer{1, Ending::Marker};
    if (!split) {
      writer_.Line(error);
    }
    // A huge answer: the command's own lines stay first, so that the first line still says what it did.
    if (faults_.floodBytes > 0 && answer.ending == Ending::Marker) {
      WriteFloodLines(writer_, faults_.floodBytes);
    }
    if (die) {
      writer_.WriteFirstHalf();
      return 1;
    }
    // Leaves before Finish, so an exiting command gets no timing entry either.
    if (answer.ending == Ending::Exit) {
      return answer.code;
    }
    writer_.Finish(answer.code, answer.ending == Ending::Marker && !noMarker);
    if (times_.is_open()) {
      // Time spent writing is left out: 900 microseconds elapsed with 300 of them writing is
      // logged as 600.
      const auto spent = std::chrono::steady_clock::now() - start - writer_.TakeWritingTime();
      times_ << std::chrono::duration_cast<std::chrono::microseconds>(spent).count() << '\n';
      times_.flush();
    }
    if (writer_.failed()) {
      return 0;
    }
    return std::nullopt;
  }

  const Faults& faults_;
  WorkspaceCache workspaces_;
  Context context_;
  AnswerWriter writer_;
  std::ofstream transcript_;
  std::ofstream times_;
};

int RunShell(const std::vector<std::string>& arguments, Context context) {
  const Faults faults = ReadFaultsFromEnvironment();
  if (faults.exitAtStart) {
    return *faults.exitAtStart;
  }
  const std::string commFile = CommFileFrom(arguments);
  if (faults.exitBeforeReadyMs) {
    SleepMilliseconds(*faults.exitBeforeReadyMs);
    return 1;
  }
  PrepareStandardStreams();
  context.user = faults.user;
  context.version = faults.version;
  context.synthStatusLines = faults.synthStatusLines;
  Shell shell(faults, std::move(context));
  SleepMilliseconds(faults.readyDelayMs);
  // Removed only after the ready delay and before any input is read. The error code overload keeps
  // a failed removal from throwing, and the shell serves anyway.
  if (!faults.neverDelete && !commFile.empty()) {
    std::error_code code;
    std::filesystem::remove(PathFromUtf8(commFile), code);
  }
  return shell.Serve();
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  // Drops the program name, so that the subcommand is at index 0.
  if (!arguments.empty()) {
    arguments.erase(arguments.begin());
  }
  Context context;
  std::error_code code;
  // If the current directory can't be read, the error code overload yields an empty path instead
  // of throwing.
  context.cwd = NormalizeAbsolute(Utf8FromPath(std::filesystem::current_path(code)), std::string());
  if (!arguments.empty() && arguments[0] == "shell") {
    return RunShell(arguments, std::move(context));
  }
  PrepareStandardStreams();
  const Faults plain;
  AnswerWriter writer(plain);
  writer.Begin(false);
  const int result = RunSetup(context, arguments, writer);
  writer.Finish(result, false);
  return result;
}
