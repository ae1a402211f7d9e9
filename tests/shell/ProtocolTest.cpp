// The start command line and the framing of answers, without a client.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FramingReference.h"
#include "platform/process.h"
#include "shell/Protocol.h"

namespace {

TEST(ShellCommandLine, QuotesTheProgramAndACommFileThatHoldsABlankOrAQuote) {
  struct Case {
    std::wstring program;
    std::wstring commFile;
    std::wstring extra;
    std::wstring line;
  };
  const Case cases[] = {
      {L"", L"/tmp/scmA1", L"", L"\"trc\" shell --encoding=UTF-8 --commfile=/tmp/scmA1 "},
      {LR"(C:\Program Files\trc.exe)", LR"(C:\Temp Dir\scm1.tmp)", L"",
       LR"("C:\Program Files\trc.exe" shell --encoding=UTF-8 --commfile="C:\Temp Dir\scm1.tmp" )"},
      {L"trc", L"f", L"--x", L"\"trc\" shell --encoding=UTF-8 --commfile=f --x"},
      {L"trc", L"/tmp/a\"b\\", L"", L"\"trc\" shell --encoding=UTF-8 --commfile=\"/tmp/a\\\"b\\\\\" "},
  };
  for (const auto& c : cases) {
    const std::wstring line = BuildShellCommandLine(c.program, c.commFile, c.extra);
    EXPECT_EQ(line, c.line);
    // A program that splits its command line as programs do gets the path as one argument.
    const auto arguments = platform::SplitCommandLine(line);
    ASSERT_GE(arguments.size(), 4u);
    EXPECT_EQ(arguments[3], L"--commfile=" + c.commFile);
  }
}

TEST(MarkerLine, IsAWholeLineAndItsCodeIsNeverSuccessWithoutDigits) {
  struct Case {
    std::wstring line;
    std::optional<int> code;
  };
  const Case cases[] = {
      {L"CommandResult 0", 0},
      {L"CommandResult 123", 123},
      {L"CommandResult 7  ", 7}, // blanks after the code
      {L"CommandResult", NoResultCode},
      {L"CommandResult ", NoResultCode},
      {L"CommandResult x", NoResultCode},
      {L"CommandResult 1x", NoResultCode},
      {L"CommandResult 99999999999", NoResultCode},
      {L"CommandResult 0 is output", std::nullopt},
      {L"CommandResult 0.wav", NoResultCode}, // one word that is not a number: a failure, never success
      {L"CommandResults 0", std::nullopt},
      {L"text before CommandResult 0", std::nullopt},
      {L" CommandResult 0", std::nullopt},
      {L"CO#~#~#C:\\Audio\\CommandResult 0", std::nullopt},
      {L"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(framing::MarkerLineCode(c.line), c.code) << "case " << (&c - cases);
  }
}

// Plays pieces of output as the session reads them; an empty piece is a look that found the pipe empty.
struct Played {
  std::vector<std::wstring> answers; // the text handed out for each answer, marker line included
  std::vector<std::vector<std::wstring>> lines;
  std::vector<int> codes;
  std::size_t endedAtPiece = 0;
};

// Copies what a cutter hands over, so that views into a piece are checked after the piece has gone.
struct CopiedLines : AnswerLineReceiver {
  std::vector<std::wstring> lines;
  void TakeLines(const std::wstring_view* views, std::size_t count) override {
    lines.insert(lines.end(), views, views + count);
  }
};

Played Play(const std::vector<std::wstring>& pieces, int owed = 0) {
  AnswerStream stream;
  for (int i = 0; i < owed; ++i) {
    stream.Owe();
  }
  Played played;
  std::wstring answer;
  AnswerLineCutter cutter; // the lines as the session cuts them while they arrive
  auto copied = std::make_unique<CopiedLines>();
  auto handing = std::make_unique<AnswerLineCutter>(*copied); // and as it hands them over
  const auto ended = [&](const AnswerEnd& end, std::size_t piece) {
    played.lines.push_back(framing::AnswerLines(std::wstring_view(answer).substr(0, end.markerLineStart)));
    EXPECT_EQ(cutter.Finish(end.markerLineStart), played.lines.back());
    EXPECT_TRUE(handing->Finish(end.markerLineStart).empty());
    EXPECT_EQ(copied->lines, played.lines.back());
    cutter = AnswerLineCutter();
    copied = std::make_unique<CopiedLines>();
    handing = std::make_unique<AnswerLineCutter>(*copied);
    played.answers.push_back(answer);
    played.codes.push_back(end.code);
    played.endedAtPiece = piece;
    answer.clear();
    stream.BeginAnswer();
  };
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].empty()) {
      if (const auto end = stream.Settle()) {
        ended(*end, i);
      }
      continue;
    }
    const AnswerPiece piece = stream.Feed(pieces[i]);
    answer.append(pieces[i], piece.begin, piece.end - piece.begin);
    const std::wstring_view text = std::wstring_view(pieces[i]).substr(piece.begin, piece.end - piece.begin);
    cutter.Append(text, piece.ended ? piece.ended->markerLineStart : std::wstring_view::npos);
    // The piece is gone once it was taken, as the session's read buffer is reused.
    std::wstring reused(text);
    handing->Append(reused, piece.ended ? piece.ended->markerLineStart : std::wstring_view::npos);
    reused.assign(reused.size(), L'?');
    if (piece.ended) {
      ended(*piece.ended, i);
    }
  }
  return played;
}

