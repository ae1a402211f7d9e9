// A client in shell mode launched directly, without the session: one command line written and its
// answer read up to the marker line, with nothing else done with the bytes. It is what the session, the
// commands and the object are measured against: whatever they take beyond it is their own work.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/process.h"

namespace bench {

class BareClient {
public:
  // How the answer is read.
  enum class Reads {
    // Peeks of the session's read size that never wait, the processor yielded between empty ones, as
    // the session reads in its first moments; but never a sleep, so never later than the session.
    Spinning,
    // Reads that wait in the system until the next bytes are there.
    Blocking,
  };

  // Launches `program` in shell mode in `folder` and waits until it has deleted its comm file.
  BareClient(const std::wstring& program, const std::wstring& folder);
  ~BareClient();
  BareClient(const BareClient&) = delete;
  BareClient& operator=(const BareClient&) = delete;

  // Writes `command` and CR LF, then reads until the answer's marker line has come; the bytes of the
  // answer, marker line included. `received` gets them when given; otherwise only the end of the answer
  // is looked at, to find its marker line.
  std::size_t Exchange(std::string_view command, Reads reads, std::string* received = nullptr);

  // The session's largest single read.
  static constexpr std::size_t ReadBytes = std::size_t{64} * 1024;

private:
  platform::ChildProcess child_;
  std::string buffer_ = std::string(ReadBytes, '\0');
  std::string tail_; // the last bytes read, for the marker line
};

} // namespace bench
