// Where a move into one folder puts each file, and the three reasons that stop it before anything moves.
#include <gtest/gtest.h>

#include <set>

#include "plugin/MovePlanning.h"

namespace {

// One planned move. `existing` plays the part of the disk, and `what` is printed when a check
// fails. An empty `errorLine` marks a case that must succeed, so a failing case needs its line
// filled in.
struct PlanCase {
  const char* what;
  std::vector<std::wstring> files;
  std::wstring folder;
  std::set<std::wstring> existing;
  std::vector<std::wstring> destinations; // when the plan succeeds
  std::wstring errorLine;                 // when it fails
};

// Runs one case without touching the disk: the callback answers from the case's own set, by exact
// spelling.
void ExpectPlan(const PlanCase& c, PathStyle style) {
  std::vector<std::wstring> asked;
  std::vector<std::wstring> destinations;
  const Outcome plan = PlanDestinations(
      c.files, c.folder,
      [&](const std::wstring& path) {
        asked.push_back(path);
        return c.existing.count(path) != 0;
      },
      destinations, style);
  EXPECT_EQ(plan.ok, c.errorLine.empty()) << c.what;
  EXPECT_EQ(plan.Text(), c.errorLine) << c.what;
  // After a failure the output list must be empty. Destinations worked out before the failing file
  // must not remain, or a caller could move part of the files.
  EXPECT_EQ(destinations, plan.ok ? c.destinations : std::vector<std::wstring>{}) << c.what;
}

const std::wstring Exists = L"Error: The following file already exist in the destination directory: ";
// Ends with an open bracket; the cases add the path and the closing ").". The line for an existing
// file ends with the bare path instead.
const std::wstring Multiple =
    L"Error: Multiple files with the same name can't be moved at the same destination (";

TEST(MovePlanning, WindowsPaths) {
  // "C:\" and 247 letters make 250 characters. A separator and "nnnn.wav" bring that to 259, which
  // still fits, and "nnnnn.wav" to 260, which does not. A change of the 247 shifts both boundary
  // cases.
  const std::wstring longFolder = L"C:\\" + std::wstring(247, L'd');
  // When two names collide, the message shows the later file in its own spelling: a.wav followed
  // by A.WAV reports C:\Dest\A.WAV. Files are examined in list order, so a repeated name at the
  // second file wins over an existing destination at the third. An empty file list succeeds with
  // no destinations.
  const PlanCase cases[] = {
      {"into a folder with its separator",
       {L"C:\\WS\\a.wav", L"C:\\WS\\Sub\\b.wwu"},
       L"C:\\Dest\\",
       {},
       {L"C:\\Dest\\a.wav", L"C:\\Dest\\b.wwu"},
       L""},
      {"a folder without its final separator gives the same destinations",
       {L"C:\\WS\\a.wav", L"C:\\WS\\Sub\\b.wwu"},
       L"C:\\Dest",
       {},
       {L"C:\\Dest\\a.wav", L"C:\\Dest\\b.wwu"},
       L""},
      {"another drive", {L"C:\\WS\\a.wav"}, L"D:\\", {}, {L"D:\\a.wav"}, L""},
      {"two files of one name, in any letter case",
       {L"C:\\WS\\a.wav", L"C:\\WS\\Sub\\A.WAV"},
       L"C:\\Dest",
       {},
       {},
       Multiple + L"C:\\Dest\\A.WAV)."},
      {"letters beyond ASCII fold too",
       {L"C:\\WS\\\u00C4.wav", L"C:\\WS\\Sub\\\u00E4.wav"},
       L"C:\\Dest",
       {},
       {},
       Multiple + L"C:\\Dest\\\u00E4.wav)."},
      {"a folder that holds one of the names stops even when others could move",
       {L"C:\\WS\\a.wav", L"C:\\WS\\b.wav"},
       L"C:\\Dest\\",
       {L"C:\\Dest\\b.wav"},
       {},
       Exists + L"C:\\Dest\\b.wav"},
      {"a file into its own folder is its own destination",
       {L"C:\\WS\\a.wav"},
       L"C:\\WS",
       {L"C:\\WS\\a.wav"},
       {},
       Exists + L"C:\\WS\\a.wav"},
      {"the first collision is the one reported",
       {L"C:\\WS\\a.wav", L"C:\\WS\\Sub\\a.wav", L"C:\\WS\\b.wav"},
       L"C:\\Dest",
       {L"C:\\Dest\\b.wav"},
       {},
       Multiple + L"C:\\Dest\\a.wav)."},
      {"259 characters still fit",
       {L"C:\\WS\\" + std::wstring(4, L'n') + L".wav"},
       longFolder,
       {},
       {longFolder + L"\\nnnn.wav"},
       L""},
      {"260 characters would be cut",
       {L"C:\\WS\\a.wav", L"C:\\WS\\" + std::wstring(5, L'n') + L".wav"},
       longFolder,
       {},
       {},
       L"Error: The destination path is longer than 259 characters (" + longFolder + L"\\nnnnn.wav)."},
      {"no file", {}, L"C:\\Dest", {}, {}, L""},
  };
  for (const auto& c : cases) {
    ExpectPlan(c, WindowsPathStyle);
  }
}

TEST(MovePlanning, PosixPaths) {
  const PlanCase cases[] = {
      {"without the final separator",
       {L"/ws/a.wav", L"/ws/sub/b.wav"},
       L"/dest",
       {},
       {L"/dest/a.wav", L"/dest/b.wav"},
       L""},
      {"the same name", {L"/ws/a.wav", L"/ws/sub/a.wav"}, L"/dest/", {}, {}, Multiple + L"/dest/a.wav)."},
      {"existing", {L"/ws/a.wav"}, L"/ws", {L"/ws/a.wav"}, {}, Exists + L"/ws/a.wav"},
  };
  for (const auto& c : cases) {
    ExpectPlan(c, PosixPathStyle);
  }
}

// The second destination has 8 + 300 = 308 characters, so it is refused by its length before the
// callback is asked. The first was already asked about by then, which shows that the checks go
// file by file and not in a separate pass over the lengths.
TEST(MovePlanning, AsksTheDiskOnlyForDestinationsThatFit) {
  std::vector<std::wstring> asked;
  std::vector<std::wstring> destinations;
  const Outcome plan = PlanDestinations(
      {L"C:\\WS\\a.wav", L"C:\\WS\\" + std::wstring(300, L'n')}, L"C:\\Dest",
      [&](const std::wstring& path) {
        asked.push_back(path);
        return false;
      },
      destinations, WindowsPathStyle);
  EXPECT_FALSE(plan.ok);
  EXPECT_EQ(asked, std::vector<std::wstring>{L"C:\\Dest\\a.wav"});
}

TEST(MovePlanning, EveryNewPathMustFitTheHostsBuffers) {
  // The limit lies between the first two: 259 characters and the closing null fill a buffer of
  // 260. The letters differ so that the message shows which path was refused.
  const std::wstring fits(259, L'f');
  const std::wstring cut(260, L'c');
  const std::wstring longer(261, L'l');
  const struct {
    std::vector<std::wstring> destinations;
    // The first path that is too long is the one named, not the longest: with 259, 260 and 261
    // characters in that order it is the one of 260, and with 261 before 260 it is the one of 261.
    std::wstring refused; // empty when all fit
  } cases[] = {
      {{}, L""},
      {{fits, fits}, L""},
      {{fits, cut, longer}, cut},
      {{longer, cut}, longer},
  };
  for (const auto& c : cases) {
    const Outcome checked = CheckDestinationLengths(c.destinations);
    EXPECT_EQ(checked.ok, c.refused.empty()) << c.destinations.size();
    EXPECT_EQ(checked.Text(),
              c.refused.empty()
                  ? L""
                  : L"Error: The destination path is longer than 259 characters (" + c.refused + L").");
  }
}

} // namespace
