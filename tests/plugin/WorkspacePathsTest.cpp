// Workspace-relative paths and the depth of a path, in this build's path form.
#include <gtest/gtest.h>

#include "NativePath.h"
#include "WholeAnswer.h"
#include "plugin/WorkspacePaths.h"

namespace {

TEST(WorkspaceRelativePath, Table) {
  struct Case {
    const wchar_t* path;
    const wchar_t* root;
    const wchar_t* relative;
  };
  const Case cases[] = {
      {L"C:\\WS\\Audio\\a.wav", L"C:\\WS", L"\\Audio\\a.wav"},
      {L"c:\\ws\\Audio\\a.wav", L"C:\\WS\\", L"\\Audio\\a.wav"},
      // The rest keeps its letter case; only the root part is compared without it.
      {L"C:\\ws\\AUDIO\\A.wav", L"c:\\WS", L"\\AUDIO\\A.wav"},
      {L"C:\\WS\\M\u00fcsik\\caf\u00e9 \u65e5\u672c.wav", L"C:\\WS",
       L"\\M\u00fcsik\\caf\u00e9 \u65e5\u672c.wav"},
      // No check that the root ends at a path boundary.
      {L"C:\\WSX\\a.wav", L"C:\\WS", L"X\\a.wav"},
      {L"D:\\a.wav", L"C:\\WS", L"\\"},
      {L"C:\\WS", L"C:\\WS\\", L"\\"},
      {L"C:\\WS", L"C:\\WS", L"\\"},
      {L"C:\\W", L"C:\\WS", L"\\"},
      {L"", L"C:\\WS", L"\\"},
      {L"C:\\WS\\a.wav", L"", L"\\"},
      // Only one trailing separator of the root is dropped.
      {L"C:\\WS\\\\a.wav", L"C:\\WS\\\\", L"\\a.wav"},
  };
  for (const auto& c : cases) {
    const std::wstring path = Native(c.path);
    const std::wstring root = Native(c.root);
    SCOPED_TRACE(testing::Message() << "case of relative "
                                    << testing::PrintToString(std::wstring(c.relative)));
    EXPECT_EQ(WorkspaceRelativePath(path, root), Native(c.relative));
    EXPECT_EQ(WorkspaceRelativeView(path, root), Native(c.relative));
  }
}

TEST(PathWithin, Table) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
    bool within;
  };
  const Case cases[] = {
      {L"C:\\WS\\Audio\\a.wav", L"C:\\WS", true},
      {L"C:\\WS", L"C:\\WS", true},
      {L"C:\\WS\\", L"C:\\WS", true},
      {L"C:\\WS", L"C:\\WS\\", true},
      {L"c:\\ws\\AUDIO\\caf\u00e9.wav", L"C:\\WS\\audio", true},
      {L"C:\\WS\\\\Audio\\a.wav", L"C:\\WS\\Audio", true},
      {L"C:\\WS\\Audio\\a.wav", L"C:\\WS\\\\Audio", true},
      // A folder ends at a separator: a longer name beside it is not inside.
      {L"C:\\WSX\\a.wav", L"C:\\WS", false},
      {L"C:\\W", L"C:\\WS", false},
      {L"D:\\WS\\a.wav", L"C:\\WS", false},
      {L"C:\\WS\\a.wav", L"", false},
      {L"C:\\WS\\a.wav", L"\\", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathWithin(Native(c.path), Native(c.folder)), c.within)
        << testing::PrintToString(std::wstring(c.path)) << " in "
        << testing::PrintToString(std::wstring(c.folder));
  }
}

// A file that the status match finds under one spelling of its folder finds its workspace-relative
// path (and so its lock owner) under the other, and lies within it; a pair that the status match tells
// apart is apart for the paths too. Letters fold one to one, as Windows matches names: never into two.
TEST(WorkspacePaths, IgnoreLetterCaseExactlyAsTheStatusMatchDoes) {
  struct Case {
    const wchar_t* printed;   // the folder as the client prints it
    const wchar_t* requested; // as the host or the settings write it
    bool same;
  };
  const Case cases[] = {
      {L"C:\\WS\\Audio", L"c:\\ws\\AUDIO", true},
      {L"C:\\WS\\\u00c9quipe", L"C:\\WS\\\u00e9quipe", true},                           // accented Latin
      {L"C:\\WS\\\u0389\u03c7\u03bf\u03c2", L"C:\\WS\\\u03ae\u03a7\u039f\u03a3", true}, // Greek, final sigma
      {L"C:\\WS\\\u0417\u0432\u0443\u043a", L"C:\\WS\\\u0437\u0412\u0423\u041a", true}, // Cyrillic
      {L"C:\\WS\\\uff21\uff55\uff44", L"C:\\WS\\\uff41\uff35\uff24", true},             // fullwidth Latin
      {L"C:\\WS\\STRASSE", L"C:\\WS\\stra\u00dfe", false},
      {L"C:\\WS\\\u00c4rger", L"C:\\WS\\Arger", false},
  };
  for (const Case& c : cases) {
    for (const bool swapped : {false, true}) {
      const std::wstring printed = Native(swapped ? c.requested : c.printed);
      const std::wstring requested = Native(swapped ? c.printed : c.requested);
      const std::wstring file = Native(L"\\a.wav");
      SCOPED_TRACE(testing::Message()
                   << testing::PrintToString(printed) << " and " << testing::PrintToString(requested));
      std::vector<StatusFlags> flags;
      whole_answer::MatchFilesStatus({L"CH#~#~#" + printed + file}, {requested + file}, flags);
      EXPECT_EQ(flags.at(0) == StatusFlags::Changed, c.same);
      EXPECT_EQ(WorkspaceRelativePath(printed + file, requested) == file, c.same);
      EXPECT_EQ(WorkspaceRelativeView(requested + file, printed) == file, c.same);
      EXPECT_EQ(PathWithin(printed + file, requested), c.same);
    }
  }
}

TEST(BackslashDepth, Table) {
  struct Case {
    const wchar_t* path;
    std::size_t depth;
  };
  const Case cases[] = {
      {L"C:\\WS\\Audio", 2},
      {L"C:\\WS\\Audio\\a.wav", 3},
      {L"C:\\WS\\\\Audio", 2},
      {L"\\\\server\\share", 2},
      {L"C:\\WS\\Audio\\", 3},
      {L"C:", 0},
      {L"", 0},
      {L"\\", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BackslashDepth(Native(c.path)), c.depth) << testing::PrintToString(std::wstring(c.path));
  }
}

} // namespace
