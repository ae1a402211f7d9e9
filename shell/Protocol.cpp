/*
 * Builds the client's command line and turns the client's output into the lines and result code of
 * one answer. FeedAnswerBytes decodes bytes, AnswerStream finds the current answer and its marker
 * line in the text, and AnswerLineCutter cuts that text into lines, with Finish called once the
 * end is known. Both classes keep state between pieces, so a line, a line end or a marker line may
 * be split anywhere. They share one measure, the offset from the answer's first unit, so the
 * cutter needs each piece of the answer in order.
 */
#include "shell/Protocol.h"

#include <algorithm>
#include <cwchar>
#include <limits>

#include "platform/search.h"

namespace {

constexpr std::wstring_view LineEnd = L"\r\n";

bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

bool IsLineEnd(wchar_t c) {
  return c == L'\r' || c == L'\n';
}

// The number of a code made of digits only; NoResultCode for anything else or a number too large.
// One argument as a program that splits its command line by the usual rules reads it back: in double
// quotes, a quote as \", and the backslashes before a quote (or before the closing quote) doubled.
void AppendArgumentQuoted(std::wstring& line, std::wstring_view argument) {
  line.push_back(L'"');
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      line.push_back(c);
      continue;
    }
    if (c == L'"') {
      // The run of backslashes is already in the line once; this doubles it and adds the one for
      // the quote. One backslash before a quote thus becomes three backslashes and the quote.
      line.append(backslashes + 1, L'\\');
    }
    backslashes = 0;
    line.push_back(c);
  }
  line.append(backslashes, L'\\');
  line.push_back(L'"');
}

} // namespace

std::wstring BuildShellCommandLine(std::wstring_view program, std::wstring_view commFile,
                                   std::wstring_view extraArguments) {
  std::wstring line = L"\"";
  line.append(program.empty() ? std::wstring_view(L"trc") : program);
  line.append(L"\" shell --encoding=UTF-8 --commfile=");
  if (commFile.find_first_of(L" \t\"") == std::wstring_view::npos) {
    line.append(commFile);
  } else {
    AppendArgumentQuoted(line, commFile);
  }
  line.push_back(L' ');
  // Appended as written, unlike the comm file, so it may hold several arguments and must bring its
  // own quoting.
  line.append(extraArguments);
  return line;
}

void AnswerStream::Reset() {
  *this = AnswerStream();
}

// Keeps phase_ and the code read so far: a marker line that is half read at this moment still ends
// the owed answer.
void AnswerStream::Owe() {
  ++owed_;
  inContent_ = false;
  answerLength_ = 0;
}

void AnswerStream::BeginAnswer() {
  if (owed_ > 0) {
    return; // the owed answers' text goes on; this answer starts after their marker lines
  }
  // rest_ is left alone here, because the line end of the previous marker line may arrive only
  // after the next command was written.
  atAnswerStart_ = true;
  inContent_ = false;
  answerLength_ = 0;
  phase_ = Phase::LineStart;
  matched_ = 0;
}

// True when `c` still belongs to the line end of the last marker line. On false the state is back
// to None, and the caller must treat the same unit as ordinary text.
bool AnswerStream::TakeRest(wchar_t c) {
  switch (rest_) {
  case Rest::None:
    return false;
  case Rest::Open:
    if (c == L'\r') {
      rest_ = Rest::AfterCarriageReturn;
      return true;
    }
    rest_ = Rest::None;
    return c == L'\n';
  case Rest::AfterCarriageReturn:
    // A text-mode writer ends its lines with CR CR LF.
    if (c == L'\r') {
      rest_ = Rest::AfterTwoCarriageReturns;
      return true;
    }
    rest_ = Rest::None;
    return c == L'\n';
  case Rest::AfterTwoCarriageReturns:
    rest_ = Rest::None;
    return c == L'\n';
  }
  return false;
}

void AnswerStream::StartCandidate(std::size_t answerOffset) {
  candidateStart_ = answerOffset;
  matched_ = 0;
  codeLength_ = 0;
  codeValue_ = 0;
  codeIsNumber_ = true;
}

int AnswerStream::CandidateCode() const {
  if (codeLength_ == 0 || !codeIsNumber_) {
    return NoResultCode;
  }
  return static_cast<int>(codeValue_);
}

