// What a client written by someone else may do, played byte for byte by the scripted client: lines that
// hold the marker's words, marker lines with other line ends, answers that never end, a client that stops
// reading, ends with a child holding its pipes, or prints before it is ready. For each row: the host
// waited no longer than the limits the fault may cost, saw what it should, and the calls after it get
// their own answers.
#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "DialogRunner.h"
#include "FaultWorld.h"
#include "ScriptText.h"
#include "platform/clock.h"
#include "platform/path_style.h"
#include "platform/text.h"
#include "shell/ShellSession.h"

namespace faults {
namespace {

using Lines = std::vector<std::wstring>;

// Answers of a healthy client, as script lines of the scripted client.
constexpr const char* Init = "answer-if \"status --cset\" \"cs:1@repo\\r\\nCommandResult 0\\r\\n\"\n";
// An answer with no locks: nothing but the marker line that ends it.
constexpr const char* Locks = "answer-if \"lock list\" \"CommandResult 0\\r\\n\"\n";
// The doubled backslashes leave \r\n as written escapes in the script, for the scripted client to
// turn into bytes. The placeholder stands inside the quoted string, so Filled must put in an
// escaped path here and not a quoted one.
constexpr const char* StatusOfA =
    "answer-if \"status --noheader\" \"CO#~#~#<A>#~#~#1#~#~#\\r\\nCommandResult 0\\r\\n\"\n";
// What the calls after the fault ask: a checkout (which empties the caches), the locks, the status.
const std::string Next =
    std::string("answer-if \"checkout\" \"CommandResult 0\\r\\n\"\n") + Locks + StatusOfA;

// Used for the rows that do have to wait out an idle limit, so that they cost the test little
// time.
constexpr int ShortIdleMs = 1500;
// Where a fault must not make the call wait for a limit, the limit is long: a call that waits for it
// anyway fails its bound.
constexpr int LongLimitMs = 30000;
// What a call may take beyond its limits. It must stay well below LongLimitMs: with 10000 against
// 30000, a call that waits out a long limit by mistake still fails its bound.
constexpr long long SlackMs = 10000;

struct Row {
  const char* fault;
  std::string script; // the scripted client's sections; <A>, <B>, <M>, <N> stand for paths
  std::wstring call;  // the host's script for the call that meets the fault
  std::function<bool(const Lines&, const std::wstring& dialogText)> shows;
  int idleWaits = 0;         // idle limits the call may wait for
  bool nextRestarts = false; // the calls after it start a new client, and say so
  bool blankTemporaryFolder = false;
  bool nextRetriedWhileBusy = false; // the calls after it are refused until a given-up answer ended
};

// Doubles each backslash, because the script's quoted strings use it to begin an escape: C:\w is
// written as C:\\w and read back as C:\w. Without this, a folder name after a backslash could be
// taken for an escape such as \r. Paths with forward slashes pass unchanged.
std::wstring Escaped(const std::wstring& path) {
  std::wstring text;
  for (const wchar_t c : path) {
    text += c == L'\\' ? std::wstring(L"\\\\") : std::wstring(1, c);
  }
  return text;
}

// Puts this world's paths in place of the placeholders. With escape set, the text is the client's
// script and the path goes inside a string that is already quoted; without it, the text is the
// host's script and the path becomes a quoted argument of its own.
std::wstring Filled(std::wstring text, FaultWorld& world, bool escape) {
  // The last two are file names made to look like the marker, so a status line that ends in one of
  // them ends in the marker's words.
  const std::pair<const wchar_t*, std::wstring> names[] = {
      {L"<A>", world.In(L"a.txt")},
      {L"<B>", world.In(L"b.txt")},
      {L"<M>", world.In(L"CommandResult 0")},
      {L"<N>", world.In(L"CommandResult.wav")},
  };
  for (const auto& [name, path] : names) {
    const std::wstring value = escape ? Escaped(path) : Q(path);
    // The search goes on behind the inserted path, so a path is never searched for the placeholder
    // it replaced and the loop comes to an end.
    for (std::size_t at = text.find(name); at != std::wstring::npos;
         at = text.find(name, at + value.size())) {
      text.replace(at, std::wcslen(name), value);
    }
  }
  return text;
}

bool Has(const Lines& lines, const std::wstring& part) {
  for (const auto& line : lines) {
    if (line.find(part) != std::wstring::npos) {
      return true;
    }
  }
  return false;
}

// The separator in front ties the match to the whole file name: a file called ba.txt would not
// match.
std::wstring ATxtLine() {
  return std::wstring(1, platform::PathSeparatorText[0]) + L"a.txt | Controlled / Checked-out | ";
}

// Needs both the line for a.txt and the successful result. In the rows that also ask for b.txt,
// the record of a.txt comes after the misleading line, so it shows up only if the answer was read
// past that line.
bool ShowsACheckedOut(const Lines& lines, const std::wstring&) {
  return Has(lines, ATxtLine()) && Has(lines, L"result: GetFileStatus 0");
}

// For faults whose own result is left open: the time taken and the calls afterwards are what such
// a row checks.
bool AnyOutcome(const Lines&, const std::wstring&) {
  return true;
}

// Makes a command too long to pass in one go. A path has at least 44 characters below the folder,
// so 3000 of them come to more than 132,000, and a client that has stopped reading leaves the host
// stuck in the middle of its write.
std::wstring ManyFiles(FaultWorld& world) {
  std::wstring files;
  for (int i = 0; i < 3000; ++i) {
    files += L" " + Q(world.In(L"sounds" + std::wstring(1, platform::PathSeparatorText[0]) +
                               L"a long name for footstep number " + std::to_wstring(i) + L".wav"));
  }
  return files;
}

// The dialog's plan stands before the perform line, as the dialog is run while that line is being
// carried out.
const std::wstring LogDialogAdd = L"dialog-wait-done 20000\ndialog-press 1\nperform add <A>";
// Presses Cancel after two ticks and waits for the notice before OK, so the cancel has been
// handled and the rest of the answer to add is still on its way when the next command is sent.
const std::wstring CancelledAdd =
    L"dialog-ticks 2\ndialog-press 2\ndialog-wait-text 2017 \"Operation cancelled\" "
    L"20000\ndialog-press 1\nperform add <A>";

std::vector<Row> Rows() {
  const std::string first = std::string("client\n") + Init;
  const std::string second = "client\n" + Next;
  return {
      {"a status line ending in the marker's words, cut by a read",
       first + Locks +
           "answer-if \"status --noheader\" \"MV#~#~#<B>#~#~#1#~#~#<M>\" pause:300 "
           "\"\\r\\nCO#~#~#<A>#~#~#1#~#~#\\r\\nCommandResult 0\\r\\n\"\n" +
           Next,
       L"status <A> <B>", ShowsACheckedOut},
      {"a status line whose path ends in CommandResult.wav",
       first + Locks +
           "answer-if \"status --noheader\" "
           "\"MV#~#~#<B>#~#~#1#~#~#<N>\\r\\nCO#~#~#<A>#~#~#1#~#~#\\r\\nCommandResult "
           "0\\r\\n\"\n" +
           Next,
       L"status <A> <B>", ShowsACheckedOut},
      {"a marker line ended by LF alone",
       first + Locks + "answer-if \"status --noheader\" \"CO#~#~#<A>#~#~#1#~#~#\\r\\nCommandResult 0\\n\"\n" +
           Next,
       L"status <A>", ShowsACheckedOut},
      {"a marker line ended by CR alone",
       first + Locks + "answer-if \"status --noheader\" \"CO#~#~#<A>#~#~#1#~#~#\\r\\nCommandResult 0\\r\"\n" +
           Next,
       L"status <A>", ShowsACheckedOut},
      {"a text-mode writer's CR CR LF",
       first + Locks +
           "answer-if \"status --noheader\" \"CO#~#~#<A>#~#~#1#~#~#\\r\\nCommandResult 0\\r\\r\\n\"\n" + Next,
       L"status <A>", ShowsACheckedOut},
      {"blanks after the code",
       first + Locks +
           "answer-if \"status --noheader\" \"CO#~#~#<A>#~#~#1#~#~#\\r\\nCommandResult 0  \\r\\n\"\n" + Next,
       L"status <A>", ShowsACheckedOut},
      {"a code of many digits",
       first + Locks +
           "answer-if \"status --noheader\" \"CO#~#~#<A>#~#~#1#~#~#\\r\\nCommandResult "
           "000000000000000000000\\r\\n\"\n" +
           Next,
       L"status <A>", ShowsACheckedOut},
      {"junk after the code: no marker line, one wait",
       first + Locks +
           "answer-if \"status --noheader\" \"CO#~#~#<A>#~#~#1#~#~#\\r\\nCommandResult 0 junk\\r\\n\"\n" +
           second,
       L"status <A>", AnyOutcome, 1, true},
      {"a client that never answers", first + Locks + "answer-if \"status --noheader\" hang\n" + second,
       L"status <A>", AnyOutcome, 1, true},
      // The child outlasts the bound of a call that must not wait for it, and then ends by itself.
      {"a client that ended while a child holds its pipes",
       first + Locks + "answer-if \"status --noheader\" \"partial\\r\\n\" hold:15000 exit:1\n" + second,
       L"status <A>", AnyOutcome, 0, true},
      {"a client that ended", first + Locks + "answer-if \"status --noheader\" exit:3\n" + second,
       L"status <A>", AnyOutcome, 0, true},
      {"a client that ends during its start", "client\nstart \"no workspace here\\r\\n\" exit:1\n" + second,
       L"status <A>",
       [](const Lines& lines, const std::wstring&) { return Has(lines, L"result: GetFileStatus 1"); }, 0,
       true},
      {"a marker line without its line end, then a history line that starts with digits",
       first + "answer-if \"checkout\" \"CommandResult 0\"\n" +
           "answer-if \"history\" \"12 cs:12 the first take\\r\\nCommandResult 0\\r\\n\"\n" + Next,
       L"perform checkout <A>\ndialog-wait-done 20000\ndialog-press 1\nperform history <A>",
       [](const Lines&, const std::wstring& text) { return text.rfind(L"12 cs:12 the first take", 0) == 0; }},
      // The first read of the answer (as many bytes as one read takes) ends right after the marker's words.
      {"a history line that begins with the marker's words, cut by a read",
       first + "answer-if \"history\" \"" + std::string(ShellSession::ReadBytes - 17, 'h') +
           "\\r\\nCommandResult 0 was the first take\\r\\nCommandResult 0\\r\\n\"\n" + Next,
       L"dialog-wait-done 20000\ndialog-press 1\nperform history <A>",
       [](const Lines&, const std::wstring& text) {
         return text.find(L"CommandResult 0 was the first take") != std::wstring::npos &&
                text.ends_with(L"CommandResult 0<CR><LF>");
       }},
      {"a byte-order mark before the partial workspace's answer",
       "client\nanswer-if \"status --cset\" \"\\xEF\\xBB\\xBFcs:-1@repo\\r\\nCommandResult 0\\r\\n\"\n"
       "answer-if \"partial add\" \"added\\r\\nCommandResult 0\\r\\n\"\n" +
           Next,
       LogDialogAdd, [](const Lines&, const std::wstring& text) { return text.rfind(L"added", 0) == 0; }},
      {"output before the client was ready",
       "client\nstart \"warning: the disk is nearly full\\r\\n\"\nready \"Trellic shell\\r\\n\"\n"
       "answer-if \"status --cset\" \"cs:-1@repo\\r\\nCommandResult 0\\r\\n\"\n"
       "answer-if \"partial add\" \"added\\r\\nCommandResult 0\\r\\n\"\n" +
           Next,
       LogDialogAdd, [](const Lines&, const std::wstring& text) { return text.rfind(L"added", 0) == 0; }},
      {"a comm file in a folder whose path holds a blank", first + Next, L"", AnyOutcome, 0, false, true},
      // The client goes on with a command given up in the log dialog: nothing is written behind it, so
      // no call waits for its end, and calls are refused at once until it has ended.
      {"a long command given up in the log dialog",
       first + "answer-if \"add\" \"adding\\r\\n\" pause:200 repeat:40000:\"" + std::string(60, 'x') +
           "\\r\\n\" \"CommandResult 0\\r\\n\"\n" + Next,
       CancelledAdd + L"\nperform checkout <MANY>",
       [](const Lines& lines, const std::wstring&) {
         return Has(lines, L"log: " + std::wstring(ClientBusyText)) && !Has(lines, L"log: Failed");
       },
       0, false, false, true},
      {"a client that stops reading its input",
       "client\nanswer-if \"status --cset\" \"cs:1@repo\\r\\nCommandResult 0\\r\\n\" stop-reading\n" + second,
       L"perform checkout <MANY>",
       [](const Lines& lines, const std::wstring&) {
         return Has(lines, L"log: Failed to write to Trellic SCM Shell Process.") &&
                Has(lines, L"log: Write timeout");
       },
       1, true},
  };
}

// Sets the limits from the row alone, so the test can call this again for its bound and get the
// numbers the world was made with.
Timings RowTimings(const Row& row) {
  Timings timings;
  // Turns the time into a number of checks: at an interval of 50 ms, for example, 30000 ms would
  // be 600 checks.
  timings.commFileChecks = LongLimitMs / timings.pollIntervalMs;
  timings.idleLimitMs = row.idleWaits > 0 ? ShortIdleMs : LongLimitMs;
  return timings;
}

struct Seen {
  Lines lines;
  std::wstring dialogText;
  long long elapsedMs = 0;
};

// Runs a host script and measures it as a whole, so the time of several lines in one script counts
// together against one bound. The steady clock keeps a change of the system's time out of the
// result.
Seen Call(FaultWorld& world, const std::wstring& script) {
  const auto started = std::chrono::steady_clock::now();
  Seen seen;
  seen.lines = world.Host(script);
  seen.elapsedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
          .count();
  seen.dialogText = testing_support::LastControlText(seen.lines, 2017).value_or(L"");
  return seen;
}

std::string Describe(const Seen& seen) {
  std::wstring text = L"    elapsed " + std::to_wstring(seen.elapsedMs) + L" ms\n";
  for (const auto& line : seen.lines) {
    // Cut to 200 characters, since a line that names the 3000 files would bury the rest of the
    // message.
    text += L"    " + line.substr(0, 200) + L"\n";
  }
  return platform::ToUtf8(text);
}

TEST(ClientFaults, EveryRowWaitsNoLongerThanItsLimitsAndTheNextCallsGetTheirOwnAnswers) {
  if (!hostsim::ScreenAvailable()) {
    GTEST_SKIP() << "no display for the plug-in's dialogs";
  }
  int passed = 0;
  const std::vector<Row> rows = Rows();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    FaultWorld world(RowTimings(row));
    const std::wstring script = world.Beside(L"client.script");
    {
      std::ofstream file(std::filesystem::path(script), std::ios::binary);
      file << platform::ToUtf8(Filled(platform::FromUtf8(row.script), world, true));
    }
    world.SetEnvironment(L"RAWCLIENT_SCRIPT", script);
    if (row.blankTemporaryFolder) {
      const std::wstring folder = world.Beside(L"temp dir with blanks");
      std::filesystem::create_directories(std::filesystem::path(folder));
      for (const wchar_t* name : {L"TMPDIR", L"TMP", L"TEMP"}) {
        world.SetEnvironment(name, folder);
      }
    }
    (void)world.Initialize(buildpaths::RawClientPath());
    std::wstring call = row.call;
    if (const auto at = call.find(L"<MANY>"); at != std::wstring::npos) {
      call.replace(at, 6, ManyFiles(world));
    }
    bool rowPassed = true;
    const auto check = [&](bool holds, const std::string& what) {
      EXPECT_TRUE(holds) << what;
      rowPassed = rowPassed && holds;
    };
    if (!call.empty()) {
      const Seen seen = Call(world, Filled(call, world, false));
      const long long bound = row.idleWaits * RowTimings(row).idleLimitMs + SlackMs;
      check(seen.elapsedMs <= bound,
            "waited longer than " + std::to_string(bound) + " ms\n" + Describe(seen));
      check(row.shows(seen.lines, seen.dialogText),
            "showed\n" + Describe(seen) + "    text: " + platform::ToUtf8(seen.dialogText.substr(0, 400)));
    }
    Seen next = Call(world, Filled(L"perform checkout <A>\nstatus <A>", world, false));
    // A host asks again later; each refusal comes at once and says why.
    for (int retry = 0; row.nextRetriedWhileBusy && retry < 100 && !ShowsACheckedOut(next.lines, {});
         ++retry) {
      check(Has(next.lines, L"log: " + std::wstring(ClientBusyText)) && next.elapsedMs <= SlackMs,
            "a call while the given-up answer arrives showed\n" + Describe(next));
      platform::SleepMilliseconds(100);
      next = Call(world, Filled(L"perform checkout <A>\nstatus <A>", world, false));
    }
    check(ShowsACheckedOut(next.lines, {}), "the next calls showed\n" + Describe(next));
    check(Has(next.lines, L"log: Restarted the Trellic SCM Shell Process.") == row.nextRestarts,
          "the next calls restarted the client or not\n" + Describe(next));
    check(next.elapsedMs <= SlackMs, "the next calls waited\n" + Describe(next));
    passed += rowPassed ? 1 : 0;
  }
  std::cout << "client faults: " << rows.size() << " rows run, " << passed << " passed\n";
}

} // namespace
} // namespace faults
