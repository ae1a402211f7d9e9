/*
 * Plays the host's side of the plug-in's requests without a user: message boxes, folder choices
 * and dialogs take their answers from queues filled beforehand, one per request in order, with a
 * fallback when a queue is empty. Requests are mostly reported as text lines through one sink,
 * which the operation log shares, while counters and recorded calls keep the outcome for later
 * inspection. Preferences go to a store, and reading them reports nothing.
 */
#include "HostUtilities.h"

#include <algorithm>
#include <cwchar>

namespace hostsim {

namespace {
// Makes a null pointer printable, as building a std::wstring from null is undefined. Preference
// keys pass through here too, so a null key is stored and found under "(null)".
std::wstring Text(const wchar_t* value) {
  return value == nullptr ? L"(null)" : value;
}

// The system's ids of a message box's buttons.
std::wstring ButtonName(int answer) {
  switch (answer) {
  case 1:
    return L"OK";
  case 2:
    return L"Cancel";
  case 6:
    return L"Yes";
  case 7:
    return L"No";
  default:
    return L"button " + std::to_wstring(answer);
  }
}
} // namespace

// Cuts text that does not fit and still terminates it: "abcdef" with capacity 4 copies min(6, 3) =
// 3 characters, leaving "abc" and the null. The check for zero capacity also keeps capacity - 1
// from wrapping around.
void CopyToBuffer(const std::wstring& text, wchar_t* buffer, unsigned int capacity) {
  if (buffer == nullptr || capacity == 0) {
    return;
  }
  const std::size_t length = std::min<std::size_t>(text.size(), capacity - 1);
  std::wmemcpy(buffer, text.data(), length);
  buffer[length] = L'\0';
}

void OperationLog::Begin() {
  calls.emplace_back(L"begin");
  sink_(L"log: begin");
}

void OperationLog::AddLine(const wchar_t* text) {
  calls.push_back(L"line " + Text(text));
  sink_(L"log: " + Text(text));
}

void OperationLog::SetProgress(unsigned int percent) {
  calls.push_back(L"progress " + std::to_wstring(percent));
  sink_(L"log: progress " + std::to_wstring(percent));
}

void OperationLog::End(int closeMode) {
  calls.push_back(L"end " + std::to_wstring(closeMode));
  // Plain words leave the close mode out of the reported line only; the recorded call above keeps
  // it.
  sink_(plainWords ? std::wstring(L"log: end") : L"log: end " + std::to_wstring(closeMode));
}

// The log is built from the member because the parameter has already been moved from. This needs
// sink_ declared before log_ in the class, as members are initialised in declaration order.
HostUtilities::HostUtilities(EventSink sink) : sink_(std::move(sink)), log_(sink_) {}

int HostUtilities::ShowMessageBox(HWND, const wchar_t* text, const wchar_t* caption, unsigned int style) {
  // With no queued answer the box is answered with 1, OK. The style is reported but does not
  // affect the answer.
  int answer = 1;
  if (!messageBoxAnswers.empty()) {
    answer = messageBoxAnswers.front();
    messageBoxAnswers.pop_front();
  }
  ++messageBoxesShown;
  lastMessageBoxAnswer = answer;
  if (plainWords) {
    sink_(L"msgbox: \"" + Text(caption) + L"\" asks \"" + Text(text) + L"\" and the user answers " +
          ButtonName(answer));
    return answer;
  }
  sink_(L"msgbox: caption=\"" + Text(caption) + L"\" style=" + std::to_wstring(style) + L" answer=" +
        std::to_wstring(answer) + L" text=\"" + Text(text) + L"\"");
  return answer;
}

bool HostUtilities::ChooseFolder(const wchar_t* title, wchar_t* buffer, unsigned int capacity,
                                 const wchar_t* startFolder) {
  std::wstring answer;
  if (!folderAnswers.empty()) {
    answer = folderAnswers.front();
    folderAnswers.pop_front();
  }
  sink_(L"folder: title=\"" + Text(title) + L"\" start=\"" + Text(startFolder) + L"\" answer=\"" + answer +
        L"\"");
  // An empty answer, queued or by default, means the user cancelled; the caller's buffer is then
  // left untouched.
  if (answer.empty()) {
    return false;
  }
  CopyToBuffer(answer, buffer, capacity);
  return true;
}

long long HostUtilities::ShowDialog(AK::Wwise::ISourceControlDialogBase* dialog) {
  if (dialog == nullptr) {
    return 0;
  }
  UINT templateId = 0;
  dialog->GetDialog(templateId);
  ++dialogsShown;
  // A runner takes over completely: its result is returned, no queued answer is used up and no
  // line is reported here.
  if (dialogRunner) {
    lastDialogResult = dialogRunner(*dialog);
    return lastDialogResult;
  }
  // 2 is the system's id for Cancel, so an unscripted dialog counts as cancelled.
  long long answer = 2;
  if (!dialogAnswers.empty()) {
    answer = dialogAnswers.front();
    dialogAnswers.pop_front();
  }
  sink_(L"dialog: template=" + std::to_wstring(templateId) + L" result=" + std::to_wstring(answer));
  lastDialogResult = answer;
  return answer;
}

void HostUtilities::SetUserPreferenceInt(const wchar_t* key, int value) {
  preferences_.SetInt(Text(key), value);
  sink_(L"pref-write: " + Text(key) + L" = " + std::to_wstring(value));
}

void HostUtilities::GetUserPreferenceInt(const wchar_t* key, int* value) {
  const auto stored = preferences_.GetInt(Text(key));
  // A key that was never stored leaves the caller's variable as it was, so a default put there
  // beforehand survives.
  if (stored && value != nullptr) {
    *value = *stored;
  }
}

void HostUtilities::SetUserPreferenceString(const wchar_t* key, const wchar_t* value) {
  preferences_.SetString(Text(key), value == nullptr ? L"" : value);
  sink_(L"pref-write: " + Text(key) + L" = \"" + (value == nullptr ? L"" : value) + L"\"");
}

void HostUtilities::GetUserPreferenceString(const wchar_t* key, wchar_t* buffer, unsigned int capacity) {
  const auto stored = preferences_.GetString(Text(key));
  if (stored) {
    CopyToBuffer(*stored, buffer, capacity);
  }
}

void HostUtilities::GetFolderForPath(const wchar_t* path, wchar_t* buffer, unsigned int capacity,
                                     unsigned int flags) {
  sink_(L"folder-for-path: path=\"" + Text(path) + L"\" flags=" + std::to_wstring(flags));
  if (folderForPathAnswers.empty()) {
    return;
  }
  CopyToBuffer(folderForPathAnswers.front(), buffer, capacity);
  // Removed only after the copy, which reads the text in place at the front of the queue.
  folderForPathAnswers.pop_front();
}

void HostUtilities::ShowFileList(HWND, int controlId, const wchar_t* const* names, unsigned int count) {
  FileListShown shown{controlId, {}};
  // A null array is recorded as an empty list whatever the count says.
  for (unsigned int i = 0; i < count && names != nullptr; ++i) {
    shown.names.push_back(Text(names[i]));
    sink_(L"filelist: " + std::to_wstring(controlId) + L" " + Text(names[i]));
  }
  fileLists.push_back(std::move(shown));
}

} // namespace hostsim