// Takes one unit and returns true only on the CR or LF that ends a marker line. The marker counts
// at a line's start alone, followed by nothing or by a single blank and the code.
bool AnswerStream::Step(wchar_t c) {
  const auto notAMarkerLine = [&] {
    // The unit that breaks the match may itself be a line end, and then the next line can be a
    // marker line.
    phase_ = IsLineEnd(c) ? Phase::LineStart : Phase::Scanning;
    return false;
  };
  switch (phase_) {
  case Phase::Scanning:
    if (IsLineEnd(c)) {
      phase_ = Phase::LineStart;
    }
    return false;
  case Phase::LineStart:
    if (IsLineEnd(c)) {
      return false;
    }
    if (c != ResultMarker.front()) {
      phase_ = Phase::Scanning;
      return false;
    }
    phase_ = Phase::Marker;
    matched_ = 1;
    return false;
  case Phase::Marker:
    if (c != ResultMarker[matched_]) {
      return notAMarkerLine();
    }
    if (++matched_ == ResultMarker.size()) {
      phase_ = Phase::AfterMarker;
    }
    return false;
  case Phase::AfterMarker:
    if (IsLineEnd(c)) {
      return true;
    }
    if (!IsBlank(c)) {
      return notAMarkerLine();
    }
    phase_ = Phase::Code;
    return false;
  case Phase::Code:
    if (IsLineEnd(c)) {
      return true;
    }
    if (IsBlank(c)) {
      phase_ = Phase::Trailing;
      return false;
    }
    // Counts units that are no digits too: a code of "-1" still ends the answer, but yields
    // NoResultCode.
    ++codeLength_;
    if (!IsDigit(c)) {
      codeIsNumber_ = false;
    } else if (codeIsNumber_) {
      codeValue_ = codeValue_ * 10 + (c - L'0');
      // With a 32-bit int, 2147483647 passes and 2147483648 clears the flag. It stays cleared for
      // this line, so no further digit is added.
      codeIsNumber_ = codeValue_ <= std::numeric_limits<int>::max();
    }
    return false;
  case Phase::Trailing:
    if (IsLineEnd(c)) {
      return true;
    }
    return IsBlank(c) ? false : notAMarkerLine();
  }
  return false;
}

void AnswerStream::MarkerLineEnded(Rest rest) {
  rest_ = rest;
  atAnswerStart_ = true;
  phase_ = Phase::LineStart;
  matched_ = 0;
  if (owed_ > 0) {
    // Marker lines arrive in the order of the commands, so this one ends the oldest owed answer.
    --owed_;
    return;
  }
  inContent_ = false;
  answerLength_ = 0;
}

// The piece returned is the range of `text` that belongs to the current answer, its marker line
// included. It is empty while only owed text arrives, and scanning stops at the current answer's
// end.
AnswerPiece AnswerStream::Feed(std::wstring_view text) {
  AnswerPiece piece;
  const std::size_t size = text.size();
  piece.begin = inContent_ ? 0 : size;
  // The next CR or LF at or after `from`, or the end of the piece.
  const auto nextLineEnd = [&](std::size_t from) {
    return std::min(platform::FindEitherUnit(text, L'\r', L'\n', from), size);
  };
  std::size_t i = 0;
  while (i < size) {
    if (rest_ != Rest::None && TakeRest(text[i])) {
      ++i;
      continue;
    }
    if (atAnswerStart_) {
      atAnswerStart_ = false;
      if (text[i] == ByteOrderMark) {
        ++i;
        continue;
      }
    }
    // Set only after a leftover line end and a byte order mark were skipped, so neither counts in
    // the answer's offsets.
    if (owed_ == 0 && !inContent_) {
      inContent_ = true;
      piece.begin = i;
    }
    if (phase_ == Phase::Scanning) {
      i = nextLineEnd(i);
      if (i == size) {
        break;
      }
    }
    if (phase_ == Phase::LineStart && !IsLineEnd(text[i])) {
      // With 100 units from earlier pieces, a piece that begins at 3 and a line at 8, the
      // candidate starts at 105.
      StartCandidate(inContent_ ? answerLength_ + (i - piece.begin) : 0);
    }
    const wchar_t c = text[i++];
    if (!Step(c)) {
      continue;
    }
    // Read before MarkerLineEnded lowers owed_; afterwards the last owed answer would pass for the
    // current one.
    const bool own = owed_ == 0;
    const AnswerEnd end{CandidateCode(), candidateStart_};
    MarkerLineEnded(c == L'\r' ? Rest::AfterCarriageReturn : Rest::None);
    if (!own) {
      continue;
    }
    // The rest of its line end belongs to the marker line; what follows belongs to no command.
    while (i < size && TakeRest(text[i])) {
      ++i;
    }
    piece.end = i;
    piece.ended = end;
    return piece;
  }
  if (!inContent_) {
    piece.begin = size;
  }
  piece.end = size;
  answerLength_ += piece.end - piece.begin;
  piece.markerLineOpen = markerLineOpen();
  return piece;
}

