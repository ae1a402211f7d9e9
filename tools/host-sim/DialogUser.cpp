/*
 * Plays a plan of user actions into a dialog through the DialogWindow interface and prints what
 * the dialog shows. The dialog's loop calls Advance again and again with its running tick count;
 * Advance hands an acting step to Perform and polls a waiting step with Reached, keeping its place
 * and its clocks in members between calls. Views come from the window as plain data and go out
 * through the printer in a full or a brief form. A step that fails is reported through the error
 * callback and the plan goes on with the next one.
 */
#include "DialogRunner.h"

#include <algorithm>

namespace hostsim {

namespace {

// A dialog whose timer has not ticked for this long has none.
constexpr std::chrono::seconds TickStallLimit{15};

std::wstring SelectionText(const std::pair<std::size_t, std::size_t>& selection) {
  return std::to_wstring(selection.first) + L"-" + std::to_wstring(selection.second);
}

} // namespace

// A last line without a line feed still counts, and a closing line feed starts no new line:
// "a\r\nb" gives 2, "a\r\n" gives 1, an empty text 0.
std::size_t LineCount(const std::wstring& text) {
  const auto breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), L'\n'));
  return breaks + (text.empty() || text.back() == L'\n' ? 0 : 1);
}

// The limit counts characters of the source text, not of the result, and 0 means no limit. With
// limit 3, "a\r\nbc" becomes "a<CR><LF>".
std::wstring ShownText(const std::wstring& text, std::size_t limit) {
  std::wstring shown;
  const std::size_t count = limit == 0 || text.size() <= limit ? text.size() : limit;
  shown.reserve(count + 8);
  for (std::size_t i = 0; i < count; ++i) {
    switch (text[i]) {
    case L'\r':
      shown += L"<CR>";
      break;
    case L'\n':
      shown += L"<LF>";
      break;
    case L'\t':
      shown += L"<TAB>";
      break;
    default:
      shown += text[i];
    }
  }
  return shown;
}

DialogUser::DialogUser(DialogPlan plan, unsigned int templateId, std::size_t textShowLimit, LinePrinter print,
                       std::function<void(const std::wstring&)> error)
    : plan_(std::move(plan)), templateId_(templateId), textShowLimit_(textShowLimit),
      print_(std::move(print)), error_(std::move(error)) {}

// Looks at the whole plan, not just the steps still to come, so the answer is already right before
// the first step, when the Windows runner decides whether to show the window.
bool DialogUser::TakesPictures() const {
  for (const UserAction& action : plan_) {
    if (action.kind == UserAction::Kind::Picture) {
      return true;
    }
  }
  return false;
}

void DialogUser::PrintView(const DialogView& view) const {
  for (const ControlView& control : view) {
    std::wstring line = L"control=" + std::to_wstring(control.id) + L" class=" + control.className +
                        L" enabled=" + (control.enabled ? L"1" : L"0") + L" visible=" +
                        (control.visible ? L"1" : L"0");
    if (control.focused) {
      line += L" focus=1";
    }
    // An absent value means that the control has no check state, which is not the same as
    // unchecked.
    if (control.checked) {
      line += std::wstring(L" checked=") + (*control.checked ? L"1" : L"0");
    }
    if (control.selection) {
      line += L" selection=" + SelectionText(*control.selection);
    }
    if (control.limit) {
      line += L" limit=" + std::to_wstring(*control.limit);
    }
    // The length is that of the full, unaltered text, so it still tells the real size when the
    // text after it is cut.
    line += L" length=" + std::to_wstring(control.text.size()) + L" text=\"" + Shown(control.text) + L"\"";
    print_(L"dialog", line);
  }
}

// Paths are replaced before the cut, so the limit applies to the text as replaced.
std::wstring DialogUser::Shown(const std::wstring& text) const {
  return ShownText(pathsShown ? pathsShown(text) : text, textShowLimit_);
}

