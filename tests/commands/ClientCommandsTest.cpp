// Every command through the simulated client against a real workspace: the text that arrived, and the
// client's real answer parsed.
#include <algorithm>
#include <filesystem>
#include <map>

#include "ClientFixture.h"
#include "QuotingReference.h"
#include "commands/Commands.h"
#include "platform/path_style.h"
#include "platform/process.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

std::string Shown(const std::wstring& text) {
  return platform::ToUtf8(text);
}

// A name with a blank, a double quote is no file name on Windows; blanks and non-ASCII letters are.
constexpr std::wstring_view Sound = L"Audio/Sub dir/caf\u00e9 \u65e5\u672c.wav";

// The command carries no path, so the answer depends on the folder the session was started in.
// That is why the partial workspace needs a session of its own.
TEST_F(ClientTest, PartialWorkspaceOnlyWhereTheChangesetIsMinusOne) {
  EXPECT_FALSE(QueryPartialWorkspace(session));
  // Comparing the whole transcript also shows that the query sends one command and no more.
  EXPECT_EQ(TakeTranscript(), std::vector<std::wstring>{L"status --cset"});

  const fs::path partial = root / L"partial ws";
  ASSERT_TRUE(RunSetup({L"workspace", L"create", partial.wstring(), repository.wstring(), L"--partial"}));
  ShellSession partialSession;
  ASSERT_TRUE(StartIn(partialSession, partial));
  EXPECT_TRUE(QueryPartialWorkspace(partialSession));
  (void)partialSession.Stop();
}

// Flags combine: the edited item is both checked out and changed, while a clean controlled item
// has none.
TEST_F(ClientTest, PathStatusOfPrivateCleanAndChangedItems) {
  Commit({L"Audio/clean.wav", L"Audio/edited.wwu"});
  WriteFile(In(L"Audio/private.wav"), "new");
  WriteFile(In(L"Audio/edited.wwu"), "edited");
  Run(L"checkout " + Quoted(In(L"Audio/edited.wwu")));
  // Taking the transcript empties it, so the count below covers the four queries and not the
  // commands of the setup.
  TakeTranscript();

  EXPECT_EQ(QueryPathStatus(session, In(L"Audio/private.wav")), StatusFlags::Private);
  EXPECT_EQ(QueryPathStatus(session, In(L"Audio/clean.wav")), 0u);
  EXPECT_EQ(QueryPathStatus(session, In(L"Audio/edited.wwu")),
            StatusFlags::CheckedOut | StatusFlags::Changed);
  // A failed command and a clean item both give 0; the caller cannot tell them apart from the
  // flags.
  EXPECT_EQ(QueryPathStatus(session, (root / L"outside.wav").wstring()),
            0u); // the client fails: no workspace
  const std::vector<std::wstring> sent = TakeTranscript();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], StatusCommandText(In(L"Audio/private.wav")).Text());
}

// A single status command on the workspace serves the whole list of files, and its answer is then
// matched to the paths asked for.
TEST_F(ClientTest, FilesStatusMatchesTheRealAnswerByLowerCasedPath) {
  Commit({L"Audio/clean.wav", L"Audio/edited.wav", std::wstring(Sound), L"Audio/old.wav"});
  WriteFile(In(L"Audio/edited.wav"), "edited");
  WriteFile(In(L"Audio/private.wav"), "new");
  Run(L"move " + Quoted(In(L"Audio/old.wav")) + L" " + Quoted(In(L"Audio/new.wav")));
  Run(L"checkout " + Quoted(In(Sound)));

  // The whole path is put in capitals, folders included, but only for the letters a to z: 'a' (97)
  // becomes 'A' (65). It must still find the item the client reports in its own spelling.
  std::wstring shouted = In(L"Audio/edited.wav");
  for (wchar_t& c : shouted) {
    c = static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - 32 : c);
  }
  const std::vector<std::wstring> files = {
      In(L"Audio/private.wav"),
      In(L"Audio/clean.wav"),
      shouted,
      In(Sound),
      In(L"Audio/new.wav"),
      In(L"Audio/missing.wav"),
      (root / L"elsewhere.wav").wstring(),
  };
  // The leftover 7 must be gone afterwards: the result replaces the vector and holds one entry for
  // each file asked for.
  std::vector<StatusFlags> flags = {7};
  ASSERT_TRUE(QueryFilesStatus(session, workspace.wstring(), files, flags).ok);
  // The order is that of the files asked for, not of the client's answer. The missing file and the
  // one outside the workspace get 0, just as the clean one does.
  const std::vector<StatusFlags> expected = {
      StatusFlags::Private, 0, StatusFlags::Changed, StatusFlags::CheckedOut, StatusFlags::Moved, 0, 0,
  };
  EXPECT_EQ(flags, expected);
  EXPECT_EQ(TakeTranscript().back(), StatusCommandText(workspace.wstring()).Text());
}