TEST(AnswerStream, AnAnswerEndsAtItsWholeMarkerLineWhateverTheLineEnd) {
  struct Case {
    std::vector<std::wstring> pieces;
    std::vector<std::wstring> lines;
    int code;
    std::size_t endedAtPiece;
  };
  const Case cases[] = {
      {{L"a\r\n\r\nb\r\nCommandResult 0\r\n"}, {L"a", L"", L"b"}, 0, 0},
      {{L"x\r\nComm", L"andResult 0\r\n"}, {L"x"}, 0, 1},
      {{L"x\r\nCommandResult", L" 5\r\n"}, {L"x"}, 5, 1},
      {{L"x\r", L"\nCommandResult 2\r", L"\n"}, {L"x"}, 2, 1},
      {{L"ab", L"cd", L"e\r\nf\r", L"\ng\r\nh", L"\r\nCommandResult 0\r\n"},
       {L"abcde", L"f", L"g", L"h"},
       0,
       4},
      {{L"a\rb\nc\r\nCommandResult 0\r\n"}, {L"a\rb\nc"}, 0, 0},
      {{L"CommandResult 3\r\n"}, {}, 3, 0},
      {{L"\r\nCommandResult 0\r\n"}, {L""}, 0, 0},
      {{L"out\nCommandResult 4\n"}, {L"out"}, 4, 0},           // LF alone
      {{L"out\rCommandResult 4\r"}, {L"out"}, 4, 0},           // CR alone
      {{L"out\r\r\nCommandResult 4\r\r\n"}, {L"out\r"}, 4, 0}, // a text-mode writer's CR CR LF
      {{L"x\r\nCommandResult 12  \r\n"}, {L"x"}, 12, 0},
      {{L"x\r\nCommandResult 123456789012\r\n"}, {L"x"}, NoResultCode, 0},
      {{L"x\r\nCommandResult\r\n"}, {L"x"}, NoResultCode, 0},
      {{L"\xFEFFone\r\nCommandResult 0\r\n"}, {L"one"}, 0, 0}, // a byte-order mark is no content
      // Lines that merely hold the marker's words are content, however a read cuts them.
      {{L"CO#~#~#C:\\A\\CommandResult 0", L"\r\nCommandResult 0\r\n"},
       {L"CO#~#~#C:\\A\\CommandResult 0"},
       0,
       1},
      {{L"CO#~#~#C:\\A\\CommandResult.wav\r\nCommandResult 0\r\n"},
       {L"CO#~#~#C:\\A\\CommandResult.wav"},
       0,
       0},
      // More of an open marker line comes before the next look: the line is read on.
      {{L"CommandResult 0", L".wav\r\n"}, {}, NoResultCode, 1},
      {{L"CommandResult 0 is a changeset\r\nCommandResult 0\r\n"}, {L"CommandResult 0 is a changeset"}, 0, 0},
      {{L"CommandResult 0", L" junk\r\n", L"CommandResult 6\r\n"}, {L"CommandResult 0 junk"}, 6, 2},
      // A marker line whose line end has not come counts once the next look finds nothing.
      {{L"x\r\nCommandResult 1", L""}, {L"x"}, 1, 1},
      {{L"x\r\nCommandResult 1", L"0\r\n"}, {L"x"}, 10, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("case " + std::to_string(&c - cases));
    const Played played = Play(c.pieces);
    ASSERT_EQ(played.codes.size(), 1u);
    EXPECT_EQ(played.codes[0], c.code);
    EXPECT_EQ(played.lines[0], c.lines);
    EXPECT_EQ(played.endedAtPiece, c.endedAtPiece);
  }
}

TEST(AnswerStream, TheLineEndOfAMarkerLineIsTheOnlyThingTakenFromTheNextAnswer) {
  struct Case {
    std::vector<std::wstring> pieces;
    std::wstring secondAnswer;
  };
  const Case cases[] = {
      {{L"CommandResult 1", L"", L"12 first line\r\nCommandResult 0\r\n"},
       L"12 first line\r\nCommandResult 0\r\n"},
      {{L"CommandResult 1", L"", L"\r\n12 x\r\nCommandResult 0\r\n"}, L"12 x\r\nCommandResult 0\r\n"},
      {{L"CommandResult 1\r", L"\n12 x\r\nCommandResult 0\r\n"}, L"12 x\r\nCommandResult 0\r\n"},
      {{L"CommandResult 1\r", L"\r\n12 x\r\nCommandResult 0\r\n"}, L"12 x\r\nCommandResult 0\r\n"},
      {{L"CommandResult 1\r\n", L"\r\nCommandResult 0\r\n"}, L"\r\nCommandResult 0\r\n"}, // an empty line
      {{L"CommandResult 1\r\n", L"\xFEFFz\r\nCommandResult 0\r\n"}, L"z\r\nCommandResult 0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("case " + std::to_string(&c - cases));
    const Played played = Play(c.pieces);
    ASSERT_EQ(played.answers.size(), 2u);
    EXPECT_EQ(played.answers[1], c.secondAnswer);
  }
}

TEST(AnswerStream, OwedAnswersAreDroppedUpToTheirMarkerLines) {
  struct Case {
    int owed;
    std::vector<std::wstring> pieces;
    std::vector<std::wstring> lines; // of the first answer that is not owed
  };
  const Case cases[] = {
      {1, {L"old\r\nCommandResult 0\r\nnew\r\nCommandResult 0\r\n"}, {L"new"}},
      {1, {L"old\r\nComma", L"ndResult 0\r\nnew\r\nCommandResult 0\r\n"}, {L"new"}},
      {1, {L"old\r\nCommandResult 0\r", L"\nnew\r\nCommandResult 0\r\n"}, {L"new"}},
      {2, {L"CommandResult 0\r\nCommandResult 1\r\nnew\r\nCommandResult 0\r\n"}, {L"new"}},
      {1, {L"a CommandResult 0 line\r\nCommandResult 0\r\n\xFEFFnew\r\nCommandResult 0\r\n"}, {L"new"}},
      {1, {L"old\r\nCommandResult 1", L"", L"2 new\r\nCommandResult 0\r\n"}, {L"2 new"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("case " + std::to_string(&c - cases));
    const Played played = Play(c.pieces, c.owed);
    ASSERT_EQ(played.lines.size(), 1u);
    EXPECT_EQ(played.lines[0], c.lines);
  }
}

// A read is decoded and cut a few bytes at a time: characters and line ends that straddle two of those
// pieces come out whole, and what follows the marker line is read but belongs to no command.
TEST(FeedAnswerBytes, GivesTheSameLinesWhateverThePieceSize) {
  const std::string bytes = "\xEF\xBB\xBF\xC3\xA4 one\r\n\xE2\x82\xAC two\r\r\n\xF0\x9F\x8E\xB5\r\n"
                            "CommandResult 3\r\nafter \xC3";
  const std::vector<std::wstring> lines = {L"\u00E4 one", L"\u20AC two\r", L"\U0001F3B5"};
  for (const std::size_t pieceBytes :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{64}}) {
    SCOPED_TRACE("piece of " + std::to_string(pieceBytes));
    platform::Utf8Decoder decoder;
    AnswerStream stream;
    AnswerLineCutter cutter;
    std::wstring text;
    std::optional<AnswerEnd> end;
    // Two reads, the second starting in the middle of a line.
    for (const std::string_view read :
         {std::string_view(bytes).substr(0, 9), std::string_view(bytes).substr(9)}) {
      ASSERT_FALSE(end);
      end = FeedAnswerBytes(read, decoder, stream, cutter, text, pieceBytes);
    }
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 3);
    EXPECT_EQ(cutter.Finish(end->markerLineStart), lines);
    EXPECT_TRUE(decoder.HoldsIncompleteCharacter());
  }
}

} // namespace
