// The client session against the simulated client answering at once: the round trip of one command
// against the floor, a bare exchange over the same pipes that peeks as the session does (reads of the
// same size that never wait, the processor yielded between empty ones) without the session's work, and
// beside it the same exchange with blocking reads; the literal 10 ms poll, the cost of a start, what the
// request after the log dialog's Cancel waits, and the throughput and memory of a 50 MB answer.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BareClient.h"
#include "Bench.h"
#include "HostOs.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "shell/ShellSession.h"

namespace {

// Measures the client session by running the same work through two kinds of client, both started
// from the simulator that main locates beside this program. BareClient drives the pipes directly
// and gives the floor, while Session goes through ShellSession. Each group alternates the two and
// reports one against the other. FindSimulator has to run before any client starts, because both
// kinds take their path and working directory from the globals it fills. A failed step ends the
// whole program through Require, so no figure comes from a broken exchange.
constexpr const char* VersionText = "1.2.3.4";

// The simulated client is built beside this program.
std::wstring simPath;
std::wstring workingDirectory;

const std::wstring& SimPath() {
  return simPath;
}

void FindSimulator(const char* self) {
  const std::wstring path = platform::FromUtf8(self);
  const std::size_t slash = path.find_last_of(L"/\\");
  // A name without a separator means the current directory: "bench" gives "./trc-sim", while
  // "C:\b\bench.exe" gives "C:\b\trc-sim.exe". The .exe ending picks both the separator and the
  // simulator's name.
  const std::wstring directory = slash == std::wstring::npos ? L"." : path.substr(0, slash);
  const bool windows = path.size() > 4 && path.compare(path.size() - 4, 4, L".exe") == 0;
  simPath = directory + (windows ? L"\\trc-sim.exe" : L"/trc-sim");
  workingDirectory = directory;
}

// The file exists when this returns, which the start of a client relies on: its disappearance is
// the sign that the client is ready.
std::wstring CommFile() {
  std::wstring directory;
  std::wstring path;
  if (!platform::TemporaryDirectory(directory) ||
      !platform::CreateUniqueTemporaryFile(directory, L"scm", path)) {
    std::fprintf(stderr, "no temporary file\n");
    std::exit(1);
  }
  return path;
}

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
  }
}

using bench::BareClient;
using Reads = BareClient::Reads;

struct Session {
  ShellSession session;
  explicit Session(Timings timings) : session(timings) {
    // The session must know the program and directory before Restart can launch it.
    session.Configure({SimPath(), workingDirectory, L""});
    Require(session.Restart().ok, "start");
  }
  ~Session() { (void)session.Stop(); }

  std::size_t RoundTrip(std::wstring_view command, std::vector<std::wstring>& lines) {
    Require(session.SendCommand(command).ok, "send");
    // Starts non-zero, so a read that sets no code fails the check below.
    int code = -1;
    lines.clear();
    Require(session.ReadResponse(code, lines).ok && code == 0, "read");
    return lines.size();
  }
};

Timings Literal() {
  Timings timings;
  // With no time spent peeking first, a wait for an answer goes straight to the sleeping poll.
  timings.spinMicroseconds = 0;
  return timings;
}

void RoundTrips(int repetitions, int literalRepetitions) {
  // A pipe of its own for the peek, which no answer ever fills.
  platform::ChildProcess idle;
  Require(
      platform::LaunchProcess(BuildShellCommandLine(SimPath(), CommFile(), L""), workingDirectory, idle).ok,
      "launch");
  std::vector<char> probe(BareClient::ReadBytes);
  const double peek = bench::MedianNs(repetitions, [&] {
    std::size_t count = 0;
    (void)idle.output.ReadAvailable(probe.data(), probe.size(), count);
  });
  (void)idle.input.Close();
  (void)idle.process.Terminate();
  bench::Report("one peek of an empty pipe", peek);
  const double yield = bench::MedianNs(repetitions, [] { platform::YieldThread(); });
  bench::Report("one yield of the processor", yield);

  // Each round trip beside the two bare exchanges of the same round.
  BareClient bare(SimPath(), workingDirectory);
  std::vector<std::wstring> lines;
  Session refined{Timings{}};
  const auto trips = bench::Interleaved(
      repetitions, [&] { return bench::Timed([&] { bare.Exchange("version", Reads::Spinning); }); },
      [&] { return bench::Timed([&] { bare.Exchange("version", Reads::Blocking); }); },
      [&] { return bench::Timed([&] { refined.RoundTrip(L"version", lines); }); });
  bench::ReportPaired("round trip, the session's floor: bare peeks as its own", trips[0]);
  bench::ReportPaired("  bare blocking reads, which the session does not make", trips[1], trips[0]);
  bench::ReportPaired("  SendCommand + ReadResponse (peek ~1 ms before sleeping)", trips[2], trips[0]);

  Session literal{Literal()};
  const auto literalTrips = bench::Interleaved(
      literalRepetitions, [&] { return bench::Timed([&] { bare.Exchange("version", Reads::Spinning); }); },
      [&] { return bench::Timed([&] { literal.RoundTrip(L"version", lines); }); });
  bench::ReportPaired("  SendCommand + ReadResponse (literal 10 ms poll)", literalTrips[1], literalTrips[0]);
}

