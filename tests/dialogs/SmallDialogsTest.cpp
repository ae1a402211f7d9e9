// The checkin comment, rename and checkout-files dialogs, run by the host stand-in as the authoring
// tool runs them: real dialogs from the templates on Windows, the headless window elsewhere.
#include "DialogFixture.h"
#include "DialogRunner.h"
#include "dialogs/DlgCheckinComment.h"
#include "dialogs/DlgCheckoutFiles.h"
#include "dialogs/DlgRename.h"

namespace {

// Runs three plug-in dialogs with a scripted user and checks what is left in the dialog object
// once it has closed. A plan of script lines goes to Show, which hands back the dialog's result
// and the printed lines; ReadReport turns those lines into views of the controls. A test then
// compares the result, the dialog's public fields and the views. The script context lives as long
// as one test, so dialogs shown in turn by a test share it.
class SmallDialogs : public DialogTest {
protected:
  void SetUp() override {
    RequireScreen();
    // A skip or a fatal failure inside RequireScreen returns from that function only, so it has to
    // be asked for here before the base set-up goes on.
    if (!IsSkipped() && !HasFailure()) {
      DialogTest::SetUp();
    }
  }
};

TEST_F(SmallDialogs, CheckinCommentIsReadOnOkOnly) {
  struct Case {
    const wchar_t* plan;
    long long result;
    std::wstring comment;
  };
  const Case cases[] = {
      {L"dialog-type 2011 \"Fixed the footsteps\"\ndialog-press 1", 1, L"Fixed the footsteps"},
      {L"dialog-press 1", 1, L""},
      {L"dialog-type 2011 \"never sent\"\ndialog-press 2", 2, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.plan));
    DlgCheckinComment dialog(&context.Utilities());
    long long result = 0;
    // The view is printed before the plan types anything, so shown[0] is the dialog as it opened.
    const auto lines = Show(dialog, std::wstring(L"dialog-show\n") + c.plan, &result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(dialog.comment, c.comment);
    const DialogReport report = ReadReport(lines);
    ASSERT_EQ(report.shown.size(), 1u);
    EXPECT_TRUE(report.shown[0].at(2011).Is(L"focus")) << "the comment field takes the focus";
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SmallDialogs, RenameShowsTheNameSelectedAndTakesAtMost128Characters) {
  DlgRename dialog(&context.Utilities());
  dialog.newName = L"Footstep 01.wav";
  dialog.location = In("Audio") + L"\\";
  // Longer than the field's limit of 128, so the second view shows where the typing was cut.
  const std::wstring typed(200, L'n');
  long long result = 0;
  const auto lines =
      Show(dialog, L"dialog-show\ndialog-type 2012 " + typed + L"\ndialog-show\ndialog-press 1", &result);
  const DialogReport report = ReadReport(lines);
  ASSERT_EQ(report.shown.size(), 2u);
  const ShownControl& name = report.shown[0].at(2012);
  EXPECT_EQ(name.text, L"Footstep 01.wav");
  EXPECT_TRUE(name.Is(L"focus"));
  // "Footstep 01.wav" has 15 characters, so a selection from 0 to 15 covers all of it.
  EXPECT_TRUE(name.Is(L"selection", L"0-15")) << "the whole name is selected";
  EXPECT_TRUE(name.Is(L"limit", L"128"));
  EXPECT_EQ(report.shown[0].at(2013).text, dialog.location);
  EXPECT_EQ(report.shown[1].at(2012).text, typed.substr(0, 128));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dialog.newName, typed.substr(0, 128));

  DlgRename cancelled(&context.Utilities());
  // Cancel must leave the caller's name alone although the field held another; result still holds
  // 1 from the first run, so 2 can only come from this one.
  cancelled.newName = L"kept.wav";
  (void)Show(cancelled, L"dialog-type 2012 other.wav\ndialog-press 2", &result);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(cancelled.newName, L"kept.wav");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SmallDialogs, CheckoutFilesRecordsTheFirstButtonPressed) {
  const std::vector<std::wstring> files{In("ws one/Project/a.wav"), In("ws one/Project/b.wwu")};
  struct Case {
    const wchar_t* presses;
    long long pressed;
    long long result;
  };
  // The button and the result are separate: "5 1" keeps the first press in pressedButton, while
  // the result is 1 from the second.
  const Case cases[] = {
      {L"1", DlgCheckoutFiles::CheckoutPressed, 1},
      {L"5", DlgCheckoutFiles::SkipCheckoutPressed, 2}, // the close request ends it like Cancel
      {L"2", DlgCheckoutFiles::CancelPressed, 2},
      {L"5 1", DlgCheckoutFiles::SkipCheckoutPressed, 1}, // the second press is not recorded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.presses));
    DlgCheckoutFiles dialog(&context.Utilities(), files);
    // The list of file lists belongs to the context and grows from case to case, so only the
    // difference counts.
    const std::size_t listsBefore = context.Utilities().fileLists.size();
    long long result = 0;
    const auto lines = Show(dialog, std::wstring(L"dialog-press ") + c.presses, &result);
    EXPECT_EQ(dialog.pressedButton, c.pressed);
    EXPECT_EQ(result, c.result);
    ASSERT_EQ(context.Utilities().fileLists.size(), listsBefore + 1);
    EXPECT_EQ(context.Utilities().fileLists.back().controlId, 2023);
    EXPECT_EQ(context.Utilities().fileLists.back().names, files);
    const DialogReport report = ReadReport(lines);
    ASSERT_EQ(report.closed.size(), 1u);
    EXPECT_EQ(report.closed[0].at(2023).text, files[0] + L"\r\n" + files[1]);
  }

  DlgCheckoutFiles empty(&context.Utilities(), {});
  const std::size_t listsBefore = context.Utilities().fileLists.size();
  (void)Show(empty, L"dialog-press 2");
  EXPECT_EQ(context.Utilities().fileLists.size(), listsBefore) << "an empty list is not shown";
  EXPECT_EQ(empty.pressedButton, DlgCheckoutFiles::CancelPressed);
  EXPECT_TRUE(Errors().empty());
}

} // namespace
