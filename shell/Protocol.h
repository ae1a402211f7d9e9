// What the session and the client agree on: the start command line, the result marker, and how the
// client's output is cut into answers. Pure functions and a small state machine over text, so that the
// framing can be tested and fuzzed without a client.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

// The text that starts the line ending each answer, before a blank and the result code.
inline constexpr std::wstring_view ResultMarker = L"CommandResult";
// The result code of a marker line that has no code, or one that is not a number: never success.
inline constexpr int NoResultCode = -1;
// A UTF-8 byte-order mark decodes to this; it is never content.
inline constexpr wchar_t ByteOrderMark = L'\xFEFF';

// "\"<program or trc>\" shell --encoding=UTF-8 --commfile=<commFile> <extraArguments>". The comm file
// path goes in as it is, or in double quotes when it holds a blank or a quote, so that a client that
// splits its command line as programs do receives it as one argument.
[[nodiscard]] std::wstring BuildShellCommandLine(std::wstring_view program, std::wstring_view commFile,
                                                 std::wstring_view extraArguments);

// Where an answer ended: its result code, and where its marker line starts in the answer's content.
struct AnswerEnd {
  int code = NoResultCode;
  std::size_t markerLineStart = 0;
};

// What one piece of output holds for the current answer.
struct AnswerPiece {
  // The current answer's text in the piece: [begin, end). Text of owed answers, a byte-order mark where
  // an answer begins and the line end of an earlier marker line are outside it; so is anything after the
  // answer's marker line, which belongs to no command.
  std::size_t begin = 0;
  std::size_t end = 0;
  // Set when the piece completes the current answer (its marker line is inside [begin, end)).
  std::optional<AnswerEnd> ended;
  // The piece ends with a marker line whose line end has not arrived: it counts once nothing more comes.
  bool markerLineOpen = false;
};

// The client's output as a sequence of answers, fed as it arrives. A marker line is a whole line: it
// starts where the output or an answer starts or after a line end (CR LF, LF, CR or CR CR LF), and ends
// with a line end of its own. Answers of earlier commands that are still owed are dropped up to their
// marker lines.
class AnswerStream {
public:
  // A new client: nothing owed, at the start of its output.
  void Reset();
  // The answer under way will not be read: its text up to its marker line is dropped when it comes.
  void Owe();
  [[nodiscard]] int owed() const { return owed_; }
  // A command was written: what arrives next is its answer (once owed answers have gone by).
  void BeginAnswer();

  // Takes the next piece of decoded output.
  AnswerPiece Feed(std::wstring_view text);
  // Nothing more arrived at the next look: an open marker line counts. Gives the end of the current
  // answer when that marker line was its own, nothing otherwise (an owed answer ended, or none was open).
  std::optional<AnswerEnd> Settle();
  // Whether the piece that was fed last left an open marker line.
  [[nodiscard]] bool markerLineOpen() const;

private:
  enum class Phase { Scanning, LineStart, Marker, AfterMarker, Code, Trailing };
  enum class Rest { None, Open, AfterCarriageReturn, AfterTwoCarriageReturns };

  // Consumes characters of an earlier marker line's line end; false once the rest is over.
  bool TakeRest(wchar_t c);
  // Steps the marker-line match by one character at `at`; true when a marker line ended there.
  bool Step(wchar_t c);
  void StartCandidate(std::size_t answerOffset);
  void MarkerLineEnded(Rest rest);
  [[nodiscard]] int CandidateCode() const;

  int owed_ = 0;
  bool atAnswerStart_ = true;
  bool inContent_ = false;       // the current answer's text has begun
  std::size_t answerLength_ = 0; // characters of the current answer handed out so far
  Rest rest_ = Rest::None;
  Phase phase_ = Phase::LineStart;
  std::size_t matched_ = 0;        // characters of the marker matched so far
  std::size_t candidateStart_ = 0; // where the candidate marker line starts in the answer
  std::size_t codeLength_ = 0;
  long long codeValue_ = 0;
  bool codeIsNumber_ = true;
};

// Takes an answer's lines as they are cut, a piece of the answer at a time, in order.
class AnswerLineReceiver {
public:
  virtual ~AnswerLineReceiver() = default;
  // The views stay valid until the call returns.
  virtual void TakeLines(const std::wstring_view* lines, std::size_t count) = 0;

protected:
  AnswerLineReceiver() = default;
  AnswerLineReceiver(const AnswerLineReceiver&) = default;
  AnswerLineReceiver& operator=(const AnswerLineReceiver&) = default;
};

// The same lines, cut while the answer arrives, so that a long answer is never held whole twice: kept
// for Finish, or handed to a receiver as views into the text just taken (only a line that spans two
// pieces is copied), so that the answer need not be kept at all.
class AnswerLineCutter {
public:
  AnswerLineCutter() = default;
  explicit AnswerLineCutter(AnswerLineReceiver& receiver) : receiver_(&receiver) {}
  // Takes the answer's next text, but nothing from `stopAt` of the answer on (where its marker line
  // starts, once that is known).
  void Append(std::wstring_view text, std::size_t stopAt = std::wstring_view::npos);
  // How many characters of the answer were taken.
  [[nodiscard]] std::size_t length() const { return partialStart_ + partial_.size(); }
  // The lines before the marker line that starts at `markerLineStart` of the answer, once the text up to
  // there has been taken (an open marker line that was taken already is dropped here). With a receiver,
  // the last line goes to it and the result is empty.
  [[nodiscard]] std::vector<std::wstring> Finish(std::size_t markerLineStart);

private:
  void Hand(std::wstring_view line);
  void HandOver();

  AnswerLineReceiver* receiver_ = nullptr;
  std::vector<std::wstring> lines_;
  std::vector<std::wstring_view> views_; // the lines of one Append, for the receiver
  std::wstring joined_;                  // a line that spans two pieces, while its view is handed over
  std::wstring partial_;                 // the line that has no CR LF yet
  std::size_t partialStart_ = 0;         // where it starts in the answer
};

// How many bytes of a read are decoded and cut at a time: their wide text stays in the cache while the
// framing, the cutter and the cutter's receiver read it.
inline constexpr std::size_t AnswerPieceBytes = std::size_t{8} * 1024;

// Takes bytes of the client's output for the current answer: decodes them a piece of `pieceBytes` at a
// time into `text`, frames each piece and hands the answer's content to `cutter`. Gives the answer's
// end once its marker line came; the bytes after it are decoded but belong to no command.
std::optional<AnswerEnd> FeedAnswerBytes(std::string_view bytes, platform::Utf8Decoder& decoder,
                                         AnswerStream& stream, AnswerLineCutter& cutter, std::wstring& text,
                                         std::size_t pieceBytes = AnswerPieceBytes);
