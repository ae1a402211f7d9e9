// The host stand-in's dialogs without a screen (POSIX build): a headless window that records what the
// dialog does to its controls, a modal loop that fires its timers, and templates from the resource script.
#if !defined(_WIN32)

#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>
#include <thread>

#include "DialogRunner.h"
#include "HostOs.h"
#include "Utf8.h"
#include "platform/posix/headless_window.h"

namespace hostsim {

namespace {

constexpr UINT InitDialogMessage = 0x110;
constexpr UINT CommandMessage = 0x111;
constexpr UINT CloseMessage = 0x10;
// These ids serve twice: as the button's command id and as the result that the dialog ends with.
constexpr int OkButton = 1;
constexpr int CancelButton = 2;
// The system's defaults: the text limit of a new edit control, and the shortest timer interval.
constexpr std::size_t DefaultTextLimit = 30000;
constexpr unsigned int ShortestTimerMs = 10;
// What the file-open dialog answers when the user cancels it.
constexpr long CancelledResult = static_cast<std::int32_t>(0x800704C7u);

std::wstring& TemplateScriptPath() {
  static std::wstring path =
      FromUtf8((std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "resources" / "Dialogs.rc")
                   .lexically_normal()
                   .string());
  return path;
}

// The text of an edit control, held as a text field holds a long one: in pieces, so that an append
// neither copies nor touches again what the field holds already. A long text handed over with little
// room to spare is kept as it came; other texts are copied onto the last piece, which grows as a string
// does.
class FieldText {
public:
  [[nodiscard]] std::size_t size() const { return size_; }
  // Always a copy. With several pieces the storage is reserved once from size_, so size_ must stay
  // the sum of all piece lengths.
  [[nodiscard]] std::wstring Whole() const {
    if (pieces_.size() == 1) {
      return pieces_.front();
    }
    std::wstring whole;
    whole.reserve(size_);
    for (const auto& piece : pieces_) {
      whole += piece;
    }
    return whole;
  }
  // The text must not point into this field's own pieces, because they are destroyed before it is
  // read.
  void Assign(std::wstring_view text) {
    pieces_.clear();
    size_ = 0;
    Append(text);
  }
  void Append(std::wstring_view text) {
    if (text.empty()) {
      return;
    }
    // A long piece is not grown: that would copy it whole for a few characters.
    if (pieces_.empty() || (pieces_.back().size() >= LongPiece &&
                            pieces_.back().size() + text.size() > pieces_.back().capacity())) {
      pieces_.emplace_back();
    }
    pieces_.back() += text;
    size_ += text.size();
  }
  void Append(std::wstring&& text) {
    // Taking over the storage pays only for a long text that fills a good part of it. 100000
    // characters in room for 300000 are kept as they came, since a quarter of the room is 75000;
    // in room for 500000 they are copied, since a quarter is 125000.
    if (text.size() < LongPiece || text.size() < text.capacity() / MostSlack) {
      Append(std::wstring_view(text));
      return;
    }
    // Counted before the move, because a string that has been moved from has no dependable size.
    size_ += text.size();
    pieces_.push_back(std::move(text));
  }

private:
  static constexpr std::size_t LongPiece = std::size_t{64} * 1024;
  // A piece kept as it came holds at least this share of its storage.
  static constexpr std::size_t MostSlack = 4;

  std::vector<std::wstring> pieces_;
  std::size_t size_ = 0;
};

struct HeadlessControl {
  ControlTemplate source;
  FieldText text;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  std::size_t limit = DefaultTextLimit;
  std::pair<std::size_t, std::size_t> selection{0, 0};

  [[nodiscard]] bool IsEdit() const { return source.className == L"edit"; }
  // The text can be longer than the limit, as when the dialog sets a long text or lowers the limit
  // later. The comparison then gives 0, where a plain subtraction of unsigned values would wrap to
  // a huge number.
  [[nodiscard]] std::size_t Room() const { return limit > text.size() ? limit - text.size() : 0; }
};

// Plays both sides of one dialog on a single thread: the dialog changes its controls through
// HeadlessWindow, and the planned user acts on the same controls through DialogWindow. Run
// alternates between user actions and timer ticks until End sets ended_. Commands and close
// requests reach the dialog's WindowProc through Send, and closes that the dialog posts itself
// wait in closeRequested_ for the loop.
class HeadlessDialog final : public HeadlessWindow, public DialogWindow {
public:
  HeadlessDialog(AK::Wwise::ISourceControlDialogBase& dialog, const DialogTemplate& dialogTemplate,
                 DialogUser& user)
      : dialog_(dialog), user_(user) {
    for (const ControlTemplate& source : dialogTemplate.controls) {
      HeadlessControl control;
      control.source = source;
      control.text.Assign(source.text);
      control.visible = (source.style & VisibleStyle) != 0;
      control.enabled = (source.style & DisabledStyle) == 0;
      // order_ keeps the template's order for View, since the map sorts by id. When several
      // controls share an id, as labels with -1 do, the map keeps only the first.
      order_.push_back(source.id);
      controls_.emplace(source.id, std::move(control));
    }
  }

