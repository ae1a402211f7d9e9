// Answers of the commands read to completion: which are successes, and what their message is.
#include <gtest/gtest.h>

#include "commands/ClientQueries.h"

namespace {

using Lines = std::vector<std::wstring>;

// A partial workspace is told by code 0 and a first line starting with "cs:-1", with nothing after
// those five characters read. So "cs:-17" counts as well, while "CS:-1" fails on its case, "
// cs:-1" on the leading blank and "cs:-" by being one character short. In the last row the marker
// stands on the second line and does not count.
TEST(PartialWorkspaceAnswerTest, FirstFiveCharactersOfASuccess) {
  const struct {
    int code;
    Lines lines;
    bool partial;
  } cases[] = {
      {0, {L"cs:-1@audio"}, true},     {0, {L"cs:-1"}, true},  {0, {L"cs:-17"}, true},
      {0, {L"cs:12@audio"}, false},    {0, {L"CS:-1"}, false}, {0, {L" cs:-1"}, false},
      {0, {L"cs:-"}, false},           {0, {}, false},         {1, {L"cs:-1@audio"}, false},
      {0, {L"cs:3", L"cs:-1"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPartialWorkspaceAnswer(CommandAnswer{c.code, c.lines}), c.partial)
        << c.code << " " << (c.lines.empty() ? std::wstring() : c.lines[0]);
  }
}

// The code decides only when there is a first line. Without any line the outcome fails with the
// caller's text, even for code 0, whereas one empty line with code 0 is a success with an empty
// reply.
TEST(FirstLineOutcomeTest, FirstLineOrTheNoOutputText) {
  const struct {
    int code;
    Lines lines;
    bool ok;
    std::wstring_view message;
  } cases[] = {
      {0, {L"The item was moved.", L"second line"}, true, L"The item was moved."},
      {0, {L""}, true, L""},
      {1, {L"The destination already exists.", L"more"}, false, L"The destination already exists."},
      {0, {}, false, L"No output from move command"},
      {1, {}, false, L"No output from move command"},
  };
  for (const auto& c : cases) {
    CommandAnswer answer{c.code, c.lines};
    // No row expects this text, so a success that left the reply unwritten would fail the
    // comparison below.
    std::wstring reply = L"untouched";
    const Outcome outcome = FirstLineOutcome(answer, L"No output from move command", reply);
    EXPECT_EQ(outcome.ok, c.ok) << c.code << " " << c.lines.size();
    // A success hands its line over in the reply, a failure in the outcome's own text.
    EXPECT_EQ(outcome.ok ? reply : outcome.Text(), c.message) << c.code << " " << c.lines.size();
  }
}

// Here code 0 is a success even without output, and its lines are dropped. On failure each line
// gets its own CR LF, the last and the empty ones too: a text line and an empty line end in
// "\r\n\r\n". Code 2 without output still fails, with nothing to show.
TEST(WholeOutputOutcomeTest, AFailureCarriesEveryLineWithCrLf) {
  const struct {
    int code;
    Lines lines;
    bool ok;
    std::wstring_view message;
  } cases[] = {
      {0, {}, true, L""},
      {0, {L"The item a is checked out.", L"The item b is checked out."}, true, L""},
      {1, {L"The item a is locked by bob.", L""}, false, L"The item a is locked by bob.\r\n\r\n"},
      {2, {}, false, L""},
  };
  for (const auto& c : cases) {
    const Outcome outcome = WholeOutputOutcome(CommandAnswer{c.code, c.lines});
    EXPECT_EQ(outcome.ok, c.ok) << c.code;
    // The client's output belongs in the cause; the headline stays empty for the caller.
    EXPECT_EQ(outcome.headline, L"") << c.code;
    EXPECT_EQ(outcome.cause, c.message) << c.code;
  }
}

} // namespace

namespace {

// Missing parts of a version become 0, so "9" reads as 9.0.0.0. A trailing blank or leading words
// make the line unparseable, and a good second line does not rescue a bad first one. A non-zero
// code counts as no version at all, even when the line would parse.
TEST(VersionOutcomeTest, OnlyTheFirstLineOfASuccessCounts) {
  const struct {
    int code;
    Lines lines;
    std::wstring_view message; // empty: ok
    ClientVersion version;
  } cases[] = {
      {0, {L"8.0.16.3876", L"garbage"}, L"", {8, 0, 16, 3876}},
      {0, {L"9"}, L"", {9, 0, 0, 0}},
      {0, {L""}, L"Could not parse version number", {}},
      {0, {L"8.0.16.3876 "}, L"Could not parse version number", {}},
      {0, {L"Trellic SCM 8.0", L"8.0"}, L"Could not parse version number", {}},
      {0, {}, L"No version returned by version command", {}},
      {1, {L"8.0.16.3876"}, L"No version returned by version command", {}},
  };
  for (const auto& c : cases) {
    ClientVersion version;
    const Outcome outcome = VersionOutcome(CommandAnswer{c.code, c.lines}, version);
    EXPECT_EQ(outcome.ok, c.message.empty()) << c.code;
    EXPECT_EQ(outcome.Text(), c.message) << c.code;
    // The failing rows say nothing about what the version holds afterwards.
    if (outcome.ok) {
      EXPECT_EQ(version.major, c.version.major);
      EXPECT_EQ(version.minor, c.version.minor);
      EXPECT_EQ(version.patch, c.version.patch);
      EXPECT_EQ(version.build, c.version.build);
    }
  }
}

// The same answer is read by two rules. Any first line proves a connection, so code 1 with "Unable
// to connect" is a success there, but a line names a workspace only with code 0.
TEST(ConnectionAndWorkspaceOutcomeTest, WhichCodesCount) {
  const struct {
    int code;
    Lines lines;
    bool connectionOk;
    std::wstring_view connectionMessage;
    std::wstring_view workspace; // empty: none holds the path
  } cases[] = {
      {0, {L"C:\\WS", L"more"}, true, L"C:\\WS", L"C:\\WS"},
      {1, {L"Unable to connect"}, true, L"Unable to connect", L""},
      {0, {}, false, L"checkconnection did not produce a response", L""},
      {1, {}, false, L"checkconnection did not produce a response", L""},
  };
  for (const auto& c : cases) {
    CommandAnswer forConnection{c.code, c.lines};
    std::wstring reply;
    const Outcome connection = ConnectionOutcome(forConnection, reply);
    EXPECT_EQ(connection.ok, c.connectionOk) << c.code;
    EXPECT_EQ(connection.ok ? reply : connection.Text(), c.connectionMessage) << c.code;
    // A second answer is built from the row, so this result cannot depend on what the first reader
    // did with the lines.
    CommandAnswer forWorkspace{c.code, c.lines};
    EXPECT_EQ(WorkspaceOfAnswer(forWorkspace), c.workspace) << c.code;
  }
}

} // namespace
