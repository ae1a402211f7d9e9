// The environment switches of the shell mode, one row each.
#include "SessionSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using simtest::Ask;
using simtest::Environment;
using simtest::Exchange;
using simtest::Quote;
using simtest::SimProcess;
using simtest::SimWorld;

// Everything the process writes until it ends (or `waitMs` passes).
std::string ReadToEnd(SimProcess& shell, int waitMs) {
  std::string all;
  // waitMs applies to each read and not to the total, so a process that keeps writing is read on.
  // An empty read ends the loop.
  for (std::string some = shell.ReadSome(waitMs); !some.empty(); some = shell.ReadSome(waitMs))
    all += some;
  return all;
}

void Privates(const SimWorld& w, int count) {
  // The files are only written to disk and never added, so a status lists them as private.
  for (int i = 0; i < count; ++i)
    simtest::WriteText(w.In(w.ws1, "p" + std::to_string(i) + ".txt"), "p");
}

// The answer's pieces as separate reads; a busy machine may merge two, so the caller retries.
std::vector<std::string> Pieces(SimProcess& shell, const std::string& command, std::size_t total) {
  shell.Write(command + "\r\n");
  std::vector<std::string> pieces;
  std::size_t got = 0;
  // Counts bytes instead of looking for the result line, because the cuts between the reads are
  // what the caller examines.
  while (got < total) {
    std::string some = shell.ReadSome(10000);
    // A read that times out ends the loop early. The caller then sees a wrong number of pieces or
    // wrong content, rather than a hang.
    if (some.empty())
      break;
    // The size has to be taken before the move, which leaves the string in an unspecified state.
    got += some.size();
    pieces.push_back(std::move(some));
  }
  return pieces;
}

// One switch and its proof. The environment is a function of the world because a value may need
// its folder, as the transcript path does. waitReady is false for rows that examine the comm file
// or its timing themselves.
struct Row {
  const char* name;
  std::function<Environment(const SimWorld&)> environment;
  bool waitReady;
  std::function<void(const SimWorld&, SimProcess&, const std::string&)> check;
};

Environment Env(std::string name, std::string value) {
  return {{std::move(name), std::move(value)}};
}

