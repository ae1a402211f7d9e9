// The answer framing fed in arbitrary chunks, as the pipe delivers it: the bytes go through the
// session's UTF-8 decoder and answer collector piece by piece, and whatever the cut, the result must
// be that of the whole text read so far: the same decoded characters, the answer ending exactly at the
// first piece after which the text ends with a marker line, and the lines before that marker line.
#include <optional>

#include "FuzzInput.h"
#include "commands/TextLines.h"
#include "platform/text.h"
#include "shell/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzinput::Require;
  if (size < 2) {
    return 0;
  }
  // The first two bytes seed the piece sizes: mostly small, now and then a whole read of 4096 bytes.
  std::uint32_t state = static_cast<std::uint32_t>(data[0] | (data[1] << 8)) * 2654435761u + 1u;
  auto nextPiece = [&state]() -> std::size_t {
    state = state * 1664525u + 1013904223u;
    const std::uint32_t pick = state >> 16;
    return (pick & 0x1Fu) == 0 ? 4096 : 1 + pick % 24u;
  };
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  const std::wstring whole = platform::FromUtf8(bytes);
  platform::Utf8Decoder decoder;
  AnswerCollector collector;
  std::wstring decoded;
  std::size_t consumed = 0;
  bool done = false;
  while (consumed < bytes.size() && !done) {
    const std::string_view piece = bytes.substr(consumed, nextPiece());
    consumed += piece.size();
    std::wstring text;
    decoder.Decode(piece, text);
    decoded += text;

    // The pieces decode to the start of what the whole stream decodes to (a cut character waits for
    // the next piece), and to all of it once the last piece left nothing held.
    Require(whole.compare(0, decoded.size(), decoded) == 0, "decoding across pieces");
    Require(consumed < bytes.size() || decoder.HoldsIncompleteCharacter() || decoded == whole,
            "decoding of the whole stream");

    done = collector.Append(text);
    bool lineEnded = false;
    const std::optional<int> code = FinalMarkerLineCode(decoded, lineEnded);
    Require(done == code.has_value(), "the answer ends where the text ends with a marker line");
    if (!done) {
      continue;
    }
    std::vector<std::wstring> lines = SplitLines(decoded);
    Require(!lines.empty(), "a marker line was read");
    lines.pop_back();
    Require(collector.lines() == lines, "the lines before the marker line");
    Require(collector.resultCode() == *code, "the result code");
    Require(collector.markerLineOpen() == !lineEnded, "the marker line's own end");
  }
  return 0;
}