// The vector holds two entries while one file is asked for, so both a reset and a resize on
// failure would show.
TEST_F(ClientTest, FilesStatusFailsOnANonZeroCodeAndKeepsTheVector) {
  std::vector<StatusFlags> flags = {StatusFlags::Private, StatusFlags::Added};
  const Outcome outcome =
      QueryFilesStatus(session, (root / L"no workspace").wstring(), {In(L"a.wav")}, flags);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.Text(), L"status command returned non-zero result code");
  EXPECT_EQ(flags, (std::vector<StatusFlags>{StatusFlags::Private, StatusFlags::Added}));
}

// Unlike the query for given files, this one appends to both vectors, which must stay of equal
// length because an item's path and flags share an index.
TEST_F(ClientTest, ChangedItemsListEveryReportedItemAsPrinted) {
  Commit({L"Audio/a.wav", L"Audio/old.wav"});
  WriteFile(In(L"Audio/a.wav"), "changed");
  WriteFile(In(L"Audio/private.wav"), "new");
  Run(L"move " + Quoted(In(L"Audio/old.wav")) + L" " + Quoted(In(L"Audio/new.wav")));

  // An entry from before the call, which must stay in front.
  std::vector<std::wstring> paths = {L"kept"};
  std::vector<StatusFlags> flags = {0};
  ASSERT_TRUE(QueryChangedItems(session, workspace.wstring(), paths, flags).ok);
  ASSERT_EQ(paths.size(), flags.size());
  std::map<std::wstring, std::uint32_t> found;
  // Starts at 1 to pass over the entry from before the call. The flags are joined with |= so that
  // a path listed more than once keeps all of its flags.
  for (std::size_t i = 1; i < paths.size(); ++i) {
    found[paths[i]] |= flags[i];
  }
  EXPECT_EQ(paths.front(), L"kept");
  EXPECT_EQ(found[In(L"Audio/a.wav")], StatusFlags::Changed);
  EXPECT_EQ(found[In(L"Audio/private.wav")], StatusFlags::Private);
  EXPECT_EQ(found[In(L"Audio/new.wav")], StatusFlags::Moved); // filed under the new path
  // Uses count because [] would insert the old path with 0 and hide whether it had been reported.
  EXPECT_EQ(found.count(In(L"Audio/old.wav")), 0u);

  // A failed query must append nothing to what earlier calls gathered.
  const std::size_t before = paths.size();
  EXPECT_FALSE(QueryChangedItems(session, (root / L"no workspace").wstring(), paths, flags).ok);
  EXPECT_EQ(paths.size(), before);
}

