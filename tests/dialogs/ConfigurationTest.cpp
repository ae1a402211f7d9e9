// The configuration dialog of the built plug-in, shown through the host stand-in with the simulated
// client behind it: what it shows, what OK, Cancel and the connection test change, and what they restart.
#include <map>
#include <optional>

#include "BuildPaths.h"
#include "DialogFixture.h"
#include "DialogRunner.h"

namespace {

// The whole text of the status line when the project path is empty.
constexpr const wchar_t* MissingProjectText = L"Check the project path. It must be in a Trellic workspace.";
// Compared as the start of the status line, so further detail after it does not matter.
constexpr const wchar_t* LookupFailedText =
    L"Could not look up the workspace of the project path. The workspace setting is kept. "
    L"Failed to read from Trellic SCM Shell Process.";

// Each test starts the plug-in with Initialize, plays a user's steps through Configure, and then
// reads three things: the dialog as shown, the commands the client received, and the preferences
// that Terminate writes. The controls go by number; button 1 is OK and 2 is Cancel, as in Windows
// dialogs.
class Configuration : public DialogTest {
protected:
  // A skip or a fatal failure inside RequireScreen returns only from that function, so its outcome
  // has to be asked for here. Otherwise the base set-up would run for a test that cannot show a
  // dialog.
  void SetUp() override {
    RequireScreen();
    if (!IsSkipped() && !HasFailure()) {
      DialogTest::SetUp();
    }
  }

  // Runs ShowConfiguration with the user's plan; returns what was printed.
  std::vector<std::wstring> Configure(const std::wstring& plan, bool expectedResult) {
    // The plan goes in ahead of "configure", so the user's steps are known when the dialog opens.
    const auto lines = Run(plan + L"\ndialog-run\nconfigure\n");
    EXPECT_TRUE(HasLine(lines, std::wstring(L"result: ShowConfiguration ") + (expectedResult ? L"1" : L"0")));
    return lines;
  }

  // The five preferences as Terminate writes them back.
  std::map<std::wstring, std::wstring> Terminate() {
    // A line such as "pref-write: Version 1\UseWaveViewer = 0" becomes the key UseWaveViewer with
    // the value 0. A preference that is not written has no key, which tells "not written" from
    // "written empty".
    std::map<std::wstring, std::wstring> written;
    for (const auto& line : Run(L"terminate\ndestroy\n")) {
      const std::wstring prefix = L"pref-write: Version 1\\";
      if (!line.starts_with(prefix)) {
        continue;
      }
      // The first " = " ends the name, so one inside the value stays part of it; the 3 below skips
      // its three characters.
      const auto equals = line.find(L" = ");
      std::wstring value = line.substr(equals + 3);
      // Removes only the outer quotes. The size check keeps a value that is a single quote from
      // being cut to a negative length.
      if (value.size() >= 2 && value.front() == L'"') {
        value = value.substr(1, value.size() - 2);
      }
      written[line.substr(prefix.size(), equals - prefix.size())] = value;
    }
    return written;
  }

  // What Terminate must give after Initialize() with its default settings when nothing was
  // changed. Tests compare the whole map, so all five preferences have to be written, the empty
  // one included.
  [[nodiscard]] std::map<std::wstring, std::wstring> Unchanged() const {
    return {{L"TrcPath", buildpaths::TrcSimPath()},
            {L"Workspace", workspace},
            {L"Project", projectPath},
            {L"MergetoolPath", L""},
            {L"UseWaveViewer", L"0"}};
  }