void Starts(int repetitions) {
  const auto starts = bench::Interleaved(
      repetitions,
      [] {
        return bench::Timed([] {
          platform::ChildProcess child;
          const std::wstring commFile = CommFile();
          Require(platform::LaunchProcess(BuildShellCommandLine(SimPath(), commFile, L""), workingDirectory,
                                          child)
                      .ok,
                  "launch");
          (void)platform::RemoveFile(commFile);
        });
      },
      [] { return bench::Timed([] { BareClient client(SimPath(), workingDirectory); }); },
      [] { return bench::Timed([] { Session client{Timings{}}; }); });
  bench::ReportPaired("launch alone (LaunchProcess returns)", starts[0]);
  bench::ReportPaired("launch, then peek without sleeping until the comm file is gone", starts[1], starts[0]);
  bench::ReportPaired("Start (launch to comm file gone, 10 ms checks)", starts[2], starts[1]);
}

// The log dialog's Cancel of a command that goes on in the client (a checkin halfway): what the user
// waits for, with the client stopped at Cancel (the stop, then the next request starts a new client),
// and with the client left to finish the command (the next request is refused at once).
void AfterCancel(int repetitions) {
  Session stopped{Timings{}};
  Session readOn{Timings{}};
  std::vector<std::wstring> lines;
  const auto cancel = [](Session& client) {
    Require(client.session.SendCommand(L"_sleep 600000").ok, "send");
    client.session.AbandonAnswer();
  };
  const auto waits = bench::Interleaved(
      repetitions,
      [&] {
        cancel(stopped);
        return bench::Timed([&] {
          (void)stopped.session.Stop();
          Require(stopped.session.Restart().ok, "restart");
          stopped.RoundTrip(L"version", lines);
        });
      },
      [&] {
        cancel(readOn);
        const double refused =
            bench::Timed([&] { Require(!readOn.session.SendCommand(L"version").ok, "busy"); });
        Require(readOn.session.Restart().ok, "restart"); // for the next round, outside the measurement
        return refused;
      });
  bench::ReportPaired("after Cancel, client left to finish: next request refused", waits[1]);
  bench::ReportPaired("after Cancel, client stopped: stop, start, next request", waits[0], waits[1]);
}

void LargeAnswer(int repetitions) {
  constexpr long long floodBytes = 50ll * 1024 * 1024;
  const std::string command = "_flood " + std::to_string(floodBytes);
  const std::wstring wideCommand = platform::FromUtf8(command);
  std::vector<std::wstring> lines;
  Session client{Timings{}};
  // The first read alone, while the peak memory of the process is still small.
  const std::size_t peakBefore = bench::PeakMemoryBytes();
  client.RoundTrip(wideCommand, lines);
  const std::size_t peakAfter = bench::PeakMemoryBytes();
  lines = {};

  BareClient bare(SimPath(), workingDirectory);
  std::size_t bytes = 0;
  const auto reads = bench::Interleaved(
      repetitions, [&] { return bench::Timed([&] { bytes = bare.Exchange(command, Reads::Spinning); }); },
      [&] { return bench::Timed([&] { bytes = bare.Exchange(command, Reads::Blocking); }); },
      [&] { return bench::Timed([&] { client.RoundTrip(wideCommand, lines); }); });
  bench::ReportPaired("50 MB answer, the session's floor: bare peeks as its own", reads[0]);
  bench::ReportPaired("  bare blocking reads, which the session does not make", reads[1], reads[0]);
  bench::ReportPaired("  ReadResponse, every line kept", reads[2], reads[0]);
  const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
  std::printf("  throughput of the floor: %.0f MB/s\n", mb / (bench::Median(reads[0]) / 1e9));
  std::printf("  throughput of ReadResponse: %.0f MB/s\n", mb / (bench::Median(reads[2]) / 1e9));
  std::printf("  peak memory before the first read: %.0f MB\n", static_cast<double>(peakBefore) / 1048576.0);
  std::printf("  peak memory after it: %.0f MB\n", static_cast<double>(peakAfter) / 1048576.0);
  // In bytes of the answer as the client sent it (UTF-8), whatever the width of wchar_t.
  std::printf("  the growth: %.2f times the answer's %.0f MB as the client sent it\n",
              static_cast<double>(peakAfter - peakBefore) / static_cast<double>(bytes), mb);
}

} // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  const bool roundTripsOnly = argc > 2 && std::string(argv[2]) == "--round-trips";
  FindSimulator(argv[0]);
  (void)hostsim::SetEnvironmentValue(L"TRCSIM_VERSION", std::wstring(VersionText, VersionText + 7));
  std::printf("client session benchmark (%s)\n",
              SimPath().find(L'\\') != std::wstring::npos ? "Windows build" : "POSIX build");
  if (roundTripsOnly) {
    RoundTrips(quick ? 200 : 2000, quick ? 10 : 50);
    return 0;
  }
  LargeAnswer(quick ? 1 : 3); // first, while the peak memory of the process is still small
  RoundTrips(quick ? 200 : 2000, quick ? 10 : 50);
  Starts(quick ? 5 : 20);
  AfterCancel(quick ? 5 : 20);
  return 0;
}
