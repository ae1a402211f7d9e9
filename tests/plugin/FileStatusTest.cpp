// File status, lock owners and icons through the object, against a real workspace, with the client
// commands each request costs.
#include "ObjectFixture.h"

#include <filesystem>

#include "BuildPaths.h"
#include "Text.h"
#include "platform/path_style.h"

namespace {

using Strings = std::vector<std::wstring>;

// Paths relative to the workspace, one for each state that SetUp produces. The tests request
// status, icons or both through the plug-in object and then compare Sent(), the client commands
// since the previous Sent(). What a request costs depends on two things the object remembers
// between calls, the status cache and the map of lock owners, so the order of requests within a
// test matters.
constexpr const char* Changed = "Audio/b c.wav";
constexpr const char* Unchanged = "Audio/a.wav";
constexpr const char* Locked = "Audio/locked.wav";
constexpr const char* Accented = "Audio/Sub dir/caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.wav";
constexpr const char* Private = "Audio/new take.wav";
constexpr const char* Edited = "Audio/edited.wav";
constexpr const char* Removed = "Audio/removed.wav";
constexpr const char* Renamed = "Audio/renamed.wav";
constexpr const char* Ignored = "Audio/scratch.tmp";

// A workspace with one file in each state that the status shows, and a lock that bob holds.
class FileStatus : public ObjectTest {
protected:
  void SetUp() override {
    ObjectTest::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    // Everything that is to be controlled is committed before any change. Private and Ignored are
    // left out, so they stay unknown to the client.
    Commit({Changed, Unchanged, Locked, Accented, Edited, Removed, "Audio/old name.wav", "Music/theme.wav"});
    Write(Changed, "a second version");
    Write(Accented, "a second version");
    Write(Private, "not yet added");
    // The rule must be in place before a status is read, or scratch.tmp would show as merely
    // private.
    Write(ws, ".trcsim/ignore.conf", "*.tmp\n");
    Write(Ignored, "scratch");
    // Bob's checkout in the second workspace takes the lock. Alice then writes her own copy
    // without a checkout, which gives a changed file that someone else has locked.
    Client(ws2, "checkout " + Quote(In(ws2, Locked)));
    Write(Locked, "alice changes it anyway");
    Client("checkout " + Quote(In(ws, Edited)));
    Write(Edited, "checked out and changed");
    // Removed and moved through the client, so the states are Deleted and Moved and not those of a
    // file missing on disk.
    Client("remove " + Quote(In(ws, Removed)));
    Client("move " + Quote(In(ws, "Audio/old name.wav")) + " " + Quote(In(ws, Renamed)));
    // A changed file in a second folder, for requests that span folders and for the status of a
    // directory.
    Write("Music/theme.wav", "changed");
  }
};

TEST_F(FileStatus, FirstRequestForOneFileSendsTheLockListAndItsStatusThenOnlyItsStatus) {
  Initialize();
  const std::wstring file = File(Changed);
  EXPECT_EQ(Status({file}), (std::vector<StatusRow>{{file, L"Controlled / Changed", L""}}));
  // The lock list is read once, ahead of the first status, and then kept. The status of the file
  // itself is asked anew each time, because a request for one file does not fill the cache.
  EXPECT_EQ(Sent(), (Strings{LockList(), StatusOf(file)}));

  EXPECT_EQ(Status({file}), (std::vector<StatusRow>{{file, L"Controlled / Changed", L""}}));
  EXPECT_EQ(Sent(), (Strings{StatusOf(file)}));
}

TEST_F(FileStatus, EachStateShowsItsTextForOneFileAndForSeveral) {
  Initialize();
  const std::vector<StatusRow> expected = {
      {File(Changed), L"Controlled / Changed", L""},
      {File(Unchanged), L"Controlled", L""},
      {File(Accented), L"Controlled / Changed", L""},
      {File(Private), L"Private", L""},
      {File(Ignored), L"Private / Ignored", L""},
      // Her own checkout of a lockable file takes its lock.
      {File(Edited), L"Controlled / Checked-out / Changed", L"Locked by alice"},
      {File(Removed), L"Controlled / Deleted", L""},
      {File(Renamed), L"Controlled / Moved", L""},
      {File(Locked), L"Controlled / Changed", L"Locked by bob"},
  };
  Strings files;
  for (const auto& row : expected) {
    files.push_back(row.file);
  }
  EXPECT_EQ(Status(files), expected);
  // The file in "Sub dir" lies below Audio as well, so Audio is the common folder of all nine. The
  // root is asked in addition, as the list holds private files.
  EXPECT_EQ(Sent(), (Strings{LockList(), StatusOf(File("Audio")), StatusOf(root)}));

  // The same rows must come back when each file is asked for alone, by its own status. No lock
  // list is sent, since the request above has read it.
  for (const auto& row : expected) {
    EXPECT_EQ(Status({row.file}), (std::vector<StatusRow>{row}));
    EXPECT_EQ(Sent(), (Strings{StatusOf(row.file)}));
  }
}

TEST_F(FileStatus, AfterMissingFilesASingleFileCostsNoCommand) {
  Initialize();
  hostsim::StringList none;
  hostsim::StringList missing;
  EXPECT_EQ(object->GetMissingFiles(none, missing), 0);
  // This call asks for the root's status first and the lock list second, the reverse of a status
  // request, and leaves both caches filled.
  EXPECT_EQ(Sent(), (Strings{StatusOf(root), LockList()}));

  EXPECT_EQ(Status({File(Changed)}), (std::vector<StatusRow>{{File(Changed), L"Controlled / Changed", L""}}));
  // A fresh cache lists every item with a state, so a file it lacks is controlled and unchanged.
  EXPECT_EQ(Status({File(Unchanged)}), (std::vector<StatusRow>{{File(Unchanged), L"Controlled", L""}}));
  EXPECT_EQ(Status({File(Renamed)}), (std::vector<StatusRow>{{File(Renamed), L"Controlled / Moved", L""}}));
  EXPECT_EQ(Status({File(Locked)}),
            (std::vector<StatusRow>{{File(Locked), L"Controlled / Changed", L"Locked by bob"}}));
  // Four requests, one of them with a lock owner, and no command for any of them.
  EXPECT_EQ(Sent(), Strings{});
}

TEST_F(FileStatus, TwoFilesOfOneFolderCostOneStatusOfThatFolder) {
  Initialize();
  const Strings files{File(Changed), File(Unchanged)};
  const std::vector<StatusRow> expected{{File(Changed), L"Controlled / Changed", L""},
                                        {File(Unchanged), L"Controlled", L""}};
  EXPECT_EQ(Status(files), expected);
  EXPECT_EQ(Sent(), (Strings{LockList(), StatusOf(File("Audio"))}));
  // The same request again saves only the lock list: the folder's status was not kept from the
  // first time.
  EXPECT_EQ(Status(files), expected);
  EXPECT_EQ(Sent(), (Strings{StatusOf(File("Audio"))}));
  // Files of two folders of the project root: the root.
  (void)Status({File(Changed), File("Music/theme.wav")});
  EXPECT_EQ(Sent(), (Strings{StatusOf(root)}));
}

TEST_F(FileStatus, TheLockOwnerShowsForTheExactRelativePathAndNotForAnotherLetterCase) {
  Initialize();
  const std::wstring exact = File(Locked);
  // The folder differs in letter case too. The single status of Audio expected below shows that
  // both spellings count as one folder; otherwise the common folder would be the root.
  const std::wstring otherCase = File("audio/locked.wav");
  // The status matches both spellings; the owner only the one the client printed.
  EXPECT_EQ(Status({exact, otherCase}),
            (std::vector<StatusRow>{{exact, L"Controlled / Changed", L"Locked by bob"},
                                    {otherCase, L"Controlled / Changed", L""}}));
  EXPECT_EQ(Status({exact}), (std::vector<StatusRow>{{exact, L"Controlled / Changed", L"Locked by bob"}}));
  EXPECT_EQ(Sent(), (Strings{LockList(), StatusOf(File("Audio")), StatusOf(exact)}));
}

TEST_F(FileStatus, IconsOfEachStateAskTheClientEvenWhenTheCacheHoldsTheFile) {
  Initialize();
  hostsim::StringList none;
  hostsim::StringList missing;
  EXPECT_EQ(object->GetMissingFiles(none, missing), 0);
  (void)Sent();

  // Even one file costs the status of its folder here, where a status request would ask for the
  // file itself or, with this fresh cache, for nothing.
  EXPECT_EQ(Icons({File(Changed)}), (std::vector<IconRow>{{File(Changed), 2009, L"Changed"}}));
  EXPECT_EQ(Sent(), (Strings{StatusOf(File("Audio"))}));

  // Each file gets one icon, so a state that combines several has to pick: Edited is both checked
  // out and changed, and shows as Checked-out. The private file still has a row, with icon 0.
  EXPECT_EQ(
      Icons({File(Unchanged), File(Private), File(Ignored), File(Edited), File(Removed), File(Renamed)}),
      (std::vector<IconRow>{{File(Unchanged), 2011, L"Controlled"},
                            {File(Private), 0, L"(null)"},
                            {File(Ignored), 2008, L"Ignored"},
                            {File(Edited), 2005, L"Checked-out"},
                            {File(Removed), 2007, L"Deleted"},
                            {File(Renamed), 2014, L"Moved"}}));
  EXPECT_EQ(Sent(), (Strings{StatusOf(File("Audio")), StatusOf(root)}));
}

TEST_F(FileStatus, StatusAndIconsReadTheLockMapAsItStands) {
  Initialize();
  const Strings files{File(Locked), File(Edited)};
  // Makes the combined call and checks the icons itself, since they do not depend on the lock map.
  // It returns the status rows, whose owners are what differs between the two uses.
  auto both = [&] {
    hostsim::StringList list(files);
    StatusMap statusMap;
    IconMap iconMap;
    EXPECT_EQ(object->GetFileStatusAndIcons(list, statusMap, iconMap, 0), 0);
    EXPECT_EQ(Rows(iconMap),
              (std::vector<IconRow>{{File(Locked), 2009, L"Changed"}, {File(Edited), 2005, L"Checked-out"}}));
    return Rows(statusMap);
  };
  // Stale and never refreshed here: no owner yet, and no lock list sent.
  EXPECT_EQ(both(), (std::vector<StatusRow>{{File(Locked), L"Controlled / Changed", L""},
                                            {File(Edited), L"Controlled / Checked-out / Changed", L""}}));
  // One command serves both maps.
  EXPECT_EQ(Sent(), (Strings{StatusOf(File("Audio"))}));

  (void)Status({File(Locked)});
  (void)Sent();
  // Only the locked file was asked for in between, yet Edited has its owner now as well: the lock
  // list is read for the whole repository, not per file.
  EXPECT_EQ(both(), (std::vector<StatusRow>{
                        {File(Locked), L"Controlled / Changed", L"Locked by bob"},
                        {File(Edited), L"Controlled / Checked-out / Changed", L"Locked by alice"}}));
  EXPECT_EQ(Sent(), (Strings{StatusOf(File("Audio"))}));
}

TEST_F(FileStatus, AnEmptyListWarnsInTheLogWhileTheIconRequestsStillAskTheRoot) {
  Initialize();
  // Drops what Initialize logged, so that the comparison below sees this request alone.
  events.clear();
  EXPECT_EQ(Status({}), std::vector<StatusRow>{});
  EXPECT_EQ(events, (Strings{L"log: Warning: no file in the list"}));
  // The lock list is refreshed before the files are looked at, so even an empty request costs it,
  // but no status follows.
  EXPECT_EQ(Sent(), (Strings{LockList()}));

  // For icons an empty list has the root as its common folder, so the status is asked although
  // there is no row to fill.
  EXPECT_EQ(Icons({}), std::vector<IconRow>{});
  EXPECT_EQ(Sent(), (Strings{StatusOf(root)}));
}

TEST_F(FileStatus, ASingleDirectoryGetsTheStateOfTheLastLineOfItsStatus) {
  Initialize();
  const std::wstring music = File("Music");
  // Music holds nothing but the changed theme.wav, so that file's state becomes the directory's.
  EXPECT_EQ(Status({music}), (std::vector<StatusRow>{{music, L"Controlled / Changed", L""}}));
  EXPECT_EQ(Sent(), (Strings{LockList(), StatusOf(music)}));
}

TEST_F(FileStatus, AFreshCacheAnswersUntilTheNextRefill) {
  Initialize();
  hostsim::StringList none;
  hostsim::StringList missing;
  EXPECT_EQ(object->GetMissingFiles(none, missing), 0);
  // Run directly, past the plug-in object, so nothing tells the object that its caches are out of
  // date.
  Client("checkout " + Quote(In(ws, Unchanged)));
  (void)Sent();
  // The client's change is not seen, and costs no command, until the caches are filled again.
  EXPECT_EQ(Status({File(Unchanged)}), (std::vector<StatusRow>{{File(Unchanged), L"Controlled", L""}}));
  EXPECT_EQ(Sent(), Strings{});
  // Asks the client again although the caches are still fresh. The state and the owner both change
  // below, so this refills the lock map as well as the status cache.
  EXPECT_EQ(object->GetMissingFiles(none, missing), 0);
  EXPECT_EQ(Status({File(Unchanged)}),
            (std::vector<StatusRow>{{File(Unchanged), L"Controlled / Checked-out", L"Locked by alice"}}));
}

TEST_F(FileStatus, ALockListThatFailsShowsNoOwnerAndSaysWhyInTheLog) {
  Initialize();
  // Without its repository the client still knows the workspace's states, but not its locks.
  const std::filesystem::path repositoryPath = std::filesystem::u8path(repository);
  std::filesystem::path away = repositoryPath;
  // Appends to the name itself; the operator /= would make a path inside the repository, to which
  // it could not be moved.
  away += ".away";
  std::filesystem::rename(repositoryPath, away);
  events.clear();
  EXPECT_EQ(Status({File(Locked), File(Edited)}),
            (std::vector<StatusRow>{{File(Locked), L"Controlled / Changed", L""},
                                    {File(Edited), L"Controlled / Checked-out / Changed", L""}}));
  // The failure is reported once, between a begin and an end line, and the request itself still
  // succeeds with the states it could read.
  EXPECT_EQ(events,
            (Strings{L"log: begin", L"log: lock list command returned non-zero result code", L"log: end 1"}));
  // Counted as read: the next request neither asks again nor repeats the message.
  events.clear();
  (void)Sent();
  EXPECT_EQ(Status({File(Locked)}), (std::vector<StatusRow>{{File(Locked), L"Controlled / Changed", L""}}));
  EXPECT_EQ(Sent(), (Strings{StatusOf(File(Locked))}));
  EXPECT_EQ(events, Strings{});
  // Puts the repository back where the fixture made it. The checks above are EXPECT and not
  // ASSERT, so this line is reached even when one of them fails.
  std::filesystem::rename(away, repositoryPath);
}

TEST_F(FileStatus, AFileWhoseStatusCannotBeReadShowsControlledAndTheLogSaysWhy) {
  Initialize();
  const std::wstring outside = Wide(folder) + platform::PathSeparator + L"outside.wav";
  events.clear();
  // The request does not fail: the file falls back to Controlled, the same text an unchanged file
  // gets, so only the log tells the two apart. The log names the file on the line after the
  // message.
  EXPECT_EQ(Status({outside}), (std::vector<StatusRow>{{outside, L"Controlled", L""}}));
  EXPECT_EQ(events, (Strings{L"log: begin", L"log: status command returned non-zero result code",
                             L"log: " + outside, L"log: end 1"}));
}

// A host's list may hold a null pointer: it is skipped, and every other file is answered as usual.
TEST_F(FileStatus, ANullEntryOfTheHostsListIsSkipped) {
  Initialize();
  // Adds raw pointers one by one, because a list built from std::wstring values could not hold a
  // null.
  const auto listOf = [](const std::vector<const wchar_t*>& values) {
    auto list = std::make_unique<hostsim::StringList>();
    for (const wchar_t* value : values) {
      list->AddTail(value);
    }
    return list;
  };
  // Kept in variables because the lists below are built from bare pointers into these strings.
  const std::wstring changed = File(Changed);
  const std::wstring unchanged = File(Unchanged);
  const auto several = listOf({changed.c_str(), nullptr, unchanged.c_str()});
  StatusMap statusMap;
  IconMap iconMap;
  EXPECT_EQ(object->GetFileStatus(*several, statusMap, 0), 0);
  EXPECT_EQ(Rows(statusMap), (std::vector<StatusRow>{{changed, L"Controlled / Changed", L""},
                                                     {unchanged, L"Controlled", L""}}));
  EXPECT_EQ(object->GetFileStatusIcons(*several, iconMap, 0), 0);
  EXPECT_EQ(Rows(iconMap).size(), 2u);
  hostsim::List<bool> controlled;
  EXPECT_EQ(object->GetControlledStates(*several, controlled), 0);
  // Two answers for three entries: a null takes no place in the result, so after one the indexes
  // of the list and of the answers no longer match.
  EXPECT_EQ(controlled.GetCount(), 2u);
  (void)Sent();

  // One file beside a null is a selection of one file: its own status, its own menu.
  const auto one = listOf({nullptr, changed.c_str()});
  hostsim::List<AK::Wwise::ISourceControl::OperationEntry> menu;
  EXPECT_EQ(object->GetOperationList(0, *one, menu), 0);
  hostsim::List<bool> allowed;
  EXPECT_EQ(object->GetOperationAvailability(2, *one, allowed), 0);
  EXPECT_EQ(allowed.GetCount(), 1u);
  // One status for the menu and one for the availability, each of the file itself. Had the null
  // been counted, these would be requests for several files and would ask for a folder.
  EXPECT_EQ(Sent(), (Strings{StatusOf(changed), StatusOf(changed)}));

  // Nothing but nulls is no file at all.
  const auto none = listOf({nullptr});
  events.clear();
  StatusMap noEntries;
  EXPECT_EQ(object->GetFileStatus(*none, noEntries, 0), 0);
  EXPECT_TRUE(Rows(noEntries).empty());
  // The same warning as for an empty list.
  EXPECT_EQ(events, (Strings{L"log: Warning: no file in the list"}));
  EXPECT_EQ(object->PerformOperation(2, *none, nullptr), nullptr);
  EXPECT_EQ(object->PerformOperation(2, *one, nullptr), nullptr);
  // Only the second operation reached the client, with the null left out of its command line. The
  // operation on nulls alone returned nullptr as well and sent nothing, and neither did the status
  // request before it.
  EXPECT_EQ(Sent(), (Strings{L"checkout \"" + changed + L"\""}));
}

} // namespace
