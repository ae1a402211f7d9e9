// Menus and availability through the object, from the states of real files, with the client commands
// each request costs.
#include "ObjectFixture.h"

#include "BuildPaths.h"

namespace {

using Strings = std::vector<std::wstring>;

// Paths relative to the workspace, each named for the state that SetUp brings its file into with
// real client commands and plain disk writes. The tests ask the plug-in object about these files,
// compare its answer, and then compare Sent(), which yields the client commands since the previous
// Sent(). Skipping a Sent() therefore carries its commands over into the next comparison.
constexpr const char* Unchanged = "Audio/a.wav";
constexpr const char* Changed = "Audio/b c.wav";
constexpr const char* Private = "Audio/caf\xC3\xA9 new.wav";
constexpr const char* Edited = "Audio/edited.wav";
constexpr const char* Added = "Audio/added.wav";
constexpr const char* Gone = "Audio/gone.wav";

class Catalogue : public ObjectTest {
protected:
  void SetUp() override {
    // The fixture creates the workspace first. A fatal assertion leaves only the function it fails
    // in, so without the check below this body would go on with no workspace to work in.
    ObjectTest::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    // The commit comes first, because a later write only counts as a change against a committed
    // version. Changed is then overwritten without a checkout, Edited after one.
    Commit({Unchanged, Changed, Edited, Gone});
    Write(Changed, "a second version");
    Write(Private, "private");
    Client("checkout " + Quote(In(ws, Edited)));
    Write(Edited, "checked out and changed");
    Write(Added, "added");
    Client("add " + Quote(In(ws, Added)));
    // Deleted on disk only, with no client command, so the client still controls a file that is no
    // longer there.
    RemoveFromDisk(Gone);
  }

