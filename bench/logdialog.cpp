// The log dialog over a command that prints 5 MB, run by the host stand-in's modal loop (the real dialog
// and edit control on Windows, the headless window elsewhere). Three figures, measured in turn in one
// loop: the time the client takes to print the answer into a pipe that is read at once with blocking
// reads; the dialog, from sending the command to the moment the user can press OK (and to the moment
// the host has closed the dialog); and the floor of the field itself: the same text appended to the
// same field of the same dialog, one piece per timer tick, in as many pieces as a dialog that keeps up
// with the client needs (one per shortest timer interval of the client's printing time), with nothing
// read. Two commands: the simulated client's `_flood`, which prints as fast as the pipe takes it (the
// worst case for the dialog), and an update of 50,000 files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BareClient.h"
#include "Bench.h"
#include "BenchPaths.h"
#include "DialogRunner.h"
#include "Output.h"
#include "Script.h"
#include "ShellCommands.h"
#include "Text.h"
#include "dialogs/DialogMessages.h"
#include "dialogs/DlgLog.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/window.h"
#include "resources/resource.h"
#include "shell/ShellSession.h"

namespace {

namespace fs = std::filesystem;

constexpr long long FloodBytes = 5000000;
constexpr int UpdateFiles = 50000;
// The shortest interval of a window timer on both systems: a dialog that keeps up appends this often.
constexpr double ShortestTickNs = 10e6;
// EN_CHANGE: the field tells its dialog of each append (the headless one does not).
constexpr WPARAM FieldChanged = (WPARAM{0x0300} << 16) | IDC_LOG_OUTPUT;

std::wstring simPath;

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
  }
}

// The client launched directly in a folder: its output is read with blocking reads as fast as it comes.
using bench::BareClient;
using Reads = BareClient::Reads;

std::string AnswerOf(BareClient& client, const std::wstring& command) {
  std::string received;
  (void)client.Exchange(platform::ToUtf8(command), Reads::Blocking, &received);
  return received;
}

// The plan of every dialog run: OK as soon as it is enabled.
void PlanPressOkWhenDone(hostsim::ScriptContext& context) {
  Require(hostsim::RunScript(context, L"dialog-text-limit 64\ndialog-wait-done 600000\ndialog-press 1\n"),
          "plan");
}

struct DialogRun {
  double shownNs = 0;  // to the user's OK, which the host enables once the text is shown
  double closedNs = 0; // to the end of the host's ShowDialog
  std::size_t appends = 0;
  std::size_t shown = 0; // characters in the field
};

// A dialog as the host shows it, with the moment of the user's OK and the field's appends noted.
class TimedDialog final : public AK::Wwise::ISourceControlDialogBase {
public:
  explicit TimedDialog(AK::Wwise::ISourceControlDialogBase& inner) : inner_(inner) {}
  HINSTANCE GetResourceHandle() const override { return inner_.GetResourceHandle(); }
  void GetDialog(UINT& templateId) const override { inner_.GetDialog(templateId); }
  bool HasHelp() const override { return false; }
  bool Help(HWND) const override { return false; }
  bool WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (message == dialogs::CommandMessage && wParam == FieldChanged) {
      ++appends;
    }
    if (dialogs::IsClick(message, wParam, dialogs::OkButton)) {
      okAt = platform::MonotonicMicroseconds();
    }
    return inner_.WindowProc(window, message, wParam, lParam, result);
  }

  std::int64_t okAt = 0;
  std::size_t appends = 0;

private:
  AK::Wwise::ISourceControlDialogBase& inner_;
};

// Shows the dialog; the times count from `begin`.
DialogRun Show(hostsim::ScriptContext& context, AK::Wwise::ISourceControlDialogBase& dialog,
               std::int64_t begin) {
  TimedDialog timed(dialog);
  Require(context.Utilities().ShowDialog(&timed) == 1, "the dialog ended with OK");
  const auto end = platform::MonotonicMicroseconds();
  Require(!context.failed, "the dialog ran as planned");
  DialogRun run{static_cast<double>(timed.okAt - begin) * 1000.0, static_cast<double>(end - begin) * 1000.0,
                timed.appends, 0};
  for (auto line = context.output.rbegin(); line != context.output.rend(); ++line) {
    if (line->find(L"control=2017 ") != std::wstring::npos) {
      run.shown = std::stoull(line->substr(line->find(L"length=") + 7));
      break;
    }
  }
  context.output.clear();
  return run;
}

