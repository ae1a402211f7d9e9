#include "BareClient.h"

#include <cstdio>
#include <cstdlib>

#include "BenchOs.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "shell/AnswerReader.h"
#include "shell/Protocol.h"

namespace bench {

namespace {

static_assert(BareClient::ReadBytes == AnswerReader::ReadBytes);

// Enough of the answer's end to hold its marker line.
constexpr std::size_t TailBytes = 64;
constexpr std::string_view Marker = "CommandResult";

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bare client: %s failed\n", what);
    std::exit(1);
  }
}

// Whether the answer, of which `tail` is the end and `total` the size, ends with its marker line.
bool EndsWithMarkerLine(std::string_view tail, std::size_t total) {
  if (tail.size() < 2 || !tail.ends_with("\r\n")) {
    return false;
  }
  const std::size_t before = tail.size() < 3 ? std::string_view::npos : tail.rfind("\r\n", tail.size() - 3);
  std::size_t lineStart = 0;
  if (before != std::string_view::npos) {
    lineStart = before + 2;
  } else if (total > tail.size()) {
    return false; // the last line is longer than the tail: no marker line
  }
  return tail.substr(lineStart).starts_with(Marker);
}

} // namespace

BareClient::BareClient(const std::wstring& program, const std::wstring& folder) {
  std::wstring directory;
  std::wstring commFile;
  Require(platform::TemporaryDirectory(directory) &&
              platform::CreateUniqueTemporaryFile(directory, L"scm", commFile),
          "the comm file");
  Require(platform::LaunchProcess(BuildShellCommandLine(program, commFile, L""), folder, child_).ok,
          "launch");
  while (platform::QueryPath(commFile) != platform::PathState::Missing) {
    platform::YieldThread();
  }
}

BareClient::~BareClient() {
  (void)child_.input.Close();
  (void)child_.output.Close();
  (void)child_.process.Terminate();
}

std::size_t BareClient::Exchange(std::string_view command, Reads reads, std::string* received) {
  std::string line(command);
  line += "\r\n";
  Require(child_.input.WriteAll(line).ok, "write");
  if (received != nullptr) {
    received->clear();
  }
  tail_.clear();
  std::size_t total = 0;
  while (true) {
    std::size_t count = 0;
    if (reads == Reads::Spinning) {
      Require(child_.output.ReadAvailable(buffer_.data(), buffer_.size(), count).ok, "read");
      if (count == 0) {
        platform::YieldThread();
        continue;
      }
    } else {
      Require(ReadBlocking(child_.output, buffer_.data(), buffer_.size(), count), "read");
    }
    const std::string_view bytes(buffer_.data(), count);
    total += count;
    if (received != nullptr) {
      received->append(bytes);
    }
    if (count >= TailBytes) {
      tail_.assign(bytes.substr(count - TailBytes));
    } else {
      tail_.append(bytes);
      if (tail_.size() > TailBytes) {
        tail_.erase(0, tail_.size() - TailBytes);
      }
    }
    if (EndsWithMarkerLine(tail_, total)) {
      return total;
    }
  }
}

} // namespace bench