  // --- the modal loop ---
  long long Run(DialogView& finalView) {
    // The dialog must set itself up before afterInit and the first user action, which rely on its
    // controls and timers being ready.
    Send(InitDialogMessage, 0);
    if (user_.afterInit) {
      user_.afterInit(*this);
    }
    bool closeSent = false;
    while (!ended_) {
      // A close that the dialog posted goes before the next user action. The flag is cleared
      // first, so that a close posted while this one is handled is not lost.
      if (closeRequested_) {
        closeRequested_ = false;
        CloseBox();
        continue;
      }
      switch (user_.Advance(*this, ticks_)) {
      case DialogUser::Next::Acted:
        continue;
      case DialogUser::Next::WaitForTick:
        // The tick may end the dialog, post a close or enable a button, so the loop starts over
        // and lets the user look again.
        FireNextTimer();
        continue;
      case DialogUser::Next::Done:
        break;
      }
      // Once the plan is done the dialog gets a single close request. If it is still open when the
      // user next reports Done, it is ended by force, so a dialog that refuses to close cannot
      // hang the run.
      if (!closeSent) {
        closeSent = true;
        CloseBox();
        continue;
      }
      user_.ReportError(L"the dialog stayed open after the planned actions; ended with Cancel");
      End(CancelButton);
    }
    // The controls outlive the end of the dialog, so the view still shows their last state.
    finalView = View();
    return result_;
  }

  // --- HeadlessWindow: what the dialog does ---
  std::wstring ControlText(int controlId) const override {
    const HeadlessControl* control = Find(controlId);
    return control == nullptr ? std::wstring() : control->text.Whole();
  }
  void SetControlText(int controlId, const std::wstring& text) override {
    if (HeadlessControl* control = Find(controlId)) {
      // The limit is not applied here: it cuts only what the user types and what AppendText adds.
      control->text.Assign(text);
      control->selection = {0, 0};
    }
  }
  void EnableControl(int controlId, bool enabled) override {
    if (HeadlessControl* control = Find(controlId)) {
      control->enabled = enabled;
      // A disabled control cannot keep the focus; 0 means that no control has it.
      if (!enabled && focus_ == controlId) {
        focus_ = 0;
      }
    }
  }
  void ShowControl(int controlId, bool visible) override {
    if (HeadlessControl* control = Find(controlId)) {
      control->visible = visible;
    }
  }
  void SetChecked(int controlId, bool checked) override {
    if (HeadlessControl* control = Find(controlId)) {
      control->checked = checked;
    }
  }
  bool IsChecked(int controlId) const override {
    const HeadlessControl* control = Find(controlId);
    return control != nullptr && control->checked;
  }
  void FocusControl(int controlId) override {
    if (Find(controlId) != nullptr) {
      focus_ = controlId;
    }
  }
  // As the system's edit control: 0 is the largest limit, which depends on the kind of field.
  void LimitText(int controlId, std::size_t characters) override {
    if (HeadlessControl* control = Find(controlId)) {
      const bool multiLine = (control->source.style & MultiLineEditStyle) != 0;
      control->limit = characters != 0 ? characters : (multiLine ? 0xFFFFFFFFu : 0x7FFFFFFEu);
    }
  }
  void SelectAllText(int controlId) override {
    if (HeadlessControl* control = Find(controlId)) {
      control->selection = {0, control->text.size()};
    }
  }
  // The caret goes to the end and the (empty) selection is replaced; the field's limit cuts the text.
  void AppendText(int controlId, std::wstring&& text) override {
    HeadlessControl* control = Find(controlId);
    if (control == nullptr) {
      return;
    }
    // With a limit of 30000 and 29990 characters held, an append of 25 keeps its first 10. A full
    // field takes nothing.
    if (text.size() > control->Room()) {
      text.resize(control->Room());
    }
    control->text.Append(std::move(text));
    control->selection = {control->text.size(), control->text.size()};
  }
  void StartTimer(unsigned int timerId, unsigned int intervalMs, TimerCallback callback) override {
    // Without this check a handler that still runs after the end could bring back a timer that End
    // has removed.
    if (ended_) {
      return;
    }
    const auto interval = std::chrono::milliseconds(std::max(intervalMs, ShortestTimerMs));
    // Starting an id that is already running replaces its interval and callback and counts anew
    // from now.
    timers_[timerId] = Timer{interval, std::chrono::steady_clock::now() + interval, callback};
  }
  void StopTimer(unsigned int timerId) override { timers_.erase(timerId); }
  void PostClose() override {
    // Only leaves a mark, so the handler that asks for the close finishes before the dialog
    // receives it. Several requests before the next turn of the loop become one.
    if (!ended_) {
      closeRequested_ = true;
    }
  }
  void SetUserData(void* data) override { userData_ = data; }
  void* UserData() const override { return userData_; }
  long PickPath(const std::wstring& title, bool pickFolders, std::wstring& path) override {
    std::wstring answer;
    // Each request uses up one answer. An empty answer, or none left, counts as the user
    // cancelling, and path then keeps its value.
    if (user_.pickAnswers != nullptr && !user_.pickAnswers->empty()) {
      answer = user_.pickAnswers->front();
      user_.pickAnswers->pop_front();
    }
    user_.PrintPick(title, pickFolders, answer);
    if (answer.empty()) {
      return CancelledResult;
    }
    path = answer;
    return 0;
  }

