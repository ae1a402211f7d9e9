// The brief view of a dialog, as a person reads it: fields named by the label where it sits, lists and
// texts of several lines counted right, paths shortened before a text is cut, each end named by its
// button; and the lines only a developer needs, printed only with details.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildPaths.h"
#include "DialogRunner.h"
#include "HostOs.h"
#include "Script.h"
#include "Utf8.h"

namespace {

using Lines = std::vector<std::wstring>;

// The plug-in's own templates, as the resource script of the source tree holds them.
hostsim::DialogTemplate Template(unsigned int id) {
  // Read from the source tree at each call, so a changed label or button in the resource script
  // shows up in these tests without a copy to update here.
  const std::wstring folder = std::wstring(buildpaths::SourceDir()) + L"/resources/";
  std::string script;
  std::string header;
  EXPECT_TRUE(hostsim::ReadWholeFile(folder + L"Dialogs.rc", script));
  EXPECT_TRUE(hostsim::ReadWholeFile(folder + L"resource.h", header));
  std::vector<hostsim::DialogTemplate> dialogs;
  std::wstring error;
  EXPECT_TRUE(
      hostsim::ParseResourceScript(hostsim::FromUtf8(script), {hostsim::FromUtf8(header)}, dialogs, error))
      << error;
  for (const auto& dialog : dialogs) {
    if (dialog.id == id) {
      return dialog;
    }
  }
  // The function returns a value, so it can't use a fatal assertion. It records the failure and
  // hands back an empty template, and the calling test runs on.
  ADD_FAILURE() << "no template " << id;
  return {};
}

TEST(HostSimBriefView, FieldsAreNamedByTheLabelBesideOrAboveThem) {
  struct Case {
    unsigned int dialog;
    int field;
    const wchar_t* name; // empty: nothing names it
  };
  const Case cases[] = {
      {2001, 2002, L"Path to trc:"},
      {2001, 2009, L"Workspace path:"},
      {2001, 2010, L"Test connection"},
      {2001, 2015, L"Path to mergetool:"},
      {2012, 2013, L"Location:"},
      {2020, 2023, L"Files to check out"},
      {2005, 2011, L""},
      {2015, 2017, L""},
  };
  // A field missing from the map is compared as an empty string, which is how the two cases with
  // an empty name express that no label belongs to the field.
  for (const auto& c : cases) {
    const auto names = hostsim::FieldNames(Template(c.dialog));
    const auto found = names.find(c.field);
    EXPECT_EQ(found == names.end() ? std::wstring() : found->second, c.name) << c.dialog << " " << c.field;
  }
}

// The number is the result the dialog ended with, looked up among the template's buttons: 1 gives
// Checkout, 5 gives Skip checkout. No button has the id 7, so the number itself is printed.
TEST(HostSimBriefView, ADialogEndsWithTheTextOfItsButton) {
  const hostsim::DialogTemplate checkout = Template(2020);
  EXPECT_EQ(hostsim::ClosedWith(checkout, 1), L"closed with Checkout");
  EXPECT_EQ(hostsim::ClosedWith(checkout, 5), L"closed with Skip checkout");
  EXPECT_EQ(hostsim::ClosedWith(checkout, 2), L"closed with Cancel");
  EXPECT_EQ(hostsim::ClosedWith(checkout, 7), L"closed with result 7");
}

// One field of a dialog in the brief view: its printed line.
std::wstring BriefLine(const hostsim::ControlView& control, const std::vector<std::wstring>* list,
                       std::size_t limit = 0) {
  // Collects what the dialog user prints through its first callback, joined as prefix, colon and
  // text, which is why the expected lines start with "dialog:". The second callback drops its
  // text.
  Lines lines;
  hostsim::DialogUser user(
      {}, 2020, limit,
      [&lines](const std::wstring& prefix, const std::wstring& text) {
        lines.push_back(prefix + L": " + text);
      },
      [](const std::wstring&) {});
  // The label is set directly, so no template has to be searched for it.
  user.briefLabels[control.id] = L"Files:";
  // Without a list the control's own text is what gets printed.
  if (list != nullptr) {
    user.fileLists[control.id] = *list;
  }
  // Stands in for the host's shortening of paths. 14 is the length of "/a/deep/clone/", and the
  // search can restart at the beginning because "[ws]/" never contains that text.
  user.pathsShown = [](const std::wstring& text) {
    std::wstring shown = text;
    for (auto at = shown.find(L"/a/deep/clone/"); at != std::wstring::npos;
         at = shown.find(L"/a/deep/clone/")) {
      shown.replace(at, 14, L"[ws]/");
    }
    return shown;
  };
  user.PrintBriefView({control}, L"closed with OK");
  EXPECT_EQ(lines.size(), 2u);
  // The field's line is the second of the two expected. Any other count has already failed above
  // and gives an empty string, so nothing is read past the end.
  return lines.size() == 2 ? lines[1] : std::wstring();
}

TEST(HostSimBriefView, ListsAndTextsOfSeveralLinesAreCountedRight) {
  std::vector<std::wstring> names;
  for (int i = 1; i <= 25; ++i) {
    names.push_back(L"Audio/" + std::to_wstring(i) + L".wav");
  }
  // The shorter lists are the first entries of the same 25 names, so each case shows the same
  // first file and differs in the count alone. The cases keep pointers to these vectors, which
  // must therefore outlive the table.
  const std::vector<std::wstring> one(names.begin(), names.begin() + 1);
  const std::vector<std::wstring> two(names.begin(), names.begin() + 2);
  const std::vector<std::wstring> three(names.begin(), names.begin() + 3);
  struct Case {
    const wchar_t* what;
    std::wstring text;
    const std::vector<std::wstring>* list;
    std::size_t limit;
    std::wstring line;
  };
  // The first entry is shown and the rest counted, so 25 files give "24 more files" and 2 give the
  // singular "1 more file". A line end that closes the text starts no further line: "Added a" and
  // "CommandResult 0" are two lines, hence 1 more. A single line is printed whole, with its line
  // end made visible. In the last case the shortened text is cut at 30 characters, after "is wo";
  // cutting first would have stopped inside "server".
  const Case cases[] = {
      {L"a list of one", L"", &one, 0, L"dialog:   Files: \"Audio/1.wav\""},
      {L"a list of two", L"", &two, 0, L"dialog:   Files: \"Audio/1.wav\" and 1 more file"},
      {L"a list of three", L"", &three, 0, L"dialog:   Files: \"Audio/1.wav\" and 2 more files"},
      {L"a list of 25", L"", &names, 0, L"dialog:   Files: \"Audio/1.wav\" and 24 more files"},
      {L"two lines, the last ended", L"Added a\r\nCommandResult 0\r\n", nullptr, 0,
       L"dialog:   Files: \"Added a\" and 1 more line"},
      {L"three lines, the last open", L"a\r\nb\r\nc", nullptr, 0, L"dialog:   Files: \"a\" and 2 more lines"},
      {L"one line", L"only\r\n", nullptr, 0, L"dialog:   Files: \"only<CR><LF>\""},
      {L"paths shortened before the cut", L"Connection (/a/deep/clone/server) is working.", nullptr, 30,
       L"dialog:   Files: \"Connection ([ws]/server) is wo\""},
  };
  for (const auto& c : cases) {
    hostsim::ControlView control;
    control.id = 2023;
    // The class follows the kind of content: a static control for a file list, an edit control for
    // text.
    control.className = c.list != nullptr ? L"static" : L"edit";
    control.text = c.text;
    EXPECT_EQ(BriefLine(control, c.list, c.limit), c.line) << c.what;
  }
}

TEST(HostSimBriefView, DetailsArePrintedOnlyWhenAskedForYetExpectSeesThem) {
  // Both rounds run the same script, and only its first line differs. The expect line must succeed
  // in both, so a hidden line still has to be there for expect to match.
  for (const bool details : {true, false}) {
    hostsim::ScriptContext context;
    testing::internal::CaptureStdout();
    const bool ok =
        hostsim::RunScript(context, std::wstring(L"details ") + (details ? L"1" : L"0") + L"\nwait-file " +
                                        buildpaths::PluginPath() + L"\nexpect \"result: wait-file ok\"\n");
    // Ends the capture before the checks, so that their failure messages reach the real output.
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok) << details;
    // Compares presence with the setting, so one check covers both rounds: found with details 1,
    // absent with details 0.
    EXPECT_EQ(printed.find("result: wait-file ok") != std::string::npos, details) << printed;
  }
}

} // namespace