// Keys are paths relative to the workspace with a leading separator, in the platform's own form,
// and values are the owners. Found locks join the entries already in the map.
TEST_F(ClientTest, LocksOfTheWorkspaceByRelativePath) {
  Commit({L"Audio/Music/theme.wav", L"Audio/notes.wwu"});
  // Both items are checked out, but only the first of them produces a lock.
  Run(L"checkout " + Quoted(In(L"Audio/Music/theme.wav")) + L" " + Quoted(In(L"Audio/notes.wwu")));
  LockMap locks = {{L"earlier", L"entry"}};
  ASSERT_TRUE(QueryLocks(session, locks).ok);
  const std::wstring separator(1, platform::PathSeparator);
  const LockMap expected = {
      {L"earlier", L"entry"},
      {separator + L"Audio" + separator + L"Music" + separator + L"theme.wav", L"alice"},
  };
  EXPECT_EQ(locks, expected); // only *.wav is lockable in this repository
  EXPECT_EQ(TakeTranscript().back(), L"lock list --machinereadable --fieldseparator=\"#~#~#\"");
}

// Outside any workspace the client answers the path-less commands with a failure code.
TEST_F(ClientTest, OutsideAWorkspaceNothingIsParsed) {
  ShellSession outside;
  // The root folder contains the workspace but lies in none itself.
  ASSERT_TRUE(StartIn(outside, root));
  LockMap locks = {{L"kept", L"owner"}};
  const Outcome outcome = QueryLocks(outside, locks);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.Text(), L"lock list command returned non-zero result code");
  EXPECT_EQ(locks, (LockMap{{L"kept", L"owner"}}));
  // No separate error here: a failed command reads the same as a workspace that is not partial.
  EXPECT_FALSE(QueryPartialWorkspace(outside));
  std::wstring reply;
  const Outcome connection = CheckConnection(outside, reply); // a line and code 1: still the client's answer
  EXPECT_TRUE(connection.ok);
  EXPECT_FALSE(reply.empty());
  (void)outside.Stop();
}

// The parser takes at most four parts: "8.0.16.3876.1" has five and is refused, as is "8.0.16 "
// for its trailing blank.
TEST_F(ClientTest, ClientVersionParsedFromTheFirstLine) {
  ClientVersion version;
  ASSERT_TRUE(QueryClientVersion(session, version).ok);
  EXPECT_EQ(version.major, 8);
  EXPECT_EQ(version.minor, 1);
  EXPECT_EQ(version.patch, 2);
  EXPECT_EQ(version.build, 4000);
  EXPECT_EQ(TakeTranscript(), std::vector<std::wstring>{L"version"});

  for (const auto& [text, expected] :
       {std::pair<std::wstring, std::wstring>{L"8.0.16.3876.1", L"Could not parse version number"},
        {L"8.0.16 ", L"Could not parse version number"}}) {
    // Set before the new session starts its client; the fixture's session is already running with
    // the version checked above.
    SetVariable(L"TRCSIM_VERSION", text);
    ShellSession other;
    ASSERT_TRUE(StartIn(other, workspace));
    const Outcome outcome = QueryClientVersion(other, version);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.Text(), expected) << Shown(text);
    (void)other.Stop();
  }
}

TEST_F(ClientTest, CheckConnectionShowsTheFirstLineWhateverTheCode) {
  std::wstring reply;
  EXPECT_TRUE(CheckConnection(session, reply).ok);
  EXPECT_NE(reply.find(L"is working"), std::wstring::npos) << Shown(reply);

  // Takes the repository away under a running session, so the same client process gives a good
  // answer first and a bad one now.
  fs::rename(repository, root / L"repo gone");
  EXPECT_TRUE(CheckConnection(session, reply).ok); // the client answers with code 1
  EXPECT_NE(reply.find(L"Unable to connect"), std::wstring::npos) << Shown(reply);
  EXPECT_EQ(TakeTranscript(), (std::vector<std::wstring>{L"checkconnection", L"checkconnection"}));
}

