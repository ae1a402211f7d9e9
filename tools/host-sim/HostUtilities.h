// The host stand-in's utilities: the operation log, message boxes, the folder chooser, modal custom
// dialogs, user preferences and the file-list display. Every effect the plug-in causes is reported
// as one line to the event sink, and every answer the user would give comes from a queue.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "PreferenceStore.h"
#include "host/ISourceControlDialogBase.h"
#include "host/ISourceControlUtilities.h"

namespace hostsim {

// Receives one line per host-visible effect, starting with its prefix ("log: ", "msgbox: ", ...).
using EventSink = std::function<void(const std::wstring& line)>;

class OperationLog final : public AK::Wwise::IOperationLog {
public:
  explicit OperationLog(EventSink& sink) : sink_(sink) {}
  void Begin() override;
  void AddLine(const wchar_t* text) override;
  void SetProgress(unsigned int percent) override;
  bool IsCancelRequested() const override { return false; }
  void End(int closeMode) override;

  // Every call as recorded: "begin", "line <text>", "end <mode>".
  std::vector<std::wstring> calls;
  // The end of a block printed without its close mode.
  bool plainWords = false;

private:
  EventSink& sink_;
};

class HostUtilities final : public AK::Wwise::ISourceControlUtilities {
public:
  explicit HostUtilities(EventSink sink);

  AK::Wwise::IOperationLog* GetOperationLog() override { return &log_; }
  int ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, unsigned int style) override;
  HWND GetMainWindow() override { return nullptr; }
  bool ChooseFolder(const wchar_t* title, wchar_t* buffer, unsigned int capacity,
                    const wchar_t* startFolder) override;
  long long ShowDialog(AK::Wwise::ISourceControlDialogBase* dialog) override;
  void SetUserPreferenceInt(const wchar_t* key, int value) override;
  void GetUserPreferenceInt(const wchar_t* key, int* value) override;
  void SetUserPreferenceString(const wchar_t* key, const wchar_t* value) override;
  void GetUserPreferenceString(const wchar_t* key, wchar_t* buffer, unsigned int capacity) override;
  void GetFolderForPath(const wchar_t* path, wchar_t* buffer, unsigned int capacity,
                        unsigned int flags) override;
  void ShowFileList(HWND window, int controlId, const wchar_t* const* names, unsigned int count) override;

  PreferenceStore& Preferences() { return preferences_; }
  OperationLog& Log() { return log_; }
  void Emit(const std::wstring& line) { sink_(line); }

  // Scripted answers of the user, taken in order. When a queue is empty: message boxes answer 1 (OK),
  // the folder chooser is cancelled, slot 9 leaves the buffer as it was, dialogs answer 2 (Cancel).
  std::deque<int> messageBoxAnswers;
  // Message boxes and log blocks in words (the buttons by name, no close mode) rather than numbers.
  bool plainWords = false;
  std::deque<std::wstring> folderAnswers; // an empty text cancels the chooser
  std::deque<std::wstring> folderForPathAnswers;
  std::deque<long long> dialogAnswers;

  // What the user met so far, for telling an operation's outcome: dialogs shown, message boxes and the
  // last answer given in one.
  std::size_t dialogsShown = 0;
  long long lastDialogResult = 0;
  std::size_t messageBoxesShown = 0;
  int lastMessageBoxAnswer = 0;

  // Runs a modal dialog in place of the answer queue, once the host stand-in can show real dialogs.
  std::function<long long(AK::Wwise::ISourceControlDialogBase&)> dialogRunner;

  // What the plug-in asked the host to show, in order.
  struct FileListShown {
    int controlId;
    std::vector<std::wstring> names;
  };
  std::vector<FileListShown> fileLists;

private:
  EventSink sink_;
  OperationLog log_;
  PreferenceStore preferences_;
};

// Copies text into a host buffer of capacity characters, cutting it to fit with its terminating zero.
void CopyToBuffer(const std::wstring& text, wchar_t* buffer, unsigned int capacity);

} // namespace hostsim
