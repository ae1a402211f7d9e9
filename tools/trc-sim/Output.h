// Where a command's answer goes: a collecting sink for in-process use, the framed standard output.
#pragma once

#include "Faults.h"
#include <chrono>
#include <utility>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trcsim {

class Sink {
public:
  virtual ~Sink() = default;
  // One output line; the sink ends it with CR LF.
  virtual void Line(std::string_view text) = 0;
  // Bytes exactly as given (test-only commands that shape the framing themselves).
  virtual void Raw(std::string_view bytes) = 0;
  // Pushes what is buffered to the reader, then waits (test-only commands).
  virtual void Pause(long long milliseconds) = 0;
};

class CollectingSink final : public Sink {
public:
  void Line(std::string_view text) override;
  void Raw(std::string_view bytes) override;
  void Pause(long long) override {}
  const std::vector<std::string>& lines() const { return lines_; }
  const std::string& bytes() const { return bytes_; }

private:
  std::vector<std::string> lines_;
  std::string bytes_;
};

std::string MarkerLine(const Faults& faults, int code);

// Writes answers to standard output in big chunks, shaped by the fault switches.
class AnswerWriter final : public Sink {
public:
  explicit AnswerWriter(const Faults& faults) : faults_(faults) {}
  // `whole` keeps the complete answer in memory until Finish (needed to split or cut it).
  void Begin(bool whole);
  void Line(std::string_view text) override;
  void Raw(std::string_view bytes) override;
  void Pause(long long milliseconds) override;
  // Ends the answer with its marker line (unless `marker` is false) and writes everything out.
  void Finish(int code, bool marker);
  // Writes the first half of the collected lines (at least one), no marker.
  void WriteFirstHalf();
  bool failed() const { return failed_; }
  // How long the writes took since the last call: mostly waiting for a reader that lets the pipe fill.
  std::chrono::steady_clock::duration TakeWritingTime() { return std::exchange(writing_, {}); }

private:
  bool TimedWrite(const char* bytes, std::size_t size);
  void WriteOut();
  void WriteSplit();

  const Faults& faults_;
  std::string buffer_;
  std::vector<std::size_t> lineEnds_;
  bool whole_ = false;
  bool raw_ = false; // the answer shapes its own bytes: no fault adds to them
  bool failed_ = false;
  std::chrono::steady_clock::duration writing_{};
};

} // namespace trcsim
