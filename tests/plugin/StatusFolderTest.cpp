// A request for files below one folder asks for that folder's status instead of the project root's, and
// the host sees the same statuses, owners, icons and menu entries as the project root's status gives.
#include "ObjectFixture.h"

#include <filesystem>
#include <set>

#include "BuildPaths.h"
#include "Text.h"
#include "commands/LockQuery.h"
#include "commands/StatusParsing.h"
#include "commands/StatusQuery.h"
#include "platform/icons.h"
#include "plugin/OperationTable.h"
#include "plugin/StatusFolder.h"
#include "plugin/StatusText.h"
#include "plugin/WorkspacePaths.h"

namespace {

using Strings = std::vector<std::wstring>;

TEST(StatusFolderOf, IsTheDeepestFolderThatHoldsEveryFileBelowTheRoot) {
  struct Case {
    Strings files;
    std::wstring folder;
  };
  const std::wstring root = L"C:\\WS\\Project";
  const Case cases[] = {
      {{L"C:\\WS\\Project\\Audio\\SFX\\a.wav", L"C:\\WS\\Project\\Audio\\SFX\\b.wav"},
       L"C:\\WS\\Project\\Audio\\SFX"},
      {{L"C:\\WS\\Project\\Audio\\SFX\\a.wav", L"C:\\WS\\Project\\Audio\\Music\\b.wav"},
       L"C:\\WS\\Project\\Audio"},
      {{L"C:\\WS\\Project\\Audio\\SFX\\a.wav"}, L"C:\\WS\\Project\\Audio\\SFX"},
      // A folder is held by its parent, and the names are compared as the file system compares them.
      {{L"C:\\WS\\Project\\Audio\\SFX", L"C:\\WS\\Project\\audio\\sfx\\a.wav"}, L"C:\\WS\\Project\\Audio"},
      {{L"C:\\WS\\Project\\\u00C9t\u00E9\\a.wav", L"C:\\WS\\Project\\\u00E9T\u00C9\\b.wav"},
       L"C:\\WS\\Project\\\u00C9t\u00E9"},
      // A shared start that ends inside a name is no shared folder.
      {{L"C:\\WS\\Project\\Audio\\SFX1\\a.wav", L"C:\\WS\\Project\\Audio\\SFX2\\b.wav"},
       L"C:\\WS\\Project\\Audio"},
      {{L"C:\\WS\\Project\\AudioA\\a.wav", L"C:\\WS\\Project\\AudioB\\b.wav"}, root},
      // Files at the root, files outside it, and none at all: the root.
      {{L"C:\\WS\\Project\\a.wwu", L"C:\\WS\\Project\\b.wwu"}, root},
      {{L"C:\\WS\\Project\\Audio\\a.wav", L"D:\\Elsewhere\\b.wav"}, root},
      {{L"C:\\WS\\Other\\a.wav", L"C:\\WS\\Other\\b.wav"}, root},
      {{}, root},
  };
  for (const Case& c : cases) {
    std::vector<const wchar_t*> texts;
    for (const auto& file : c.files) {
      texts.push_back(file.c_str());
    }
    EXPECT_EQ(StatusFolderOf(texts, root, L'\\'), c.folder) << testing::PrintToString(c.files);
  }
}

// A workspace with a folder of changes, a move through the client and one on disk across folders, a
// private take, a checkout and another user's lock.
class StatusFolder : public ObjectTest {
protected:
  void SetUp() override {
    ObjectTest::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    Commit({"Audio/SFX/door.wav", "Audio/SFX/step.wav", "Audio/SFX/wind.wav", "Audio/SFX/moved.wav",
            "Audio/SFX/local.wav", "Audio/Music/theme.wav", "Audio/Music/intro.wav", "Top.wwu", "Other.wwu"});
    Write("Audio/SFX/step.wav", "changed");
    Client("checkout " + Quote(In(ws, "Audio/Music/intro.wav")));
    Client("move " + Quote(In(ws, "Audio/SFX/moved.wav")) + " " + Quote(In(ws, "Audio/Music/moved.wav")));
    std::filesystem::rename(trcsim::PathFromUtf8(In(ws, "Audio/SFX/local.wav")),
                            trcsim::PathFromUtf8(In(ws, "Audio/Music/local.wav")));
    Write("Audio/Music/new take.wav", "a private take");
    Client(ws2, "checkout " + Quote(In(ws2, "Audio/SFX/wind.wav")));
  }