  // --- DialogWindow: what the user does ---
  bool HasControl(int id) const override { return Find(id) != nullptr; }
  // A hidden control counts as disabled here, because a user could not reach it; View reports the
  // two states separately.
  bool IsControlEnabled(int id) const override {
    const HeadlessControl* control = Find(id);
    return control != nullptr && control->enabled && control->visible;
  }
  bool IsControlChecked(int id) const override { return IsChecked(id); }
  bool Type(int id, const std::wstring& text, std::wstring& error) override {
    HeadlessControl* control = Find(id);
    if (control == nullptr || !control->IsEdit()) {
      error = L"no edit control";
      return false;
    }
    if (!control->enabled || !control->visible || (control->source.style & ReadOnlyEditStyle) != 0) {
      error = L"the field takes no input";
      return false;
    }
    focus_ = id;
    // Replaces the whole text, so the full limit is available whatever the field held before: with
    // a limit of 5, abcdefg becomes abcde.
    control->text.Assign(std::wstring_view(text).substr(0, std::min(text.size(), control->limit)));
    control->selection = {control->text.size(), control->text.size()};
    return true;
  }
  void Click(int id) override {
    HeadlessControl* control = Find(id);
    if (control == nullptr) {
      return;
    }
    // The box changes before the command goes out, so a handler that asks IsChecked sees the new
    // state. Other check boxes are left for the dialog to set.
    if (IsAutomaticCheckBox(control->source)) {
      control->checked = !control->checked;
    }
    Command(id);
  }
  // Like the system's dialog: a close request the dialog leaves alone becomes the Cancel command.
  void CloseBox() override {
    if (!Send(CloseMessage, 0)) {
      Command(CancelButton);
    }
  }
  DialogView View() const override {
    DialogView view;
    for (const int id : order_) {
      // An id of -1 does not single out a control, so such controls are left out of the view.
      if (id == -1) {
        continue;
      }
      const HeadlessControl& control = controls_.at(id);
      ControlView shown;
      shown.id = id;
      shown.className = control.source.className;
      shown.text = control.text.Whole();
      shown.enabled = control.enabled;
      shown.visible = control.visible;
      shown.focused = focus_ == id;
      if (IsCheckBox(control.source)) {
        shown.checked = control.checked;
      }
      if (control.IsEdit()) {
        shown.selection = control.selection;
        shown.limit = control.limit;
      }
      view.push_back(std::move(shown));
    }
    return view;
  }
  bool SavePicture(const std::wstring&, std::wstring& error) override {
    error = L"the headless build has no screen";
    return false;
  }
  bool MayTick() const override { return !timers_.empty(); }
  void ShowFileNames(int id, const std::vector<std::wstring>& names) override {
    std::wstring text;
    for (const auto& name : names) {
      // The separator goes only between names: a.wav and b.wav give a.wav, CR LF, b.wav, with no
      // line end after the last.
      text += (text.empty() ? L"" : L"\r\n") + name;
    }
    SetControlText(id, text);
  }

private:
  struct Timer {
    std::chrono::milliseconds interval{};
    std::chrono::steady_clock::time_point due;
    TimerCallback callback = nullptr;
  };

  HeadlessControl* Find(int id) {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : &found->second;
  }
  const HeadlessControl* Find(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : &found->second;
  }

  // Returns whether the dialog handled the message, which decides the default action in Command
  // and CloseBox. The message's own result value is not used.
  bool Send(UINT message, WPARAM wParam) {
    LRESULT result = 0;
    return dialog_.WindowProc(this, message, wParam, 0, result);
  }