// Send, then the log dialog until the user can press OK.
DialogRun LogDialog(hostsim::ScriptContext& context, ShellSession& session, const std::wstring& command) {
  PlanPressOkWhenDone(context);
  const auto begin = platform::MonotonicMicroseconds();
  Require(session.SendCommand(command).ok, "send");
  DlgLog dialog(&context.Utilities(), &session);
  const DialogRun run = Show(context, dialog, begin);
  Require(session.CurrentAnswer() == AnswerState::None, "the whole answer was read");
  return run;
}

// The floor's dialog: the text given to the log field piece by piece, one piece per timer tick, OK
// enabled after the last.
class FloorDialog final : public AK::Wwise::ISourceControlDialogBase {
public:
  explicit FloorDialog(std::vector<std::wstring> pieces) : pieces_(std::move(pieces)) {}
  HINSTANCE GetResourceHandle() const override { return ThisModule(); }
  void GetDialog(UINT& templateId) const override { templateId = IDD_LOG; }
  bool HasHelp() const override { return false; }
  bool Help(HWND) const override { return false; }
  bool WindowProc(HWND window, UINT message, WPARAM, LPARAM, LRESULT&) override {
    if (message == dialogs::InitDialogMessage) {
      platform::EnableControl(window, dialogs::OkButton, false);
      platform::LimitText(window, IDC_LOG_OUTPUT, platform::LargestTextLimit);
      platform::SetUserData(window, this);
      platform::StartTimer(window, 0, 1, &FloorDialog::OnTimer);
    }
    return false;
  }

private:
  static void OnTimer(HWND window) {
    auto* self = static_cast<FloorDialog*>(platform::UserData(window));
    if (self->next_ < self->pieces_.size()) {
      // Handed over as the dialog hands over its text, for a field that can keep it as it is.
      platform::AppendText(window, IDC_LOG_OUTPUT, std::move(self->pieces_[self->next_++]));
    }
    if (self->next_ >= self->pieces_.size()) {
      platform::StopTimer(window, 0);
      platform::EnableControl(window, dialogs::OkButton, true);
    }
  }

  std::vector<std::wstring> pieces_;
  std::size_t next_ = 0;
};

DialogRun Floor(hostsim::ScriptContext& context, const std::wstring& text, std::size_t count) {
  std::vector<std::wstring> pieces;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t from = text.size() * i / count;
    pieces.push_back(text.substr(from, text.size() * (i + 1) / count - from));
  }
  PlanPressOkWhenDone(context);
  FloorDialog dialog(std::move(pieces));
  return Show(context, dialog, platform::MonotonicMicroseconds());
}

// The appends of a dialog that keeps up with a client printing for `printNs`.
std::size_t KeepingUpAppends(double printNs) {
  return static_cast<std::size_t>(std::max(1.0, std::ceil(printNs / ShortestTickNs)));
}

void StartSession(ShellSession& session, const std::wstring& folder) {
  session.Configure({simPath, folder, L""});
  Require(session.Restart().ok, "start");
}

struct Round {
  double printNs = 0;
  DialogRun dialog;
  DialogRun floor;
};

double MedianOf(const std::vector<Round>& rounds, double (*pick)(const Round&)) {
  std::vector<double> samples;
  for (const auto& round : rounds) {
    samples.push_back(pick(round));
  }
  return bench::Median(samples);
}

void Report(const char* what, const std::vector<Round>& rounds, std::size_t bytes) {
  const double print = MedianOf(rounds, [](const Round& r) { return r.printNs; });
  const double shown = MedianOf(rounds, [](const Round& r) { return r.dialog.shownNs; });
  const double closed = MedianOf(rounds, [](const Round& r) { return r.dialog.closedNs; });
  const double floor = MedianOf(rounds, [](const Round& r) { return r.floor.shownNs; });
  const double shownToFloor =
      MedianOf(rounds, [](const Round& r) { return r.dialog.shownNs / r.floor.shownNs; });
  std::printf("%s: %zu bytes, %zu %s\n", what, bytes, rounds.size(), rounds.size() == 1 ? "round" : "rounds");
  const auto report = rounds.size() == 1 ? bench::ReportOneRun : bench::Report;
  report("  the client printing into a pipe read at once", print, 0.0);
  report("  send to OK in the log dialog", shown, print);
  report("  send to the dialog closed by the host", closed, print);
  report("  floor: the field given the text, send to OK", floor, print);
  std::printf("  the dialog against the floor (%s) %.2f\n",
              rounds.size() == 1 ? "one run" : "median of the rounds' ratios", shownToFloor);
  const Round& last = rounds.back();
  std::printf("  the dialog: %zu characters shown\n", last.dialog.shown);
  std::printf("  the dialog: %zu appends seen\n", last.dialog.appends);
  std::printf("  the floor: %zu appends\n", KeepingUpAppends(last.printNs));
  std::fflush(stdout);
}

