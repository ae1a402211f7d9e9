// Showing a plug-in dialog the way the authoring tool does: the host creates the window from the
// dialog's template, passes every message to the dialog's window procedure, and ends the dialog with OK
// or Cancel when the procedure leaves those commands unhandled (a close request ends it like Cancel).
// Each system has its own modal loop; the user's actions come from a plan that a script wrote.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DialogTemplate.h"
#include "host/ISourceControlDialogBase.h"

namespace hostsim {

// What one control shows, as the user sees it.
struct ControlView {
  int id = 0;
  std::wstring className;
  std::wstring text;
  bool enabled = true;
  bool visible = true;
  bool focused = false;
  std::optional<bool> checked;                                  // check boxes
  std::optional<std::pair<std::size_t, std::size_t>> selection; // edit controls
  std::optional<unsigned long long> limit;                      // edit controls
};
using DialogView = std::vector<ControlView>;

// One thing the user does in a dialog.
struct UserAction {
  enum class Kind {
    Type,     // selects the whole text of an edit control and types text (the field's limit applies)
    Check,    // sets a check box by clicking it when it is not in the wanted state
    Press,    // clicks buttons; several in one action come before the dialog handles what the first posted
    Close,    // the close box
    Ticks,    // waits for this many timer ticks of the dialog
    WaitDone, // waits until OK is enabled (the log dialog has finished), at most `number` ms
    WaitText, // waits until the control's text holds `text`, at most `number` ms
    Follow,   // waits until OK is enabled, at most `number` ms, printing each new line of the control
    Show,     // prints what the dialog shows now
    Picture,  // saves a picture of the dialog as it stands (Windows build)
    HostCall, // the host calls the plug-in from inside the dialog's loop (a timer of its own, say): call
              // `number`
  };
  Kind kind = Kind::Show;
  std::vector<int> controls;
  std::wstring text;
  unsigned long long number = 0;
};
using DialogPlan = std::vector<UserAction>;

// A running dialog as the user's actions reach it; each system's modal loop implements it.
class DialogWindow {
public:
  [[nodiscard]] virtual bool HasControl(int id) const = 0;
  [[nodiscard]] virtual bool IsControlEnabled(int id) const = 0;
  [[nodiscard]] virtual bool IsControlChecked(int id) const = 0;
  // Types text into an edit control; false with a reason when the user could not.
  virtual bool Type(int id, const std::wstring& text, std::wstring& error) = 0;
  // The user's click on a button or check box.
  virtual void Click(int id) = 0;
  virtual void CloseBox() = 0;
  [[nodiscard]] virtual DialogView View() const = 0;
  virtual bool SavePicture(const std::wstring& path, std::wstring& error) = 0;
  // How this host fills a placeholder control with file names: one name per line as its text.
  virtual void ShowFileNames(int id, const std::vector<std::wstring>& names) = 0;
  // False when the dialog has no timer that could ever tick.
  [[nodiscard]] virtual bool MayTick() const = 0;

protected:
  ~DialogWindow() = default;
};

using LinePrinter = std::function<void(const std::wstring& prefix, const std::wstring& text)>;

// The user of one dialog: carries out the plan in order, between the messages the dialog handles.
class DialogUser {
public:
  enum class Next { Acted, WaitForTick, Done };

  DialogUser(DialogPlan plan, unsigned int templateId, std::size_t textShowLimit, LinePrinter print,
             std::function<void(const std::wstring&)> error);

  // Called whenever no message is waiting: performs the next action that can happen now.
  Next Advance(DialogWindow& window, unsigned long long ticks);

