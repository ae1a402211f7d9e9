// The log dialog over a command that prints 5 MB: the time from sending the command to OK enabled, with
// the dialog run by the host stand-in's modal loop (the real dialog and edit control on Windows, the
// headless window elsewhere), beside the time the client takes to print the same answer into a pipe
// that is read at once with blocking reads. Two commands: an update of 50,000 files, and the simulated
// client's `_flood`, which prints as fast as the pipe takes it (the worst case for the dialog).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchPaths.h"
#include "Commands.h"
#include "DialogRunner.h"
#include "Output.h"
#include "Script.h"
#include "Text.h"
#include "dialogs/DlgLog.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "shell/ShellSession.h"

namespace {

namespace fs = std::filesystem;

constexpr long long FloodBytes = 5000000;
constexpr int UpdateFiles = 50000;
constexpr std::size_t ChunkBytes = 4096;
constexpr double LiteralTickSeconds = 0.2;

std::wstring simPath;

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
  }
}

// The client launched directly in a folder: its output is read with blocking reads as fast as it comes.
struct BareClient {
  platform::ChildProcess child;

  explicit BareClient(const std::wstring& folder) {
    std::wstring directory;
    std::wstring commFile;
    Require(platform::TemporaryDirectory(directory) &&
                platform::CreateUniqueTemporaryFile(directory, L"scm", commFile),
            "comm file");
    Require(platform::LaunchProcess(BuildShellCommandLine(simPath, commFile, L""), folder, child).ok,
            "launch");
    while (platform::QueryPath(commFile) != platform::PathState::Missing) {
      platform::YieldThread();
    }
  }
  ~BareClient() {
    (void)child.input.Close();
    (void)child.output.Close();
    (void)child.process.Terminate();
  }

  std::size_t Exchange(const std::wstring& command) {
    Require(child.input.WriteAll(platform::ToUtf8(command) + "\r\n").ok, "write");
    std::string received;
    std::vector<char> buffer(65536);
    while (true) {
      std::size_t count = 0;
      Require(child.output.ReadWaiting(buffer.data(), buffer.size(), count).ok, "read");
      received.append(buffer.data(), count);
      const std::size_t tail = received.size() > 40 ? received.size() - 40 : 0;
      if (received.size() >= 2 && received.compare(received.size() - 2, 2, "\r\n") == 0 &&
          received.find("CommandResult", tail) != std::string::npos) {
        return received.size();
      }
    }
  }
};

struct DialogRun {
  double nanoseconds = 0;
  std::size_t shown = 0;
};

// Send, then the log dialog until the user can press OK (pressed as soon as it is enabled).
DialogRun LogDialog(hostsim::ScriptContext& context, ShellSession& session, const std::wstring& command) {
  Require(hostsim::RunScript(context, L"dialog-text-limit 64\ndialog-wait-done 600000\ndialog-press 1\n"),
          "plan");
  const auto begin = platform::MonotonicMicroseconds();
  Require(session.SendCommand(command).ok, "send");
  DlgLog dialog(&context.Utilities(), &session);
  Require(context.Utilities().ShowDialog(&dialog) == 1, "the dialog ended with OK");
  const auto end = platform::MonotonicMicroseconds();
  Require(session.answerState() == AnswerState::None && !context.failed, "the whole answer was read");
  DialogRun run{static_cast<double>(end - begin) * 1000.0, 0};
  for (auto line = context.output.rbegin(); line != context.output.rend(); ++line) {
    if (line->find(L"control=2017 ") != std::wstring::npos) {
      run.shown = std::stoull(line->substr(line->find(L"length=") + 7));
      break;
    }
  }
  context.output.clear();
  return run;
}

void StartSession(ShellSession& session, const std::wstring& folder) {
  session.Configure({simPath, folder, L""});
  Require(session.Restart().ok, "start");
}

void Report(const char* what, double reference, const std::vector<DialogRun>& runs, std::size_t bytes) {
  std::vector<double> samples;
  for (const auto& run : runs) {
    samples.push_back(run.nanoseconds);
  }
  const double dialog = bench::Median(samples);
  std::printf("%s: %zu bytes\n", what, bytes);
  bench::Report("  the client printing into a pipe read at once", reference);
  bench::Report("  send to OK enabled in the log dialog", dialog, reference);
  const double ticks = static_cast<double>((bytes + ChunkBytes - 1) / ChunkBytes);
  std::printf("  %zu characters in the log field; one 4096-byte read per 200 ms tick would need %.0f ticks, "
              "%.0f s\n",
              runs.back().shown, ticks, ticks * LiteralTickSeconds);
}

