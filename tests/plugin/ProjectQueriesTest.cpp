// Missing, changed and controlled files through the object, against a real workspace.
#include "ObjectFixture.h"

#include "BuildPaths.h"

namespace {

using Strings = std::vector<std::wstring>;

class ProjectQueries : public ObjectTest {
protected:
  // Returns the paths in the order the object added them, repeats included, so the tests can
  // compare order as well as content.
  Strings Missing(const Strings& directories) {
    hostsim::StringList list(directories);
    hostsim::StringList missing;
    EXPECT_EQ(object->GetMissingFiles(list, missing), 0);
    return missing.Values();
  }
};

// Both ways of losing a file count as missing: removed through the client, and deleted from disk
// without telling it. The changed and the private file still exist and must not appear.
TEST_F(ProjectQueries, MissingFilesAreTheDeletedFilesDirectlyInsideEachExistingDirectory) {
  Commit({"Audio/removed.wav", "Audio/gone.wav", "Audio/changed.wav", "Audio/Sub dir/deeper.wav",
          "Audio/caf\xC3\xA9 \xE6\x97\xA5.wav", "Audio/kept.wav"});
  Client("remove " + Quote(In(ws, "Audio/removed.wav")));
  RemoveFromDisk("Audio/gone.wav");
  RemoveFromDisk("Audio/Sub dir/deeper.wav");
  RemoveFromDisk("Audio/caf\xC3\xA9 \xE6\x97\xA5.wav");
  Write("Audio/changed.wav", "changed");
  Write("Audio/private.wav", "private");
  Initialize();

  const std::wstring audio = File("Audio");
  const std::wstring sub = File("Audio/Sub dir");
  const std::wstring notThere = File("Audio/no such folder");
  // This path exists but is a file, so it has to be passed over just like the folder that does not
  // exist.
  const std::wstring aFile = File("Audio/kept.wav");
  // Answers follow the order of the directories asked for, sorted by name within each: three files
  // for Audio, one for its subfolder, and the same three again because Audio is given twice, seven
  // in all. The file deeper.wav appears only under the subfolder, as Audio's answer does not reach
  // below its own level.
  EXPECT_EQ(
      Missing({audio, notThere, aFile, sub, audio}),
      (Strings{File("Audio/caf\xC3\xA9 \xE6\x97\xA5.wav"), File("Audio/gone.wav"), File("Audio/removed.wav"),
               File("Audio/Sub dir/deeper.wav"), File("Audio/caf\xC3\xA9 \xE6\x97\xA5.wav"),
               File("Audio/gone.wav"), File("Audio/removed.wav")}));
  // Every folder lies inside the project root, whose status answers them all; a path that is no
  // existing directory is not looked for.
  EXPECT_EQ(Sent(), (Strings{StatusOf(root), LockList()}));
}

TEST_F(ProjectQueries, AFolderOutsideTheProjectRootIsAskedOnItsOwn) {
  Commit({"Project/Audio/a.wav", "Project/top.wav", "Elsewhere/b.wav", "Elsewhere/c.wav"});
  RemoveFromDisk("Project/Audio/a.wav");
  RemoveFromDisk("Project/top.wav");
  RemoveFromDisk("Elsewhere/b.wav");
  const std::wstring project = File("Project");
  // The project root is set one level below the workspace root here, which leaves Elsewhere inside
  // the workspace but outside the project.
  InitializeWith(root, project, buildpaths::TrcSimPath());

  const std::wstring audio = File("Project/Audio");
  const std::wstring elsewhere = File("Elsewhere");
  // Asking for Project yields only top.wav, since a.wav lies one folder deeper and is reported for
  // Audio. The file c.wav is still on disk and stays out.
  EXPECT_EQ(Missing({audio, elsewhere, project}),
            (Strings{File("Project/Audio/a.wav"), File("Elsewhere/b.wav"), File("Project/top.wav")}));
  // One status of the project serves both Audio and Project. Elsewhere adds a single request, sent
  // after the lock list.
  EXPECT_EQ(Sent(), (Strings{StatusOf(project), LockList(), StatusOf(elsewhere)}));
}

// Even an empty list of directories costs both commands, and the second call sends them again:
// nothing is reused from the first.
TEST_F(ProjectQueries, MissingFilesAlwaysRefillBothCachesFirst) {
  Initialize();
  EXPECT_EQ(Missing({}), Strings{});
  EXPECT_EQ(Sent(), (Strings{StatusOf(root), LockList()}));
  EXPECT_EQ(Missing({}), Strings{});
  EXPECT_EQ(Sent(), (Strings{StatusOf(root), LockList()}));
}

TEST_F(ProjectQueries, ChangedFilesLeaveOutUnchangedStatesAndExistingDirectories) {
  Commit({"Music/changed.wav", "Music/removed.wav", "Music/hidden.wwu", "Music/edited.wav", "Music/old.wav",
          "Cloaked/inside.wav", "Music/locked.wav"});
  // The three files configure the client in alice's workspace only. Each takes one kind of change
  // out of the answer: scratch.tmp is ignored, the Cloaked folder is cloaked and the change to
  // hidden.wwu is hidden.
  Write(ws, ".trcsim/ignore.conf", "*.tmp\n");
  Write(ws, ".trcsim/cloaked.conf", "/Cloaked\n");
  Write(ws, ".trcsim/hidden_changes.conf", "*.wwu\n");
  Write("Music/changed.wav", "changed");
  Write("Music/hidden.wwu", "a hidden change");
  Write("Music/scratch.tmp", "ignored");
  Write("Music/new take.wav", "private");
  Write("New folder/inside.wav", "a private folder and file");
  Write("Cloaked/inside.wav", "changed under a cloak");
  Client("remove " + Quote(In(ws, "Music/removed.wav")));
  Client("checkout " + Quote(In(ws, "Music/edited.wav")));
  // A move shows up once, under its new path; the old path must not be reported as deleted.
  Client("move " + Quote(In(ws, "Music/old.wav")) + " " + Quote(In(ws, "Music/new.wav")));
  // Bob's checkout locks the file, since .wav is lockable. Alice then writes to her copy without a
  // checkout, so it counts as changed while the owner shown is bob.
  Client(ws2, "checkout " + Quote(In(ws2, "Music/locked.wav")));
  Write("Music/locked.wav", "changed under bob's lock");
  Initialize();
  // Fills the lock map, which the changed files only read.
  (void)Status({File("Music/locked.wav")});
  (void)Sent();

  hostsim::StringList files;
  StatusMap statusMap;
  EXPECT_EQ(object->GetChangedFiles(0, nullptr, files, statusMap), 0);
  // The order is by path: the blank in "new take.wav" sorts before the dot in "new.wav". The
  // private folder "New folder" exists as a directory and is left out, while the file inside it is
  // listed.
  const std::vector<StatusRow> expected{
      {File("Music/changed.wav"), L"Controlled / Changed", L""},
      {File("Music/edited.wav"), L"Controlled / Checked-out", L"Locked by alice"},
      {File("Music/locked.wav"), L"Controlled / Changed", L"Locked by bob"},
      {File("Music/new take.wav"), L"Private", L""},
      {File("Music/new.wav"), L"Controlled / Moved", L""},
      {File("Music/removed.wav"), L"Controlled / Deleted", L""},
      {File("New folder/inside.wav"), L"Private", L""},
  };
  Strings paths;
  for (const auto& row : expected) {
    paths.push_back(row.file);
  }
  // The list and the map must hold the same files in the same order. Rows frees the map's texts,
  // so the map is not read again after this.
  EXPECT_EQ(files.Values(), paths);
  EXPECT_EQ(Rows(statusMap), expected);
  // No lock list is sent here: the owners in the rows above come from the lock map that the
  // earlier Status call filled.
  EXPECT_EQ(Sent(), (Strings{StatusOf(root)}));
}

// Only private and ignored files count as not controlled. A path that the status does not list,
// such as one that was never made, is answered with true, just like the unchanged a.wav.
TEST_F(ProjectQueries, ControlledStatesOfPrivateIgnoredChangedAndUnlistedFiles) {
  Commit({"Audio/a.wav", "Audio/b.wav"});
  Write(ws, ".trcsim/ignore.conf", "*.tmp\n");
  Write("Audio/private.wav", "private");
  Write("Audio/scratch.tmp", "ignored");
  Write("Audio/b.wav", "changed");
  Initialize();
  hostsim::StringList files({File("Audio/private.wav"), File("Audio/scratch.tmp"), File("Audio/b.wav"),
                             File("Audio/a.wav"), File("Audio/never made.wav")});
  hostsim::List<bool> controlled;
  EXPECT_EQ(object->GetControlledStates(files, controlled), 0);
  // There is one answer per file, in the order asked: private, ignored, changed, unchanged, never
  // made.
  EXPECT_EQ(controlled.Items(), (std::vector<bool>{false, false, true, true, true}));
  EXPECT_EQ(Sent(), (Strings{StatusOf(File("Audio")), StatusOf(root)}));

  // A single file gets the same answer as in the longer list and costs the same two commands, so
  // the earlier call's status is not reused.
  hostsim::StringList one({File("Audio/private.wav")});
  hostsim::List<bool> single;
  EXPECT_EQ(object->GetControlledStates(one, single), 0);
  EXPECT_EQ(single.Items(), (std::vector<bool>{false}));
  EXPECT_EQ(Sent(), (Strings{StatusOf(File("Audio")), StatusOf(root)}));
}

} // namespace
