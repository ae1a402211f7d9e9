/*
 * Collects a command's answer in memory or frames it for standard output. An AnswerWriter answer
 * starts with Begin, takes lines or raw bytes, and ends with Finish, or with WriteFirstHalf for a
 * cut one. Unless the answer is held whole, the buffer is written and emptied along the way. Once
 * a write fails, the rest of the output is dropped and failed() stays true, as Begin does not
 * reset it.
 */
#include "Output.h"

#include "SimOs.h"

namespace trcsim {
namespace {

constexpr std::size_t ChunkSize = 1 << 16;
constexpr long long SplitPauseMs = 30;
constexpr std::string_view InvalidBytes = "\xFF\xFE";

} // namespace

void CollectingSink::Line(std::string_view text) {
  lines_.emplace_back(text);
  bytes_.append(text).append("\r\n");
}

void CollectingSink::Raw(std::string_view bytes) {
  bytes_.append(bytes);
}

std::string MarkerLine(const Faults& faults, int code) {
  switch (faults.marker) {
  case MarkerForm::Normal:
    return "CommandResult " + std::to_string(code) + "\r\n";
  case MarkerForm::NoDigit:
    return "CommandResult\r\n";
  case MarkerForm::Digits:
    return "CommandResult " + faults.markerDigits + "\r\n";
  }
  return "CommandResult 1\r\n";
}

void AnswerWriter::Begin(bool whole) {
  buffer_.clear();
  lineEnds_.clear();
  raw_ = false;
  // Splitting looks for its cut positions in the full answer, so that switch forces whole mode.
  whole_ = whole || faults_.splitWrites;
}

void AnswerWriter::Line(std::string_view text) {
  if (lineEnds_.empty() && faults_.invalidUtf8) {
    buffer_.append(InvalidBytes);
  }
  buffer_.append(text).append("\r\n");
  // An offset into buffer_, valid for cutting only while nothing has been written out; the list
  // also tells whether a line has come yet.
  lineEnds_.push_back(buffer_.size());
  if (faults_.lineDelayMs > 0 && !whole_) {
    WriteOut();
    SleepMilliseconds(faults_.lineDelayMs);
    return;
  }
  if (!whole_ && buffer_.size() >= ChunkSize) {
    WriteOut();
  }
}

void AnswerWriter::Raw(std::string_view bytes) {
  raw_ = true;
  buffer_.append(bytes);
  if (!whole_ && buffer_.size() >= ChunkSize) {
    WriteOut();
  }
}

void AnswerWriter::Pause(long long milliseconds) {
  WriteOut();
  SleepMilliseconds(milliseconds);
}

void AnswerWriter::Finish(int code, bool marker) {
  if (lineEnds_.empty() && !raw_ && faults_.invalidUtf8) {
    buffer_.append(InvalidBytes).append("\r\n");
    lineEnds_.push_back(buffer_.size());
  }
  if (marker) {
    buffer_.append(MarkerLine(faults_, code));
  }
  if (faults_.splitWrites) {
    WriteSplit();
    return;
  }
  WriteOut();
}

void AnswerWriter::WriteFirstHalf() {
  if (lineEnds_.empty()) {
    Line("Working on the command ...");
  }
  // Rounds up: three lines keep two, one line keeps one. The buffer is cut right after the last
  // kept CR LF.
  const std::size_t keep = (lineEnds_.size() + 1) / 2;
  buffer_.resize(lineEnds_[keep - 1]);
  WriteOut();
}

bool AnswerWriter::TimedWrite(const char* bytes, std::size_t size) {
  const auto start = std::chrono::steady_clock::now();
  const bool written = WriteOutput(bytes, size);
  writing_ += std::chrono::steady_clock::now() - start;
  return written;
}

void AnswerWriter::WriteOut() {
  if (buffer_.empty() || failed_) {
    buffer_.clear();
    return;
  }
  failed_ = !TimedWrite(buffer_.data(), buffer_.size());
  buffer_.clear();
}

// Cuts the answer inside its first multi-byte character and inside the marker word, so that a
// reader gets each of them in two reads.
void AnswerWriter::WriteSplit() {
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < buffer_.size(); ++i) {
    // In UTF-8 a lead byte has its two top bits set and a continuation byte does not, so the cut
    // falls right after a lead byte.
    if ((static_cast<unsigned char>(buffer_[i]) & 0xC0) == 0xC0) {
      cuts.push_back(i + 1);
      break;
    }
  }
  const auto marker = buffer_.rfind("CommandResult");
  // Cuts must ascend, since each piece runs from the previous cut. Seven characters in, the word
  // splits into Command and Result.
  if (marker != std::string::npos && (cuts.empty() || marker + 7 > cuts.back())) {
    cuts.push_back(marker + 7);
  }
  std::size_t start = 0;
  for (const std::size_t cut : cuts) {
    if (!failed_) {
      failed_ = !TimedWrite(buffer_.data() + start, cut - start);
    }
    SleepMilliseconds(SplitPauseMs);
    start = cut;
  }
  if (!failed_ && start < buffer_.size()) {
    failed_ = !TimedWrite(buffer_.data() + start, buffer_.size() - start);
  }
  buffer_.clear();
}

} // namespace trcsim