  // The commands of one kind among those sent.
  static std::size_t Count(const std::vector<std::wstring>& sent, const std::wstring& start) {
    std::size_t count = 0;
    for (const auto& line : sent) {
      count += line.starts_with(start) ? 1 : 0;
    }
    return count;
  }
};

TEST_F(Configuration, CancelChangesNoSettingAndRestartsNothing) {
  Initialize();
  // The dialog is shown before the edits, so the report holds its opening state. Then three text
  // fields and the check box are changed, so that Cancel has something to discard in each.
  const auto lines =
      Configure(L"dialog-show\ndialog-type 2002 other-trc\ndialog-type 2003 " + Quoted(In("elsewhere")) +
                    L"\ndialog-type 2015 merge\ndialog-check 2016 1\ndialog-press 2",
                false);
  const DialogReport report = ReadReport(lines);
  // Stops the test when no state was shown, because shown[0] is read next.
  ASSERT_EQ(report.shown.size(), 1u);
  const ShownDialog& opened = report.shown[0];
  EXPECT_EQ(opened.at(2002).text, buildpaths::TrcSimPath());
  EXPECT_EQ(opened.at(2003).text, projectPath);
  EXPECT_EQ(opened.at(2009).text, workspace) << "the workspace is found from the project path";
  EXPECT_TRUE(opened.at(2010).Is(L"visible", L"0")) << "the status line waits for a test";
  EXPECT_TRUE(opened.at(2016).Is(L"checked", L"0"));
  ASSERT_EQ(report.results, std::vector<long long>{2});
  // Sent gives the commands since it was last asked, so tests call it right after the step they
  // want to judge.
  const auto sent = Sent();
  EXPECT_EQ(sent.size(), 1u) << "only the workspace detection";
  EXPECT_EQ(Count(sent, L"getworkspacefrompath "), 1u);
  EXPECT_EQ(Terminate(), Unchanged());
  EXPECT_TRUE(Errors().empty());
}

// OK stores the settings even though the client cannot be started with them: the result is 1, the
// user gets one message, and Terminate writes the new program path with the other four values as
// before.
TEST_F(Configuration, OkWithAMissingClientShowsOneMessageAndKeepsTheNewSettings) {
  Initialize();
  // The folder does not exist, so starting the program fails whatever is installed on the machine.
  const std::wstring missing = In("no such folder/trc");
  const auto lines = Configure(L"dialog-type 2002 " + Quoted(missing) + L"\ndialog-press 1", true);
  std::vector<std::wstring> boxes;
  for (const auto& line : lines) {
    if (line.starts_with(L"msgbox: ")) {
      boxes.push_back(line);
    }
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].starts_with(L"msgbox: caption=\"Trellic SCM Plugin\" style=16 ")) << Narrow(boxes[0]);
  EXPECT_NE(boxes[0].find(L"text=\"Failed to start Trellic SCM Shell Process.\r\n\r\n"), std::wstring::npos)
      << Narrow(boxes[0]);
  auto expected = Unchanged();
  expected[L"TrcPath"] = missing;
  EXPECT_EQ(Terminate(), expected);
}

// A client that cannot be asked says nothing against the stored workspace: the field shows it, the
// connection line says why, and OK keeps it.
TEST_F(Configuration, AClientThatIsNotRunningShowsTheDefaultProgramAndKeepsTheStoredWorkspace) {
  Initialize(L"", workspace, projectPath);
  const auto lines = Configure(L"dialog-show\ndialog-press 1", true);
  const DialogReport report = ReadReport(lines);
  ASSERT_EQ(report.shown.size(), 1u);
  EXPECT_EQ(report.shown[0].at(2002).text, L"trc");
  EXPECT_EQ(report.shown[0].at(2009).text, workspace);
  EXPECT_TRUE(report.shown[0].at(2010).text.starts_with(
      L"Could not look up the workspace of the project path. The workspace setting is kept. Failed to start "
      L"Trellic SCM Shell Process. "))
      << Narrow(report.shown[0].at(2010).text);
  // The program path was stored empty. OK writes back the default name that the field showed, not
  // the empty value.
  const auto written = Terminate();
  EXPECT_EQ(written.at(L"TrcPath"), L"trc");
  EXPECT_EQ(written.at(L"Workspace"), workspace);
  EXPECT_EQ(written.at(L"Project"), projectPath);
}

// The empty path is refused before the client is restarted or asked anything: the one command sent
// belongs to the opening of the dialog. Cancel then leaves the stored project path as it was.
TEST_F(Configuration, TheConnectionTestWithoutAProjectPathRestartsNothing) {
  Initialize();
  const auto lines =
      Configure(L"dialog-type 2003 \"\"\ndialog-press 2005\ndialog-show\ndialog-press 2", false);
  const DialogReport report = ReadReport(lines);
  ASSERT_EQ(report.shown.size(), 1u);
  EXPECT_TRUE(report.shown[0].at(2010).Is(L"visible"));
  EXPECT_EQ(report.shown[0].at(2010).text, MissingProjectText);
  EXPECT_EQ(Sent().size(), 1u) << "only the workspace detection when the dialog opened";
  EXPECT_EQ(Terminate(), Unchanged());
}