  // The menu as "<name> on|off" texts in menu order.
  Strings Menu(unsigned int menuType, const Strings& files, int expectedResult = 0) {
    hostsim::StringList list(files);
    hostsim::List<AK::Wwise::ISourceControl::OperationEntry> operations;
    EXPECT_EQ(object->GetOperationList(menuType, list, operations), expectedResult);
    Strings menu;
    for (const auto& entry : operations.Items()) {
      // The entry carries only an id, so the name comes from the object as well, and a wrong id
      // shows up as a wrong name.
      menu.push_back(std::wstring(object->GetOperationName(entry.id)) + (entry.enabled ? L" on" : L" off"));
    }
    return menu;
  }
};

// Each file is asked for alone. The first request sends no lock list, unlike the first
// availability request: a menu does not need the lock owners.
TEST_F(Catalogue, OneFileMenusFollowItsStateAndCostItsOwnStatus) {
  Initialize();
  struct Case {
    const char* file;
    Strings menu;
  };
  // Undo is on for Edited and Gone, but Diff only for Edited, since Gone has no file on disk to
  // compare. Gone loses Delete, Rename and Move for the same reason.
  const Case cases[] = {
      {Unchanged,
       {L"Add off", L"Checkin off", L"Checkout on", L"Delete on", L"Rename on", L"Move on", L"Undo off",
        L"Diff off", L"History on"}},
      {Edited,
       {L"Add off", L"Checkin on", L"Checkout on", L"Delete on", L"Rename on", L"Move on", L"Undo on",
        L"Diff on", L"History on"}},
      {Private,
       {L"Add on", L"Checkin on", L"Checkout off", L"Delete on", L"Rename on", L"Move on", L"Undo off",
        L"Diff off", L"History off"}},
      {Added,
       {L"Add off", L"Checkin on", L"Checkout off", L"Delete on", L"Rename on", L"Move on", L"Undo off",
        L"Diff off", L"History off"}},
      {Gone,
       {L"Add off", L"Checkin on", L"Checkout on", L"Delete off", L"Rename off", L"Move off", L"Undo on",
        L"Diff off", L"History off"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Menu(0, {File(c.file)}), c.menu) << c.file;
    EXPECT_EQ(Sent(), (Strings{StatusOf(File(c.file))})) << c.file;
  }
}

// Several files of one folder cost one status of that folder; a private file among them (which may be
// one half of a move made on disk) is asked again of the project root.
TEST_F(Catalogue, SeveralFilesCostTheStatusOfTheirFolderAndAllowOnlyTheMultiSelectionOperations) {
  Initialize();
  // An entry is on only when both files permit it: Checkin is on for the private file alone but
  // off for the unchanged one, so it is off here. Rename is on for each file alone and still off,
  // being limited to one file.
  EXPECT_EQ(Menu(0, {File(Private), File(Unchanged)}),
            (Strings{L"Add off", L"Checkin off", L"Checkout off", L"Delete on", L"Rename off", L"Move on",
                     L"Undo off", L"Diff off", L"History off"}));
  EXPECT_EQ(Sent(), (Strings{StatusOf(File("Audio")), StatusOf(root)}));
  // Neither file is private, so the folder's status is enough and the root is not asked.
  EXPECT_EQ(Menu(1, {File(Changed), File(Edited)}),
            (Strings{L"Add off", L"Checkin on", L"Checkout on", L"Delete on", L"Rename off", L"Move on",
                     L"Undo on", L"Diff off", L"History off"}));
  EXPECT_EQ(Sent(), (Strings{StatusOf(File("Audio"))}));
}

TEST_F(Catalogue, MenuTypesAndTheEmptySelection) {
  Initialize();
  // Menu type 3 has no Delete, Rename or Move entry at all, rather than showing them as off.
  EXPECT_EQ(Menu(3, {File(Changed)}),
            (Strings{L"Add off", L"Checkin on", L"Checkout on", L"Undo on", L"Diff on", L"History on"}));
  // Type 2 yields an empty menu with result 0, yet its status is still requested, hence two
  // commands below.
  EXPECT_EQ(Menu(2, {File(Changed)}), Strings{});
  EXPECT_EQ(Sent(), (Strings{StatusOf(File(Changed)), StatusOf(File(Changed))}));
  // With no file to forbid anything every entry is on, even those limited to one file, and the
  // status asked for is that of the root.
  EXPECT_EQ(Menu(0, {}), (Strings{L"Add on", L"Checkin on", L"Checkout on", L"Delete on", L"Rename on",
                                  L"Move on", L"Undo on", L"Diff on", L"History on"}));
  EXPECT_EQ(Sent(), (Strings{StatusOf(root)}));
}

TEST_F(Catalogue, MenusNeverUseTheStatusCache) {
  Initialize();
  hostsim::StringList none;
  hostsim::StringList missing;
  // Fills the caches. A status request for one file would now cost no command; the menu below
  // still costs one.
  EXPECT_EQ(object->GetMissingFiles(none, missing), 0);
  (void)Sent();
  (void)Menu(0, {File(Changed)});
  EXPECT_EQ(Sent(), (Strings{StatusOf(File(Changed))}));
}

// Needs a workspace of its own, as the fixture's is not partial. Paths are built with In(partial,
// ...), because File() gives those of the fixture's workspace.
TEST_F(Catalogue, InAPartialWorkspaceCheckinIsOffForAPrivateFile) {
  const std::string partial = CreateWorkspace("ws partial", "carol", true);
  Write(partial, "Audio/private.wav", "private");
  Write(partial, Changed, "changed in the partial workspace");
  const std::wstring partialRoot = Wide(partial);
  InitializeWith(partialRoot, partialRoot, buildpaths::TrcSimPath());

  const std::wstring privateFile = Wide(In(partial, "Audio/private.wav"));
  const std::wstring changedFile = Wide(In(partial, Changed));
  // In the fixture's workspace a private file has Checkin on; this is the entry that differs.
  EXPECT_EQ(Menu(3, {privateFile}),
            (Strings{L"Add on", L"Checkin off", L"Checkout off", L"Undo off", L"Diff off", L"History off"}));
  EXPECT_EQ(Menu(3, {changedFile}),
            (Strings{L"Add off", L"Checkin on", L"Checkout on", L"Undo on", L"Diff on", L"History on"}));
  // Add is on only for the private file and Checkin only for the changed one, so the pair permits
  // neither.
  EXPECT_EQ(Menu(3, {changedFile, privateFile}),
            (Strings{L"Add off", L"Checkin off", L"Checkout off", L"Undo off", L"Diff off", L"History off"}));
}

TEST_F(Catalogue, AvailabilityAnswersEachFileByTheRuleTableAlone) {
  Initialize();
  hostsim::StringList files({File(Private), File(Unchanged)});
  hostsim::List<bool> allowed;
  // Operation 2 is Checkout. The answers keep the order of the files, one each, instead of being
  // combined as in a menu.
  EXPECT_EQ(object->GetOperationAvailability(2, files, allowed), 0);
  EXPECT_EQ(allowed.Items(), (std::vector<bool>{false, true}));
  EXPECT_EQ(Sent(), (Strings{LockList(), StatusOf(File("Audio")), StatusOf(root)}));

  // Rename for two files: the several-files limit of the menus does not apply here.
  hostsim::List<bool> rename;
  EXPECT_EQ(object->GetOperationAvailability(5, files, rename), 0);
  EXPECT_EQ(rename.Items(), (std::vector<bool>{true, true}));

  hostsim::StringList one({File(Edited)});
  hostsim::List<bool> diff;
  EXPECT_EQ(object->GetOperationAvailability(7, one, diff), 0);
  EXPECT_EQ(diff.Items(), (std::vector<bool>{true}));
  // The first two commands belong to the Rename request, the last to Diff. The lock list was read
  // by the first request and is not sent again.
  EXPECT_EQ(Sent(), (Strings{StatusOf(File("Audio")), StatusOf(root), StatusOf(File(Edited))}));

  events.clear();
  hostsim::StringList none;
  hostsim::List<bool> nothing;
  // An empty list gives an empty answer and a warning, whereas a menu for no files turns
  // everything on.
  EXPECT_EQ(object->GetOperationAvailability(2, none, nothing), 0);
  EXPECT_EQ(nothing.Items(), std::vector<bool>{});
  EXPECT_EQ(events, (Strings{L"log: Warning: no file in the list"}));
}

TEST_F(Catalogue, NamesAndEffectsThroughTheObject) {
  EXPECT_STREQ(object->GetOperationName(9), L"History");
  // EXPECT_STREQ tells a null pointer from an empty string, so an unknown id has to give a real,
  // empty text.
  for (unsigned int id : {10u, 11u, 12u, 13u}) {
    EXPECT_STREQ(object->GetOperationName(id), L"") << id;
  }
  EXPECT_EQ(object->GetOperationEffect(1), 2u);
  for (unsigned int id : {3u, 4u, 5u, 6u, 8u}) {
    EXPECT_EQ(object->GetOperationEffect(id), 1u) << id;
  }
  // Ids from 10 up name no operation and share the effect 0 with Add, Checkout, Diff and History.
  for (unsigned int id : {0u, 2u, 7u, 9u, 10u, 11u, 12u}) {
    EXPECT_EQ(object->GetOperationEffect(id), 0u) << id;
  }
}

} // namespace
