// The answer framing fed in arbitrary pieces, as the pipe delivers it, with now and then a look that finds
// the pipe empty: the bytes go through the session's UTF-8 decoder and answer stream piece by piece, and
// whatever the cut, the result must be the plain reading of everything read so far: the answer ends at
// the first whole marker line (at the start of the text or after a CR or LF, ended by a line end of its
// own, or open at a look that found nothing more and holding its code), and its lines are those before.
#include <optional>

#include "FramingReference.h"
#include "FuzzInput.h"
#include "platform/text.h"
#include "shell/Protocol.h"

namespace {

struct End {
  std::size_t markerLineStart;
  int code;
};

bool IsLineEnd(wchar_t c) {
  return c == L'\r' || c == L'\n';
}

// Whether the marker line has begun its code: the marker, a blank, then something that is no blank.
bool HoldsCode(std::wstring_view line) {
  if (line.size() < ResultMarker.size() + 2) {
    return false;
  }
  const wchar_t c = line[ResultMarker.size() + 1];
  return c != L' ' && c != L'\t';
}

// The plain reading: every line start in order, each line taken whole.
std::optional<End> PlainEnd(std::wstring_view text, bool lookFoundNothing) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsLineEnd(text[end])) {
      ++end;
    }
    const std::wstring_view line = text.substr(start, end - start);
    if (const auto code = framing::MarkerLineCode(line)) {
      if (end < text.size() || (lookFoundNothing && HoldsCode(line))) {
        return End{start, *code};
      }
    }
    if (end == text.size()) {
      return std::nullopt;
    }
    start = end + 1;
  }
  return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzinput::Require;
  if (size < 2) {
    return 0;
  }
  // The first two bytes seed the piece sizes (mostly small, now and then a whole read of 4096 bytes)
  // and the empty looks between them.
  std::uint32_t state = static_cast<std::uint32_t>(data[0] | (data[1] << 8)) * 2654435761u + 1u;
  auto next = [&state]() -> std::uint32_t {
    state = state * 1664525u + 1013904223u;
    return state >> 16;
  };
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  platform::Utf8Decoder decoder;
  AnswerStream stream;
  std::wstring decoded; // everything read, as the plain reading sees it
  std::wstring answer;  // what the stream handed out
  AnswerLineCutter cutter;
  std::size_t consumed = 0;
  while (consumed < bytes.size()) {
    const std::uint32_t pick = next();
    const std::size_t pieceSize = (pick & 0x1Fu) == 0 ? 4096 : 1 + pick % 24u;
    const std::string_view piece = bytes.substr(consumed, pieceSize);
    consumed += piece.size();
    std::wstring text;
    decoder.Decode(piece, text);
    if (text.empty()) {
      continue;
    }
    decoded += text;
    const AnswerPiece fed = stream.Feed(text);
    answer.append(text, fed.begin, fed.end - fed.begin);
    const std::wstring_view taken = std::wstring_view(text).substr(fed.begin, fed.end - fed.begin);
    cutter.Append(taken, fed.ended ? fed.ended->markerLineStart : std::wstring_view::npos);
    std::optional<AnswerEnd> end = fed.ended;
    const bool emptyLook = !end && (next() & 3u) == 0;
    if (emptyLook) {
      end = stream.Settle();
    }

    // A byte-order mark where the answer begins is no content.
    const std::wstring_view content =
        !decoded.empty() && decoded.front() == ByteOrderMark ? std::wstring_view(decoded).substr(1) : decoded;
    const std::optional<End> plain = PlainEnd(content, emptyLook);
    Require(end.has_value() == plain.has_value(), "the answer ends where the plain reading ends it");
    if (!end) {
      Require(answer == content, "every character of an unfinished answer is handed out");
      Require(fed.markerLineOpen == PlainEnd(content, true).has_value(), "an open marker line is seen");
      continue;
    }
    Require(end->markerLineStart == plain->markerLineStart, "where the marker line starts");
    Require(end->code == plain->code, "the result code");
    Require(answer.compare(0, plain->markerLineStart, content.substr(0, plain->markerLineStart)) == 0,
            "the content before the marker line");
    Require(cutter.Finish(end->markerLineStart) ==
                framing::AnswerLines(std::wstring_view(content).substr(0, plain->markerLineStart)),
            "the lines cut while they arrive are the lines of the plain reading");
    break;
  }

  // The same bytes read as the session reads a status answer: reads of any size, each decoded and cut
  // in pieces of its own size, and no look that finds the pipe empty.
  platform::Utf8Decoder pieceDecoder;
  AnswerStream pieceStream;
  AnswerLineCutter pieceCutter;
  std::wstring pieceText;
  std::optional<AnswerEnd> pieceEnd;
  std::wstring all; // the same pieces decoded by a decoder of their own, for the plain reading
  platform::Utf8Decoder plainDecoder;
  for (std::size_t at = 0; at < bytes.size() && !pieceEnd;) {
    const std::string_view read = bytes.substr(at, 1 + next() % 64u);
    const std::size_t pieceBytes = 1 + next() % 24u;
    pieceEnd = FeedAnswerBytes(read, pieceDecoder, pieceStream, pieceCutter, pieceText, pieceBytes);
    for (std::size_t from = 0; from < read.size(); from += pieceBytes) {
      plainDecoder.Decode(read.substr(from, pieceBytes), all);
    }
    at += read.size();
  }
  const std::wstring_view allContent =
      !all.empty() && all.front() == ByteOrderMark ? std::wstring_view(all).substr(1) : all;
  const std::optional<End> plain = PlainEnd(allContent, false);
  Require(pieceEnd.has_value() == plain.has_value(), "read in pieces, the answer ends where it ends");
  if (pieceEnd) {
    Require(pieceEnd->markerLineStart == plain->markerLineStart && pieceEnd->code == plain->code,
            "read in pieces, the marker line and its code");
    Require(pieceCutter.Finish(pieceEnd->markerLineStart) ==
                framing::AnswerLines(allContent.substr(0, plain->markerLineStart)),
            "read in pieces, the lines of the plain reading");
  }
  return 0;
}
