// The client session against the simulated client answering at once: the round trip of one command
// against a bare exchange over the same kind of pipes with blocking reads (the floor), the literal
// 10 ms poll, the cost of a start, what the request after the log dialog's Cancel waits, and the
// throughput and memory of a 50 MB answer.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Bench.h"
#include "BenchOs.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "shell/ShellSession.h"

namespace {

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
  const std::wstring directory = slash == std::wstring::npos ? L"." : path.substr(0, slash);
  const bool windows = path.size() > 4 && path.compare(path.size() - 4, 4, L".exe") == 0;
  simPath = directory + (windows ? L"\\trc-sim.exe" : L"/trc-sim");
  workingDirectory = directory;
}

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

// A client launched directly, without the session: its pipes are read with blocking reads.
struct BareClient {
  platform::ChildProcess child;

  BareClient() {
    const std::wstring commFile = CommFile();
    Require(
        platform::LaunchProcess(BuildShellCommandLine(SimPath(), commFile, L""), workingDirectory, child).ok,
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

  // Writes the command and reads with blocking reads until the marker line has arrived; the bytes.
  std::size_t Exchange(std::string_view command, std::string& received) {
    Require(child.input.WriteAll(command).ok, "write");
    received.clear();
    char buffer[4096];
    while (true) {
      std::size_t count = 0;
      Require(bench::ReadBlocking(child.output, buffer, sizeof buffer, count), "read");
      received.append(buffer, count);
      const std::size_t tail = received.size() > 40 ? received.size() - 40 : 0;
      if (received.size() >= 2 && received.compare(received.size() - 2, 2, "\r\n") == 0 &&
          received.find("CommandResult", tail) != std::string::npos) {
        return received.size();
      }
    }
  }
};

struct Session {
  ShellSession session;
  explicit Session(Timings timings) : session(timings) {
    session.Configure({SimPath(), workingDirectory, L""});
    Require(session.Restart().ok, "start");
  }
  ~Session() { (void)session.Stop(); }

  std::size_t RoundTrip(std::wstring_view command, std::vector<std::wstring>& lines) {
    Require(session.SendCommand(command).ok, "send");
    int code = -1;
    lines.clear();
    Require(session.ReadResponse(code, lines).ok && code == 0, "read");
    return lines.size();
  }
};

Timings Literal() {
  Timings timings;
  timings.spinMicroseconds = 0;
  return timings;
}

void RoundTrips(int repetitions, int literalRepetitions) {
  std::string received;
  BareClient bare;
  char probe[4096];
  const double peek = bench::MedianNs(repetitions, [&] {
    std::size_t count = 0;
    (void)bare.child.output.ReadAvailable(probe, sizeof probe, count);
  });
  bench::Report("one peek of an empty pipe", peek);
  const double yield = bench::MedianNs(repetitions, [] { platform::YieldThread(); });
  bench::Report("one yield of the processor", yield);

  // Each round trip beside the floor of the same round.
  std::vector<std::wstring> lines;
  Session refined{Timings{}};
  const auto trips = bench::Interleaved(
      repetitions, [&] { return bench::Timed([&] { bare.Exchange("version\r\n", received); }); },
      [&] { return bench::Timed([&] { refined.RoundTrip(L"version", lines); }); });
  bench::ReportPaired("bare exchange, blocking reads (floor)", trips[0]);
  bench::ReportPaired("SendCommand + ReadResponse (peek ~1 ms before sleeping)", trips[1], trips[0]);

  Session literal{Literal()};
  const auto literalTrips = bench::Interleaved(
      literalRepetitions, [&] { return bench::Timed([&] { bare.Exchange("version\r\n", received); }); },
      [&] { return bench::Timed([&] { literal.RoundTrip(L"version", lines); }); });
  bench::ReportPaired("SendCommand + ReadResponse (literal 10 ms poll)", literalTrips[1], literalTrips[0]);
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
      [] { return bench::Timed([] { BareClient client; }); },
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
  constexpr long long answerBytes = 50ll * 1024 * 1024;
  const std::wstring command = L"_flood " + std::to_wstring(answerBytes);
  std::vector<std::wstring> lines;
  std::size_t wideCharacters = 0;
  Session client{Timings{}};
  // The first read alone, while the peak memory of the process is still small.
  const std::size_t peakBefore = bench::PeakMemoryBytes();
  client.RoundTrip(command, lines);
  for (const auto& line : lines) {
    wideCharacters += line.size() + 2;
  }
  const std::size_t peakAfter = bench::PeakMemoryBytes();

  std::string received;
  BareClient bare;
  std::size_t bytes = 0;
  const auto reads = bench::Interleaved(
      repetitions,
      [&] { return bench::Timed([&] { bytes = bare.Exchange("_flood 52428800\r\n", received); }); },
      [&] { return bench::Timed([&] { client.RoundTrip(command, lines); }); });
  bench::ReportPaired("bare read of a 50 MB answer, blocking reads", reads[0]);
  bench::ReportPaired("ReadResponse of the same answer", reads[1], reads[0]);
  const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
  const double bareRead = bench::Median(reads[0]);
  const double read = bench::Median(reads[1]);
  std::printf("  throughput: bare %.0f MB/s, ReadResponse %.0f MB/s (%.2f of bare)\n", mb / (bareRead / 1e9),
              mb / (read / 1e9), bareRead / read);
  const double wideBytes = static_cast<double>(wideCharacters * sizeof(wchar_t));
  std::printf(
      "  peak memory: %.0f MB before, %.0f MB after the first read; the answer in wide characters %.0f "
      "MB; growth %.2f times it\n",
      static_cast<double>(peakBefore) / 1048576.0, static_cast<double>(peakAfter) / 1048576.0,
      wideBytes / 1048576.0, static_cast<double>(peakAfter - peakBefore) / wideBytes);
}

} // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  const bool roundTripsOnly = argc > 2 && std::string(argv[2]) == "--round-trips";
  FindSimulator(argv[0]);
  (void)bench::SetEnvironmentValue(L"TRCSIM_VERSION", std::wstring(VersionText, VersionText + 7));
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