TEST(Faults, EachSwitchDoesWhatItSays) {
  const std::string version = std::string(trcsim::DefaultVersion);
  const Row rows[] = {
      {"TRCSIM_EXIT_AT_START", [](const SimWorld&) { return Env("TRCSIM_EXIT_AT_START", "7"); }, false,
       [](const SimWorld&, SimProcess& shell, const std::string& comm) {
         EXPECT_EQ(shell.WaitForExit(20000), 7);
         // Deleting the comm file is the sign of readiness, so a process that ended before it was
         // ready must leave the file in place.
         EXPECT_TRUE(simtest::Exists(comm));
       }},
      {"TRCSIM_EXIT_BEFORE_READY_MS",
       [](const SimWorld&) { return Env("TRCSIM_EXIT_BEFORE_READY_MS", "50"); }, false,
       [](const SimWorld&, SimProcess& shell, const std::string& comm) {
         EXPECT_EQ(shell.WaitForExit(20000), 1);
         EXPECT_TRUE(simtest::Exists(comm));
       }},
      {"TRCSIM_NEVER_DELETE", [](const SimWorld&) { return Env("TRCSIM_NEVER_DELETE", "1"); }, false,
       [&](const SimWorld&, SimProcess& shell, const std::string& comm) {
         // The shell answers although its comm file stays, so the switch holds back only the sign
         // of readiness and not the work.
         EXPECT_EQ(Ask(shell, "version").lines, std::vector<std::string>{version});
         EXPECT_TRUE(simtest::Exists(comm));
       }},
      {"TRCSIM_READY_DELAY_MS", [](const SimWorld&) { return Env("TRCSIM_READY_DELAY_MS", "300"); }, false,
       [](const SimWorld&, SimProcess& shell, const std::string& comm) {
         const auto start = std::chrono::steady_clock::now();
         ASSERT_TRUE(simtest::WaitUntilGone(comm, 20000));
         // The clock starts only after the process was launched, so part of the 300 ms may already
         // be over. The limit of 250 ms leaves room for that.
         EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
         EXPECT_EQ(Ask(shell, "_sleep 0").code, 0);
       }},
      {"TRCSIM_HANG_ON", [](const SimWorld&) { return Env("TRCSIM_HANG_ON", "history"); }, true,
       [](const SimWorld& w, SimProcess& shell, const std::string&) {
         // A command other than the named one is still answered, which shows that the switch picks
         // its command.
         EXPECT_EQ(Ask(shell, "_sleep 0").code, 0);
         shell.Write("history " + Quote(w.In(w.ws1, "x.wav")) + "\r\n");
         EXPECT_EQ(shell.ReadSome(200), "");
         // Silence alone could also mean that the process died, so it must still be running.
         EXPECT_TRUE(shell.Running());
       }},
      {"TRCSIM_DIE_ON", [](const SimWorld&) { return Env("TRCSIM_DIE_ON", "status"); }, true,
       [](const SimWorld& w, SimProcess& shell, const std::string&) {
         // The shell is already running when these files appear; status has to find them on disk
         // at the time of the command.
         Privates(w, 6);
         shell.Write("status --noheader --machinereadable " + Quote(w.ws1) + "\r\n");
         // The process dies partway through the answer, so there is no result line to wait for and
         // the read goes on until the output ends.
         const std::string half = ReadToEnd(shell, 10000);
         EXPECT_EQ(shell.WaitForExit(10000), 1);
         EXPECT_EQ(half.find("CommandResult"), std::string::npos) << half;
         const auto lines = simtest::ParseAnswer(half).lines.size();
         EXPECT_GE(lines, 1u);
         EXPECT_LT(lines, 7u); // seven lines in all: the six files and their directory
       }},
      {"TRCSIM_LINE_DELAY_MS", [](const SimWorld&) { return Env("TRCSIM_LINE_DELAY_MS", "40"); }, true,
       [](const SimWorld&, SimProcess& shell, const std::string&) {
         shell.Write("_flood 500\r\n");
         // _flood 500 gives five lines of 100 bytes. With a delay for each line, the first read
         // must come back before the result line is written.
         const std::string first = shell.ReadSome(10000);
         EXPECT_EQ(first.find("CommandResult"), std::string::npos);
         // The part already read has to go in front of the rest, or its lines would be missing
         // from the five.
         const Exchange rest = simtest::ParseAnswer(first + shell.ReadAnswer(10000));
         EXPECT_EQ(rest.lines.size(), 5u);
         EXPECT_EQ(rest.code, 0);
       }},
      {"TRCSIM_SPLIT_WRITES",
       [](const SimWorld&) {
         return Environment{{"TRCSIM_SPLIT_WRITES", "1"}, {"TRCSIM_VERSION", "versi\xC3\xB3n 9"}};
       },
       true,
       [](const SimWorld&, SimProcess& shell, const std::string&) {
         // The expected cuts fall at the worst places for a reader: the first between the two
         // bytes of one UTF-8 character, C3 and B3, the second inside the word CommandResult.
         const std::string whole = "versi\xC3\xB3n 9\r\nCommandResult 0\r\n";
         std::vector<std::string> pieces;
         // Two writes can arrive in one read, so up to five tries are made to see three separate
         // pieces.
         for (int attempt = 0; attempt < 5 && pieces.size() != 3; ++attempt)
           pieces = Pieces(shell, "version", whole.size());
         ASSERT_EQ(pieces.size(), 3u);
         EXPECT_EQ(pieces[0], "versi\xC3");
         EXPECT_EQ(pieces[1], "\xB3n 9\r\nCommand");
         EXPECT_EQ(pieces[2], "Result 0\r\n");
       }},
      {"TRCSIM_MARKER nodigit", [](const SimWorld&) { return Env("TRCSIM_MARKER", "nodigit"); }, true,
       [](const SimWorld&, SimProcess& shell, const std::string&) {
         EXPECT_EQ(Ask(shell, "_sleep 0").raw, "CommandResult\r\n");
       }},
      {"TRCSIM_MARKER digits", [](const SimWorld&) { return Env("TRCSIM_MARKER", "12"); }, true,
       [](const SimWorld&, SimProcess& shell, const std::string&) {
         EXPECT_EQ(Ask(shell, "_sleep 0").raw, "CommandResult 12\r\n");
       }},
      {"TRCSIM_NO_MARKER", [](const SimWorld&) { return Env("TRCSIM_NO_MARKER", "version"); }, true,
       [&](const SimWorld&, SimProcess& shell, const std::string&) {
         shell.Write("version\r\n");
         // No result line will come, so the read stops at the line break after the version.
         EXPECT_EQ(shell.ReadUntilSuffix("\r\n", 10000), version + "\r\n");
         // The raw text must match exactly, which also proves that the held-back result line does
         // not turn up late, in front of the next answer.
         EXPECT_EQ(Ask(shell, "_sleep 0").raw, "CommandResult 0\r\n");
       }},
      {"TRCSIM_INVALID_UTF8", [](const SimWorld&) { return Env("TRCSIM_INVALID_UTF8", "1"); }, true,
       [&](const SimWorld&, SimProcess& shell, const std::string&) {
         // The bytes FF and FE occur nowhere in valid UTF-8, so a strict decoder has to reject
         // this line.
         EXPECT_EQ(Ask(shell, "version").raw, "\xFF\xFE" + version + "\r\nCommandResult 0\r\n");
       }},
      {"TRCSIM_SYNTH_STATUS", [](const SimWorld&) { return Env("TRCSIM_SYNTH_STATUS", "2000"); }, true,
       [](const SimWorld& w, SimProcess& shell, const std::string&) {
         const std::string command =
             "status --noheader --machinereadable --fieldseparator=\"#~#~#\" " + Quote(w.ws1);
         const Exchange first = Ask(shell, command);
         ASSERT_EQ(first.lines.size(), 2000u);
         EXPECT_EQ(first.code, 0);
         // The invented status must be the same, byte for byte, each time it is asked for.
         EXPECT_EQ(Ask(shell, command).raw, first.raw);
         std::size_t moved = 0;
         std::size_t nonAscii = 0;
         for (const auto& line : first.lines) {
           // Position of the first separator. The status codes lie before it, and the path starts
           // five characters after it.
           const auto second = line.find("#~#~#");
           ASSERT_NE(second, std::string::npos);
           EXPECT_EQ(line.compare(second + 5, w.ws1.size(), w.ws1), 0) << line;
           const std::string codes = line.substr(0, second);
           // For these two codes the last field must hold text: the line counts only when
           // something follows its last separator.
           if (codes == "MV" || codes == "LM")
             moved += line.size() > line.rfind("#~#~#") + 5 ? 1 : 0;
           // The cast is needed where char is signed: a byte such as C3 would be negative there
           // and never reach 0x80.
           for (const char c : line)
             nonAscii += (static_cast<unsigned char>(c) >= 0x80) ? 1 : 0;
         }
         EXPECT_GT(moved, 0u);
         EXPECT_GT(nonAscii, 0u);
       }},
      {"TRCSIM_FLOOD", [](const SimWorld&) { return Env("TRCSIM_FLOOD", "1000"); }, true,
       [&](const SimWorld&, SimProcess& shell, const std::string&) {
         const Exchange flooded = Ask(shell, "version");
         ASSERT_EQ(flooded.lines.size(), 11u); // its own line first, then ten lines of 100 bytes
         EXPECT_EQ(flooded.lines.front(), version);
         // rfind with position 0 can match only at the start of the line. Numbering begins at 0,
         // so the tenth flood line carries a 9.
         EXPECT_EQ(flooded.lines.back().rfind("flood line 9 ", 0), 0u) << flooded.lines.back();
         EXPECT_EQ(flooded.code, 0);
       }},
      {"TRCSIM_VERSION", [](const SimWorld&) { return Env("TRCSIM_VERSION", "9.0.0.0"); }, true,
       [](const SimWorld&, SimProcess& shell, const std::string&) {
         EXPECT_EQ(Ask(shell, "version").lines, std::vector<std::string>{"9.0.0.0"});
       }},
      {"TRCSIM_USER", [](const SimWorld&) { return Env("TRCSIM_USER", "carol"); }, true,
       [](const SimWorld& w, SimProcess& shell, const std::string&) {
         // The commit goes through the world and not through this shell; the lock taken next by
         // the shell must carry the name from the switch.
         w.Commit(w.ws1, "a.wav", "a");
         EXPECT_EQ(Ask(shell, "checkout " + Quote(w.In(w.ws1, "a.wav"))).code, 0);
         const Exchange locks = Ask(shell, "lock list --machinereadable --fieldseparator=\"#~#~#\"");
         ASSERT_EQ(locks.lines.size(), 1u);
         EXPECT_NE(locks.lines[0].find("#~#~#carol#~#~#"), std::string::npos) << locks.raw;
       }},
      {"TRCSIM_TRANSCRIPT",
       [](const SimWorld& w) {
         return Env("TRCSIM_TRANSCRIPT", simtest::Join(w.folder, "transcript \xC3\xA9.txt"));
       },
       true,
       [](const SimWorld& w, SimProcess& shell, const std::string&) {
         // Only the transcript matters here, so the answer is not checked. The command must be
         // recorded as sent, with doubled quotes and escapes still undecoded.
         const std::string comment = "checkin --all \"x\" -c=\"a \"\"b\"\" \\\\ \\n caf\xC3\xA9\"";
         Ask(shell, comment);
         shell.Write("version\n");
         shell.ReadAnswer(10000);
         EXPECT_EQ(simtest::ReadText(simtest::Join(w.folder, "transcript \xC3\xA9.txt")),
                   comment + "\nversion\n");
       }},
  };
  // Each row gets its own world and process, so no switch, file or lock carries over. An ASSERT
  // inside a row's check leaves only that lambda, and the next row still runs.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SimWorld w;
    SimProcess shell;
    std::string comm;
    const bool ready =
        simtest::StartLikeThePlugin(shell, w.ws1, row.environment(w), &comm, row.waitReady ? 20000 : 0);
    // With a wait of 0 this says only that the process was started. A failure here ends the whole
    // test, unlike one inside a check.
    ASSERT_TRUE(ready);
    row.check(w, shell, comm);
  }
}

} // namespace