  void PrintView(const DialogView& view) const;
  // When set, views print as a person reads the dialog (see PrintBriefView) instead of control by control.
  std::wstring briefTitle;
  std::map<int, std::wstring> briefLabels; // a field's id to the text a person reads as its name
  // The controls that show a file list of the host's (utilities slot 10), with the names.
  std::map<int, std::vector<std::wstring>> fileLists;
  bool brief = false;
  // In the brief view, each field's control id after its name.
  bool briefIds = false;
  // How printed lines show paths (the script's show-paths), applied before texts are cut to the limit.
  std::function<std::wstring(const std::wstring&)> pathsShown;
  // The dialog's title and what it shows: each field after its name, the buttons in one line.
  void PrintBriefView(const DialogView& view, const std::wstring& heading) const;
  // The answers of the file-open dialog, used by the headless loop.
  std::deque<std::wstring>* pickAnswers = nullptr;
  // pickFolders is unknown where the system's own dialog asked.
  void PrintPick(const std::wstring& title, std::optional<bool> pickFolders,
                 const std::wstring& answer) const;
  void ReportError(const std::wstring& text) const { error_(text); }
  [[nodiscard]] unsigned int TemplateId() const { return templateId_; }
  // Whether the plan saves a picture, so that the dialog must be on the screen.
  [[nodiscard]] bool TakesPictures() const;
  // Called once the dialog has handled its initialisation.
  std::function<void(DialogWindow&)> afterInit;
  // Makes the host call of a HostCall action, from inside the dialog's loop.
  std::function<void(unsigned long long call)> hostCall;

private:
  void Perform(DialogWindow& window, const UserAction& action);
  // Whether a waiting action has what it waits for (actions that do not wait always have it).
  [[nodiscard]] bool Reached(const DialogWindow& window, const UserAction& action,
                             unsigned long long ticks) const;
  void Finish() {
    ++next_;
    waiting_ = false;
    followed_ = 0;
  }
  // Prints the lines that the followed control has shown since the last call; `all` also the last,
  // unfinished one.
  void PrintFollowed(const DialogWindow& window, const UserAction& action, bool all);
  // A text as the lines show it: paths shortened, then cut to the limit.
  [[nodiscard]] std::wstring Shown(const std::wstring& text) const;

  DialogPlan plan_;
  unsigned int templateId_;
  std::size_t textShowLimit_;
  LinePrinter print_;
  std::function<void(const std::wstring&)> error_;
  std::size_t next_ = 0;
  bool waiting_ = false;
  std::size_t followed_ = 0; // characters of the followed control already printed
  unsigned long long tickTarget_ = 0;
  unsigned long long lastTicks_ = 0;
  std::chrono::steady_clock::time_point waitStarted_;
  std::chrono::steady_clock::time_point lastTickAt_;
};

// The text a person reads as each field's name (by control id): the label or button on its left in the
// same row, else the label right above it.
std::map<int, std::wstring> FieldNames(const DialogTemplate& dialog);
// How the brief view tells a dialog's end: "closed with <the text of the button with that id>".
std::wstring ClosedWith(const DialogTemplate& dialog, long long result);

// The lines of a text: its line feeds, and one more when it does not end with one.
std::size_t LineCount(const std::wstring& text);

// A text as the output lines show it: CR, LF and tab as <CR>, <LF> and <TAB>, cut after `limit`
// characters (0: whole).
std::wstring ShownText(const std::wstring& text, std::size_t limit);

// --- each system (DialogRunnerWin32.cpp, DialogRunnerHeadless.cpp) ---

// The template `templateId` as the system would create the dialog from it: from the resources of the
// module `resources` on Windows, from the resource script of the source tree in the headless build.
bool LoadDialogTemplate(HINSTANCE resources, unsigned int templateId, DialogTemplate& dialog,
                        std::wstring& error);
// Where the headless build reads its templates (the resource script); ignored on Windows.
void UseTemplateScript(const std::wstring& path);
// The module that holds an address (of a library's export, say), whose resources hold its templates.
HINSTANCE ModuleOfAddress(const void* address);
// Whether dialogs can be shown: a display on Windows; always in the headless build.
bool ScreenAvailable();
// Whether the file-open dialog takes paths from the script (dialog-pick): the headless build's own
// does; on Windows the system's dialog opens and the user closes it.
bool PicksFromScript();

// Saves a picture of a window on the screen, frame included, as a 24-bit bitmap file (Windows build).
bool SaveWindowPicture(HWND window, const std::wstring& path, std::wstring& error);

// Runs the dialog modally with the user's plan; returns the host's result (1 OK, 2 Cancel) and what the
// dialog showed when it ended.
long long RunModalDialog(AK::Wwise::ISourceControlDialogBase& dialog, const DialogTemplate& dialogTemplate,
                         DialogUser& user, DialogView& finalView);

} // namespace hostsim