// A lookup that finds no workspace is a success with an empty result. The failure outcome is left
// for a client that gave no answer.
TEST_F(ClientTest, WorkspaceFromPathOrNoWorkspace) {
  fs::create_directories(workspace / L"Project");
  std::wstring found;
  EXPECT_TRUE(QueryWorkspaceFromPath(session, (workspace / L"Project").wstring(), found).ok);
  // Compares the folders themselves, as the client may spell the same path differently.
  EXPECT_TRUE(fs::equivalent(fs::path(found), workspace)) << Shown(found);
  EXPECT_EQ(TakeTranscript().back(),
            L"getworkspacefrompath " + Quoted((workspace / L"Project").wstring()) + L" --format={1}");

  // Filled beforehand to show that the lookup clears the result when nothing is found.
  std::wstring none = L"untouched";
  EXPECT_TRUE(QueryWorkspaceFromPath(session, root.wstring(), none).ok);
  EXPECT_EQ(none, L"") << "the client answers that no workspace holds it";
}

// A client that ends in the middle of its answer says nothing about the workspace either way.
TEST_F(ClientTest, WorkspaceFromPathWithoutAnAnswer) {
  // Must be set before StartIn, so that the client started there has it in its environment.
  SetVariable(L"TRCSIM_DIE_ON", L"getworkspacefrompath");
  ShellSession dying;
  ASSERT_TRUE(StartIn(dying, workspace));
  std::wstring found;
  const Outcome lookup = QueryWorkspaceFromPath(dying, workspace.wstring(), found);
  // If this were reported as ok with an empty result, the caller would take the folder for one
  // outside any workspace.
  EXPECT_FALSE(lookup.ok);
  EXPECT_EQ(lookup.headline, L"Failed to read from Trellic SCM Shell Process.") << Shown(lookup.Text());
  (void)dying.Stop();
}

// A folder named with a separator at its end, and the root of a drive, reach the client as the folders
// they name, in lines that read the same by the usual Windows rules as by the client's literal ones.
TEST_F(ClientTest, AFolderEndingInASeparatorNamesThatFolder) {
  const std::wstring separator(1, platform::PathSeparator);
  WriteFile(In(L"Audio/new.wav"), "new");
  WriteFile(In(L"other.wav"), "other");
  // One separator and two: a backslash before a closing quote is read differently by different
  // splitting rules, which is where such a folder could swallow the rest of its line.
  for (const std::wstring& folder : {In(L"Audio") + separator, In(L"Audio") + separator + separator}) {
    std::vector<std::wstring> paths;
    std::vector<StatusFlags> flags;
    ASSERT_TRUE(QueryChangedItems(session, folder, paths, flags).ok) << Shown(folder);
    EXPECT_NE(std::find(paths.begin(), paths.end(), In(L"Audio/new.wav")), paths.end()) << Shown(folder);
    // This file lies beside the folder, so finding it would mean that the query had widened to the
    // whole workspace.
    EXPECT_EQ(std::find(paths.begin(), paths.end(), In(L"other.wav")), paths.end()) << Shown(folder);
  }
  // The root of a drive cannot simply lose its last separator, as "C:" alone does not name the
  // folder "C:\\".
  const std::wstring drive = workspace.root_path().wstring();
  int code = 0;
  // Sent with Run to see the client's own words: the path in its answer shows exactly what it
  // received.
  EXPECT_EQ(Run(WorkspaceFromPathCommandText(drive).Text(), &code),
            std::vector<std::wstring>{L"The path " + drive + L" is not in a workspace."});
  EXPECT_EQ(code, 1);

  // Two folder queries and the drive lookup.
  const std::vector<std::wstring> sent = TakeTranscript();
  ASSERT_EQ(sent.size(), 3u);
  for (const std::wstring& line : sent) {
    std::vector<std::wstring> literal;
    // The reference splitter follows the client's literal rules and the platform's the usual ones.
    // Both must give the same arguments for each line sent.
    ASSERT_TRUE(quoting_reference::SplitArguments(line, literal)) << Shown(line);
    EXPECT_EQ(platform::SplitCommandLine(line), literal) << Shown(line);
  }
}

