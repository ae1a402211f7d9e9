// The object's preferences across a terminate and a new initialise, and a client that does not start.
#include "ObjectFixture.h"

#include "BuildPaths.h"

namespace {

using Strings = std::vector<std::wstring>;

using Lifecycle = ObjectTest;

Strings PreferenceWrites(const Strings& events) {
  Strings writes;
  for (const auto& event : events) {
    if (event.starts_with(L"pref-write: ")) {
      writes.push_back(event.substr(12));
    }
  }
  return writes;
}

TEST_F(Lifecycle, PreferencesSurviveATerminateAndANewInitialise) {
  Commit({"Audio/a.wav"});
  Write("Audio/a.wav", "changed");
  const std::wstring preferenceFile = Wide(In(folder, "preferences.txt"));
  utilities->Preferences().Open(preferenceFile);
  utilities->Preferences().SetString(L"Version 1\\MergetoolPath", L"C:\\Tools\\m\u00e9rge tool.exe");
  utilities->Preferences().SetInt(L"Version 1\\UseWaveViewer", 1);
  Initialize();
  object->Terminate();
  initialized = false;
  const Strings written{
      L"Version 1\\Workspace = \"" + root + L"\"", L"Version 1\\Project = \"" + root + L"\"",
      L"Version 1\\TrcPath = \"" + std::wstring(buildpaths::TrcSimPath()) + L"\"",
      L"Version 1\\MergetoolPath = \"C:\\Tools\\m\u00e9rge tool.exe\"", L"Version 1\\UseWaveViewer = 1"};
  EXPECT_EQ(PreferenceWrites(events), written);
  object->Destroy();

  // A new host session reads the same file; the new object finds its workspace through it alone.
  events.clear();
  utilities =
      std::make_unique<hostsim::HostUtilities>([this](const std::wstring& line) { events.push_back(line); });
  utilities->Preferences().Open(preferenceFile);
  object = library->Create({0x5A3C9E21, 0x4B7D, 0x4F18, {0x9C, 0x62, 0xD0, 0xE4, 0xA7, 0xB3, 0x1F, 0x95}});
  ASSERT_NE(object, nullptr);
  object->Initialize(utilities.get());
  initialized = true;
  EXPECT_EQ(Status({File("Audio/a.wav")}),
            (std::vector<StatusRow>{{File("Audio/a.wav"), L"Controlled / Changed", L""}}));
  object->Terminate();
  initialized = false;
  EXPECT_EQ(PreferenceWrites(events), written);
}

// The host reads string preferences through a buffer of 260 characters: a longer stored value arrives
// cut short, and writing that back at Terminate would lose the rest of a setting nobody changed.
TEST_F(Lifecycle, AValueThatFilledTheReadBufferIsLeftAsTheStoreHoldsIt) {
  const auto padded = [&](std::size_t length) {
    std::wstring path = Wide(In(folder, "tools/"));
    path.resize(length, L'x');
    return path;
  };
  const struct {
    std::wstring trcPath;
    bool writtenBack;
  } cases[] = {
      {padded(300), false},
      {padded(259), false}, // it filled the buffer: the read cannot tell whether it was cut
      {padded(258), true},
      {buildpaths::TrcSimPath(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trcPath.size());
    InitializeWith(root, root, c.trcPath);
    events.clear();
    object->Terminate();
    initialized = false;
    EXPECT_EQ(utilities->Preferences().GetString(L"Version 1\\TrcPath"), c.trcPath);
    Strings trcPathWrites;
    for (const auto& write : PreferenceWrites(events)) {
      if (write.starts_with(L"Version 1\\TrcPath = ")) {
        trcPathWrites.push_back(write);
      }
    }
    EXPECT_EQ(trcPathWrites,
              c.writtenBack ? Strings{L"Version 1\\TrcPath = \"" + c.trcPath + L"\""} : Strings{});
    EXPECT_EQ(PreferenceWrites(events).size(), c.writtenBack ? 5u : 4u) << "the others are written as before";
  }
}

TEST_F(Lifecycle, OnlyTheValueOneTurnsTheWaveViewerOn) {
  for (const int stored : {2, 0, -1}) {
    utilities->Preferences().SetInt(L"Version 1\\UseWaveViewer", stored);
    Initialize();
    events.clear();
    object->Terminate();
    initialized = false;
    const Strings writes = PreferenceWrites(events);
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes[4], L"Version 1\\UseWaveViewer = 0") << stored;
  }
}

TEST_F(Lifecycle, WithoutStoredPreferencesFourEmptyTextsAndZeroAreWrittenBack) {
  // The client is then "trc" from the search path in the host's folder; whether it starts does not
  // matter for what is written back.
  object->Initialize(utilities.get());
  object->Terminate();
  EXPECT_EQ(
      PreferenceWrites(events),
      (Strings{L"Version 1\\Workspace = \"\"", L"Version 1\\Project = \"\"", L"Version 1\\TrcPath = \"\"",
               L"Version 1\\MergetoolPath = \"\"", L"Version 1\\UseWaveViewer = 0"}));
}

TEST_F(Lifecycle, ASessionThatDidNotStartAnswersOneEverywhereAndSendsNothing) {
  Commit({"Audio/a.wav"});
  InitializeWith(root, root, Wide(In(folder, "no such client")));
  const Strings one{File("Audio/a.wav")};
  const Strings two{File("Audio/a.wav"), File("Audio/b.wav")};
  EXPECT_EQ(Status(one, 1), std::vector<StatusRow>{});
  EXPECT_EQ(Status(two, 1), std::vector<StatusRow>{});
  EXPECT_EQ(Icons(one, 1), std::vector<IconRow>{});
  {
    hostsim::StringList list(two);
    StatusMap statusMap;
    IconMap iconMap;
    EXPECT_EQ(object->GetFileStatusAndIcons(list, statusMap, iconMap, 0), 1);
    EXPECT_TRUE(statusMap.IsEmpty());
    EXPECT_TRUE(iconMap.IsEmpty());
  }
  for (const auto& files : {one, two}) {
    hostsim::StringList list(files);
    hostsim::List<AK::Wwise::ISourceControl::OperationEntry> operations;
    EXPECT_EQ(object->GetOperationList(0, list, operations), 1);
    EXPECT_TRUE(operations.IsEmpty());
    hostsim::List<bool> allowed;
    EXPECT_EQ(object->GetOperationAvailability(2, list, allowed), 1);
    EXPECT_TRUE(allowed.IsEmpty());
    hostsim::List<bool> controlled;
    EXPECT_EQ(object->GetControlledStates(list, controlled), 1);
    EXPECT_TRUE(controlled.IsEmpty());
  }
  hostsim::StringList changed;
  StatusMap changedMap;
  EXPECT_EQ(object->GetChangedFiles(0, nullptr, changed, changedMap), 1);
  EXPECT_TRUE(changed.IsEmpty());
  // The missing files report nothing, failures included.
  hostsim::StringList directories({File("Audio")});
  hostsim::StringList missing;
  EXPECT_EQ(object->GetMissingFiles(directories, missing), 0);
  EXPECT_TRUE(missing.IsEmpty());
  EXPECT_EQ(Sent(), Strings{});
}

} // namespace