  // What the host would see of `files` if the project root's status answered: each file's status text
  // and owner, its icon, and menu 0's entries, through a client of its own.
  struct Seen {
    std::vector<StatusRow> status;
    std::vector<IconRow> icons;
    Strings menu;
    bool operator==(const Seen&) const = default;
    friend void PrintTo(const Seen& seen, std::ostream* out) {
      for (const auto& row : seen.status) {
        ::PrintTo(row, out);
        *out << "\n";
      }
      for (const auto& row : seen.icons) {
        ::PrintTo(row, out);
        *out << "\n";
      }
      *out << testing::PrintToString(seen.menu);
    }
  };
  Seen FromTheRoot(const Strings& files) {
    ShellSession reference;
    reference.Configure({buildpaths::TrcSimPath(), root, L""});
    EXPECT_TRUE(reference.Restart().ok);
    std::vector<StatusFlags> flags;
    EXPECT_TRUE(QueryFilesStatus(reference, root, files, flags).ok);
    LockMap locks;
    EXPECT_TRUE(QueryLocks(reference, locks).ok);
    (void)reference.Stop();
    Seen seen;
    SelectionStates states;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const auto owner = locks.find(WorkspaceRelativePath(files[i], root));
      seen.status.push_back(
          {files[i], StatusText(flags[i]), owner == locks.end() ? L"" : LockedByText(owner->second)});
      const auto icon = StatusIcon(flags[i]);
      seen.icons.push_back({files[i], icon ? StatusIconResourceIds[icon->index] : 0,
                            icon ? std::wstring(icon->tooltip) : L"(null)"});
      states.insert(flags[i]);
    }
    for (const std::uint32_t id : MenuOperations(0)) {
      seen.menu.push_back(std::wstring(OperationName(id)) +
                          (IsEntryEnabled(id, states, files.size(), false) ? L" on" : L" off"));
    }
    return seen;
  }
  Seen FromTheObject(const Strings& files) {
    Seen seen;
    seen.status = Status(files);
    seen.icons = Icons(files);
    hostsim::StringList list(files);
    hostsim::List<AK::Wwise::ISourceControl::OperationEntry> operations;
    EXPECT_EQ(object->GetOperationList(0, list, operations), 0);
    for (const auto& entry : operations.Items()) {
      seen.menu.push_back(std::wstring(object->GetOperationName(entry.id)) +
                          (entry.enabled ? L" on" : L" off"));
    }
    return seen;
  }
};

TEST_F(StatusFolder, EverySelectionSeesWhatTheProjectRootsStatusShows) {
  Initialize();
  struct Case {
    const char* what;
    std::vector<const char*> files;
    const char* folder; // whose status the first command asks for; the root when null
  };
  const Case cases[] = {
      {"one folder", {"Audio/SFX/door.wav", "Audio/SFX/step.wav"}, "Audio/SFX"},
      {"sibling folders", {"Audio/SFX/door.wav", "Audio/Music/theme.wav"}, "Audio"},
      {"files at the root", {"Top.wwu", "Other.wwu"}, nullptr},
      {"a file moved through the client, seen from its new folder",
       {"Audio/Music/moved.wav", "Audio/Music/theme.wav"},
       "Audio/Music"},
      {"a file moved on disk, seen from its new folder",
       {"Audio/Music/local.wav", "Audio/Music/theme.wav"},
       "Audio/Music"},
      {"a folder with changes and a file in it", {"Audio/SFX", "Audio/SFX/step.wav"}, "Audio"},
      {"a checkout, a lock and a private take",
       {"Audio/Music/intro.wav", "Audio/SFX/wind.wav", "Audio/Music/new take.wav"},
       "Audio"},
      // Where the file system tells letter cases apart, the folder as the host spells it is not there,
      // and the root answers.
      {"a folder named in another letter case",
       {"audio/sfx/door.wav", "AUDIO/SFX/step.wav"},
       std::filesystem::exists(trcsim::PathFromUtf8(In(ws, "audio/sfx"))) ? "audio/sfx" : nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Strings files;
    for (const char* file : c.files) {
      files.push_back(File(file));
    }
    const Seen expected = FromTheRoot(files);
    (void)Sent();
    EXPECT_EQ(FromTheObject(files), expected);
    Strings sent = Sent();
    std::erase(sent, LockList());
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), StatusOf(c.folder == nullptr ? root : File(c.folder)));
  }
}

} // namespace