bool AnswerStream::markerLineOpen() const {
  // Also true after the "1" of a "12" still arriving, which is why ReadAnswer settles only when a
  // read finds nothing waiting.
  return (phase_ == Phase::Code || phase_ == Phase::Trailing) && codeLength_ > 0;
}

// Ends a marker line whose line end has not come; Rest::Open drops that line end if it follows.
// For an owed answer the result is empty although owed_ went down.
std::optional<AnswerEnd> AnswerStream::Settle() {
  if (!markerLineOpen()) {
    return std::nullopt;
  }
  const bool own = owed_ == 0;
  const AnswerEnd end{CandidateCode(), candidateStart_};
  MarkerLineEnded(Rest::Open);
  if (!own) {
    return std::nullopt;
  }
  return end;
}

void AnswerLineCutter::Hand(std::wstring_view line) {
  if (receiver_ != nullptr) {
    // A view into the piece or into joined_, so HandOver must run before either changes.
    views_.push_back(line);
  } else {
    lines_.emplace_back(line);
  }
}

void AnswerLineCutter::HandOver() {
  if (receiver_ != nullptr && !views_.empty()) {
    receiver_->TakeLines(views_.data(), views_.size());
  }
  views_.clear();
}

void AnswerLineCutter::Append(std::wstring_view text, std::size_t stopAt) {
  // The marker line began in an earlier piece, so nothing here is content; Finish cuts off what
  // was already taken.
  if (stopAt <= length()) {
    return;
  }
  text = text.substr(0, stopAt - length());
  if (text.empty()) {
    return;
  }
  std::size_t pos = 0;
  // A line begun in an earlier piece is completed in joined_, which keeps it while it is handed over.
  auto completePartial = [&](std::wstring_view rest, std::size_t restLength) {
    joined_.swap(partial_);
    joined_.append(rest);
    partial_.clear();
    // The 2 stands for CR LF: a line "abc" begun at offset 10 puts the next line at 15.
    partialStart_ += joined_.size() + 2;
    Hand(joined_);
    pos = restLength;
  };
  // A CR LF split between two pieces, which a search in either piece alone would miss.
  if (!partial_.empty() && partial_.back() == L'\r' && text.front() == L'\n') {
    partial_.pop_back();
    completePartial({}, 1);
  } else if (!partial_.empty()) {
    const std::size_t end = platform::FindText(text, LineEnd);
    if (end == std::wstring_view::npos) {
      partial_.append(text);
      return;
    }
    completePartial(text.substr(0, end), end + 2);
  }
  for (std::size_t end = platform::FindText(text, LineEnd, pos); end != std::wstring_view::npos;
       end = platform::FindText(text, LineEnd, pos)) {
    Hand(text.substr(pos, end - pos));
    partialStart_ += end - pos + 2;
    pos = end + 2;
  }
  HandOver();
  partial_.append(text.substr(pos));
}

std::vector<std::wstring> AnswerLineCutter::Finish(std::size_t markerLineStart) {
  // With partialStart_ 20, a rest of "done", LF and the marker line, and a marker line start of
  // 25, five units stay and the line handed over is "done".
  if (markerLineStart >= partialStart_ && markerLineStart - partialStart_ < partial_.size()) {
    partial_.resize(markerLineStart - partialStart_);
  }
  // What is left is the last line and the line end that the marker line followed: CR, LF, or nothing
  // after a CR LF that already ended the line.
  if (!partial_.empty()) {
    partial_.pop_back();
    Hand(partial_);
    HandOver();
    partial_.clear();
  }
  return std::move(lines_);
}

std::optional<AnswerEnd> FeedAnswerBytes(std::string_view bytes, platform::Utf8Decoder& decoder,
                                         AnswerStream& stream, AnswerLineCutter& cutter, std::wstring& text,
                                         std::size_t pieceBytes) {
  // `pieceBytes` must be above zero, or the loop would not advance.
  for (std::size_t at = 0; at < bytes.size(); at += pieceBytes) {
    text.clear();
    decoder.Decode(bytes.substr(at, pieceBytes), text);
    const AnswerPiece piece = stream.Feed(text);
    cutter.Append(std::wstring_view(text).substr(piece.begin, piece.end - piece.begin),
                  piece.ended ? piece.ended->markerLineStart : std::wstring_view::npos);
    if (piece.ended) {
      text.clear();
      // The decoder outlives this call, so it is given the remaining bytes too, though their text
      // is dropped. The min keeps substr within range when the answer ended in a short last piece.
      decoder.Decode(bytes.substr(std::min(bytes.size(), at + pieceBytes)), text);
      text.clear();
      return piece.ended;
    }
  }
  return std::nullopt;
}