void Flood(hostsim::ScriptContext& context, const std::wstring& folder, int repetitions) {
  const std::wstring command = L"_flood " + std::to_wstring(FloodBytes);
  BareClient bare(folder);
  std::size_t bytes = 0;
  const double reference = bench::MedianNs(repetitions, [&] { bytes = bare.Exchange(command); });
  ShellSession session;
  StartSession(session, folder);
  std::vector<DialogRun> runs;
  for (int i = 0; i < repetitions; ++i) {
    runs.push_back(LogDialog(context, session, command));
  }
  (void)session.Stop();
  Report("_flood, printed as fast as the pipe takes it", reference, runs, bytes);
}

// --- the update: a repository whose every file changes between runs, and two workspaces behind it ---

std::string Utf8(const std::wstring& text) {
  return trcsim::Utf8FromWide(text);
}

int Client(const std::string& cwd, const std::vector<std::string>& setup, const std::string& line = {}) {
  trcsim::Context context;
  context.cwd = cwd;
  trcsim::CollectingSink sink;
  if (!setup.empty()) {
    return trcsim::RunSetup(context, setup, sink);
  }
  return trcsim::RunCommandLine(context, line, sink).code;
}

std::string Join(const std::string& folder, const std::string& relative) {
  std::string path = folder;
  path += trcsim::NativeSeparator;
  for (const char c : relative) {
    path += c == '/' ? trcsim::NativeSeparator : c;
  }
  return path;
}

// Every file of the project gets new content, checked in as one changeset.
void ChangeEveryFile(const std::string& source, int round) {
  for (int i = 0; i < UpdateFiles; ++i) {
    char relative[96];
    std::snprintf(relative, sizeof relative,
                  "Project/Originals/SFX/Group %03d/Footsteps gravel cave left %05d.wav", i / 500, i);
    const fs::path file = trcsim::PathFromUtf8(Join(source, relative));
    if (round == 0) {
      fs::create_directories(file.parent_path());
    }
    std::ofstream(file, std::ios::binary) << "RIFF round " << round;
  }
  if (round == 0) {
    Require(Client(source, {}, "add -R Project") == 0, "add");
  }
  Require(Client(source, {}, "checkin --all Project -c=\"round " + std::to_string(round) + "\"") == 0, "checkin");
}

void Update(hostsim::ScriptContext& context, const std::wstring& root, int repetitions) {
  const std::string folder = Utf8(root) + trcsim::NativeSeparator + "update";
  std::error_code ignored;
  fs::remove_all(trcsim::PathFromUtf8(folder), ignored);
  fs::create_directories(trcsim::PathFromUtf8(folder));
  const std::string repository = Join(folder, "repo");
  const std::string source = Join(folder, "source");
  const std::string forReference = Join(folder, "reference");
  const std::string forDialog = Join(folder, "dialog");
  Require(Client(folder, {"repository", "create", repository}) == 0, "repository");
  for (const auto& workspace : {source, forReference, forDialog}) {
    Require(Client(folder, {"workspace", "create", workspace, repository}) == 0, "workspace");
  }
  BareClient bare(trcsim::WideFromUtf8(forReference));
  ShellSession session;
  StartSession(session, trcsim::WideFromUtf8(forDialog));
  std::vector<double> references;
  std::vector<DialogRun> runs;
  std::size_t bytes = 0;
  for (int round = 0; round < repetitions; ++round) {
    ChangeEveryFile(source, round);
    references.push_back(bench::MedianNs(1, [&] { bytes = bare.Exchange(L"update"); }));
    runs.push_back(LogDialog(context, session, L"update"));
  }
  (void)session.Stop();
  Report("update of 50,000 files", bench::Median(references), runs, bytes);
  fs::remove_all(trcsim::PathFromUtf8(folder), ignored);
}

} // namespace

// Arguments: [--quick] [flood|update] (both cases when none is named).
int main(int argc, char** argv) {
  bool quick = false;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--quick") {
      quick = true;
    } else {
      only = argument;
    }
  }
  const std::wstring bin = benchpaths::BinDir();
  const bool windows = bin.find(L'\\') != std::wstring::npos;
  simPath = bin + (windows ? L"\\trc-sim.exe" : L"/trc-sim");
  if (!hostsim::ScreenAvailable()) {
    std::fprintf(stderr, "no display to show the log dialog on\n");
    return 1;
  }
  std::printf("log dialog benchmark (%s)\n", windows ? "Windows build" : "POSIX build");
  hostsim::ScriptContext context;
  context.echoToStdout = false;
  if (only.empty() || only == "flood") {
    Flood(context, benchpaths::TempRoot(), quick ? 1 : 5);
  }
  if (only.empty() || only == "update") {
    Update(context, benchpaths::TempRoot(), quick ? 1 : 3);
  }
  return 0;
}
