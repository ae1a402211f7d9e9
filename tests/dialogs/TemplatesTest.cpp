// The five dialog templates as the host finds them: in the library's resources on Windows, and in the
// resource script that the library is built from in the headless build.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DialogRunner.h"
#include "DialogTemplate.h"
#include "PluginHost.h"

namespace {

// Compares the dialog templates found in the built plug-in with a table written out here. The test
// loads the library, finds its module from an address inside it, and loads one template for each
// row of Expected. Dialog properties are compared first, then the controls pairwise by position,
// so a control that moved in the order fails even if nothing else about it changed. A change to a
// template needs the same change in the table.
struct ControlRow {
  std::int32_t id;
  const wchar_t* className;
  const wchar_t* text;
  std::uint32_t style;
  std::uint32_t exStyle;
  // In dialog units, as templates give them, not pixels; their size on the screen follows from the
  // dialog's font, which the test checks too.
  int x, y, width, height;
};

// Holds only what differs between the dialogs; style, language and font are the same for all rows
// and are checked against single values.
struct DialogRow {
  unsigned int id;
  const wchar_t* title;
  int width, height;
  std::vector<ControlRow> controls;
};

constexpr std::uint32_t DialogStyle = 0x80C800C8;
// A Windows language identifier: sublanguage 2 times 1024 plus primary language 9 gives 2057.
constexpr unsigned int EnglishUnitedKingdom = 2057;

// clang-format off
const std::vector<DialogRow>& Expected() {
  // Built on the first call and kept, so the returned reference stays valid. Several controls of
  // one dialog may have the id -1, so an id cannot serve as a key and the position has to.
  static const std::vector<DialogRow> dialogs{
      {2001, L"Trellic SCM configuration", 349, 134,
       {
           {-1, L"static", L"Path to trc:", 0x50020000, 0, 7, 10, 45, 12},
           {2002, L"edit", L"", 0x50810080, 0, 75, 7, 246, 12},
           {2020, L"button", L"...", 0x50010000, 0, 325, 7, 17, 14},
           {-1, L"static", L"Project root path:", 0x50020000, 0, 7, 27, 68, 12},
           {2003, L"edit", L"", 0x50810080, 0, 75, 25, 246, 12},
           {2019, L"button", L"...", 0x50010000, 0, 325, 24, 17, 14},
           {2005, L"button", L"Test connection", 0x50010000, 0, 7, 42, 60, 14},
           {-1, L"static", L"Workspace path:", 0x50020000, 0, 7, 64, 66, 8},
           {2009, L"edit", L"", 0x50810880, 0, 75, 61, 267, 14},
           {2010, L"edit", L"", 0x40810880, 0, 75, 42, 267, 14},
           {-1, L"static", L"Path to mergetool:", 0x50020000, 0, 7, 84, 67, 8},
           {2015, L"edit", L"", 0x50810080, 0, 75, 80, 246, 14},
           {2021, L"button", L"...", 0x50010000, 0, 325, 80, 17, 14},
           {2016, L"button", L"Use WaveViewer for .wav files", 0x50010003, 0, 7, 101, 114, 10},
           {1, L"button", L"OK", 0x50010001, 0, 239, 113, 50, 14},
           {2, L"button", L"Cancel", 0x50010000, 0, 292, 113, 50, 14},
       }},
      {2005, L"Enter your checkin comment here", 309, 114,
       {
           {1, L"button", L"OK", 0x50010001, 0, 198, 93, 50, 14},
           {2, L"button", L"Cancel", 0x50010000, 0, 252, 93, 50, 14},
           {2011, L"edit", L"", 0x50A10044, 0, 7, 7, 295, 84},
       }},
      {2012, L"Rename", 377, 66,
       {
           {1, L"button", L"OK", 0x50010001, 0, 268, 45, 50, 14},
           {2, L"button", L"Cancel", 0x50010000, 0, 320, 45, 50, 14},
           {-1, L"static", L"New name:", 0x50020000, 0, 7, 9, 40, 8},
           {2012, L"edit", L"", 0x50810080, 0, 48, 7, 322, 14},
           {-1, L"static", L"Location:", 0x50020000, 0, 7, 29, 30, 8},
           {2013, L"edit", L"", 0x50810880, 0, 48, 27, 322, 14},
       }},
      {2015, L"Dialog", 613, 233,
       {
           {1, L"button", L"OK", 0x50010001, 0, 501, 212, 50, 14},
           {2, L"button", L"Cancel", 0x50010000, 0, 556, 212, 50, 14},
           {2017, L"edit", L"", 0x50A109C4, 0x200, 7, 7, 599, 202},
       }},
      {2020, L"Checkout files", 471, 141,
       {
           {1, L"button", L"Checkout", 0x50010001, 0, 298, 119, 50, 14},
           {5, L"button", L"Skip checkout", 0x50010000, 0, 352, 119, 60, 14},
           {2, L"button", L"Cancel", 0x50010000, 0, 416, 119, 50, 14},
           {2023, L"static", L"Static", 0x50820000, 0, 4, 14, 462, 99},
           {2024, L"static", L"Files to check out", 0x50020000, 0, 4, 3, 120, 8},
       }},
  };
  return dialogs;
}
// clang-format on

std::string Hex(std::uint32_t value) {
  // Needs 11 characters: "0x", eight digits and the closing null. 0x200 becomes "0x00000200", so
  // two styles line up digit by digit in a failure message.
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08X", value);
  return text;
}

TEST(DialogTemplates, EveryTemplateHoldsItsControlsInOrder) {
  const auto library = testing_support::LoadBuiltPlugin();
  ASSERT_NE(library, nullptr) << "the plug-in library of this build cannot be loaded";
  // The export's address lies inside the library, so it leads to the module whose templates are
  // wanted and not to the test program.
  const HINSTANCE module =
      hostsim::ModuleOfAddress(reinterpret_cast<const void*>(library->GetIdListExport()));
  for (const DialogRow& expected : Expected()) {
    SCOPED_TRACE("template " + std::to_string(expected.id));
    hostsim::DialogTemplate dialog;
    std::wstring error;
    // Ends the whole test when a template cannot be loaded, as there would be nothing to compare;
    // the property checks below let the test go on and report every difference.
    ASSERT_TRUE(hostsim::LoadDialogTemplate(module, expected.id, dialog, error))
        << testing::PrintToString(error);
    EXPECT_TRUE(dialog.extended);
    EXPECT_EQ(dialog.language, EnglishUnitedKingdom);
    EXPECT_EQ(Hex(dialog.style), Hex(DialogStyle));
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(dialog.title, expected.title);
    EXPECT_EQ(dialog.fontName, L"MS Shell Dlg");
    EXPECT_EQ(dialog.pointSize, 8u);
    EXPECT_EQ(dialog.width, expected.width);
    EXPECT_EQ(dialog.height, expected.height);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(dialog.controls.size(), expected.controls.size());
    for (std::size_t i = 0; i < expected.controls.size(); ++i) {
      const ControlRow& want = expected.controls[i];
      const hostsim::ControlTemplate& got = dialog.controls[i];
      // Gives the position as well as the id, since ids repeat: the fourth control of template
      // 2001 is reported as "control 3 (-1)".
      SCOPED_TRACE("control " + std::to_string(i) + " (" + std::to_string(want.id) + ")");
      EXPECT_EQ(got.id, want.id);
      EXPECT_EQ(got.className, want.className);
      EXPECT_EQ(got.text, want.text);
      EXPECT_EQ(Hex(got.style), Hex(want.style));
      EXPECT_EQ(Hex(got.exStyle), Hex(want.exStyle));
      // One vector for the four numbers shows the whole rectangle when one of them differs. The
      // extra parentheses keep the commas in the braces from splitting the macro's arguments.
      EXPECT_EQ((std::vector<int>{got.x, got.y, got.width, got.height}),
                (std::vector<int>{want.x, want.y, want.width, want.height}));
    }
  }
}

} // namespace