void DialogUser::PrintBriefView(const DialogView& view, const std::wstring& heading) const {
  print_(L"dialog", L"\"" + briefTitle + L"\" " + heading);
  std::wstring buttons;
  // The field a button right after it belongs to (a "..." that picks its file), named on the button.
  std::wstring field;
  for (const ControlView& control : view) {
    if (!control.visible) {
      continue;
    }
    const std::wstring state = control.enabled ? L"" : L" (greyed out)";
    const auto list = fileLists.find(control.id);
    if (control.className == L"static" && list == fileLists.end()) {
      continue; // a label: it names a field
    }
    // A check box is of class "button" too; only its check state tells it from a push button. Push
    // buttons are gathered for one line at the end.
    if (control.className == L"button" && !control.checked) {
      buttons += L" [";
      buttons += control.text;
      if (!field.empty()) {
        buttons += L" for ";
        buttons += field;
      }
      buttons += state;
      buttons += L"]";
      // Only the first button after a field is named for it. Labels and hidden controls in between
      // are passed over earlier and do not break the link.
      field.clear();
      continue;
    }
    field.clear();
    if (control.checked) {
      print_(L"dialog", std::wstring(L"  ") + (*control.checked ? L"[x] " : L"[ ] ") + control.text + state);
      continue;
    }
    const auto found = briefLabels.find(control.id);
    field = found == briefLabels.end() ? std::wstring() : found->second;
    // The colon goes so that the name also reads well on a button: "File:" gives "[... for File]".
    // The field's own line gets it back below.
    if (field.ends_with(L':')) {
      field.pop_back();
    }
    const std::wstring name = field.empty() ? field : field + L": ";
    // The control's id goes last, so that a line reads the same up to it with or without ids.
    const std::wstring id = briefIds ? L" [field " + std::to_wstring(control.id) + L"]" : L"";
    // A list shows its first name and how many more; a text of several lines, its first line.
    std::wstring first = control.text;
    std::size_t more = 0;
    std::wstring unit;
    if (list != fileLists.end()) {
      first = list->second.empty() ? std::wstring() : list->second.front();
      more = list->second.empty() ? 0 : list->second.size() - 1;
      unit = more == 1 ? L" more file" : L" more files";
    } else if (const std::size_t lines = LineCount(control.text); lines > 1) {
      // More than one line means that there is a break to cut at. "a\r\nb\r\nc" counts 3 lines and
      // prints "a" and 2 more lines.
      first = control.text.substr(0, control.text.find_first_of(L"\r\n"));
      more = lines - 1;
      unit = more == 1 ? L" more line" : L" more lines";
    }
    std::wstring line = L"  " + name + L"\"" + Shown(first) + L"\"";
    if (more != 0) {
      line += L" and ";
      line += std::to_wstring(more);
      line += unit;
    }
    line += state;
    line += id;
    print_(L"dialog", line);
  }
  if (!buttons.empty()) {
    print_(L"dialog", L"  buttons:" + buttons);
  }
}

void DialogUser::PrintPick(const std::wstring& title, std::optional<bool> pickFolders,
                           const std::wstring& answer) const {
  std::wstring line = L"pick title=\"" + title + L"\"";
  if (pickFolders) {
    line += std::wstring(L" folders=") + (*pickFolders ? L"1" : L"0");
  }
  print_(L"dialog", line + L" answer=\"" + answer + L"\"");
}

DialogUser::Next DialogUser::Advance(DialogWindow& window, unsigned long long ticks) {
  const auto now = std::chrono::steady_clock::now();
  // A changed count is the sign that the dialog's timer is alive; the time of the change feeds the
  // stall check below.
  if (ticks != lastTicks_) {
    lastTicks_ = ticks;
    lastTickAt_ = now;
  }
  while (next_ < plan_.size()) {
    const UserAction& action = plan_[next_];
    if (action.kind != UserAction::Kind::Ticks && action.kind != UserAction::Kind::WaitDone &&
        action.kind != UserAction::Kind::WaitText && action.kind != UserAction::Kind::Follow) {
      // One action per call: the loop then handles the messages it caused before the next step
      // looks at the dialog.
      Perform(window, action);
      Finish();
      return Next::Acted;
    }
    // First look at this waiting step. The tick target is relative: at tick 7, a wait for 3 ticks
    // ends at 10. The stall clock restarts too, so time spent in earlier steps does not count
    // against this one.
    if (!waiting_) {
      waiting_ = true;
      tickTarget_ = ticks + action.number;
      waitStarted_ = now;
      lastTickAt_ = now;
    }
    const bool reached = Reached(window, action, ticks);
    // Runs before the step can end, so that the last lines are printed even when the dialog has
    // just finished.
    if (action.kind == UserAction::Kind::Follow) {
      PrintFollowed(window, action, reached);
    }
    if (reached) {
      Finish();
      continue;
    }
    // For these kinds the number is a time limit in milliseconds. A wait for ticks has none and is
    // ended by the stall check instead.
    if (action.kind != UserAction::Kind::Ticks &&
        now - waitStarted_ > std::chrono::milliseconds(action.number)) {
      error_(action.kind != UserAction::Kind::WaitText
                 ? L"the dialog did not finish within " + std::to_wstring(action.number) + L" ms"
                 : L"the text did not appear within " + std::to_wstring(action.number) + L" ms");
      Finish();
      continue;
    }
    // Tested after the condition, so a wait already fulfilled succeeds even in a dialog that
    // cannot tick.
    if (!window.MayTick() || now - lastTickAt_ > TickStallLimit) {
      error_(L"the dialog has no running timer");
      Finish();
      continue;
    }
    return Next::WaitForTick;
  }
  return Next::Done;
}

