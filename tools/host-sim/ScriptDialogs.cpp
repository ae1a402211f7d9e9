// Script commands for the plug-in's dialogs: what the user does in the next dialog, the file-open
// dialog's answers, the configuration dialog, and the templates as the host reads them.
#include <cstdio>
#include <cwchar>
#include <deque>
#include <map>

#include "DialogRunner.h"
#include "Script.h"

namespace hostsim {

namespace {

// The nearest label (or, with `buttons`, button) in the same row left of the field.
const ControlTemplate* LabelOnTheLeft(const DialogTemplate& dialog, const ControlTemplate& field) {
  const ControlTemplate* best = nullptr;
  for (const ControlTemplate& other : dialog.controls) {
    // Buttons count as labels, because the button beside a field often says what the field is for.
    // Check boxes do not: their text names the box itself.
    const bool label = !other.text.empty() &&
                       (other.className == L"static" || (other.className == L"button" && !IsCheckBox(other)));
    // The two rows have to overlap, not start at the same height. A field from 20 to 32 and a
    // label from 22 to 30 share a row; a label that ends exactly at 20 does not.
    const bool sameRow = other.y < field.y + field.height && field.y < other.y + other.height;
    // The candidate has to end at or before the field's left edge, and among several the one that
    // starts furthest right wins. For equal starts the first in the template stays.
    if (&other != &field && label && sameRow && other.x + other.width <= field.x &&
        (best == nullptr || other.x > best->x)) {
      best = &other;
    }
  }
  return best;
}

// The nearest label above the field that shares some of its columns.
const ControlTemplate* LabelAbove(const DialogTemplate& dialog, const ControlTemplate& field) {
  const ControlTemplate* best = nullptr;
  for (const ControlTemplate& other : dialog.controls) {
    // The same overlap test turned sideways: a label from 10 to 60 stands over a field from 50 to
    // 200, one that ends at 50 does not.
    const bool sameColumns = other.x < field.x + field.width && field.x < other.x + other.width;
    // Only static texts qualify here, since a button above a field seldom names it. The label has
    // to end at or above the field's top edge, and the lowest of those is the nearest.
    if (&other != &field && !other.text.empty() && other.className == L"static" && sameColumns &&
        other.y + other.height <= field.y && (best == nullptr || other.y > best->y)) {
      best = &other;
    }
  }
  return best;
}

} // namespace

// Where a label sits says what it names (template units); the template's order does not.
std::map<int, std::wstring> FieldNames(const DialogTemplate& dialog) {
  std::map<int, std::wstring> names;
  for (const ControlTemplate& field : dialog.controls) {
    // Controls with id -1 cannot be told apart by id, so they get no entry, and buttons carry
    // their own text.
    if (field.id == -1 || field.className == L"button") {
      continue;
    }
    const ControlTemplate* label = LabelOnTheLeft(dialog, field);
    // A label on the left wins over one above. A field with neither gets no entry in the map, so a
    // reader of the map has to allow for a missing id.
    label = label != nullptr ? label : LabelAbove(dialog, field);
    if (label != nullptr) {
      names[field.id] = label->text;
    }
  }
  return names;
}

// How the brief view names a dialog's end: by the text of the button whose id it ended with.
std::wstring ClosedWith(const DialogTemplate& dialog, long long result) {
  // If a button has id 2 and the text Cancel, result 2 gives "closed with Cancel". A result that
  // is no button's id, or belongs to a button without text, falls through to the number.
  for (const ControlTemplate& control : dialog.controls) {
    if (control.id == result && control.className == L"button" && !control.text.empty()) {
      return L"closed with " + control.text;
    }
  }
  return L"closed with result " + std::to_wstring(result);
}

namespace {

// How long dialog-wait-done waits when the script names no limit.
constexpr unsigned long long DefaultWaitDoneMs = 600000;

// What a script has prepared for dialogs still to come, together with settings that last until
// changed. Plans are used up one per dialog. hostCalls only grows, because the actions in the
// plans refer to its entries by index.
struct DialogScriptState {
  std::deque<DialogPlan> plans; // the next dialog's first
  std::deque<std::wstring> pickAnswers;
  std::size_t textShowLimit = 0;
  bool brief = false;
  std::wstring pictureFolder; // dialog-pictures: every dialog run for real is pictured into it
  std::map<unsigned int, std::wstring> pictureNames; // a template id to the word its pictures are named by
  unsigned int pictures = 0;
  std::vector<Arguments> hostCalls; // during-dialog: the commands, numbered by their actions
};

// <folder>/NN-<name>.png, NN counting the pictures of the run from 01.
std::wstring NextPicturePath(DialogScriptState& state, const std::wstring& name) {
  wchar_t number[16];
  // The counter goes up before it is printed, so the first picture is 01- and the hundredth 100-.
  // The number is used as soon as the path is made, whether or not a picture is saved there later.
  // The longest number, its dash and the final null take 12 of the 16 characters.
  std::swprintf(number, 16, L"%02u-", ++state.pictures);
  // The folder's own spelling decides: a backslash anywhere in it selects \, otherwise / is used.
  const wchar_t separator = state.pictureFolder.find(L'\\') != std::wstring::npos ? L'\\' : L'/';
  return state.pictureFolder + separator + number + name + L".png";
}

// The picture of a dialog run for real, taken right before the user's last click, which usually
// closes it: what the user saw when deciding.
void AddAutomaticPicture(DialogScriptState& state, unsigned int templateId, DialogPlan& plan) {
  if (state.pictureFolder.empty()) {
    return;
  }
  // Without a press or a close in the plan, the picture comes after the last action.
  std::size_t before = plan.size();
  // Searches from the back. For Type, Press, WaitDone, Press the last press is at index 3, so the
  // picture goes in at 3, after the wait and before that press. i is one more than the index it
  // looks at, since an unsigned counter cannot go below zero to end the loop.
  for (std::size_t i = plan.size(); i > 0; --i) {
    if (plan[i - 1].kind == UserAction::Kind::Press || plan[i - 1].kind == UserAction::Kind::Close) {
      before = i - 1;
      break;
    }
  }
  const auto named = state.pictureNames.find(templateId);
  const std::wstring name = named != state.pictureNames.end() ? named->second : std::to_wstring(templateId);
  plan.insert(plan.begin() + static_cast<std::ptrdiff_t>(before),
              UserAction{UserAction::Kind::Picture, {}, NextPicturePath(state, name), 0});
}

// Declared ahead because the two functions need each other: StateOf installs a runner that calls
// this one, and this one fetches its state from StateOf.
long long ShowPlannedDialog(ScriptContext& context, AK::Wwise::ISourceControlDialogBase& dialog);

// The state of a context lives as long as the runner that this file puts into its utilities: a context
// whose utilities have no runner (a new one, perhaps at the address of an old one) starts afresh.
DialogScriptState& StateOf(ScriptContext& context) {
  static std::map<const ScriptContext*, DialogScriptState> states;
  // A map does not move its entries, so a caller may hold this reference while a dialog runs and
  // other contexts are added.
  DialogScriptState& state = states[&context];
  auto& utilities = context.Utilities();
  if (!utilities.dialogRunner) {
    state = DialogScriptState{};
    // The runner captures the context by reference, so it may be called only while that context
    // lives. Installing it also marks the state as current, which keeps the next call from
    // clearing the plans.
    utilities.dialogRunner = [&context](AK::Wwise::ISourceControlDialogBase& dialog) {
      return ShowPlannedDialog(context, dialog);
    };
  }
  return state;
}

} // namespace

std::wstring NextScriptPicturePath(ScriptContext& context, const std::wstring& name) {
  DialogScriptState& state = StateOf(context);
  // An empty result means that no picture is wanted. The counter does not move then, so the
  // numbers of the saved pictures keep no gap from it.
  return state.pictureFolder.empty() ? std::wstring() : NextPicturePath(state, name);
}

namespace {

long long AnswerFromQueue(ScriptContext& context, unsigned int templateId) {
  auto& utilities = context.Utilities();
  // With nothing queued the dialog counts as cancelled: 2 is the id of Cancel in Windows dialogs,
  // the same one that dialog-cancel-after presses.
  long long answer = 2;
  if (!utilities.dialogAnswers.empty()) {
    answer = utilities.dialogAnswers.front();
    utilities.dialogAnswers.pop_front();
  }
  context.Print(L"dialog",
                L"template=" + std::to_wstring(templateId) + L" result=" + std::to_wstring(answer));
  return answer;
}

// A dialog with a plan runs for real; one without is answered from the queue as before.
long long ShowPlannedDialog(ScriptContext& context, AK::Wwise::ISourceControlDialogBase& dialog) {
  DialogScriptState& state = StateOf(context);
  UINT templateId = 0;
  // Asked in both cases, because the printed line names the template even when the dialog is only
  // answered and not run.
  dialog.GetDialog(templateId);
  // No plan at all is different from an empty plan: the first goes to the answer queue, the second
  // runs the dialog without any user action.
  if (state.plans.empty()) {
    return AnswerFromQueue(context, templateId);
  }
  // The plan leaves the queue before the dialog runs. If a host call opens another dialog from
  // inside this one, that dialog takes the next plan and not this one again.
  DialogPlan plan = std::move(state.plans.front());
  state.plans.pop_front();
  AddAutomaticPicture(state, templateId, plan);
  DialogTemplate dialogTemplate;
  std::wstring error;
  // On failure the dialog ends with 0 and nothing is shown. Its plan is used up all the same, so
  // the following dialog still gets its own.
  if (!LoadDialogTemplate(dialog.GetResourceHandle(), templateId, dialogTemplate, error)) {
    context.Error(error);
    return 0;
  }
  DialogUser user(
      std::move(plan), templateId, state.textShowLimit,
      [&context](const std::wstring& prefix, const std::wstring& text) { context.Print(prefix, text); },
      [&context](const std::wstring& text) { context.Error(text); });
  // A pointer to the shared queue and not a copy, so answers that this dialog does not take remain
  // for later ones.
  user.pickAnswers = &state.pickAnswers;
  user.brief = state.brief;
  user.briefIds = context.details;
  user.pathsShown = [&context](const std::wstring& text) { return context.ShownPaths(text); };
  user.briefTitle = dialogTemplate.title;
  user.briefLabels = FieldNames(dialogTemplate);
  // File lists that the dialog asked for while it initialised go into their controls.
  const std::size_t listsBefore = context.Utilities().fileLists.size();
  // Captures user by reference, which holds because user lives until RunModalDialog has returned.
  // The names go to the window to be shown and to user.fileLists for printing; if one control gets
  // two lists, the later one replaces the earlier in that map.
  user.afterInit = [&context, &user, listsBefore](DialogWindow& window) {
    const auto& lists = context.Utilities().fileLists;
    for (std::size_t i = listsBefore; i < lists.size(); ++i) {
      window.ShowFileNames(lists[i].controlId, lists[i].names);
      user.fileLists[lists[i].controlId] = lists[i].names;
    }
  };
  user.hostCall = [&context, &state](unsigned long long call) {
    // A copy, so the words stay valid even if the command changes hostCalls. During has checked
    // that there is a first word and that the table knows it, so the lookup below finds its
    // handler.
    const Arguments words = state.hostCalls.at(call);
    CommandTable().at(words.front()).handler(context, Arguments(words.begin() + 1, words.end()));
  };
  DialogView finalView;
  const long long result = RunModalDialog(dialog, dialogTemplate, user, finalView);
  // The brief view names the button that ended the dialog in place of the template and result
  // numbers, so the dialog line below is left out.
  if (state.brief) {
    user.PrintBriefView(finalView, ClosedWith(dialogTemplate, result));
    return result;
  }
  context.Print(L"dialog",
                L"template=" + std::to_wstring(templateId) + L" result=" + std::to_wstring(result));
  user.PrintView(finalView);
  return result;
}

// The plan that is being written is the last in the queue, while the dialogs take theirs from the
// front. An empty queue gets a new plan first, so the first dialog command after the last planned
// dialog starts the next one.
DialogPlan& CurrentPlan(ScriptContext& context) {
  DialogScriptState& state = StateOf(context);
  if (state.plans.empty()) {
    state.plans.emplace_back();
  }
  return state.plans.back();
}

void AddAction(ScriptContext& context, UserAction action) {
  CurrentPlan(context).push_back(std::move(action));
}

bool ControlArgument(ScriptContext& context, const std::wstring& text, int& id) {
  // The sign is cut off and put back after parsing, because the number is read as unsigned: "-1"
  // is parsed as 1 and stored as -1. Either way the number itself may be at most 65535, and id is
  // not touched on failure.
  const bool negative = !text.empty() && text.front() == L'-';
  unsigned long long number = 0;
  if (!ParseNumber(context, negative ? text.substr(1) : text, number, 0xFFFF)) {
    return false;
  }
  id = negative ? -static_cast<int>(number) : static_cast<int>(number);
  return true;
}

void Type(ScriptContext& context, const Arguments& arguments) {
  // The control list starts with one 0 so that ControlArgument has an element to write to; an
  // action with a bad id is dropped before it reaches the plan.
  UserAction action{UserAction::Kind::Type, {0}, {}, 0};
  if (arguments.size() != 2 || !ControlArgument(context, arguments[0], action.controls[0])) {
    context.Error(L"usage: dialog-type <control id> <text>");
    return;
  }
  action.text = arguments[1];
  AddAction(context, std::move(action));
}

void Check(ScriptContext& context, const Arguments& arguments) {
  UserAction action{UserAction::Kind::Check, {0}, {}, 0};
  if (arguments.size() != 2 || !ControlArgument(context, arguments[0], action.controls[0]) ||
      !ParseNumber(context, arguments[1], action.number) || action.number > 1) {
    context.Error(L"usage: dialog-check <control id> 0|1");
    return;
  }
  AddAction(context, std::move(action));
}

void Press(ScriptContext& context, const Arguments& arguments) {
  UserAction action{UserAction::Kind::Press, {}, {}, 0};
  // All ids go into a single action, which lets the presses reach the dialog before it handles the
  // first. One bad id returns before AddAction, so none of them is pressed.
  for (const auto& argument : arguments) {
    int id = 0;
    if (!ControlArgument(context, argument, id)) {
      return;
    }
    action.controls.push_back(id);
  }
  if (action.controls.empty()) {
    context.Error(L"usage: dialog-press <control id>...");
    return;
  }
  AddAction(context, std::move(action));
}

void Close(ScriptContext& context, const Arguments&) {
  AddAction(context, {UserAction::Kind::Close, {}, {}, 0});
}
void Show(ScriptContext& context, const Arguments&) {
  AddAction(context, {UserAction::Kind::Show, {}, {}, 0});
}

void Ticks(ScriptContext& context, const Arguments& arguments) {
  UserAction action{UserAction::Kind::Ticks, {}, {}, 0};
  if (arguments.size() != 1 || !ParseNumber(context, arguments[0], action.number)) {
    context.Error(L"usage: dialog-ticks <count>");
    return;
  }
  AddAction(context, std::move(action));
}

void CancelAfter(ScriptContext& context, const Arguments& arguments) {
  UserAction wait{UserAction::Kind::Ticks, {}, {}, 0};
  if (arguments.size() != 1 || !ParseNumber(context, arguments[0], wait.number)) {
    context.Error(L"usage: dialog-cancel-after <ticks>");
    return;
  }
  // Two ordinary actions in a row: the wait, then a press of button 2, Cancel. Since the press
  // belongs to the plan, an automatic picture goes in between them if no other click follows.
  AddAction(context, std::move(wait));
  AddAction(context, {UserAction::Kind::Press, {2}, {}, 0});
}

void WaitDone(ScriptContext& context, const Arguments& arguments) {
  // The default limit, 600000 ms or ten minutes, is in the action from the start and is replaced
  // only when an argument is given.
  UserAction action{UserAction::Kind::WaitDone, {}, {}, DefaultWaitDoneMs};
  if (arguments.size() > 1 || (arguments.size() == 1 && !ParseNumber(context, arguments[0], action.number))) {
    context.Error(L"usage: dialog-wait-done [limit in ms]");
    return;
  }
  AddAction(context, std::move(action));
}

void WaitText(ScriptContext& context, const Arguments& arguments) {
  UserAction action{UserAction::Kind::WaitText, {}, {}, DefaultWaitDoneMs};
  unsigned long long id = 0;
  // The id is read by ParseNumber directly, without the handling of a minus sign in
  // ControlArgument, so a control with a negative id cannot be waited for. The third argument is
  // parsed only when it exists; otherwise the default limit stays.
  if (arguments.size() < 2 || arguments.size() > 3 || !ParseNumber(context, arguments[0], id, 0xFFFF) ||
      (arguments.size() == 3 && !ParseNumber(context, arguments[2], action.number))) {
    context.Error(L"usage: dialog-wait-text <control id> <text> [limit in ms]");
    return;
  }
  action.controls.push_back(static_cast<int>(id));
  action.text = arguments[1];
  AddAction(context, std::move(action));
}

void Follow(ScriptContext& context, const Arguments& arguments) {
  UserAction action{UserAction::Kind::Follow, {}, {}, DefaultWaitDoneMs};
  unsigned long long id = 0;
  // The id is parsed like that of dialog-wait-text, and the limit is the second argument here
  // because there is no text between them.
  if (arguments.empty() || arguments.size() > 2 || !ParseNumber(context, arguments[0], id, 0xFFFF) ||
      (arguments.size() == 2 && !ParseNumber(context, arguments[1], action.number))) {
    context.Error(L"usage: dialog-follow <control id> [limit in ms]");
    return;
  }
  action.controls.push_back(static_cast<int>(id));
  AddAction(context, std::move(action));
}

void Picture(ScriptContext& context, const Arguments& arguments) {
  if (arguments.size() != 1) {
    context.Error(L"usage: dialog-picture <file.png|.bmp>");
    return;
  }
  AddAction(context, {UserAction::Kind::Picture, {}, arguments[0], 0});
}

void During(ScriptContext& context, const Arguments& arguments) {
  // The name is checked while the script is read, so a misspelt command fails here and not in the
  // middle of a running dialog. during-dialog itself is refused because its action would go to the
  // plan of a later dialog: the running one has already left the queue.
  if (arguments.empty() || arguments.front() == L"during-dialog" ||
      !CommandTable().contains(arguments.front())) {
    context.Error(L"usage: during-dialog <command> [<argument>...]");
    return;
  }
  auto& calls = StateOf(context).hostCalls;
  calls.push_back(arguments);
  // The action carries only the index of the entry just added: the first call stores 0, the second
  // 1. The dialog's hostCall looks the words up by it.
  AddAction(context, {UserAction::Kind::HostCall, {}, {}, calls.size() - 1});
}

// dialog-pictures <folder> [<template id>=<name>...]: the names say in words what each picture shows.
void Pictures(ScriptContext& context, const Arguments& arguments) {
  const wchar_t* usage = L"usage: dialog-pictures <folder> [<template id>=<name>...]";
  if (arguments.empty()) {
    context.Error(usage);
    return;
  }
  DialogScriptState& state = StateOf(context);
  std::map<unsigned int, std::wstring> names;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    // Splits at the first =, so 120=before=after names template 120 "before=after". An entry
    // without =, or with nothing after it, is refused.
    const auto equals = arguments[i].find(L'=');
    unsigned long long id = 0;
    if (equals == std::wstring::npos || equals + 1 == arguments[i].size() ||
        !ParseNumber(context, arguments[i].substr(0, equals), id, 0xFFFF)) {
      context.Error(usage);
      return;
    }
    names[static_cast<unsigned int>(id)] = arguments[i].substr(equals + 1);
  }
  // Stored only after every argument was good, so a bad entry leaves the earlier folder and names
  // in force. The names replace the old ones as a whole, and the counter goes on: after 03 in one
  // folder, the next folder starts with 04.
  state.pictureFolder = arguments[0];
  state.pictureNames = std::move(names);
}

// Fetching the plan is the whole effect: it creates an empty one if there is none, and a plan
// without actions is enough for ShowPlannedDialog to run the dialog for real.
void Run(ScriptContext& context, const Arguments&) {
  (void)CurrentPlan(context);
}

// Makes sure that the dialog being passed over has a plan of its own before it opens the following
// one; otherwise, with an empty queue, the new plan would go to the wrong dialog. After one
// dialog-next at the start, the first dialog runs with an empty plan and the actions that follow
// belong to the second.
void Next(ScriptContext& context, const Arguments&) {
  (void)CurrentPlan(context);
  StateOf(context).plans.emplace_back();
}

void Pick(ScriptContext& context, const Arguments& arguments) {
  auto& answers = StateOf(context).pickAnswers;
  // Added behind answers that are still waiting, so several commands build one queue for all
  // dialogs.
  answers.insert(answers.end(), arguments.begin(), arguments.end());
}

void Templates(ScriptContext& context, const Arguments& arguments) {
  if (arguments.size() != 1) {
    context.Error(L"usage: dialog-templates <resource script>");
    return;
  }
  UseTemplateScript(arguments[0]);
}

void TextLimit(ScriptContext& context, const Arguments& arguments) {
  unsigned long long limit = 0;
  if (arguments.size() != 1 || !ParseNumber(context, arguments[0], limit)) {
    context.Error(L"usage: dialog-text-limit <characters, 0 for all>");
    return;
  }
  // Handed over when a dialog starts, so the limit holds for the dialogs after this command and
  // not for one that is already open.
  StateOf(context).textShowLimit = static_cast<std::size_t>(limit);
}

void Brief(ScriptContext& context, const Arguments& arguments) {
  unsigned long long on = 0;
  if (arguments.size() != 1 || !ParseNumber(context, arguments[0], on, 1)) {
    context.Error(L"usage: dialog-brief 0|1");
    return;
  }
  StateOf(context).brief = on == 1;
}

void TemplateCommand(ScriptContext& context, const Arguments& arguments) {
  unsigned long long id = 0;
  if (arguments.size() != 1 || !ParseNumber(context, arguments[0], id)) {
    context.Error(L"usage: dialog-template <template id>");
    return;
  }
  // Needs the library but no object, so templates can be looked at right after load.
  if (!context.library) {
    context.Error(L"no plug-in library: use load first");
    return;
  }
  // The address of an exported function serves only to find the module it belongs to, whose
  // resources hold the templates; the function is not called here.
  const auto* address = reinterpret_cast<const void*>(context.library->GetIdListExport());
  DialogTemplate dialog;
  std::wstring error;
  if (!LoadDialogTemplate(ModuleOfAddress(address), static_cast<unsigned int>(id), dialog, error)) {
    context.Error(error);
    return;
  }
  auto hex = [](std::uint32_t value) {
    // Eleven characters are exactly 0x, eight digits and the final null; 1 prints as 0x00000001.
    wchar_t text[11];
    std::swprintf(text, 11, L"0x%08X", value);
    return std::wstring(text);
  };
  auto box = [](int x, int y, int width, int height) {
    return std::to_wstring(x) + L"," + std::to_wstring(y) + L"," + std::to_wstring(width) + L"," +
           std::to_wstring(height);
  };
  context.Print(L"template", L"id=" + std::to_wstring(dialog.id) + L" language=" +
                                 std::to_wstring(dialog.language) + L" extended=" +
                                 (dialog.extended ? L"1" : L"0") + L" style=" + hex(dialog.style) +
                                 L" exstyle=" + hex(dialog.exStyle) + L" box=" +
                                 box(dialog.x, dialog.y, dialog.width, dialog.height) + L" font=" +
                                 std::to_wstring(dialog.pointSize) + L",\"" + dialog.fontName +
                                 L"\" title=\"" + dialog.title + L"\"");
  for (const auto& control : dialog.controls) {
    context.Print(L"template", L"control=" + std::to_wstring(control.id) + L" class=" + control.className +
                                   L" style=" + hex(control.style) + L" exstyle=" + hex(control.exStyle) +
                                   L" box=" + box(control.x, control.y, control.width, control.height) +
                                   L" text=\"" + control.text + L"\"");
  }
}

void Configure(ScriptContext& context, const Arguments&) {
  if (auto* plugin = context.RequirePlugin()) {
    // The dialog opens and ends inside this call, so its actions or answers have to be queued by
    // earlier commands.
    const bool ok = plugin->ShowConfiguration();
    context.Detail(L"result", std::wstring(L"ShowConfiguration ") + (ok ? L"1" : L"0"));
  }
}

// The texts say "in the next dialog" because most of these handlers only add an action to a plan;
// nothing happens to a window until the plug-in shows one, for example through configure.
const CommandRegistrar registrars[] = {
    {L"dialog-type", L"<control id> <text> - in the next dialog, type text into a field (replacing its text)",
     Type},
    {L"dialog-check", L"<control id> 0|1 - in the next dialog, set a check box", Check},
    {L"dialog-press",
     L"<control id>... - in the next dialog, press buttons (several: before it handles the first)", Press},
    {L"dialog-close", L"- in the next dialog, click the close box", Close},
    {L"dialog-ticks", L"<count> - in the next dialog, wait for its timer to tick this often", Ticks},
    {L"dialog-cancel-after", L"<ticks> - in the next dialog, press Cancel after this many timer ticks",
     CancelAfter},
    {L"dialog-wait-done", L"[limit in ms] - in the next dialog, wait until OK is enabled", WaitDone},
    {L"dialog-wait-text",
     L"<id> <text> [limit in ms] - in the next dialog, wait until the control shows the text", WaitText},
    {L"dialog-follow",
     L"<control id> [limit in ms] - in the next dialog, print each new line of the control (live:) until OK "
     L"is enabled",
     Follow},
    {L"dialog-show", L"- in the next dialog, print what it shows at this point", Show},
    {L"dialog-picture",
     L"<file.png|.bmp> - in the next dialog, save a picture of it: PNG or a 24-bit bitmap (Windows build)",
     Picture},
    {L"dialog-pictures",
     L"<folder> [<id>=<name>...] - from now on, picture every dialog run for real before its last click, "
     L"as <folder>/NN-<name>.png, named by template id unless named here (Windows build)",
     Pictures},
    {L"dialog-run", L"- run the next dialog for real even without actions", Run},
    {L"during-dialog",
     L"<command> [<argument>...] - in the next dialog, at this point of its actions, run a command from "
     L"inside the dialog's loop, as a host's own timer would call the plug-in",
     During},
    {L"dialog-next", L"- the actions that follow are for the dialog after the next", Next},
    {L"dialog-pick", L"<path>... - answers of the file-open dialog (an empty text cancels; headless build)",
     Pick},
    {L"dialog-templates", L"<resource script> - where the headless build reads the dialog templates",
     Templates},
    {L"dialog-text-limit", L"<characters> - cut the texts of dialog lines after this many (0: whole)",
     TextLimit},
    {L"dialog-brief",
     L"0|1 - print dialogs as a person reads them: title, each field after its name, check boxes, the "
     L"buttons (default 0: control by control)",
     Brief},
    {L"dialog-template", L"<template id> - print a dialog template as the host reads it from the plug-in",
     TemplateCommand},
    {L"configure", L"- show the configuration dialog (ShowConfiguration)", Configure},
};

} // namespace

} // namespace hostsim