  void Command(int id) {
    if (ended_) {
      return;
    }
    // The control id goes in the low 16 bits. The high bits stay 0, which is the code for a click
    // in a command message.
    const bool handled = Send(CommandMessage, static_cast<WPARAM>(id & 0xFFFF));
    // The dialog sees the command first and can keep itself open by handling it. An unhandled
    // command of any other control has no effect.
    if (!handled && (id == OkButton || id == CancelButton)) {
      End(id);
    }
  }

  void End(int result) {
    ended_ = true;
    result_ = result;
    // The window goes, and its timers with it.
    timers_.clear();
  }

  // Waits in real time for the timer that is due first and runs its callback. Timers due at the
  // same moment go by the lower id, since the map is sorted and the comparison is strict.
  void FireNextTimer() {
    if (timers_.empty()) {
      return;
    }
    auto next = timers_.begin();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due < next->second.due) {
        next = it;
      }
    }
    std::this_thread::sleep_until(next->second.due);
    // Keeps the rhythm but does not catch up on missed ticks. With an interval of 100 ms and a
    // tick due at 1000, running at 1005 makes the next one due at 1100; running at 1350 makes it
    // due at 1350, once, instead of three times.
    next->second.due = std::max(next->second.due + next->second.interval, std::chrono::steady_clock::now());
    // The callback is copied and the due time set before the call, because the callback may stop
    // its own timer, after which next must not be touched.
    const TimerCallback callback = next->second.callback;
    ++ticks_;
    callback(this);
  }

  AK::Wwise::ISourceControlDialogBase& dialog_;
  DialogUser& user_;
  std::map<int, HeadlessControl> controls_;
  std::vector<int> order_;
  std::map<unsigned int, Timer> timers_;
  int focus_ = 0;
  void* userData_ = nullptr;
  bool closeRequested_ = false;
  bool ended_ = false;
  // Cancel is the result until End sets another.
  long long result_ = CancelButton;
  // Counts the ticks of all timers together; the user's waits for ticks are measured against it.
  unsigned long long ticks_ = 0;
};

bool ReadText(const std::wstring& path, std::wstring& text) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    return false;
  }
  text = FromUtf8(bytes);
  return true;
}

} // namespace

// The path is read at every load, so a change applies from the next LoadDialogTemplate on.
void UseTemplateScript(const std::wstring& path) {
  TemplateScriptPath() = path;
}

// The headless build reads its templates from the resource script, whatever the module.
HINSTANCE ModuleOfAddress(const void*) {
  return nullptr;
}

bool ScreenAvailable() {
  return true;
}

bool PicksFromScript() {
  return true;
}

// Reads and parses the script anew on each call. dialog is written only when the template is
// found; each failure leaves a reason in error.
bool LoadDialogTemplate(HINSTANCE, unsigned int templateId, DialogTemplate& dialog, std::wstring& error) {
  const std::wstring& scriptPath = TemplateScriptPath();
  std::wstring script;
  if (!ReadText(scriptPath, script)) {
    error = L"cannot read the templates in " + scriptPath;
    return false;
  }
  // The headers that the script includes by a quoted name, from its own folder.
  std::vector<std::wstring> headers;
  const std::filesystem::path folder = std::filesystem::path(ToUtf8(scriptPath)).parent_path();
  for (std::size_t at = script.find(L"#include \""); at != std::wstring::npos;
       at = script.find(L"#include \"", at + 1)) {
    // #include and its opening quote take 10 characters, so start is the first character of the
    // file name.
    const std::size_t start = at + 10;
    const std::size_t end = script.find(L'"', start);
    std::wstring header;
    // A header that cannot be read, or a name without its closing quote, is passed over and does
    // not fail the load.
    if (end != std::wstring::npos &&
        ReadText(FromUtf8((folder / ToUtf8(script.substr(start, end - start))).string()), header)) {
      headers.push_back(std::move(header));
    }
  }
  std::vector<DialogTemplate> dialogs;
  if (!ParseResourceScript(script, headers, dialogs, error)) {
    error = scriptPath + L": " + error;
    return false;
  }
  for (auto& found : dialogs) {
    if (found.id == templateId) {
      // The list is local and about to go, so the template is moved out of it. If an id occurs
      // twice, the first one wins.
      dialog = std::move(found);
      return true;
    }
  }
  error = L"no template " + std::to_wstring(templateId) + L" in " + scriptPath;
  return false;
}

long long RunModalDialog(AK::Wwise::ISourceControlDialogBase& dialog, const DialogTemplate& dialogTemplate,
                         DialogUser& user, DialogView& finalView) {
  // The window lives only for this call and holds references to dialog and user, so a pointer to
  // it that the dialog has kept is invalid after the return.
  HeadlessDialog window(dialog, dialogTemplate, user);
  return window.Run(finalView);
}

} // namespace hostsim

#endif