void Flood(hostsim::ScriptContext& context, const std::wstring& folder, int repetitions) {
  const std::wstring command = L"_flood " + std::to_wstring(FloodBytes);
  BareClient bare(simPath, folder);
  const std::string answer = AnswerOf(bare, command);
  const std::wstring text = platform::FromUtf8(answer);
  ShellSession session;
  StartSession(session, folder);
  std::vector<Round> rounds;
  for (int i = 0; i < repetitions; ++i) {
    Round round;
    round.printNs = bench::MedianNs(
        1, [&] { Require(AnswerOf(bare, command).size() == answer.size(), "the same answer"); });
    round.dialog = LogDialog(context, session, command);
    round.floor = Floor(context, text, KeepingUpAppends(round.printNs));
    rounds.push_back(round);
  }
  (void)session.Stop();
  Report("_flood, printed as fast as the pipe takes it", rounds, answer.size());
}

// Only the dialog over the flood, round after round, for a profiler to see the dialog's own work.
void DialogOnly(hostsim::ScriptContext& context, const std::wstring& folder, int repetitions) {
  ShellSession session;
  StartSession(session, folder);
  std::vector<double> shown;
  for (int i = 0; i < repetitions; ++i) {
    shown.push_back(LogDialog(context, session, L"_flood " + std::to_wstring(FloodBytes)).shownNs);
  }
  (void)session.Stop();
  bench::Report("_flood: send to OK in the log dialog, nothing else measured", bench::Median(shown), 0.0);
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
    // Folders of 50 files: under wine each file opened is looked up by a scan of its folder, and
    // folders of hundreds made writing the files the whole cost of the run.
    std::snprintf(relative, sizeof relative,
                  "Project/Originals/SFX/Group %03d/Footsteps gravel cave left %05d.wav", i / 50, i);
    const fs::path file = trcsim::PathFromUtf8(Join(source, relative));
    if (round == 0) {
      fs::create_directories(file.parent_path());
    }
    std::ofstream(file, std::ios::binary) << "RIFF round " << round;
  }
  if (round == 0) {
    Require(Client(source, {}, "add -R Project") == 0, "add");
  }
  Require(Client(source, {}, "checkin --all Project -c=\"round " + std::to_string(round) + "\"") == 0,
          "checkin");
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
  BareClient bare(simPath, trcsim::WideFromUtf8(forReference));
  ShellSession session;
  StartSession(session, trcsim::WideFromUtf8(forDialog));
  std::vector<Round> rounds;
  std::size_t bytes = 0;
  for (int i = 0; i < repetitions; ++i) {
    ChangeEveryFile(source, i);
    Round round;
    std::string answer;
    round.printNs = bench::MedianNs(1, [&] { answer = AnswerOf(bare, L"update"); });
    bytes = answer.size();
    round.dialog = LogDialog(context, session, L"update");
    round.floor = Floor(context, platform::FromUtf8(answer), KeepingUpAppends(round.printNs));
    rounds.push_back(round);
  }
  (void)session.Stop();
  Report("update of 50,000 files", rounds, bytes);
  fs::remove_all(trcsim::PathFromUtf8(folder), ignored);
}

} // namespace

// Arguments: [--quick] [flood|update|dialog] (flood and update when none is named; dialog: only the log
// dialog over the flood, for a profiler).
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
  if (only == "dialog") {
    DialogOnly(context, benchpaths::TempRoot(), quick ? 5 : 50);
    return 0;
  }
  if (only.empty() || only == "flood") {
    Flood(context, benchpaths::TempRoot(), quick ? 1 : 5);
  }
  if (windows && only.empty()) {
    // A round of the update writes 150,000 files through wine's file system, which takes many minutes.
    std::printf("update of 50,000 files: not run by default under wine (its files take many minutes to "
                "write there); run \"bench-logdialog.exe update\"\n");
  } else if (only.empty() || only == "update") {
    Update(context, benchpaths::TempRoot(), quick || windows ? 1 : 3);
  }
  return 0;
}