// Takes new files through add, checkin and history, with a status query after each of the first
// two to see the effect in the workspace.
TEST_F(ClientTest, AddCheckinAndHistoryOfNamesWithBlanksAndNonAscii) {
  WriteFile(In(Sound), "sound");
  WriteFile(In(L"Audio/second.wav"), "second");
  const std::vector<std::wstring> files = {In(Sound), In(L"Audio/second.wav")};
  // StartAdd only sends the command. Its answer is read by ReadStarted before the session is used
  // again, or the next query would meet the wrong answer.
  ASSERT_TRUE(StartAdd(session, false, files).ok);
  int code = -1;
  ReadStarted(&code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(QueryPathStatus(session, In(Sound)), StatusFlags::Added);

  ASSERT_TRUE(StartCheckin(session, false, files, L"First take").ok);
  ReadStarted(&code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(QueryPathStatus(session, In(Sound)), 0u);

  ASSERT_TRUE(StartHistory(session, In(Sound)).ok);
  const std::vector<std::wstring> history = ReadStarted(&code);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_NE(history[0].find(L"User:alice 'First take'"), std::wstring::npos) << Shown(history[0]);

  // In order: add, status, checkin, status, history. The status queries take the odd places, so
  // the checks use 0, 2 and 4.
  const std::vector<std::wstring> sent = TakeTranscript();
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[0], L"add " + Quoted(files[0]) + L" " + Quoted(files[1]));
  EXPECT_EQ(sent[2],
            L"checkin --all --private " + Quoted(files[0]) + L" " + Quoted(files[1]) + L" -c=\"First take\"");
  EXPECT_EQ(sent[4], L"history --format=\"{0} cs:{1} User:{5} '{4}'\" " + Quoted(files[0]));
}

TEST_F(ClientTest, CheckinCommentArrivesAsOneArgumentOfOneLine) {
  WriteFile(In(L"a.wav"), "a");
  // Mixes what a command line could spoil: double quotes, CR LF and a bare LF, a backslash before
  // a blank and at the end of a folder, the two characters \\n that must not turn into a line
  // break, and non-ASCII letters.
  const std::wstring comment = L"Louder \"hits\"\r\nsecond line \\ C:\\dir\\ \\n stays\nlast \u00e9t\u00e9";
  ASSERT_TRUE(StartCheckin(session, false, {In(L"a.wav")}, comment).ok); // --private takes the new file in
  int code = -1;
  ReadStarted(&code);
  EXPECT_EQ(code, 0);
  const std::vector<std::wstring> sent = TakeTranscript();
  ASSERT_EQ(sent.size(), 1u); // one command line, whatever the comment holds
  EXPECT_EQ(sent[0], CheckinCommandText(false, {In(L"a.wav")}, comment).Text());

  ASSERT_TRUE(StartHistory(session, In(L"a.wav")).ok);
  const std::wstring history = JoinLines(ReadStarted(&code));
  // The format of the history command puts the comment between single quotes, so finding it there
  // shows that it came back whole, with nothing cut or added at either end.
  EXPECT_NE(history.find(L"'" + comment + L"'"), std::wstring::npos) << Shown(history);
}

// A refused checkout carries every line the client printed, each with its CR LF.
TEST_F(ClientTest, CheckoutReadsEveryLineAndUndoTakesItBack) {
  Commit({L"Audio/a.wav", L"Audio/b.wwu"});
  const Outcome checkedOut = RunCheckout(session, false, {In(L"Audio/a.wav"), In(L"Audio/b.wwu")});
  EXPECT_TRUE(checkedOut.ok);
  // Checked out but not changed, because the content was not touched.
  EXPECT_EQ(QueryPathStatus(session, In(L"Audio/a.wav")), StatusFlags::CheckedOut);

  // Only the first of the two items is undone; afterwards it has no flags, like a clean one.
  ASSERT_TRUE(StartUndo(session, false, {In(L"Audio/a.wav")}).ok);
  int code = -1;
  ReadStarted(&code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(QueryPathStatus(session, In(L"Audio/a.wav")), 0u);

  WriteFile(In(L"Audio/private.wav"), "new");
  const Outcome refused = RunCheckout(session, false, {In(L"Audio/private.wav")});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.headline, L"");
  // Must stop the test when the cause is empty: size() - 2 would wrap around and substr would
  // throw.
  ASSERT_FALSE(refused.cause.empty());
  EXPECT_EQ(refused.cause.substr(refused.cause.size() - 2), L"\r\n") << Shown(refused.cause);

  // The first two entries come from Commit, followed by checkout, status and undo. The undo line
  // has two blanks after -r, and the comparison is exact.
  const std::vector<std::wstring> sent = TakeTranscript();
  EXPECT_EQ(sent[2], L"checkout " + Quoted(In(L"Audio/a.wav")) + L" " + Quoted(In(L"Audio/b.wwu")));
  EXPECT_EQ(sent[4], L"undo -r  " + Quoted(In(L"Audio/a.wav")));
}

// The bool argument selects the client's partial commands. All of them run in a session started
// inside the partial workspace, and the answers are read from that session directly, since
// ReadStarted takes no session.
TEST_F(ClientTest, PartialFormsReachThePartialWorkspace) {
  const fs::path partial = root / L"partial";
  ASSERT_TRUE(RunSetup({L"workspace", L"create", partial.wstring(), repository.wstring(), L"--partial"}));
  ShellSession partialSession;
  ASSERT_TRUE(StartIn(partialSession, partial));
  const std::wstring file = (partial / L"p.wav").wstring();
  WriteFile(file, "p");
  TakeTranscript();

  ASSERT_TRUE(StartAdd(partialSession, true, {file}).ok);
  std::vector<std::wstring> lines;
  int code = -1;
  ASSERT_TRUE(partialSession.ReadResponse(code, lines).ok);
  EXPECT_EQ(code, 0) << Shown(JoinLines(lines));
  // An empty comment leaves out the -c argument altogether, and the partial checkin has no
  // --private either, as the transcript below shows.
  ASSERT_TRUE(StartCheckin(partialSession, true, {file}, L"").ok);
  lines.clear();
  ASSERT_TRUE(partialSession.ReadResponse(code, lines).ok);
  EXPECT_EQ(code, 0) << Shown(JoinLines(lines));
  EXPECT_TRUE(RunCheckout(partialSession, true, {file}).ok);
  // All four options are set, yet the partial update sends only the path; the options shape the
  // full form alone.
  ASSERT_TRUE(StartUpdate(partialSession, true, UpdateOptions{true, true, true, true}, partial.wstring()).ok);
  lines.clear();
  ASSERT_TRUE(partialSession.ReadResponse(code, lines).ok);
  EXPECT_EQ(code, 0) << Shown(JoinLines(lines));
  (void)partialSession.Stop();

  const std::vector<std::wstring> sent = TakeTranscript();
  // One command for each call: the partial forms make no extra queries.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], L"partial add " + Quoted(file));
  EXPECT_EQ(sent[1], L"partial checkin --all " + Quoted(file));
  EXPECT_EQ(sent[2], L"partial checkout " + Quoted(file));
  EXPECT_EQ(sent[3], L"partial update " + Quoted(partial.wstring()));
}

// Two of the four options are set, and the line carries exactly two switches, placed after the
// path.
TEST_F(ClientTest, UpdateWithTheOptionsOfTheUpdateOperation) {
  Commit({L"a.wav"});
  ASSERT_TRUE(StartUpdate(session, false, UpdateOptions{false, true, true, false}, workspace.wstring()).ok);
  int code = -1;
  const std::vector<std::wstring> lines = ReadStarted(&code);
  EXPECT_EQ(code, 0) << Shown(JoinLines(lines));
  EXPECT_EQ(TakeTranscript().back(),
            L"update " + Quoted(workspace.wstring()) + L" --dontmerge --ignorechanges");
}

// On success the client's first line lands in the reply; on failure it becomes the outcome's
// headline.
TEST_F(ClientTest, MoveAndRemoveAnswerWithTheFirstLine) {
  Commit({L"Audio/a.wav", L"Audio/b.wav", L"Audio/c.wav"});
  WriteFile(In(L"Audio/private.wav"), "new");

  std::wstring reply;
  const Outcome moved = RunMove(session, In(L"Audio/a.wav"), In(L"Audio/moved a.wav"), reply);
  EXPECT_TRUE(moved.ok);
  EXPECT_EQ(reply,
            L"The item " + In(L"Audio/a.wav") + L" has been moved to " + In(L"Audio/moved a.wav") + L".");
  // The destination is an existing controlled item, so the client refuses and b.wav stays where it
  // was for the removal below.
  const Outcome blocked = RunMove(session, In(L"Audio/b.wav"), In(L"Audio/c.wav"), reply);
  EXPECT_FALSE(blocked.ok);
  EXPECT_EQ(blocked.headline, L"The destination " + In(L"Audio/c.wav") + L" already exists.");

  const Outcome removed = RunRemoveControlled(session, In(L"Audio/b.wav"), reply);
  EXPECT_TRUE(removed.ok);
  EXPECT_EQ(reply, L"The item " + In(L"Audio/b.wav") + L" has been removed.");
  // A controlled removal is a pending change, which still shows in the status of the path.
  EXPECT_EQ(QueryPathStatus(session, In(L"Audio/b.wav")), StatusFlags::Deleted);

  const Outcome removedPrivate = RunRemovePrivate(session, In(L"Audio/private.wav"), reply);
  EXPECT_TRUE(removedPrivate.ok);
  EXPECT_EQ(reply, L"Removed " + In(L"Audio/private.wav"));
  // A private item is known only to the disk, so removing it deletes the file itself.
  EXPECT_FALSE(fs::exists(fs::path(In(L"Audio/private.wav"))));

  const Outcome notThere = RunRemovePrivate(session, In(L"Audio/none.wav"), reply);
  EXPECT_FALSE(notThere.ok);
  EXPECT_FALSE(notThere.Text().empty());

  // Indexes count from the end, so the commands sent by Commit do not matter. The last six are two
  // moves, the controlled removal, its status query and two private removals.
  const std::vector<std::wstring> sent = TakeTranscript();
  EXPECT_EQ(sent[sent.size() - 6],
            L"move " + Quoted(In(L"Audio/a.wav")) + L" " + Quoted(In(L"Audio/moved a.wav")));
  EXPECT_EQ(sent[sent.size() - 4], L"remove controlled " + Quoted(In(L"Audio/b.wav")));
  EXPECT_EQ(sent[sent.size() - 2], L"remove private --verbose " + Quoted(In(L"Audio/private.wav")));
}

// The fetched content is that of the commit, although the workspace file was edited since.
TEST_F(ClientTest, GetFileWritesTheRevisionOrFailsWithoutMessage) {
  Commit({L"Audio/a.wav"});
  WriteFile(In(L"Audio/a.wav"), "edited in the workspace");
  const std::wstring destination = (root / L"tmp" / L"latest a.tmp").wstring();
  const Outcome fetched = RunGetFile(session, In(L"Audio/a.wav"), destination);
  EXPECT_TRUE(fetched.ok);
  EXPECT_EQ(fetched.Text(), L"");
  EXPECT_EQ(ReadFile(destination), "content of Audio/a.wav");
  EXPECT_EQ(TakeTranscript().back(),
            L"getfile " + Quoted(In(L"Audio/a.wav")) + L" --file=" + Quoted(destination));

  WriteFile(In(L"Audio/private.wav"), "new");
  const Outcome failed = RunGetFile(session, In(L"Audio/private.wav"), destination);
  EXPECT_FALSE(failed.ok);
  // The failure has no text of its own, so a caller that wants to show one must supply it.
  EXPECT_EQ(failed.Text(), L"");
}

// Every value that goes into a command line is checked before anything is sent.
TEST_F(ClientTest, AValueNoCommandLineCanCarrySendsNothing) {
  // The line break is followed by a complete command. Sent as it stands, this one path would reach
  // the client as two lines, the second of which deletes a file.
  const std::wstring bad = In(L"Audio/bad") + L"\r\nremove private --verbose " + In(L"x");
  // The NUL is appended as a character, because a literal holding it would be cut off there when
  // converted to a string.
  const std::wstring nul = std::wstring(In(L"Audio/a")) + L'\0' + L".wav";
  const std::wstring good = In(L"Audio/a.wav");
  // Filled beforehand to show that a refused query leaves its results alone.
  std::vector<StatusFlags> flags = {StatusFlags::Added};
  std::vector<std::wstring> paths;
  LockMap locks;
  std::wstring reply;
  const struct {
    const char* name;
    // The calls run while the table is being filled, in the order of the rows, so everything has
    // been refused before the first check. In the rows, the length 3 keeps the NUL inside the
    // comment, and 0xDC00 is half of a surrogate pair, which has no UTF-8 form by itself.
    Outcome outcome;
  } refused[] = {
      {"QueryFilesStatus", QueryFilesStatus(session, bad, {good}, flags)},
      {"QueryChangedItems", QueryChangedItems(session, nul, paths, flags)},
      {"QueryWorkspaceFromPath", QueryWorkspaceFromPath(session, bad, reply)},
      {"StartAdd", StartAdd(session, false, {good, bad})},
      {"StartCheckin", StartCheckin(session, false, {nul}, L"fine")},
      {"StartCheckin comment", StartCheckin(session, false, {good}, std::wstring(L"a\0b", 3))},
      {"StartCheckin comment without UTF-8 form",
       StartCheckin(session, false, {good}, L"a" + std::wstring(1, static_cast<wchar_t>(0xDC00)))},
      {"StartUndo", StartUndo(session, true, {bad})},
      {"RunCheckout", RunCheckout(session, false, {good, nul})},
      {"StartUpdate", StartUpdate(session, false, UpdateOptions{}, bad)},
      {"StartHistory", StartHistory(session, nul)},
      {"RunMove source", RunMove(session, bad, good, reply)},
      {"RunMove destination", RunMove(session, good, bad, reply)},
      {"RunRemoveControlled", RunRemoveControlled(session, bad, reply)},
      {"RunRemovePrivate", RunRemovePrivate(session, nul, reply)},
      {"RunGetFile", RunGetFile(session, good, bad)},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(c.outcome.ok) << c.name;
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with this headline.
    EXPECT_EQ(c.outcome.Text().rfind(L"Refused to send a command to Trellic SCM Shell Process.\r\n", 0), 0u)
        << c.name << ": " << Shown(c.outcome.Text());
  }
  // The refusal shows the value with its control characters spelled out, so the message itself
  // stays on one line at that point. These checks use the first two rows by index; new rows belong
  // after them.
  EXPECT_NE(refused[0].outcome.Text().find(L"bad<CR><LF>remove private"), std::wstring::npos);
  EXPECT_NE(
      refused[1].outcome.Text().find(L"Audio" + std::wstring(1, platform::PathSeparator) + L"a<NUL>.wav"),
      std::wstring::npos);
  // This query has no outcome to return, so a refused path gives 0, as a clean item would.
  EXPECT_EQ(QueryPathStatus(session, bad), 0u);
  EXPECT_EQ(flags, std::vector<StatusFlags>{StatusFlags::Added});
  EXPECT_TRUE(paths.empty());

  // Nothing reached the client; it still answers the next command as the first of the session.
  EXPECT_TRUE(TakeTranscript().empty());
  // A refused value must not leave the session out of step: the next command has to get its own
  // answer.
  ClientVersion version;
  EXPECT_TRUE(QueryClientVersion(session, version).ok);
  EXPECT_EQ(TakeTranscript(), std::vector<std::wstring>{L"version"});
}

} // namespace
