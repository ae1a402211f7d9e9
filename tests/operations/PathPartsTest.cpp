// Path splitting in both path styles, whatever the build.
#include <gtest/gtest.h>

#include "plugin/PathParts.h"

namespace {

// Checks that a path splits into drive, directory, name and extension by the style passed in, so
// both styles run on either build. Each table row goes through SplitPath, and the parts that come
// out then serve as the reference for PathLocation and PathFileName, which must cut at the same
// place. FindExtension and WithFinalSeparator have cases of their own, as the first also deals
// with blanks and the second with empty folders.
struct SplitCase {
  const wchar_t* path;
  PathStyle style;
  PathParts parts;
};

// Only the last dot of the last component starts the extension: "a b.c.wav" gives "a b.c" and
// ".wav", while the dot in W.S belongs to a folder. In Posix style a colon and a backslash are
// ordinary characters, so "C:x\y" is a name.
TEST(PathParts, SplitsAsTheSystemDoes) {
  const SplitCase cases[] = {
      {L"C:\\WS\\Audio\\a.wav", WindowsPathStyle, {L"C:", L"\\WS\\Audio\\", L"a", L".wav"}},
      {L"C:\\WS\\Audio\\a b.c.wav", WindowsPathStyle, {L"C:", L"\\WS\\Audio\\", L"a b.c", L".wav"}},
      {L"C:/WS/Audio/a.wav", WindowsPathStyle, {L"C:", L"/WS/Audio/", L"a", L".wav"}},
      {L"C:\\WS\\", WindowsPathStyle, {L"C:", L"\\WS\\", L"", L""}},
      {L"C:a.wav", WindowsPathStyle, {L"C:", L"", L"a", L".wav"}},
      {L"\\\\server\\share\\a", WindowsPathStyle, {L"", L"\\\\server\\share\\", L"a", L""}},
      {L"C:\\W.S\\noext", WindowsPathStyle, {L"C:", L"\\W.S\\", L"noext", L""}},
      {L"C:\\WS\\.hidden", WindowsPathStyle, {L"C:", L"\\WS\\", L"", L".hidden"}},
      {L"a.wav", WindowsPathStyle, {L"", L"", L"a", L".wav"}},
      {L"", WindowsPathStyle, {L"", L"", L"", L""}},
      {L"/ws/Audio/a.wav", PosixPathStyle, {L"", L"/ws/Audio/", L"a", L".wav"}},
      {L"/ws/C:x\\y.wav", PosixPathStyle, {L"", L"/ws/", L"C:x\\y", L".wav"}},
      {L"/", PosixPathStyle, {L"", L"/", L"", L""}},
  };
  for (const auto& c : cases) {
    const PathParts parts = SplitPath(c.path, c.style);
    EXPECT_EQ(parts.drive, c.parts.drive) << c.path;
    EXPECT_EQ(parts.directory, c.parts.directory) << c.path;
    EXPECT_EQ(parts.name, c.parts.name) << c.path;
    EXPECT_EQ(parts.extension, c.parts.extension) << c.path;
    // Nothing may be lost or normalised: "C:/WS/Audio/a.wav" keeps its forward slashes, and the
    // directory keeps its final separator.
    EXPECT_EQ(parts.drive + parts.directory + parts.name + parts.extension, c.path);
    EXPECT_EQ(PathLocation(c.path, c.style), parts.drive + parts.directory) << c.path;
    EXPECT_EQ(PathFileName(c.path, c.style), parts.name + parts.extension) << c.path;
  }
}

TEST(PathParts, ExtensionAsTheSystemsLookupFindsIt) {
  const struct {
    const wchar_t* path;
    PathStyle style;
    const wchar_t* extension;
  } cases[] = {
      {L"C:\\WS\\Audio\\a.wav", WindowsPathStyle, L".wav"},
      {L"C:\\WS\\Audio\\a b.WAV", WindowsPathStyle, L".WAV"},
      {L"C:\\WS\\a.tar.wav", WindowsPathStyle, L".wav"},
      {L"C:\\W.S\\noext", WindowsPathStyle, L""},
      {L"C:\\WS\\a.wav x", WindowsPathStyle, L""}, // a blank after the dot ends the extension
      {L"C:\\WS\\a.", WindowsPathStyle, L"."},
      {L"/ws/a.wav", PosixPathStyle, L".wav"},
      {L"/w.s/noext", PosixPathStyle, L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindExtension(c.path, c.style), c.extension) << c.path;
  }
}

TEST(PathParts, FinalSeparatorIsAddedOnceAndNotToAnEmptyFolder) {
  EXPECT_EQ(WithFinalSeparator(L"C:\\Dest", WindowsPathStyle), L"C:\\Dest\\");
  EXPECT_EQ(WithFinalSeparator(L"C:\\Dest\\", WindowsPathStyle), L"C:\\Dest\\");
  // An empty folder stays empty, because a lone separator would name the root.
  EXPECT_EQ(WithFinalSeparator(L"", WindowsPathStyle), L"");
  EXPECT_EQ(WithFinalSeparator(L"/dest", PosixPathStyle), L"/dest/");
  EXPECT_EQ(WithFinalSeparator(L"/", PosixPathStyle), L"/");
}

} // namespace