// Typing and checking use the first of the action's controls, so the plan must give at least one.
void DialogUser::Perform(DialogWindow& window, const UserAction& action) {
  switch (action.kind) {
  case UserAction::Kind::Type: {
    std::wstring error;
    if (!window.Type(action.controls.front(), action.text, error)) {
      error_(L"cannot type into control " + std::to_wstring(action.controls.front()) + L": " + error);
    }
    return;
  }
  case UserAction::Kind::Check: {
    const int id = action.controls.front();
    if (!window.HasControl(id) || !window.IsControlEnabled(id)) {
      error_(L"cannot click control " + std::to_wstring(id));
      return;
    }
    // A click toggles the box, so it is sent only when the state differs from the wanted one.
    if (window.IsControlChecked(id) != (action.number != 0)) {
      window.Click(id);
    }
    return;
  }
  case UserAction::Kind::Press:
    for (const int id : action.controls) {
      // Tested just before each click, since an earlier click in the same action may have disabled
      // this control.
      if (!window.HasControl(id) || !window.IsControlEnabled(id)) {
        error_(L"cannot press control " + std::to_wstring(id) +
               (window.HasControl(id) ? L": disabled" : L": none"));
        continue;
      }
      window.Click(id);
    }
    return;
  case UserAction::Kind::Close:
    window.CloseBox();
    return;
  case UserAction::Kind::Show:
    if (brief) {
      PrintBriefView(window.View(), L"shows:");
      return;
    }
    print_(L"dialog", L"template=" + std::to_wstring(templateId_) + L" showing");
    PrintView(window.View());
    return;
  case UserAction::Kind::Picture: {
    std::wstring error;
    if (!window.SavePicture(action.text, error)) {
      error_(L"no picture of the dialog: " + error);
      return;
    }
    print_(L"picture", action.text);
    return;
  }
  case UserAction::Kind::HostCall:
    if (hostCall) {
      hostCall(action.number);
    }
    return;
  case UserAction::Kind::Ticks:
  case UserAction::Kind::WaitDone:
  case UserAction::Kind::WaitText:
  case UserAction::Kind::Follow:
    return;
  }
}

// Prints what was added since the last call; followed_ is the count of characters already dealt
// with. With "a\r\nb" and the dialog still running, "a" is printed, followed_ becomes 3 and "b"
// waits.
void DialogUser::PrintFollowed(const DialogWindow& window, const UserAction& action, bool all) {
  std::wstring text;
  for (const ControlView& control : window.View()) {
    if (control.id == action.controls.front()) {
      text = control.text;
    }
  }
  if (text.size() < followed_) {
    followed_ = 0; // the control was emptied: what it shows now is new
  }
  while (followed_ < text.size()) {
    const std::size_t end = text.find(L'\n', followed_);
    // A line without its line feed may still grow, so it is held back until the final call.
    if (end == std::wstring::npos && !all) {
      return;
    }
    std::wstring line =
        text.substr(followed_, end == std::wstring::npos ? std::wstring::npos : end - followed_);
    followed_ = end == std::wstring::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == L'\r') {
      line.pop_back();
    }
    print_(L"live", line);
  }
}

bool DialogUser::Reached(const DialogWindow& window, const UserAction& action,
                         unsigned long long ticks) const {
  switch (action.kind) {
  case UserAction::Kind::Ticks:
    return ticks >= tickTarget_;
  case UserAction::Kind::WaitDone:
  case UserAction::Kind::Follow:
    // Id 1 is the system's IDOK: the dialog counts as finished once its OK button can be pressed.
    return window.IsControlEnabled(1);
  case UserAction::Kind::WaitText:
    for (const ControlView& control : window.View()) {
      // Compared with the control's raw text, so a wanted text that spans lines must hold the same
      // line breaks.
      if (control.id == action.controls.front() && control.text.find(action.text) != std::wstring::npos) {
        return true;
      }
    }
    return false;
  case UserAction::Kind::Type:
  case UserAction::Kind::Check:
  case UserAction::Kind::Press:
  case UserAction::Kind::Close:
  case UserAction::Kind::Show:
  case UserAction::Kind::Picture:
  case UserAction::Kind::HostCall:
    return true;
  }
  return true;
}

} // namespace hostsim