TEST_F(Configuration, TheConnectionTestAcceptsVersionsFromTheMinimumOn) {
  Initialize();
  struct Case {
    const wchar_t* version;
    const wchar_t* status; // the start of the status line
  };
  const Case cases[] = {
      {L"8.0.16.3876", L"Connection to the repository repo ("},
      {L"8.0.17.0", L"Connection to the repository repo ("},
      {L"8.1.0.0", L"Connection to the repository repo ("},
      {L"9.0.0.0", L"Connection to the repository repo ("},
      {L"8.0.16.3875", L"Please update your Trellic client. Detected version 8.0.16.3875. Required version "
                       L"8.0.16.3876 or later."},
      {L"8.0.15.9999", L"Please update your Trellic client. Detected version 8.0.15.9999. Required version "
                       L"8.0.16.3876 or later."},
      {L"7.9.99.9999", L"Please update your Trellic client. Detected version 7.9.99.9999. Required version "
                       L"8.0.16.3876 or later."},
      {L"8.0.16.3876 beta", L"Could not determine Trellic client version. Please check the trc path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.version));
    // Set after Initialize, so it reaches the client that the connection test starts, not the one
    // already running.
    SetVariable(L"TRCSIM_VERSION", std::wstring(c.version));
    const auto lines = Configure(L"dialog-press 2005\ndialog-show\ndialog-press 2", false);
    const DialogReport report = ReadReport(lines);
    ASSERT_EQ(report.shown.size(), 1u);
    const std::wstring& status = report.shown[0].at(2010).text;
    EXPECT_TRUE(status.starts_with(c.status)) << Narrow(status);
    const auto sent = Sent();
    // The repository is asked only once the version has passed; a refused or unreadable version
    // ends the test before that command.
    EXPECT_EQ(Count(sent, L"checkconnection"), std::wstring(c.status).starts_with(L"Connection") ? 1u : 0u);
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Configuration, AProjectInAnotherWorkspaceIsTestedInTheWorkspaceShownBefore) {
  const std::wstring otherWorkspace = CreateWorkspace("ws two", "repo two");
  const std::wstring otherProject = otherWorkspace + Separator() + L"Project";
  Initialize();
  // One below the lowest accepted version, so the first round ends in a refusal although the other
  // project does lie in a workspace.
  SetVariable(L"TRCSIM_VERSION", std::wstring(L"8.0.16.3875"));
  auto lines = Configure(L"dialog-type 2003 " + Quoted(otherProject) +
                             L"\ndialog-press 2005\ndialog-show\ndialog-press 2",
                         false);
  DialogReport report = ReadReport(lines);
  ASSERT_EQ(report.shown.size(), 1u);
  EXPECT_EQ(report.shown[0].at(2009).text, workspace) << "a refused version leaves the workspace field";

  SetVariable(L"TRCSIM_VERSION", std::nullopt);
  // The project is typed again because Cancel dropped it in the first round. With the version
  // accepted, the test fills the workspace field from the new project, and OK stores both.
  lines = Configure(L"dialog-type 2003 " + Quoted(otherProject) +
                        L"\ndialog-press 2005\ndialog-show\ndialog-press 1",
                    true);
  report = ReadReport(lines);
  ASSERT_EQ(report.shown.size(), 1u);
  // The client ran in the first workspace, whose repository answers the connection check.
  EXPECT_TRUE(report.shown[0].at(2010).text.starts_with(L"Connection to the repository repo ("))
      << Narrow(report.shown[0].at(2010).text);
  EXPECT_EQ(report.shown[0].at(2009).text, otherWorkspace);
  const auto written = Terminate();
  EXPECT_EQ(written.at(L"Workspace"), otherWorkspace);
  EXPECT_EQ(written.at(L"Project"), otherProject);
}

TEST_F(Configuration, CancelAfterATestKeepsTheSettingsButNotTheClient) {
  const std::wstring missing = In("no such folder/trc");
  Initialize(missing, workspace, projectPath);
  // The first step shows the dialog while the client is not running, so the report has the stored
  // workspace and not one that was looked up.
  auto lines = Configure(L"dialog-show\ndialog-type 2002 " + Quoted(buildpaths::TrcSimPath()) +
                             L"\ndialog-press 2005\ndialog-press 2",
                         false);
  DialogReport report = ReadReport(lines);
  ASSERT_EQ(report.shown.size(), 1u);
  EXPECT_EQ(report.shown[0].at(2009).text, workspace) << "the client did not start at initialisation";
  EXPECT_EQ(Count(Sent(), L"status --cset"), 1u) << "the restarted client is asked about its workspace again";

  // The tested client still runs: the next dialog finds the workspace with it.
  lines = Configure(L"dialog-show\ndialog-press 2", false);
  report = ReadReport(lines);
  ASSERT_EQ(report.shown.size(), 1u);
  EXPECT_EQ(report.shown[0].at(2009).text, workspace);
  // The client that answered the second dialog came from the path typed in the first one, yet
  // Cancel kept that path out of the settings, so Terminate still writes the unusable one.
  auto expected = Unchanged();
  expected[L"TrcPath"] = missing;
  EXPECT_EQ(Terminate(), expected);
}

// After a restart from the dialog the client may be another one in another workspace: nothing that the
// caches learnt from the old one may answer for it.
TEST_F(Configuration, EveryRestartFromTheDialogEmptiesTheCaches) {
  Initialize();
  // The same file is asked for twice below. One "lock list" for two requests shows that the cache
  // is in use, without which reading it again later would prove nothing.
  const std::wstring file = projectPath + Separator() + L"a.wav";
  (void)Run(L"status " + Quoted(file) + L"\nstatus " + Quoted(file) + L"\n");
  auto sent = Sent();
  ASSERT_EQ(Count(sent, L"lock list"), 1u) << "the lock map is kept between requests";

  // The two ways to restart the client from the dialog: a connection test followed by Cancel, and
  // OK with no edits.
  const struct {
    const wchar_t* plan;
    bool result;
  } restarts[] = {{L"dialog-press 2005\ndialog-press 2", false}, {L"dialog-press 1", true}};
  for (const auto& restart : restarts) {
    SCOPED_TRACE(Narrow(restart.plan));
    (void)Configure(restart.plan, restart.result);
    // The client is asked about its workspace once after a restart, so this shows that one took
    // place. Calling Sent here also clears the list, so the count below covers only the status
    // request that follows.
    EXPECT_EQ(Count(Sent(), L"status --cset"), 1u);
    (void)Run(L"status " + Quoted(file) + L"\n");
    EXPECT_EQ(Count(Sent(), L"lock list"), 1u) << "the lock map is read again";
  }
}

// A lookup that got no answer (the client ended in the middle of it) says nothing against the stored
// workspace: the field and OK keep it, and the status line says why. An answer that no workspace holds
// the project still empties the field.
TEST_F(Configuration, AWorkspaceLookupWithoutAnAnswerKeepsTheStoredWorkspace) {
  const struct {
    const char* name;
    bool clientDies;
    std::wstring project;
    const wchar_t* plan;
    std::wstring field;   // the workspace field as the plan's dialog-show sees it
    std::wstring status;  // the start of the status line; empty when it stays hidden
    std::wstring written; // the workspace that Terminate writes
  } cases[] = {
      {"the lookup as the dialog opens", true, projectPath, L"dialog-show\ndialog-press 1", workspace,
       LookupFailedText, workspace},
      {"the lookup of the connection test", true, projectPath,
       L"dialog-press 2005\ndialog-show\ndialog-press 1", workspace, LookupFailedText, workspace},
      {"no workspace holds the project", false, folder, L"dialog-show\ndialog-press 1", L"", L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before Initialize, so that the client started there inherits it. Clearing it in
    // the last case keeps the earlier setting from ending that client too.
    SetVariable(L"TRCSIM_DIE_ON",
                c.clientDies ? std::optional<std::wstring>(L"getworkspacefrompath") : std::nullopt);
    Initialize(buildpaths::TrcSimPath(), workspace, c.project);
    const DialogReport report = ReadReport(Configure(c.plan, true));
    ASSERT_EQ(report.shown.size(), 1u);
    EXPECT_EQ(report.shown[0].at(2009).text, c.field);
    const ShownControl& status = report.shown[0].at(2010);
    // An empty expected text means that the line must stay hidden. It needs its own branch, since
    // each text starts with an empty string and the check below would pass for any message.
    if (c.status.empty()) {
      EXPECT_TRUE(status.Is(L"visible", L"0")) << Narrow(status.text);
    } else {
      EXPECT_TRUE(status.Is(L"visible"));
      EXPECT_TRUE(status.text.starts_with(c.status)) << Narrow(status.text);
    }
    EXPECT_EQ(Terminate().at(L"Workspace"), c.written);
  }
  EXPECT_TRUE(Errors().empty());
}

// The host reads a stored program path longer than its buffer cut short: OK without touching the field
// leaves the store's whole value, a path typed into it replaces the value.
TEST_F(Configuration, ACutProgramPathIsWrittenOnlyOnceTheUserChangesIt) {
  // Fills the path up to 300 characters, longer than the host's buffer, so the plug-in receives
  // only its beginning.
  std::wstring longPath = In("tools/");
  longPath.resize(300, L'x');
  const struct {
    std::wstring plan;
    std::wstring stored; // the program path in the store after Terminate
  } cases[] = {
      {L"dialog-press 1", longPath},
      {L"dialog-type 2002 " + Quoted(buildpaths::TrcSimPath()) + L"\ndialog-press 1",
       buildpaths::TrcSimPath()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.plan));
    Initialize(longPath, workspace, projectPath);
    (void)Configure(c.plan, true);
    const auto written = Terminate();
    // Read from the store itself, because the map from Terminate holds only what was written and
    // an untouched path is not in it.
    EXPECT_EQ(context.Utilities().Preferences().GetString(L"Version 1\\TrcPath"), c.stored);
    // With the field untouched there must be no write at all, as the plug-in knows only the cut
    // value and would replace the long one with it. The typed path must be written once.
    EXPECT_EQ(written.count(L"TrcPath"), c.stored == longPath ? 0u : 1u);
  }
}

TEST_F(Configuration, ClosingTheFolderPickerChangesNothing) {
  Initialize();
  const auto lines = Configure(L"dialog-pick \"\"\ndialog-press 2019\ndialog-show\ndialog-press 2", false);
  // Without this check the test would also pass if the button did nothing, since an unchanged
  // field looks the same in both cases.
  EXPECT_TRUE(HasLine(lines, L"dialog: pick title=", {L"answer=\"\""})) << "the picker opened";
  const DialogReport report = ReadReport(lines);
  ASSERT_EQ(report.shown.size(), 1u);
  EXPECT_EQ(report.shown[0].at(2003).text, projectPath);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Configuration, ThePickButtonsAskWithTheirTitlesAndFillTheirFields) {
  if (!hostsim::PicksFromScript()) {
    GTEST_SKIP() << "the system's own file-open dialog takes no path from a script";
  }
  Initialize();
  // The three answers are used up in the order of the three presses: the empty one, a closed
  // picker, goes to 2019, the next path to 2020 and the last to 2021. Changing the order of either
  // list pairs the answers with other fields.
  const auto lines = Configure(L"dialog-pick \"\" /opt/tools/trc /opt/merge\n"
                               L"dialog-press 2019 2020 2021\ndialog-show\ndialog-press 2",
                               false);
  EXPECT_TRUE(
      HasLine(lines, L"dialog: pick title=\"Select location of the project folder\" folders=1 answer=\"\""));
  EXPECT_TRUE(HasLine(
      lines,
      L"dialog: pick title=\"Select location of the trc program\" folders=0 answer=\"/opt/tools/trc\""));
  EXPECT_TRUE(HasLine(
      lines,
      L"dialog: pick title=\"Select location of the mergetool program\" folders=0 answer=\"/opt/merge\""));
  const DialogReport report = ReadReport(lines);
  ASSERT_EQ(report.shown.size(), 1u);
  // The empty answer must not be copied into the field, which would wipe the project path.
  EXPECT_EQ(report.shown[0].at(2003).text, projectPath) << "a cancelled choice changes nothing";
  EXPECT_EQ(report.shown[0].at(2002).text, L"/opt/tools/trc");
  EXPECT_EQ(report.shown[0].at(2015).text, L"/opt/merge");
}

} // namespace
