// The start command line and the framing of answers, without a client.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/Protocol.h"

namespace {

TEST(ShellCommandLine, QuotesTheProgramOnlyAndEndsWithTheExtraArguments) {
  EXPECT_EQ(BuildShellCommandLine(L"", L"/tmp/scmA1", L""),
            L"\"trc\" shell --encoding=UTF-8 --commfile=/tmp/scmA1 ");
  EXPECT_EQ(BuildShellCommandLine(LR"(C:\Program Files\trc.exe)", LR"(C:\Temp Dir\scm1.tmp)", L""),
            LR"("C:\Program Files\trc.exe" shell --encoding=UTF-8 --commfile=C:\Temp Dir\scm1.tmp )");
  EXPECT_EQ(BuildShellCommandLine(L"trc", L"f", L"--x"), L"\"trc\" shell --encoding=UTF-8 --commfile=f --x");
}

TEST(MarkerLine, CodeIsEveryDigitAndNeverSuccessWithoutOne) {
  struct Case {
    std::wstring line;
    bool lineEnded;
    std::optional<int> code;
  };
  const Case cases[] = {
      {L"CommandResult 0", true, 0},
      {L"CommandResult 7", false, 7}, // the last characters of the answer, no CR LF
      {L"CommandResult 123", true, 123},
      {L"CommandResult 123", false, 123},
      {L"text without a line end before CommandResult 0", true, 0},
      {L"CommandResult", true, NoResultCode},
      {L"CommandResult ", true, NoResultCode},
      {L"CommandResult x", true, NoResultCode},
      {L"CommandResult 1x", true, NoResultCode},
      {L"CommandResult 0 is output", true, std::nullopt},
      {L"CommandResult 99999999999", true, NoResultCode},
      {L"CommandResult", false, std::nullopt}, // its code may still be coming
      {L"CommandResult ", false, std::nullopt},
      {L"CommandResult x", false, std::nullopt},
      {L"a file called CommandResult 1 inside a longer line", true, std::nullopt},
      {L"no marker here", true, std::nullopt},
      {L"", true, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MarkerLineCode(c.line, c.lineEnded), c.code) << "case " << (&c - cases);
  }
}

struct CollectCase {
  std::vector<std::wstring> pieces;
  std::size_t completingPiece; // index of the piece that completes the answer
  std::vector<std::wstring> lines;
  int code;
  bool markerLineOpen;
};

TEST(AnswerCollector, CutsLinesAndEndsAtTheMarkerLine) {
  const CollectCase cases[] = {
      {{L"a\r\n\r\nb\r\nCommandResult 0\r\n"}, 0, {L"a", L"", L"b"}, 0, false},
      {{L"x\r\nCommandResult 1"}, 0, {L"x"}, 1, true},
      {{L"x\r\nComm", L"andResult 0\r\n"}, 1, {L"x"}, 0, false},
      {{L"x\r\nCommandResult", L" 5\r\n"}, 1, {L"x"}, 5, false},
      {{L"x\r", L"\nCommandResult 2\r", L"\n"}, 2, {L"x"}, 2, false},
      {{L"a\rb\nc\r\nCommandResult 0\r\n"}, 0, {L"a\rb\nc"}, 0, false},
      {{L"CommandResult 3\r\n"}, 0, {}, 3, false},
      {{L"first CommandResult 1\r\nsecond\r\n", L"CommandResult 0\r\n"},
       1,
       {L"first CommandResult 1", L"second"},
       0,
       false},
      {{L"long line without end", L" of line", L"CommandResult 0\r\n"}, 2, {}, 0, false},
      {{L"x\r\nCommandResult 12\r\n"}, 0, {L"x"}, 12, false},
      {{L"x\r\nCommandResult\r\n"}, 0, {L"x"}, NoResultCode, false},
  };
  for (const auto& c : cases) {
    AnswerCollector answer;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(answer.Append(c.pieces[i]), i == c.completingPiece)
          << "case " << (&c - cases) << " piece " << i;
    }
    EXPECT_EQ(answer.lines(), c.lines) << "case " << (&c - cases);
    EXPECT_EQ(answer.resultCode(), c.code) << "case " << (&c - cases);
    EXPECT_EQ(answer.markerLineOpen(), c.markerLineOpen) << "case " << (&c - cases);
  }
}

TEST(FinalMarkerLine, LooksAtTheLastLineOfTheText) {
  bool lineEnded = false;
  EXPECT_EQ(FinalMarkerLineCode(L"out\r\nCommandResult 4\r\n", lineEnded), 4);
  EXPECT_TRUE(lineEnded);
  EXPECT_EQ(FinalMarkerLineCode(L"out\r\nCommandResult 4", lineEnded), 4);
  EXPECT_FALSE(lineEnded);
  EXPECT_EQ(FinalMarkerLineCode(L"CommandResult 4\r\nmore\r\n", lineEnded), std::nullopt);
  EXPECT_EQ(FinalMarkerLineCode(L"out\r\nComm", lineEnded), std::nullopt);
}

TEST(OwedAnswers, DropEverythingUpToEachOwedMarkerLine) {
  struct Case {
    int owed;
    std::vector<std::wstring> pieces;
    std::vector<std::wstring> rests; // what each piece leaves for the next answer
    int owedAfter;
  };
  const Case cases[] = {
      {1, {L"old\r\nCommandResult 0\r\nnew\r\n"}, {L"new\r\n"}, 0},
      {1, {L"old\r\nComma", L"ndResult 0\r\nnew"}, {L"", L"new"}, 0},
      {1, {L"old\r\nCommandResult 0\r", L"\nnew"}, {L"", L"new"}, 0},
      {2, {L"CommandResult 0\r\nCommandResult 1\r\nnew"}, {L"new"}, 0},
      {2, {L"CommandResult 0\r\nnew"}, {L""}, 1},
      {0, {L"all\r\n"}, {L"all\r\n"}, 0},
      {1, {L"a line that names CommandResult 0 is output\r\n"}, {L""}, 1},
  };
  for (const auto& c : cases) {
    OwedAnswers owed;
    for (int i = 0; i < c.owed; ++i) {
      owed.Add();
    }
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      bool open = false;
      EXPECT_EQ(owed.Skip(c.pieces[i], open), c.rests[i]) << "case " << (&c - cases) << " piece " << i;
    }
    EXPECT_EQ(owed.count(), c.owedAfter) << "case " << (&c - cases);
  }
}

TEST(OwedAnswers, AMarkerLineWithoutItsLineEndLeavesTheRestOpen) {
  OwedAnswers owed;
  owed.Add();
  bool open = false;
  EXPECT_EQ(owed.Skip(L"old\r\nCommandResult", open), L"");
  EXPECT_TRUE(owed.MarkerArriving());
  EXPECT_EQ(owed.Skip(L" 1", open), L"");
  EXPECT_TRUE(open);
  EXPECT_EQ(owed.count(), 0);

  MarkerLineRest rest;
  rest.Open();
  std::wstring next = L"2\r\nnext answer\r\n";
  rest.Strip(next);
  EXPECT_EQ(next, L"next answer\r\n");
  std::wstring later = L"3\r\n";
  rest.Strip(later); // closed once the line ended: later text is left alone
  EXPECT_EQ(later, L"3\r\n");
}

} // namespace
